// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A row (or column) of radio buttons with titled cells, like a radio matrix: exactly one cell
// is selected, and the action runs when the user picks a cell.

#include <QWidget>

class QButtonGroup;
class QAbstractButton;

namespace vimbal {

class RadioGroup : public QWidget {
    Q_OBJECT

  public:
    RadioGroup(const QStringList& titles, Qt::Orientation orientation, QWidget* parent = nullptr);

    int cellCount() const;
    int selectedCell() const;
    QString selectedTitle() const;
    QString cellTitle(int cell) const;
    QAbstractButton* cell(int index) const;
    // Selects a cell without running the action.
    void selectCell(int index);

  signals:
    void action();

  private:
    QButtonGroup* group_;
};

} // namespace vimbal
