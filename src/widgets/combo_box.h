// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An editable combo box. Choosing an item runs the action with that item's index; typing a
// text that is not one of the items and pressing Return runs it with -1, so handlers can put
// the previous item's text back.

#include <QComboBox>

namespace vimbal {

class ComboBox : public QComboBox {
    Q_OBJECT

  public:
    explicit ComboBox(QWidget* parent = nullptr);

    // The selected item, or -1 while the shown text is not the selected item's text.
    int indexOfSelectedItem() const;
    // Selects an item without running the action (-1 clears the selection and the text).
    void selectItem(int index);
    // Shows the text of an item again after the user typed something else.
    void restoreItemText(int index);
    void setItems(const QStringList& items);
    void setTextColor(const QColor& color);
    QColor textColor() const;
    void setBackgroundColor(const QColor& color);

  signals:
    void action(int index);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The wheel scrolls the window past the combo; it never picks an item.
    void wheelEvent(QWheelEvent* event) override;

  private:
    void returnPressed();
};

} // namespace vimbal
