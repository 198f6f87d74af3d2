// SPDX-License-Identifier: GPL-3.0-or-later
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
    originalInstTone_ = vc.session().currentToneData().instToneData;
}

void InstRndForm::exec() {
    ProjectToneData tone = vc.session().currentToneData().instToneData;
    randomizeInst(tone.pVal, ComboBox_Target->currentIndex(), RndLev, rate(), *source, work);
    // The snapshot holds the randomized tone until the window closes: the stored tone waits
    // aside, for Original and for closing.
    if (vc.session().playInSnapshot(InstProcessor, tone) != UploadOutcome::Accepted) {
        // The instrument kept its tone: so do the records and the view.
        vc.showInfoText("[Error] Tone upload failed.");
        return;
    }
    // The tone carries real levels: a category shown muted stays silent.
    vc.session().setCategoryMuteOnSave();
    vc.editHistory().nameNextStep(InstProcessor, "Inst Random " + ComboBox_Target->currentText());
    vc.markToneEdited(InstProcessor);
    vc.refreshInstView();
    edit::lockMutedLevelSliders(vc);
    vc.showToneName(InstProcessor, vc.shownToneName(InstProcessor));
}

void InstRndForm::closing() {
    // Original goes back to the stored tone again, in the form the tone now has, unless the
    // snapshot got a stored tone of its own meanwhile (a Save, another tone).
    vc.session().takeBackSnapshot(InstProcessor);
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
