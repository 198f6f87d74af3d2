// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Companion windows that exist once: a second click on their button brings the open one forward.

#include "mainwindow/view_controller.h"

namespace vimbal {

template <class Window> void showSingleWindow(ViewController& presenter) {
    if (auto* open = presenter.findChild<Window*>(); open && open->isVisible()) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* window = new Window(presenter, &presenter);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

} // namespace vimbal
