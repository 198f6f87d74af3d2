#include "windows/inst_randomizer.h"

#include "mainwindow/edit_history.h"
#include "mainwindow/inst_controls.h"
#include "mainwindow/view_controller.h"
#include "protocol/edit_buffer_transfer.h"
#include "windows/companion_windows.h"

#include <QComboBox>

namespace vimbal {

InstRndForm::InstRndForm(ViewController& controller, std::unique_ptr<RandomSource> randomSource)
    : RandomizerForm(controller, "Inst Random", InstProcessor, std::move(randomSource)) {
    setObjectName("InstRndForm");
    ComboBox_Target->addItems({"Main", "Sub", "Xtra", "Main+Sub+Xtra"});
    open(PARAM_MAX);
    originalInstTone_ = vc.currentToneData.instToneData;
}

void InstRndForm::exec() {
    ProjectToneData& tone = vc.currentToneData.instToneData;
    ProjectToneData& snapshot = vc.currentToneDataCopyForCancel.instToneData;
    const ProjectToneData before = tone;
    const ProjectToneData snapshotBefore = snapshot;
    randomizeInst(tone.pVal, ComboBox_Target->currentIndex(), RndLev, rate(), *source, work);
    // The snapshot holds the randomized tone until the window closes: the stored tone waits
    // aside, for Original and for closing.
    vc.lendSnapshot(InstProcessor);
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
    vc.editHistory().nameNextStep(InstProcessor, "Inst Random " + ComboBox_Target->currentText());
    vc.markToneEdited(InstProcessor);
    vc.refreshInstView();
    edit::lockMutedLevelSliders(vc);
    vc.ui().ComboBoxInstName->setEnabled(true);
}

void InstRndForm::closing() {
    // Original goes back to the stored tone again, in the form the tone now has, unless the
    // snapshot got a stored tone of its own meanwhile (a Save, another tone).
    vc.takeBackSnapshot(InstProcessor);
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

void showInstRandomizer(ViewController& vc) {
    openInstRndForm(vc, nullptr);
}

} // namespace vimbal
