// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The modal dialog shown while a whole project moves over the line: what is happening, the
// bytes so far and the percentage, and Cancel while stopping is still safe.

#include <QDialog>
#include <cstddef>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vimbal {

class ProjectTransferDialog : public QDialog {
  public:
    explicit ProjectTransferDialog(QWidget* parent);

    // A new step ("Backing up the instrument's project"); Cancel is offered only when
    // `cancellable`.
    void setStep(const QString& step, bool cancellable);
    // Bytes done of total (0: not known yet).
    void setProgress(std::size_t done, std::size_t total);
    bool cancelRequested() const { return cancelRequested_; }
    // Asked when the user cancels; false when it is too late to stop (nothing changes then).
    void onCancel(std::function<bool()> handler) { onCancel_ = std::move(handler); }

    QString text() const;
    QPushButton* cancelButton() const { return cancel_; }
    QProgressBar* bar() const { return bar_; }

    // Escape cancels when Cancel is offered; otherwise nothing happens.
    void reject() override;

  private:
    void requestCancel();
    void showText();

    QLabel* label_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    QString step_;
    std::size_t done_ = 0;
    std::size_t total_ = 0;
    bool cancelRequested_ = false;
    std::function<bool()> onCancel_;
};

// "12 345 of 23 456 bytes (52%)", with thin groups so the figures stay readable.
QString transferProgressText(std::size_t done, std::size_t total);

} // namespace vimbal
