#include "windows/inst_randomizer.h"

#include "mainwindow/edit_history.h"
#include "mainwindow/inst_controls.h"
#include "mainwindow/view_controller.h"
#include "protocol/edit_buffer_transfer.h"

#include <QComboBox>
#include <algorithm>

namespace vimbal {

InstRndForm::InstRndForm(ViewController& controller, std::unique_ptr<RandomSource> randomSource)
    : RandomizerForm(controller, "Inst Random", InstProcessor, std::move(randomSource)) {
    setObjectName("InstRndForm");
    ComboBox_Target->addItems({"Main", "Sub", "Xtra", "Main+Sub+Xtra"});
    open(PARAM_MAX);
    originalInstTone_ = vc.currentToneData.instToneData;
    // Shown unedited (saved, or undone to the start), the tone is the stored one again: closing
    // gives that one back.
    connect(&vc, &ViewController::shownInstToneChanged, this, [this] {
        if (!vc.isToneInstEdited && !vc.isOriginalShown(InstProcessor)) {
            originalInstTone_ = vc.currentToneDataCopyForCancel.instToneData;
            sent_.clear();
        }
    });
}

void InstRndForm::exec() {
    ProjectToneData& tone = vc.currentToneData.instToneData;
    ProjectToneData& snapshot = vc.currentToneDataCopyForCancel.instToneData;
    const ProjectToneData before = tone;
    const ProjectToneData snapshotBefore = snapshot;
    randomizeInst(tone.pVal, ComboBox_Target->currentIndex(), RndLev, rate(), *source, work);
    snapshot = tone; // the upload sends the snapshot's tone
    if (vc.cmdExtSetEditBuff(InstProcessor) != UploadOutcome::Accepted) {
        // The instrument kept its tone: so do the records and the view.
        tone = before;
        snapshot = snapshotBefore;
        vc.showInfoText("[Error] Tone upload failed.");
        return;
    }
    // The tone carries real levels: a category shown muted stays silent.
    vc.setCategoryMuteOnSave();
    sent_.push_back(tone);
    vc.editHistory().nameNextStep(InstProcessor, "Inst Random " + ComboBox_Target->currentText());
    vc.markToneEdited(InstProcessor);
    vc.refreshInstView();
    edit::lockMutedLevelSliders(vc);
    vc.ui().ComboBoxInstName->setEnabled(true);
}

void InstRndForm::closing() {
    // The Original snapshot goes back to the tone from before the randomizer only while it
    // still holds an unsaved tone an Exec sent (the last one, or an earlier one Undo brought
    // back), on the entry and tone number the window opened on. Otherwise it belongs to
    // another tone, or to what was saved since.
    const ProjectToneData& snapshot = vc.currentToneDataCopyForCancel.instToneData;
    if (onOpeningTone() && vc.isToneInstEdited &&
        std::find(sent_.begin(), sent_.end(), snapshot) != sent_.end())
        vc.currentToneDataCopyForCancel.instToneData = originalInstTone_;
    vc.editHistory().snapshotPutBack(InstProcessor);
}

InstRndForm* openInstRndForm(ViewController& controller, std::unique_ptr<RandomSource> source) {
    if (auto* shown = controller.findChild<InstRndForm*>(QString(), Qt::FindDirectChildrenOnly)) {
        shown->raise();
        shown->activateWindow();
        return shown;
    }
    auto* form = new InstRndForm(controller, std::move(source));
    form->show();
    return form;
}

void ViewController::openInstRandomizer() {
    openInstRndForm(*this, nullptr);
}

} // namespace vimbal
