// SPDX-License-Identifier: GPL-3.0-or-later
// The tone info list: the names behind the tone numbers, and playing a pair.

#include "windows/tone_info_list.h"

#include "mainwindow/view_controller.h"
#include "protocol/project_transfer.h"
#include "windows/group_editor.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

namespace vimbal {

namespace {

// An index outside the list gives an empty name, so a names list shorter than 80 leaves the
// remaining cells blank.
QString nameAt(const std::vector<std::string>& names, int i) {
    if (i < 0 || i >= static_cast<int>(names.size()))
        return {};
    return QString::fromStdString(toneNameOfEntry(names[static_cast<std::size_t>(i)]));
}

// The list's table. A click, or Return, on a row chooses it, also the row already selected;
// moving the selection with the keys chooses the row it moves to.
class ToneTable : public QTableWidget {
  public:
    using QTableWidget::QTableWidget;
    // Set only at the end of viewDidLoad, so selections made while the table is being filled call
    // nothing.
    std::function<void(int row)> chosen;

  protected:
    // The row is read before the base handler runs. pressing_ keeps currentChanged from calling
    // chosen during the press, so chosen is called once, and only for a left click on a row. A
    // right click may move the selection without playing anything, and a click below the rows
    // gives row -1 and does nothing.
    void mousePressEvent(QMouseEvent* event) override {
        const int row = indexAt(event->position().toPoint()).row();
        // The selection that follows the press is this click's, not a move of the keys.
        pressing_ = true;
        QTableWidget::mousePressEvent(event);
        pressing_ = false;
        if (row >= 0 && event->button() == Qt::LeftButton && chosen)
            chosen(row);
    }
    // Return and Enter are consumed only when there is a current row; otherwise they go to the
    // base handler.
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            currentRow() >= 0) {
            if (chosen)
                chosen(currentRow());
            return;
        }
        QTableWidget::keyPressEvent(event);
    }
    // A move within the same row, such as to another column, does not call chosen again.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTableWidget::currentChanged(current, previous);
        if (!pressing_ && current.isValid() && current.row() != previous.row() && chosen)
            chosen(current.row());
    }

  private:
    bool pressing_ = false;
};

} // namespace

// viewDidLoad runs before resize, so sizeHint already includes the table's minimum width.
ToneInfoForm::ToneInfoForm(GrpEditForm& presenter, ViewController& vc, QWidget* parent)
    : QDialog(parent), presenter_(presenter), vc_(vc) {
    setObjectName("ToneInfoForm");
    setWindowTitle("Tone Info");
    auto* layout = new QVBoxLayout(this);
    auto* table = new ToneTable(this);
    tableView = table;
    tableView->setObjectName("tableView");
    layout->addWidget(tableView);
    messageLine = new QLabel(this);
    messageLine->setObjectName("TextFieldToneInfo");
    messageLine->setWordWrap(true);
    layout->addWidget(messageLine);
    viewDidLoad();
    resize(sizeHint().width(), 600);
}

void ToneInfoForm::viewDidLoad() {
    const ProjectToneNameList& names = presenter_.prjToneInfo;
    tableView->setColumnCount(static_cast<int>(columnName.size()));
    tableView->setHorizontalHeaderLabels(columnName);
    tableView->setRowCount(NumOfTone);
    tableView->verticalHeader()->hide();
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView->horizontalHeader()->setSectionsMovable(false);
    tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tableView->setColumnWidth(0, 56);
    tableView->setColumnWidth(1, 150);
    tableView->setColumnWidth(2, 150);
    tableView->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The three fixed columns total 56 + 150 + 150 = 356. The scroll bar, both frame edges and 2
    // spare pixels are added so that no horizontal scrolling is needed.
    tableView->setMinimumWidth(56 + 150 + 150 + tableView->verticalScrollBar()->sizeHint().width() +
                               2 * tableView->frameWidth() + 2);
    dataSource.clear();
    for (int i = 0; i < NumOfTone; ++i) {
        // The position is shown 1-based with two digits, so row 0 shows "01" and row 79 shows
        // "80".
        dataSource.push_back({QString::asprintf("%02d", i + 1), nameAt(names.instNames, i),
                              nameAt(names.effectNames, i)});
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(dataSource.back()[static_cast<std::size_t>(c)]);
            if (c == 0)
                item->setTextAlignment(Qt::AlignCenter);
            tableView->setItem(i, c, item);
        }
    }
    tableView->selectRow(0); // shown selected; plays nothing until it is clicked
    // From here on, row choices play. chosen is only connected on the next line, so the initial
    // selectRow(0) above stays silent either way.
    loading_ = false;
    static_cast<ToneTable*>(tableView)->chosen = [this](int row) { selectRow(row); };
}

// Both processors are switched to the same tone number. Because of the ||, the Effect switch is
// not tried when the Inst switch fails. The message gives the 1-based number with two digits, so
// row 4 is reported as pair 05.
void ToneInfoForm::selectRow(int row) {
    if (loading_ || row < 0 || row >= NumOfTone)
        return;
    vc_.log("TableView Row: " + std::to_string(row));
    messageLine->clear();
    if (!vc_.session().isSerialConnected()) {
        messageLine->setText("Not connected to the instrument.");
        return;
    }
    if (vc_.session().changeToneNum(InstProcessor, row, false) != StatusOK ||
        vc_.session().changeToneNum(EffectProcessor, row, false) != StatusOK)
        messageLine->setText(QString("The instrument did not switch to tone pair %1.")
                                 .arg(row + 1, 2, 10, QChar('0')));
}

} // namespace vimbal
