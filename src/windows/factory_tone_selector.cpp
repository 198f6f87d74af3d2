// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/factory_tone_selector.h"

#include "catalogue/factory_tones.h"
#include "mainwindow/edit_history.h"
#include "mainwindow/inst_controls.h"
#include "mainwindow/view_controller.h"
#include "protocol/edit_buffer_transfer.h"
#include "widgets/combo_box.h"
#include "windows/companion_windows.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vimbal {

FactoryToneSelector::FactoryToneSelector(ViewController& presenter, int dsp)
    : QDialog(&presenter), vc_(presenter),
      dsp_(dsp == InstProcessor ? InstProcessor : EffectProcessor) {
    setObjectName(inst() ? "FactoryInstSelForm" : "FactoryEffectSelForm");
    setWindowTitle(inst() ? "Factory Inst Tones" : "Factory Effect Tones");
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);

    // The tone and tone info at opening are what done sends back unless keep clears isRevertFlg.
    // playing_ starts equal to this tone, so keep has real levels even if no row was ever
    // auditioned.
    originalToneInfo = vc_.session().currentToneInfo();
    originalTone = inst() ? vc_.session().currentToneData().instToneData : vc_.session().currentToneData().effectToneData;
    playing_ = originalTone;

    const auto& library = inst() ? factoryInstTones() : factoryEffectTones();
    // Row labels are padded to two characters: i = 0 gives "01" and i = 9 gives "10". A hundredth
    // tone would show "100" because rightJustified does not truncate.
    for (std::size_t i = 0; i < library.size(); ++i)
        dataSource.push_back({QString::number(i + 1).rightJustified(2, u'0'),
                              QString::fromStdString(library[i].name)});

    table_ = new QTableWidget(static_cast<int>(dataSource.size()), columnName.size(), this);
    table_->setObjectName(inst() ? "TableInstFactory" : "TableEffectFactory");
    table_->setHorizontalHeaderLabels(columnName);
    for (int r = 0; r < static_cast<int>(dataSource.size()); ++r)
        for (int k = 0; k < columnName.size(); ++k)
            table_->setItem(r, k, new QTableWidgetItem(dataSource[r][k]));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->resizeColumnToContents(0);
    table_->setMinimumSize(260, 420);
    // The filter lets Return pressed in the table reach this dialog's own Return handling instead
    // of the table's.
    table_->installEventFilter(this);
    // Clicking the row that is already selected plays it again, as choosing it anew does.
    connect(table_, &QTableWidget::cellPressed, this, [this](int row, int) { selectRow(row); });
    // Only keyboard moves play a tone here. A mouse press already played through cellPressed, so
    // the mouse-button check keeps one click from sending the tone twice.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex&) {
                if (now.isValid() && QApplication::mouseButtons() == Qt::NoButton)
                    selectRow(now.row());
            });

    auto* hint = new QLabel("Choose a tone to hear it. Load (or Return) keeps it; Cancel goes "
                            "back to the tone before.",
                            this);
    hint->setWordWrap(true);
    auto* load = new QPushButton("Load", this);
    load->setObjectName(inst() ? "FactoryInstLoad" : "FactoryEffectLoad");
    load->setEnabled(false);
    // No button is the default, so Return never clicks Load or Cancel; keyPressEvent alone decides
    // what Return does.
    load->setAutoDefault(false);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName(inst() ? "FactoryInstCancel" : "FactoryEffectCancel");
    cancel->setAutoDefault(false);
    connect(load, &QPushButton::clicked, this, [this] {
        // Load is disabled without a selection, but keep is still guarded here as well.
        if (table_->selectionModel()->hasSelection())
            keep();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, load,
            [this, load] { load->setEnabled(table_->selectionModel()->hasSelection()); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(load);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(hint);
    layout->addLayout(buttons);
}

void FactoryToneSelector::selectRow(int row) {
    const auto& library = inst() ? factoryInstTones() : factoryEffectTones();
    // A row outside the factory library is ignored without logging.
    if (row < 0 || row >= static_cast<int>(library.size()))
        return;
    vc_.log((inst() ? "I_Factory Row: " : "E_Factory Row: ") + std::to_string(row));
    const ProjectToneData tone = toProjectTone(library[row]);
    WaitCursor busy;
    // If the upload fails, playing_ keeps the last tone the instrument accepted, and the error
    // goes to the info text.
    if (vc_.session().sendTone(dsp_, tone) != UploadOutcome::Accepted) {
        vc_.showInfoText("[Error] Factory tone is not Loaded.");
        return;
    }
    playing_ = tone;
    // The factory tone carries real levels: a category shown muted stays silent.
    if (inst())
        vc_.session().setCategoryMuteOnSave();
}

// Commits the auditioned tone: it loads the edit buffer, shows the resulting name and number,
// names the history step after the chosen row, marks the tone edited and refreshes the view. If
// loading fails, it returns with the window open and isRevertFlg still true.
void FactoryToneSelector::keep() {
    vc_.log("Return Key pushed.");
    {
        WaitCursor busy;
        if (!vc_.session().loadEditBuffer(dsp_)) {
            // Nothing kept: the window stays open, and closing it brings the old tone back.
            vc_.showInfoText(inst() ? "[Error] Inst Tone is not Loaded."
                                    : "[Error] Effect Tone is not Loaded.");
            return;
        }
        const CurrentToneInfo& info = vc_.session().currentToneInfo();
        vc_.showToneName(
            dsp_, QString::fromStdString(inst() ? info.toneName.instName : info.toneName.effectName));
        vc_.noteNameItemShown(dsp_, inst() ? info.instNum : info.effectNum);
    }
    // The step name comes from column 1 of the current row, for example "Factory Inst Tone "
    // followed by that tone's name. Without a valid current row, the step keeps whatever name it
    // had.
    const int row = table_->currentRow();
    if (row >= 0 && row < static_cast<int>(dataSource.size()))
        vc_.editHistory().nameNextStep(dsp_,
                                       (inst() ? "Factory Inst Tone " : "Factory Effect Tone ") +
                                           dataSource[static_cast<std::size_t>(row)][1]);
    vc_.markToneEdited(dsp_);
    if (inst()) {
        // The edit buffer holds 0 for a muted level: the tone keeps the level it was sent with.
        vc_.session().keepRealLevelsOfMutedCategories(playing_);
        vc_.refreshInstView();
        edit::lockMutedLevelSliders(vc_);
    } else {
        vc_.refreshEffectView(false);
    }
    // This must come before accept, because accept calls done, which reads the flag to decide
    // whether to send the original tone back.
    isRevertFlg = false;
    accept();
}

void FactoryToneSelector::keyPressEvent(QKeyEvent* event) {
    if (event->key() == KEY_RETURN) {
        // Return without a selected row does nothing at all.
        if (table_->selectionModel()->hasSelection())
            keep();
        return; // Return never closes the window by itself
    }
    QDialog::keyPressEvent(event);
}

bool FactoryToneSelector::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == KEY_RETURN) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        // Returning true stops the table from also acting on the Return it has already handled.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FactoryToneSelector::done(int result) {
    // done can be reached by accept, reject and closing alike; closed_ makes the revert run at
    // most once.
    if (!closed_) {
        closed_ = true;
        vc_.log("View is closed.");
        // On Cancel, Escape or any close other than a successful keep, the original tone is sent
        // again. A failed revert is only reported, and the window still closes.
        if (isRevertFlg) {
            WaitCursor busy;
            if (vc_.session().sendTone(dsp_, originalTone) != UploadOutcome::Accepted)
                vc_.showInfoText(inst() ? "[Error] Inst Tone is not Reverted."
                                        : "[Error] Effect Tone is not Reverted.");
            else if (inst())
                vc_.session().setCategoryMuteOnSave();
        }
    }
    QDialog::done(result);
}

// Opened from ButtonInstFactlib and ButtonEffectFactlib.
void showFactoryToneSelector(ViewController& vc, int dsp) {
    auto* selector = new FactoryToneSelector(vc, dsp);
    // open shows the dialog window-modal without blocking here; the dialog deletes itself on
    // close.
    selector->open();
}

} // namespace vimbal
