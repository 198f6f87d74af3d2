#include "questions.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace vimbal {

Answer QtQuestions::askYesNoCancel(const QString& message, const QString& informative) {
    QMessageBox box(parent_);
    box.setIcon(QMessageBox::Warning);
    box.setText(message);
    box.setInformativeText(informative);
    QPushButton* yes = box.addButton("Yes", QMessageBox::YesRole);
    QPushButton* no = box.addButton("No", QMessageBox::NoRole);
    QPushButton* cancel = box.addButton("Cancel", QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    if (box.clickedButton() == no)
        return Answer::No;
    return Answer::Cancel;
}

static bool hasType(const QString& path, const QString& type) {
    return QFileInfo(path).suffix().compare(type, Qt::CaseInsensitive) == 0;
}

std::optional<QString> openChoice(std::optional<QString> path, const QString& type) {
    if (path && !hasType(*path, type))
        return std::nullopt;
    return path;
}

std::optional<QString> saveChoice(std::optional<QString> path, const QString& type) {
    if (path && !hasType(*path, type))
        *path += "." + type;
    return path;
}

static QString filterFor(const QString& extension) {
    return QString("%1 files (*.%2)").arg(extension.toUpper(), extension);
}

std::optional<QString> QtQuestions::chooseOpenFile(const QString& extension) {
    return chooseOpenFileIn(extension, QString());
}

std::optional<QString> QtQuestions::chooseOpenFileIn(const QString& extension,
                                                     const QString& folder) {
    QString path = QFileDialog::getOpenFileName(parent_, QString(), folder, filterFor(extension));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> QtQuestions::chooseSaveFile(const QString& extension) {
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filterFor(extension));
    dialog.setDefaultSuffix(extension);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace vimbal
