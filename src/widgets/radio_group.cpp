// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/radio_group.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QRadioButton>

namespace vimbal {

// Each button's id is its index in `titles`, so cell numbers, selectedCell() and cellTitle() all
// share one numbering.
RadioGroup::RadioGroup(const QStringList& titles, Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
    auto* box = new QBoxLayout(
        orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(6);
    for (int i = 0; i < titles.size(); ++i) {
        auto* radio = new QRadioButton(titles[i], this);
        group_->addButton(radio, i);
        box->addWidget(radio);
    }
    // The first cell starts selected. With no titles, checkedId() stays -1 and selectedTitle() is
    // empty.
    if (!titles.isEmpty())
        group_->button(0)->setChecked(true);
    // idClicked comes from clicks, not from setChecked(), so selectCell() changes the selection
    // without emitting action().
    connect(group_, &QButtonGroup::idClicked, this, [this](int) { emit action(); });
}

int RadioGroup::cellCount() const {
    return static_cast<int>(group_->buttons().size());
}

int RadioGroup::selectedCell() const {
    return group_->checkedId();
}

QString RadioGroup::selectedTitle() const {
    return cellTitle(selectedCell());
}

QString RadioGroup::cellTitle(int cell) const {
    const QAbstractButton* b = group_->button(cell);
    // An id with no button, such as -1 when nothing is checked, gives an empty string.
    return b ? b->text() : QString();
}

QAbstractButton* RadioGroup::cell(int index) const {
    return group_->button(index);
}

void RadioGroup::selectCell(int index) {
    if (QAbstractButton* b = group_->button(index))
        b->setChecked(true);
}

} // namespace vimbal
