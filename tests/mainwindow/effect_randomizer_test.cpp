// SPDX-License-Identifier: GPL-3.0-or-later
// The effect randomizer's window against the simulated instrument.

#include "../catalogue/scripted_random.h"
#include "catalogue/effect_randomizer_rules.h"
#include "catalogue/effect_tables.h"
#include "gui_harness.h"
#include "windows/effect_randomizer.h"

#include <QComboBox>
#include <QPushButton>
#include <cstdint>
#include <deque>

namespace vimbal::test {
namespace {


// Opens the effect randomizer from the main window against a connected simulated instrument and
// checks its target list and what Exec and close do to the tone. SetUp starts and connects the
// harness, then clears the console so later log checks see only the test's own lines. Each form
// gets a ScriptedRandom fed from a deque of numbers: an empty deque where nothing is drawn, six
// zeros for Exec. Exec must bring the current tone, the instrument's edit buffers and the cancel
// copy to the same values and mark the tone edited. Closing the form then puts the cancel copy
// back to the tone shown before. Between algorithms the loop closes the form and processes
// deferred deletions before opening the next one.
class EffectRandomizerWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        h.start();
        ASSERT_TRUE(h.connect());
        h.console.clear();
    }
    GuiHarness h;
};

TEST_F(EffectRandomizerWindow, TheButtonOpensOneWindow) {
    ASSERT_TRUE(h.ui().ButtonEffectRnd->isEnabled());
    h.ui().ButtonEffectRnd->click();
    h.ui().ButtonEffectRnd->click();
    EXPECT_EQ(h.vc->findChildren<EffectRndForm*>().size(), 1);
}

TEST_F(EffectRandomizerWindow, TargetListFollowsTheAlgorithm) {
    for (int algo = EffectAlgoFirst; algo <= EffectAlgoLast; ++algo) {
        h.showTone(EffectProcessor, h.storedEffectTone(algo));
        ASSERT_EQ(h.vc->session().currentToneData().effectToneData.algo, algo);
        EffectRndForm* form =
            openEffectRndForm(*h.vc, std::make_unique<ScriptedRandom>(std::deque<std::uint64_t>{}));
        QStringList items;
        for (int i = 0; i < form->ComboBox_Target->count(); ++i)
            items << form->ComboBox_Target->itemText(i);
        if (algo == EffectAlgoMultiTapDelay)
            EXPECT_EQ(items,
                      QStringList({"TimePrm", "Lev Prm", "Pan Prm", "TimePan", "T+L+P", "FB/HFD"}));
        else
            EXPECT_EQ(items, QStringList({"Reg.Prm"})) << algo;
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(EffectRandomizerWindow, ExecSendsTheToneAndClosingRestoresTheOriginal) {
    h.showTone(EffectProcessor, h.storedEffectTone(EffectAlgoFlanger));
    const ProjectToneData original = h.vc->session().currentToneData().effectToneData;
    EffectRndForm* form = openEffectRndForm(
        *h.vc, std::make_unique<ScriptedRandom>(std::deque<std::uint64_t>{0, 0, 0, 0, 0, 0}));
    form->Button_Exec->click();
    const ProjectToneData& now = h.vc->session().currentToneData().effectToneData;
    EXPECT_EQ(now.pVal[3], -100); // the range minimum of a -100..100 row
    EXPECT_EQ(now.pVal[10], 1);
    EXPECT_EQ(h.sim.editBuffers().effectToneData.pVal, now.pVal);
    EXPECT_EQ(h.vc->session().currentToneDataCopyForCancel().effectToneData.pVal, now.pVal);
    EXPECT_TRUE(h.vc->session().isToneEffectEdited());
    EXPECT_TRUE(h.ui().ComboBoxEffectName->isEnabled());
    EXPECT_TRUE(h.logged("Target: Reg.Prm"));
    form->close();
    EXPECT_EQ(h.vc->session().currentToneDataCopyForCancel().effectToneData, original);
}

} // namespace
} // namespace vimbal::test
