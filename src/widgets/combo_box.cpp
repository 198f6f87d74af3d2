// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/combo_box.h"

#include "widgets/palette_colour.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

namespace vimbal {

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    // NoInsert keeps typed text from ever becoming a new item. The item list changes only through
    // `setItems`.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // typed text must never pick an item by prefix: only an exact name selects it
    setCompleter(nullptr);
    // The user's choice from the list is forwarded as `action` with the chosen index. Return in
    // the line edit reaches `action` through `returnPressed` instead.
    connect(this, &QComboBox::activated, this, &ComboBox::action);
    // Return is handled here alone: QLineEdit and QComboBox would each react to it
    lineEdit()->installEventFilter(this);
}

// Compares the shown text against the current item's text. For example, with "Clean" selected at
// index 2 and "Clea" typed, this gives -1.
int ComboBox::indexOfSelectedItem() const {
    const int index = currentIndex();
    if (index < 0 || currentText() != itemText(index))
        return -1;
    return index;
}

void ComboBox::selectItem(int index) {
    // No signals leave the combo while the selection changes. The blocker restores them when it
    // goes out of scope, on both return paths.
    const QSignalBlocker block(this);
    if (index < 0 || index >= count()) {
        setCurrentIndex(-1);
        setEditText(QString());
        return;
    }
    setCurrentIndex(index);
    // The text is set again because an edited text can stay in the line edit even when the index
    // does not change.
    setEditText(itemText(index));
}

// Unlike `selectItem`, an out-of-range index only empties the text and leaves the current index as
// it is.
void ComboBox::restoreItemText(int index) {
    if (index >= 0 && index < count())
        selectItem(index);
    else
        setEditText(QString());
}

void ComboBox::setItems(const QStringList& items) {
    // Blocked so that clearing and refilling emit no change signals to handlers.
    const QSignalBlocker block(this);
    clear();
    addItems(items);
}

void ComboBox::setTextColor(const QColor& color) {
    QPalette p = lineEdit()->palette();
    setEnabledColour(p, QPalette::Text, color);
    lineEdit()->setPalette(p);
}

QColor ComboBox::textColor() const {
    return lineEdit()->palette().color(QPalette::Active, QPalette::Text);
}

void ComboBox::setBackgroundColor(const QColor& color) {
    QPalette p = lineEdit()->palette();
    setEnabledColour(p, QPalette::Base, color);
    lineEdit()->setPalette(p);
}

void ComboBox::wheelEvent(QWheelEvent* event) {
    // Ignoring the event passes it on to the parent, so a scroll area under the combo scrolls.
    event->ignore();
}

bool ComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Handled before the line edit sees the key, so the key has only this one effect.
            returnPressed();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void ComboBox::returnPressed() {
    // Only an item's exact text selects it; anything else is free text (-1).
    const int index = findText(currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        emit action(-1);
        return;
    }
    // Returning the exact text of the item already selected emits nothing. A different exact match
    // selects that item and runs the action.
    if (index != currentIndex()) {
        setCurrentIndex(index);
        emit action(index);
    }
}

} // namespace vimbal
