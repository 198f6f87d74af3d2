// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small up/down arrow control holding an integer value. Every click runs the control's
// action, also when the value is already at a limit and does not move (handlers rely on
// seeing those clicks, e.g. to wrap the entry number themselves).

#include <QWidget>

class QToolButton;

namespace vimbal {

class Stepper : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue)
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int increment READ increment WRITE setIncrement)
    Q_PROPERTY(bool wraps READ wraps WRITE setWraps)

  public:
    explicit Stepper(QWidget* parent = nullptr);

    int value() const { return value_; }
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int increment() const { return increment_; }
    bool wraps() const { return wraps_; }
    // +1 after a click up, -1 after a click down, 0 before the first click.
    int lastDirection() const { return lastDirection_; }

    // Setting a value never runs the action; it is clamped into [minimum, maximum].
    void setValue(int v);
    void setMinimum(int v);
    void setMaximum(int v);
    void setRange(int lo, int hi);
    void setIncrement(int step);
    void setWraps(bool on);

    // What one click does, as the user would: used by the arrows and the keyboard.
    void stepUp();
    void stepDown();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    // The user clicked an arrow (or pressed Up/Down while the stepper had focus).
    void action();
    void valueChanged(int value);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void click(int direction);

    QToolButton* up_;
    QToolButton* down_;
    int value_ = 0;
    int minimum_ = 0;
    int maximum_ = 100;
    int increment_ = 1;
    bool wraps_ = false;
    int lastDirection_ = 0;
};

} // namespace vimbal
