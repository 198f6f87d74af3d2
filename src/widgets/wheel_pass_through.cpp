// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/wheel_pass_through.h"

#include <QEvent>
#include <QWidget>

namespace vimbal {

void WheelPassThrough::install(QWidget* control) {
    if (!control)
        return;
    QObject* owner = control->window();
    auto* filter = owner->findChild<WheelPassThrough*>(QString(), Qt::FindDirectChildrenOnly);
    if (!filter)
        filter = new WheelPassThrough(owner);
    control->installEventFilter(filter);
}

bool WheelPassThrough::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    // Not accepted: the application hands the event on to the parents, up to the scroll area.
    event->ignore();
    return true;
}

} // namespace vimbal
