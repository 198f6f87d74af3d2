#pragma once
// Everything the main window asks the user goes through this seam: the three-button warning
// alerts and the file panels. The program uses QtQuestions; tests install scripted answers.

#include <QString>
#include <optional>

class QWidget;

namespace vimbal {

enum class Answer { Yes, No, Cancel };

class Questions {
  public:
    virtual ~Questions() = default;
    // A modal warning with `message` as its title line, `informative` below it and the buttons
    // "Yes", "No", "Cancel" in that order.
    virtual Answer askYesNoCancel(const QString& message, const QString& informative) = 0;
    // A file to read, restricted to one extension ("prm", "prj"); none when cancelled.
    virtual std::optional<QString> chooseOpenFile(const QString& extension) = 0;
    // A file to write, restricted to one extension; none when cancelled.
    virtual std::optional<QString> chooseSaveFile(const QString& extension) = 0;
    // As chooseOpenFile, opening in `folder` (the project backups).
    virtual std::optional<QString> chooseOpenFileIn(const QString& extension,
                                                    const QString& folder) {
        (void)folder;
        return chooseOpenFile(extension);
    }
};

// The panels keep to one file type: a chosen name of another type is no choice when opening,
// and gets the type appended when saving.
std::optional<QString> openChoice(std::optional<QString> path, const QString& type);
std::optional<QString> saveChoice(std::optional<QString> path, const QString& type);

class QtQuestions : public Questions {
  public:
    explicit QtQuestions(QWidget* parent) : parent_(parent) {}
    Answer askYesNoCancel(const QString& message, const QString& informative) override;
    std::optional<QString> chooseOpenFile(const QString& extension) override;
    std::optional<QString> chooseSaveFile(const QString& extension) override;
    std::optional<QString> chooseOpenFileIn(const QString& extension,
                                            const QString& folder) override;

  private:
    QWidget* parent_;
};

} // namespace vimbal
