// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's part in the session's commands: the one command its own handlers send
// themselves, and the listener that keeps the window in step with the session.

#include "mainwindow/edit_history.h"
#include "mainwindow/view_controller.h"

#include <QTimer>

namespace vimbal {

int ViewController::cmdExtChangeEditBuffParam(int dsp, int index, int value,
                                              ValueSource source) {
    const int status = session_.sendValue(dsp, index, value);
    // The handler stores the value after this returns: tell the windows once it has, and
    // record the step for Undo then.
    if (status == StatusOK)
        toneValueTaken(dsp, index, source);
    return status;
}

} // namespace vimbal
