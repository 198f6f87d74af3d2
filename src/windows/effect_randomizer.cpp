#include "windows/effect_randomizer.h"

#include "catalogue/effect_tables.h"
#include "mainwindow/view_controller.h"
#include "protocol/edit_buffer_transfer.h"
#include "widgets/radio_group.h"

#include <QComboBox>

namespace vimbal {

EffectRndForm::EffectRndForm(ViewController& controller, std::unique_ptr<RandomSource> randomSource)
    : RandomizerForm(controller, "Effect Random", std::move(randomSource)) {
    setObjectName("EffectRndForm");
    const ProjectToneData& tone = vc.currentToneData.effectToneData;
    if (tone.algo == EffectAlgoMultiTapDelay)
        ComboBox_Target->addItems({"TimePrm", "Lev Prm", "Pan Prm", "TimePan", "T+L+P", "FB/HFD"});
    else
        ComboBox_Target->addItem("Reg.Prm");
    open(tone.pVal.size());
    originalEffectTone_ = tone;
}

NoteFormSelectors EffectRndForm::noteFormSelectors() const {
    MainWindowUi& u = vc.ui();
    NoteFormSelectors note{false, false, false, false};
    const RadioGroup* selectors[] = {u.MatrixDlyTime1, u.MatrixDlyTime2, u.MatrixDlyTime3};
    for (int i = 0; i < 3; ++i)
        note[static_cast<std::size_t>(i) + 1] =
            selectors[i] && selectors[i]->selectedCell() == PRM_BPM_MODE;
    return note;
}

void EffectRndForm::exec() {
    ProjectToneData& tone = vc.currentToneData.effectToneData;
    if (work.Org.size() < tone.pVal.size())
        work = RandomizerWork(tone.pVal.size());
    if (!randomizeEffect(tone.algo, tone.pVal, ComboBox_Target->currentIndex(), RndLev, rate(),
                         noteFormSelectors(), *source, work))
        return;
    vc.currentToneDataCopyForCancel.effectToneData = tone;
    lastSent_ = tone;
    vc.cmdExtSetEditBuff(EffectProcessor);
    vc.markToneEdited(EffectProcessor);
    vc.refreshEffectView(false);
    vc.ui().ComboBoxEffectName->setEnabled(true);
}

void EffectRndForm::closing() {
    // Only while the snapshot still holds what the randomizer sent: after another tone was
    // loaded meanwhile, the snapshot belongs to that tone.
    if (lastSent_ && vc.currentToneDataCopyForCancel.effectToneData == *lastSent_)
        vc.currentToneDataCopyForCancel.effectToneData = originalEffectTone_;
}

EffectRndForm* openEffectRndForm(ViewController& controller, std::unique_ptr<RandomSource> source) {
    if (auto* shown = controller.findChild<EffectRndForm*>(QString(), Qt::FindDirectChildrenOnly)) {
        shown->raise();
        shown->activateWindow();
        return shown;
    }
    auto* form = new EffectRndForm(controller, std::move(source));
    form->show();
    return form;
}

void ViewController::openEffectRandomizer() {
    openEffectRndForm(*this, nullptr);
}

} // namespace vimbal
