// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/changes_view.h"

#include "catalogue/tone_differences.h"
#include "mainwindow/edit_history.h"
#include "mainwindow/view_controller.h"
#include "windows/companion_windows.h"
#include "windows/single_window.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

namespace vimbal {

namespace {

// A bold top-level row spanning all three columns; the value rows of one processor hang below it.
QTreeWidgetItem* section(QTreeWidget* tree, const QString& title) {
    auto* item = new QTreeWidgetItem(tree, {title});
    QFont bold = item->font(0);
    bold.setBold(true);
    item->setFont(0, bold);
    item->setFirstColumnSpanned(true);
    return item;
}

} // namespace

ChangesView::ChangesView(ViewController& presenter, QWidget* parent)
    : QWidget(parent, Qt::Window), vc_(presenter) {
    setObjectName("ChangesView");
    setWindowTitle("Changes");
    tree_ = new QTreeWidget(this);
    tree_->setObjectName("TreeChanges");
    tree_->setColumnCount(3);
    tree_->setHeaderLabels({"Value", "Stored", "Edited"});
    // No expand arrows and no selection, so the tree reads as a plain grouped table.
    tree_->setRootIsDecorated(false);
    tree_->setSelectionMode(QAbstractItemView::NoSelection);
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    summary_ = new QLabel(this);
    summary_->setObjectName("LabelChangesSummary");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_);
    layout->addWidget(summary_);
    resize(420, 360);

    // Whatever changes the shown tones or their snapshots is told by one of these.
    auto follow = [this] { refresh(); };
    connect(&vc_, &ViewController::shownToneValueChanged, this, follow);
    connect(&vc_, &ViewController::shownInstToneChanged, this, follow);
    connect(&vc_, &ViewController::shownEffectToneChanged, this, follow);
    connect(&vc_, &ViewController::originalShown, this, follow);
    connect(&vc_, &ViewController::originalLeft, this, follow);
    connect(&vc_, &ViewController::snapshotChanged, this, follow);
    connect(&vc_, &ViewController::connected, this, follow);
    connect(&vc_, &ViewController::disconnected, this, follow);
    connect(&vc_, &ViewController::linkLost, this, follow);
    // An undo or a redo moves the stack's index, which also refreshes the view.
    connect(&vc_.editHistory().stack(), &QUndoStack::indexChanged, this, follow);
    refresh();
}

// Refreshing again on activation catches changes that none of the connected signals announced.
void ChangesView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refresh();
    QWidget::changeEvent(event);
}

void ChangesView::refresh() {
    // The tree is rebuilt from scratch on each refresh. When not connected, it stays empty and
    // only the summary shows.
    tree_->clear();
    if (!vc_.session().isSerialConnected()) {
        summary_->setText("Not connected.");
        return;
    }
    int count = 0;
    // The Inst processor is handled first, which is why rows() lists the Inst rows first.
    for (int dsp : {InstProcessor, EffectProcessor}) {
        const bool inst = dsp == InstProcessor;
        // Original shows the stored tone and keeps the edits in the snapshot meanwhile.
        const bool original = inst ? vc_.session().isToneInstOriginal() : vc_.session().isToneEffectOriginal();
        // With Original on, the edits are compared from the copy kept for cancel, not from the
        // current data.
        const CurrentToneData& withEdits =
            original ? vc_.session().currentToneDataCopyForCancel() : vc_.session().currentToneData();
        const ProjectToneData& edited = inst ? withEdits.instToneData : withEdits.effectToneData;
        const auto rows = toneDifferences(dsp, vc_.session().storedTone(dsp), edited);
        // A processor with no differences gets no heading at all.
        if (rows.empty())
            continue;
        const std::string& name =
            inst ? vc_.session().currentToneInfo().toneName.instName : vc_.session().currentToneInfo().toneName.effectName;
        QTreeWidgetItem* head = section(tree_, QString(inst ? "Inst tone: " : "Effect tone: ") +
                                                   QString::fromStdString(name));
        for (const ToneDifference& row : rows)
            new QTreeWidgetItem(head, {QString::fromStdString(row.label),
                                       QString::fromStdString(row.stored),
                                       QString::fromStdString(row.edited)});
        head->setExpanded(true);
        // The count covers both processors, so the summary gives the total for the pair.
        count += static_cast<int>(rows.size());
    }
    // A count of 0 or 1 gets its own wording; larger counts use the plural form with the number.
    summary_->setText(count == 0   ? "No value differs from the stored tones."
                      : count == 1 ? "1 value differs from the stored tones."
                                   : QString("%1 values differ from the stored tones.").arg(count));
}

// The rows are read back from the tree as shown, skipping the headings, section by section in
// child order.
QList<QStringList> ChangesView::rows() const {
    QList<QStringList> rows;
    for (int s = 0; s < tree_->topLevelItemCount(); ++s) {
        const QTreeWidgetItem* head = tree_->topLevelItem(s);
        for (int r = 0; r < head->childCount(); ++r) {
            const QTreeWidgetItem* item = head->child(r);
            rows.push_back({item->text(0), item->text(1), item->text(2)});
        }
    }
    return rows;
}

// Edit > Changes
void showChangesView(ViewController& vc) {
    // Opened from Edit > Changes.
    showSingleWindow<ChangesView>(vc);
}

} // namespace vimbal
