// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Edit > History: the steps of the edit history, newest last. Choosing a row goes to the tones
// of that step at once: only what differs from the shown tones is sent.

#include <QWidget>

class QUndoView;

namespace vimbal {

class ViewController;

class HistoryView : public QWidget {
    Q_OBJECT

  public:
    HistoryView(ViewController& presenter, QWidget* parent);
    QUndoView* view() const { return view_; }

  private:
    QUndoView* view_;
};

} // namespace vimbal
