#pragma once
// Edit > History: the steps of the edit history, newest last. Choosing a row undoes or redoes
// every step up to it.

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
