// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/effect_randomizer.h"

#include "catalogue/effect_tables.h"
#include "mainwindow/edit_history.h"
#include "mainwindow/view_controller.h"
#include "protocol/edit_buffer_transfer.h"
#include "widgets/radio_group.h"
#include "windows/companion_windows.h"

#include <QComboBox>

namespace vimbal {

// Builds the target list from the current Effect tone's algorithm and sizes the work arrays to its
// parameter count. It then keeps a copy of that tone as it stood before any randomizing, since
// exec only ever changes a local copy.
EffectRndForm::EffectRndForm(ViewController& controller, std::unique_ptr<RandomSource> randomSource)
    : RandomizerForm(controller, "Effect Random", EffectProcessor, std::move(randomSource)) {
    setObjectName("EffectRndForm");
    const ProjectToneData& tone = vc.session().currentToneData().effectToneData;
    showTargets(tone.algo);
    open(tone.pVal.size());
    originalEffectTone_ = tone;
    // When the main window shows another Effect tone, the list is rebuilt only if that tone's
    // algorithm needs the other kind of list; otherwise the user's chosen target stays.
    connect(&vc, &ViewController::shownEffectToneChanged, this,
            [this] { showTargets(vc.session().currentToneData().effectToneData.algo); });
}

void EffectRndForm::showTargets(int algo) {
    const bool multiTap = algo == EffectAlgoMultiTapDelay;
    // Example: the list holds only "Reg.Prm" (count 1) and the algorithm is not the multi-tap
    // delay, so false == (1 > 1) and nothing changes. Switching to the multi-tap delay gives true
    // != false, and the list is rebuilt with six entries.
    if (ComboBox_Target->count() > 0 && multiTap == (ComboBox_Target->count() > 1))
        return; // the list already fits: the user's choice stays
    ComboBox_Target->clear();
    if (multiTap)
        ComboBox_Target->addItems({"TimePrm", "Lev Prm", "Pan Prm", "TimePan", "T+L+P", "FB/HFD"});
    else
        ComboBox_Target->addItem("Reg.Prm");
    ComboBox_Target->setCurrentIndex(0);
}

NoteFormSelectors EffectRndForm::noteFormSelectors() const {
    // Index 0 always stays false; indices 1 to 3 copy the controller's three time rows in order.
    NoteFormSelectors note{false, false, false, false};
    const std::array<bool, 3> rows = vc.timeRowsInNotes();
    for (std::size_t i = 0; i < 3; ++i)
        note[i + 1] = rows[i];
    return note;
}

void EffectRndForm::exec() {
    ProjectToneData tone = vc.session().currentToneData().effectToneData;
    // The work arrays grow when the tone has more parameters than they hold, and never shrink.
    if (work.Org.size() < tone.pVal.size())
        work = RandomizerWork(tone.pVal.size());
    // A false result means nothing is sent to the instrument and nothing is recorded.
    if (!randomizeEffect(tone.algo, tone.pVal, ComboBox_Target->currentIndex(), RndLev, rate(),
                         noteFormSelectors(), *source, work))
        return;
    // As the instrument randomizer: the stored tone waits aside until the window closes.
    if (vc.session().playInSnapshot(EffectProcessor, tone) != UploadOutcome::Accepted) {
        // The instrument kept its tone: so do the records and the view.
        vc.showInfoText("[Error] Tone upload failed.");
        return;
    }
    // The history step carries the chosen target, for example "Effect Random T+L+P".
    vc.editHistory().nameNextStep(EffectProcessor,
                                  "Effect Random " + ComboBox_Target->currentText());
    vc.markToneEdited(EffectProcessor);
    vc.refreshEffectView(false);
    vc.showToneName(EffectProcessor, vc.shownToneName(EffectProcessor));
}

void EffectRndForm::closing() {
    // Runs when the window closes and hands the stored snapshot back to the session, so the tone
    // put aside by exec is dealt with here.
    vc.session().takeBackSnapshot(EffectProcessor);
}

EffectRndForm* openEffectRndForm(ViewController& controller, std::unique_ptr<RandomSource> source) {
    // Only one randomizer is kept as a direct child of the controller. A second call raises that
    // one, and the source passed in is destroyed when this function returns.
    if (auto* shown = controller.findChild<EffectRndForm*>(QString(), Qt::FindDirectChildrenOnly)) {
        shown->raise();
        shown->activateWindow();
        return shown;
    }
    auto* form = new EffectRndForm(controller, std::move(source));
    form->show();
    return form;
}

void showEffectRandomizer(ViewController& vc) {
    openEffectRndForm(vc, nullptr);
}

} // namespace vimbal
