// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Changes view: every value of the shown tone pair that differs from the tone stored in the
// project (what Original goes back to), with the stored and the edited text. It follows the main
// window as the user edits, whatever a companion window keeps in the snapshot meanwhile.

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
