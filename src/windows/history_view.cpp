// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/history_view.h"

#include "mainwindow/edit_history.h"
#include "mainwindow/view_controller.h"
#include "windows/companion_windows.h"
#include "windows/single_window.h"

#include <QLabel>
#include <QUndoView>
#include <QVBoxLayout>

namespace vimbal {

// The QUndoView reads the edit history's undo stack directly, so choosing a row moves that stack's
// index to the step. The window keeps no state of its own beyond the view.
HistoryView::HistoryView(ViewController& presenter, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("HistoryView");
    setWindowTitle("Edit History");
    view_ = new QUndoView(&presenter.editHistory().stack(), this);
    view_->setObjectName("UndoViewHistory");
    // The empty label is the row for index 0, the stack's start, shown above the first named step.
    view_->setEmptyLabel("Start: the tones as loaded or saved");
    auto* hint = new QLabel("Choose a row to go back or forward to it.", this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
    layout->addWidget(hint);
    resize(360, 300);
}

// Edit > History
void showHistoryView(ViewController& vc) {
    showSingleWindow<HistoryView>(vc);
}

} // namespace vimbal
