// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/stepper.h"

#include <QEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vimbal {

Stepper::Stepper(QWidget* parent) : QWidget(parent) {
    // The stepper takes focus only when clicked; once it has focus, Up and Down reach
    // keyPressEvent.
    setFocusPolicy(Qt::ClickFocus);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    for (auto* b : {up_, down_}) {
        // Holding an arrow repeats its clicked signal. NoFocus keeps the keyboard focus on the
        // stepper itself.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(8, 8));
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        box->addWidget(b);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setAccessibleName(QStringLiteral("Step up"));
    down_->setAccessibleName(QStringLiteral("Step down"));
    connect(up_, &QToolButton::clicked, this, [this] { click(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { click(-1); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// valueChanged is emitted only for a real change after clamping; action() is never emitted here.
void Stepper::setValue(int v) {
    v = std::clamp(v, minimum_, maximum_);
    if (v == value_)
        return;
    value_ = v;
    emit valueChanged(value_);
}

void Stepper::setMinimum(int v) {
    minimum_ = v;
    maximum_ = std::max(maximum_, minimum_);
    setValue(value_);
}

void Stepper::setMaximum(int v) {
    maximum_ = v;
    minimum_ = std::min(minimum_, maximum_);
    setValue(value_);
}

// A `hi` below `lo` collapses the range to the single value `lo`.
void Stepper::setRange(int lo, int hi) {
    minimum_ = lo;
    maximum_ = std::max(lo, hi);
    setValue(value_);
}

// An increment of zero or less becomes 1, so a click always moves the value unless it is at a
// limit.
void Stepper::setIncrement(int step) {
    increment_ = std::max(1, step);
}

void Stepper::setWraps(bool on) {
    wraps_ = on;
}

void Stepper::stepUp() {
    click(+1);
}

void Stepper::stepDown() {
    click(-1);
}

// A disabled stepper ignores both clicks and keys, and lastDirection is left as it was.
void Stepper::click(int direction) {
    if (!isEnabled())
        return;
    lastDirection_ = direction;
    // 64-bit so that huge ranges and increments cannot overflow
    long long next =
        static_cast<long long>(value_) + static_cast<long long>(direction) * increment_;
    // Overshooting jumps to the opposite end rather than carrying the remainder. With range 0..10,
    // increment 3 and value 9, a click up gives 0 when wrapping and 10 when not.
    if (next > maximum_)
        next = wraps_ ? minimum_ : maximum_;
    else if (next < minimum_)
        next = wraps_ ? maximum_ : minimum_;
    setValue(static_cast<int>(next));
    // action() is emitted even when setValue() changed nothing, for example at a limit without
    // wrapping.
    emit action();
}

void Stepper::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up) {
        click(+1);
        return;
    }
    if (event->key() == Qt::Key_Down) {
        click(-1);
        return;
    }
    // Any other key goes to QWidget's default handling.
    QWidget::keyPressEvent(event);
}

void Stepper::changeEvent(QEvent* event) {
    // the arrows follow the stepper's own enabled state
    if (event->type() == QEvent::EnabledChange) {
        up_->setEnabled(isEnabled());
        down_->setEnabled(isEnabled());
    }
    QWidget::changeEvent(event);
}

QSize Stepper::sizeHint() const {
    return {16, 24};
}

QSize Stepper::minimumSizeHint() const {
    return {14, 20};
}

} // namespace vimbal
