// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/project_transfer_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace vimbal {

namespace {

// Inserts a space before every third digit counted from the right, stopping before the first
// digit: 1234567 has 7 digits, so spaces go in at 4 and then at 1, giving "1 234 567"; numbers of
// three digits or fewer come back unchanged.
QString grouped(std::size_t n) {
    QString digits = QString::number(static_cast<qulonglong>(n));
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, ' ');
    return digits;
}

} // namespace

// A total of 0 means the size is not known yet, so only the bytes so far are shown, with no "of"
// and no percentage.
QString transferProgressText(std::size_t done, std::size_t total) {
    if (total == 0)
        return grouped(done) + " bytes";
    // Clamping keeps both the figure and the percentage at or below the total, so an overshoot of
    // 120 of 100 bytes reads "100 of 100 bytes (100%)".
    const std::size_t shown = std::min(done, total);
    return grouped(shown) + " of " + grouped(total) + " bytes (" +
           QString::number(static_cast<qulonglong>(shown * 100 / total)) + "%)";
}

ProjectTransferDialog::ProjectTransferDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("ProjectTransferDialog");
    setWindowTitle("Project Transfer");
    setModal(true);
    setWindowModality(Qt::ApplicationModal);
    // No close button: the window goes away when the transfer has ended.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    label_ = new QLabel(this);
    label_->setObjectName("LabelProjectTransfer");
    label_->setMinimumWidth(380);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("ProgressProjectTransfer");
    bar_->setRange(0, 100);
    bar_->setValue(0);
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("ButtonProjectTransferCancel");
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, [this] { requestCancel(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
    showText();
}

// Each step starts its own count from zero. Cancel stays off once a cancel has been requested,
// even if the new step is cancellable.
void ProjectTransferDialog::setStep(const QString& step, bool cancellable) {
    step_ = step;
    done_ = 0;
    total_ = 0;
    bar_->setValue(0);
    cancel_->setEnabled(cancellable && !cancelRequested_);
    showText();
}

void ProjectTransferDialog::setProgress(std::size_t done, std::size_t total) {
    done_ = done;
    total_ = total;
    // Uses the same clamp as transferProgressText, so the bar and the label always agree, and an
    // unknown total leaves the bar at 0.
    bar_->setValue(total == 0 ? 0 : static_cast<int>(std::min(done, total) * 100 / total));
    showText();
}

QString ProjectTransferDialog::text() const {
    return label_->text();
}

// Escape and the window's close request end up here. The dialog itself is never closed by this: it
// only passes the request on to requestCancel.
void ProjectTransferDialog::reject() {
    if (cancel_->isEnabled())
        requestCancel();
}

// A second request does nothing. A handler that answers false leaves Cancel, the flag and the text
// untouched. With no handler set, the request is always taken.
void ProjectTransferDialog::requestCancel() {
    if (cancelRequested_ || (onCancel_ && !onCancel_()))
        return;
    cancelRequested_ = true;
    cancel_->setEnabled(false);
    step_ += " (cancelling)";
    showText();
}

void ProjectTransferDialog::showText() {
    label_->setText(step_ + "\n" + transferProgressText(done_, total_));
}

} // namespace vimbal
