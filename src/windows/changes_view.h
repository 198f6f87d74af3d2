#pragma once
// The Changes view: every value of the shown tone pair that differs from the stored tone (the
// snapshot the main window draws its red values against), with the stored and the edited text.
// It is the written form of the red values and follows the main window as the user edits.

#include <QStringList>
#include <QWidget>

class QLabel;
class QTreeWidget;

namespace vimbal {

class ViewController;

class ChangesView : public QWidget {
    Q_OBJECT

  public:
    ChangesView(ViewController& presenter, QWidget* parent);

    // The value rows as shown: label, stored text, edited text; Inst rows first.
    QList<QStringList> rows() const;
    void refresh();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    ViewController& vc_;
    QTreeWidget* tree_;
    QLabel* summary_;
};

} // namespace vimbal
