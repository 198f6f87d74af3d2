#include "questions.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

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

// "openTone", "saveProject", ...
static QString panelName(const char* direction, const QString& extension) {
    return QString(direction) + (extension == "prm" ? "Tone" : "Project");
}

QString QtQuestions::lastFolder(const QString& panel) const {
    if (!settings_)
        return {};
    const QString folder = settings_->value("FilePanels/" + panel).toString();
    return !folder.isEmpty() && QDir(folder).exists() ? folder : QString();
}

void QtQuestions::rememberFolder(const QString& panel, const QString& chosenFile) {
    if (settings_)
        settings_->setValue("FilePanels/" + panel, QFileInfo(chosenFile).absolutePath());
}

std::optional<QString> QtQuestions::chooseOpenFile(const QString& extension) {
    const QString panel = panelName("open", extension);
    QString path =
        QFileDialog::getOpenFileName(parent_, QString(), lastFolder(panel), filterFor(extension));
    if (path.isEmpty())
        return std::nullopt;
    rememberFolder(panel, path);
    return path;
}

std::optional<QString> QtQuestions::chooseSaveFile(const QString& extension) {
    const QString panel = panelName("save", extension);
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filterFor(extension));
    dialog.setDefaultSuffix(extension);
    if (const QString folder = lastFolder(panel); !folder.isEmpty())
        dialog.setDirectory(folder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog.selectedFiles().first();
    rememberFolder(panel, path);
    return path;
}

} // namespace vimbal
