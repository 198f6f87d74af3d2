// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything the main window asks the user goes through this seam: the three-button warning
// alerts and the file panels. The program uses QtQuestions; tests install scripted answers.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QSettings;
class QWidget;

namespace vimbal {

enum class Answer { Yes, No, Cancel };

class Questions {
  public:
    virtual ~Questions() = default;
    // A modal warning with `message` as its title line, `informative` below it and the buttons
    // "Yes", "No", "Cancel" in that order.
    virtual Answer askYesNoCancel(const QString& message, const QString& informative) = 0;
    // A modal warning with `buttons` from left to right, where Return presses
    // buttons[defaultButton] and Escape the last button. Returns the index of the button
    // pressed; closing the alert otherwise counts as the last button.
    virtual int askChoice(const QString& message, const QString& informative,
                          const QStringList& buttons, int defaultButton) = 0;
    // A file to read, restricted to one extension ("prm", "prj"); none when cancelled.
    virtual std::optional<QString> chooseOpenFile(const QString& extension) = 0;
    // A file to write, restricted to one extension; none when cancelled.
    virtual std::optional<QString> chooseSaveFile(const QString& extension) = 0;
    // As chooseSaveFile, without the panel's own question about a file that exists: the caller
    // asks about it in its own words.
    virtual std::optional<QString> chooseSaveFileToReplace(const QString& extension) {
        return chooseSaveFile(extension);
    }
    // As chooseOpenFile, opening in `folder` (the project backups).
    virtual std::optional<QString> chooseOpenFileIn(const QString& extension,
                                                    const QString& folder) {
        (void)folder;
        return chooseOpenFile(extension);
    }
};

// The panels keep to one file type. Opening: a chosen file of another type is no choice, and
// `refusal` (when given) says so for the user. Saving: a name without the type gets it
// appended; the panel's own question was about the name as typed, so a file that exists
// under the appended name is asked about before it may be replaced.
std::optional<QString> openChoice(std::optional<QString> path, const QString& type,
                                  QString* refusal = nullptr);
std::optional<QString> saveChoice(Questions& questions, std::optional<QString> path,
                                  const QString& type);

// Each of the four file panels (open and save, tone and project files) opens in the folder it
// was last used in, also in a later session when settings are given.
class QtQuestions : public Questions {
  public:
    explicit QtQuestions(QWidget* parent, std::shared_ptr<QSettings> settings = nullptr)
        : parent_(parent), settings_(std::move(settings)) {}
    Answer askYesNoCancel(const QString& message, const QString& informative) override;
    int askChoice(const QString& message, const QString& informative, const QStringList& buttons,
                  int defaultButton) override;
    std::optional<QString> chooseOpenFile(const QString& extension) override;
    std::optional<QString> chooseSaveFile(const QString& extension) override;
    std::optional<QString> chooseSaveFileToReplace(const QString& extension) override;
    std::optional<QString> chooseOpenFileIn(const QString& extension,
                                            const QString& folder) override;

  private:
    std::optional<QString> runSavePanel(const QString& extension, bool confirmOverwrite);
    QString lastFolder(const QString& panel) const;
    void rememberFolder(const QString& panel, const QString& chosenFile);

    QWidget* parent_;
    std::shared_ptr<QSettings> settings_;
};

} // namespace vimbal
