// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The message line of the project windows, with a busy bar shown while a long exchange with the
// instrument blocks the window.

#include <QWidget>

class QLabel;
class QProgressBar;

namespace vimbal {

class WindowStatus : public QWidget {
  public:
    explicit WindowStatus(QWidget* parent);

    // Shows `what` with the busy bar and paints the window now: the exchange that follows holds
    // the event loop until it ends.
    void begin(const QString& what);
    // Hides the busy bar and shows `message`; without one, the last message shown since begin
    // (none: an empty line).
    void end(const QString& message = {});
    void showMessage(const QString& message);
    // A message that tells what became of the instrument's project or of a write: a later link
    // state (showLinkState) is added to it instead of taking its place. The next message or
    // busy stretch ends it.
    void showOutcome(const QString& outcome);
    // Disconnected or link lost: after the outcome still shown, or alone.
    void showLinkState(const QString& state);
    QString message() const;
    bool busy() const;

  private:
    void setText(const QString& text);
    QLabel* text_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QString shownSinceBegin_;
    QString outcome_; // the outcome on the line, if that is what it shows
};

// Marks a stretch of blocking work on a window: the busy cursor, the window's controls off and
// the busy bar with what is happening. The message set with done() shows afterwards.
class BusyStretch {
  public:
    BusyStretch(WindowStatus& status, QWidget& controls, const QString& what);
    ~BusyStretch();
    BusyStretch(const BusyStretch&) = delete;
    BusyStretch& operator=(const BusyStretch&) = delete;
    void done(const QString& message) {
        message_ = message;
        outcome_ = false;
    }
    // As done, with the message shown as an outcome (WindowStatus::showOutcome).
    void doneOutcome(const QString& outcome) {
        message_ = outcome;
        outcome_ = true;
    }

  private:
    WindowStatus& status_;
    QWidget& controls_;
    bool wasEnabled_;
    QString message_;
    bool outcome_ = false;
};

} // namespace vimbal
