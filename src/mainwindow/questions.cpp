// SPDX-License-Identifier: GPL-3.0-or-later
#include "questions.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <algorithm>
#include <vector>

namespace vimbal {

// Return presses Yes and Escape presses Cancel. The clicked button is found by comparing pointers,
// so a close that matches neither Yes nor No counts as Cancel.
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

int QtQuestions::askChoice(const QString& message, const QString& informative,
                           const QStringList& buttons, int defaultButton) {
    QMessageBox box(parent_);
    box.setIcon(QMessageBox::Warning);
    box.setText(message);
    box.setInformativeText(informative);
    std::vector<QPushButton*> shown;
    // The last button takes RejectRole and every earlier one AcceptRole, so a single button is the
    // reject button. For {"Save", "Discard", "Cancel"}, indices 0 and 1 accept and index 2
    // rejects.
    for (qsizetype i = 0; i < buttons.size(); ++i)
        shown.push_back(box.addButton(buttons[i], i + 1 == buttons.size()
                                                      ? QMessageBox::RejectRole
                                                      : QMessageBox::AcceptRole));
    // An empty list shows nothing and returns -1.
    if (shown.empty())
        return -1;
    // A defaultButton outside 0..size-1 is ignored, leaving Qt's own default.
    if (defaultButton >= 0 && defaultButton < static_cast<int>(shown.size()))
        box.setDefaultButton(shown[static_cast<std::size_t>(defaultButton)]);
    box.setEscapeButton(shown.back());
    box.exec();
    // A clicked button that is not one of ours, such as null, counts as the last one. With three
    // buttons that returns 2.
    const auto it = std::find(shown.begin(), shown.end(), box.clickedButton());
    return it == shown.end() ? static_cast<int>(shown.size()) - 1
                             : static_cast<int>(it - shown.begin());
}

// The suffix is the text after the last dot, compared without case. "Kick.PRM" matches "prm", but
// "notes.txt" has suffix "txt" and does not.
static bool hasType(const QString& path, const QString& type) {
    return QFileInfo(path).suffix().compare(type, Qt::CaseInsensitive) == 0;
}

// A cancelled panel (no path) passes through with no refusal. A wrong type gives no path, and the
// refusal names only the file, not its folder.
std::optional<QString> openChoice(std::optional<QString> path, const QString& type,
                                  QString* refusal) {
    if (path && !hasType(*path, type)) {
        if (refusal)
            *refusal = "[Error] " + QFileInfo(*path).fileName() + " is not a ." + type + " file.";
        return std::nullopt;
    }
    return path;
}

// "notes.txt" with type "prm" becomes "notes.txt.prm". The question comes only if that new name
// exists, and No or Cancel both give no path.
std::optional<QString> saveChoice(Questions& questions, std::optional<QString> path,
                                  const QString& type) {
    if (!path || hasType(*path, type))
        return path;
    *path += "." + type;
    if (QFileInfo::exists(*path) &&
        questions.askYesNoCancel("\"" + QFileInfo(*path).fileName() + "\" already exists.",
                                 "Do you want to replace it?") != Answer::Yes)
        return std::nullopt;
    return path;
}

// For "prm" this gives "PRM files (*.prm)".
static QString filterFor(const QString& extension) {
    return QString("%1 files (*.%2)").arg(extension.toUpper(), extension);
}

// "openTone", "saveProject", "saveText", ...
static QString panelName(const char* direction, const QString& extension) {
    // Any extension other than "prm" or "prj" falls to "Text", so each direction has three
    // settings keys.
    return QString(direction) +
           (extension == "prm" ? "Tone" : extension == "prj" ? "Project" : "Text");
}

// "Open Tone", "Save Project", ...: what the panel is for.
static QString panelTitle(const char* verb, const QString& extension) {
    return QString(verb) + (extension == "prm"   ? " Tone"
                            : extension == "prj" ? " Project"
                                                 : " Console Lines");
}

// The folder last used by that panel; the first time, the user's music folder or home.
QString QtQuestions::lastFolder(const QString& panel) const {
    // Without settings, or with a stored folder that no longer exists, the fallback below is used.
    const QString folder = settings_ ? settings_->value("FilePanels/" + panel).toString() : "";
    if (!folder.isEmpty() && QDir(folder).exists())
        return folder;
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return !music.isEmpty() && QDir(music).exists() ? music : QDir::homePath();
}

// Stores the chosen file's absolute folder, not the file. Without settings nothing is kept.
void QtQuestions::rememberFolder(const QString& panel, const QString& chosenFile) {
    if (settings_)
        settings_->setValue("FilePanels/" + panel, QFileInfo(chosenFile).absolutePath());
}

std::optional<QString> QtQuestions::chooseOpenFile(const QString& extension) {
    return chooseOpenFileIn(extension, QString());
}

// A panel opened on a given folder (the backups) leaves the remembered folder alone.
std::optional<QString> QtQuestions::chooseOpenFileIn(const QString& extension,
                                                     const QString& folder) {
    const QString panel = panelName("open", extension);
    const QString title = folder.isEmpty() ? panelTitle("Open", extension) : "Restore Backup";
    QString path = QFileDialog::getOpenFileName(
        parent_, title, folder.isEmpty() ? lastFolder(panel) : folder, filterFor(extension));
    // An empty path means the panel was cancelled, so nothing is remembered.
    if (path.isEmpty())
        return std::nullopt;
    if (folder.isEmpty())
        rememberFolder(panel, path);
    return path;
}

namespace {

// Gives a typed name its type before the panel checks for an existing file, so that its
// question is about the file that would be replaced ("notes.txt" is saved as "notes.txt.prm",
// and it is "notes.txt.prm" that the panel asks about). The default suffix alone covers only
// names without any suffix.
class TypedSaveDialog : public QFileDialog {
  public:
    TypedSaveDialog(QWidget* parent, const QString& extension)
        : QFileDialog(parent), extension_(extension) {}

    // Only a single selected non-folder is retyped, so entering a folder still navigates. A suffix
    // matching the extension in any case is left alone. The selection is replaced before the base
    // accept runs, so the rest of acceptance works on the typed name.
    void accept() override {
        const QStringList files = selectedFiles();
        if (files.size() == 1) {
            const QFileInfo chosen(files.first());
            if (!chosen.isDir() && chosen.suffix().compare(extension_, Qt::CaseInsensitive) != 0)
                selectFile(chosen.absoluteFilePath() + "." + extension_);
        }
        QFileDialog::accept();
    }

  private:
    // The type without its dot, e.g. "prm".
    QString extension_;
};

} // namespace

std::optional<QString> QtQuestions::chooseSaveFile(const QString& extension) {
    return runSavePanel(extension, true);
}

std::optional<QString> QtQuestions::chooseSaveFileToReplace(const QString& extension) {
    return runSavePanel(extension, false);
}

std::optional<QString> QtQuestions::runSavePanel(const QString& extension, bool confirmOverwrite) {
    const QString panel = panelName("save", extension);
    TypedSaveDialog dialog(parent_, extension);
    dialog.setObjectName("SavePanel");
    dialog.setWindowTitle(panelTitle("Save", extension));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // When confirmOverwrite is false, the panel asks nothing, and the caller must check for an
    // existing file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    dialog.setNameFilter(filterFor(extension));
    dialog.setDefaultSuffix(extension);
    dialog.setDirectory(lastFolder(panel));
    // The folder is remembered only after an accepted panel with a selection.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog.selectedFiles().first();
    rememberFolder(panel, path);
    return path;
}

} // namespace vimbal
