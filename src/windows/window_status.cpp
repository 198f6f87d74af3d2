#include "windows/window_status.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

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

void WindowStatus::begin(const QString& what) {
    shownSinceBegin_.clear();
    outcome_.clear();
    text_->setText(what);
    bar_->show();
    if (QWidget* w = window(); w && w->isVisible())
        w->repaint();
    // Let the window system see the busy cursor and the painted bar before the wait.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WindowStatus::end(const QString& message) {
    bar_->hide();
    text_->setText(message.isNull() ? shownSinceBegin_ : message);
}

void WindowStatus::showMessage(const QString& message) {
    shownSinceBegin_ = message;
    outcome_.clear();
    text_->setText(message);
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
    text_->setText(outcome + "\n" + state);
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
