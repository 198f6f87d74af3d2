#include "windows/inst_randomizer.h"

#include "mainwindow/view_controller.h"
#include "protocol/edit_buffer_transfer.h"

#include <QComboBox>

namespace vimbal {

InstRndForm::InstRndForm(ViewController& controller, std::unique_ptr<RandomSource> randomSource)
    : RandomizerForm(controller, "Inst Random", std::move(randomSource)) {
    setObjectName("InstRndForm");
    ComboBox_Target->addItems({"Main", "Sub", "Xtra", "Main+Sub+Xtra"});
    open(PARAM_MAX);
    originalInstTone_ = vc.currentToneData.instToneData;
}

void InstRndForm::exec() {
    ProjectToneData& tone = vc.currentToneData.instToneData;
    randomizeInst(tone.pVal, ComboBox_Target->currentIndex(), RndLev, rate(), *source, work);
    vc.currentToneDataCopyForCancel.instToneData = tone;
    lastSent_ = tone;
    vc.cmdExtSetEditBuff(InstProcessor);
    vc.markToneEdited(InstProcessor);
    vc.refreshInstView();
    vc.ui().ComboBoxInstName->setEnabled(true);
}

void InstRndForm::closing() {
    // Only while the snapshot still holds what the randomizer sent: after another tone was
    // loaded meanwhile, the snapshot belongs to that tone.
    if (lastSent_ && vc.currentToneDataCopyForCancel.instToneData == *lastSent_)
        vc.currentToneDataCopyForCancel.instToneData = originalInstTone_;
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
