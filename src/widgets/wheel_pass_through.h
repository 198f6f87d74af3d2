// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lets the mouse wheel scroll the window past a control instead of changing the control's
// value: an editor page is scrolled with the wheel, and a value must change only when the user
// means to change it.

#include <QObject>

namespace vimbal {

class WheelPassThrough : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    // Installs one shared filter (owned by the control's window) on the control.
    static void install(QWidget* control);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace vimbal
