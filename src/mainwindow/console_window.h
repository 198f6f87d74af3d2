// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Help > Console: the console lines of this run, for a user who reports a problem, with Copy
// and Save.

#include "serial/console_log.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QTimer;

namespace vimbal {

class Questions;

class ConsoleWindow : public QDialog {
    Q_OBJECT

  public:
    ConsoleWindow(std::shared_ptr<ConsoleLog> log, Questions& questions, QWidget* parent);

    // Shows the lines added since the last look (the window also looks by itself).
    void refresh();
    QString text() const;
    void copyAll();
    // False when the file could not be written; the window's status line says why.
    bool saveAs();

  private:
    std::shared_ptr<ConsoleLog> log_;
    Questions& questions_;
    QPlainTextEdit* view_;
    QLabel* status_;
    QTimer* poll_;
    std::uint64_t next_ = 0;
    std::uint64_t revision_ = 0;
};

} // namespace vimbal
