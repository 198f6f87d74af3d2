// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as the view of its session: what it shows when the session tells it of a
// change it did not make through the window's own handlers.

#include "mainwindow/edit_history.h"
#include "mainwindow/view_controller.h"

#include <QTimer>

namespace vimbal {

void ViewController::toneValueTaken(int dsp, int position, ValueSource source) {
    editHistory_->noteChange(dsp, false);
    // Sent once the handler that made the change has finished, so that the record, its change
    // flag and the edited state are all in place.
    QTimer::singleShot(0, this, [this, dsp, position, source] {
        emit shownToneValueChanged(dsp, position, source);
    });
}

void ViewController::infoText(const std::string& text) {
    showInfoText(QString::fromStdString(text));
}

} // namespace vimbal
