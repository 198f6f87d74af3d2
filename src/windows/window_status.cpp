// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/window_status.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>

namespace vimbal {

WindowStatus::WindowStatus(QWidget* parent) : QWidget(parent) {
    text_ = new QLabel(this);
    text_->setObjectName("labelInfo");
    text_->setWordWrap(true);
    text_->setMinimumHeight(text_->fontMetrics().height() * 2);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("progressTransfer");
    bar_->setRange(0, 0); // no byte count to show: a busy bar
    bar_->setTextVisible(false);
    bar_->setMaximumWidth(160);
    bar_->hide();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(text_, 1);
    row->addWidget(bar_);
}

// A wrapped label does not make its window taller by itself: its height for the width it has is
// asked for, so that a long outcome is read whole, not cut at the top and bottom.
void WindowStatus::setText(const QString& text) {
    text_->setText(text);
    const int lines = text_->fontMetrics().height() * 2;
    const int width = text_->width() > 0 ? text_->width() : text_->sizeHint().width();
    text_->setMinimumHeight(std::max(lines, text_->heightForWidth(width)));
}

void WindowStatus::begin(const QString& what) {
    shownSinceBegin_.clear();
    outcome_.clear();
    setText(what);
    bar_->show();
    if (QWidget* w = window(); w && w->isVisible())
        w->repaint();
    // Let the window system see the busy cursor and the painted bar before the wait.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WindowStatus::end(const QString& message) {
    bar_->hide();
    setText(message.isNull() ? shownSinceBegin_ : message);
}

void WindowStatus::showMessage(const QString& message) {
    shownSinceBegin_ = message;
    outcome_.clear();
    setText(message);
}

void WindowStatus::showOutcome(const QString& outcome) {
    showMessage(outcome);
    outcome_ = outcome;
}

void WindowStatus::showLinkState(const QString& state) {
    const QString outcome = outcome_;
    if (outcome.isEmpty()) {
        showMessage(state);
        return;
    }
    setText(outcome + "\n" + state);
}

QString WindowStatus::message() const {
    return text_->text();
}

bool WindowStatus::busy() const {
    return !bar_->isHidden();
}

BusyStretch::BusyStretch(WindowStatus& status, QWidget& controls, const QString& what)
    : status_(status), controls_(controls), wasEnabled_(controls.isEnabled()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    controls_.setEnabled(false);
    status_.begin(what);
}

BusyStretch::~BusyStretch() {
    status_.end(message_);
    if (outcome_)
        status_.showOutcome(message_);
    controls_.setEnabled(wasEnabled_);
    QApplication::restoreOverrideCursor();
}

} // namespace vimbal
