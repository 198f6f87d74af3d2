// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument randomizer's window against the simulated instrument.

#include "../catalogue/scripted_random.h"
#include "catalogue/inst_randomizer_rules.h"
#include "gui_harness.h"
#include "windows/inst_randomizer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <cstdint>
#include <deque>

namespace vimbal::test {
namespace {


// Each test starts connected, with an empty console and transcript, so logged and sent lines come
// only from the test itself.
class InstRandomizerWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        h.start();
        ASSERT_TRUE(h.connect());
        h.console.clear();
        h.sim.clearTranscript();
    }
    // The randomizer takes its draws from this queue in order, so the test sets every random value
    // it gets.
    InstRndForm* open(std::deque<std::uint64_t> draws) {
        return openInstRndForm(*h.vc, std::make_unique<ScriptedRandom>(std::move(draws)));
    }
    GuiHarness h;
};

TEST_F(InstRandomizerWindow, ExecSendsTheRandomizedToneAndClosingRestoresTheOriginal) {
    const ProjectToneData original = h.vc->session().currentToneData().instToneData;
    // Nine zero draws: with them Main position 2 gets its range minimum and position 0 becomes 50.
    InstRndForm* form = open(std::deque<std::uint64_t>(9, 0));
    EXPECT_EQ(form->ComboBox_Target->currentText(), "Main");
    EXPECT_EQ(form->TextField_Rate->text(), "50");
    // At the simple level the rate field is hidden but already holds 50.
    EXPECT_TRUE(form->TextField_Rate->isHidden()); // simple level
    form->Button_Exec->click();

    const ProjectToneData& now = h.vc->session().currentToneData().instToneData;
    EXPECT_EQ(now.pVal[0], 50);
    EXPECT_EQ(now.pVal[2], 1); // range minimum of Main position 2
    // After Exec the randomized tone is in the session, the cancel copy and the instrument's edit
    // buffer alike, and it counts as edited.
    EXPECT_EQ(h.vc->session().currentToneDataCopyForCancel().instToneData.pVal, now.pVal);
    EXPECT_EQ(h.sim.editBuffers().instToneData.pVal, now.pVal);
    EXPECT_TRUE(h.vc->session().isToneInstEdited());
    EXPECT_TRUE(h.ui().ButtonInstOriginal->isEnabled());
    EXPECT_TRUE(h.ui().ComboBoxInstName->isEnabled());
    EXPECT_TRUE(h.logged("Target: Main"));
    EXPECT_TRUE(h.logged("Rate: 50"));

    // Closing puts the snapshot taken at opening back as the cancel copy but leaves the instrument
    // as it is, so Original then brings the session back to the first values.
    form->close();
    EXPECT_EQ(h.vc->session().currentToneDataCopyForCancel().instToneData, original);
    EXPECT_EQ(h.sim.editBuffers().instToneData.pVal, now.pVal); // the instrument keeps it
    h.ui().ButtonInstOriginal->click();
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal, original.pVal);
}

TEST_F(InstRandomizerWindow, ClosingAfterAnotherToneWasLoadedLeavesItsSnapshot) {
    InstRndForm* form = open(std::deque<std::uint64_t>(9, 0));
    form->Button_Exec->click();
    h.showTone(InstProcessor, h.sim.storedTone(InstProcessor, 5));
    const ProjectToneData loaded = h.vc->session().currentToneDataCopyForCancel().instToneData;
    // The two tones must differ, or the check after closing could not tell the loaded tone from
    // the snapshot.
    ASSERT_NE(loaded.pVal, form->originalInstTone().pVal);
    form->close();
    EXPECT_EQ(h.vc->session().currentToneDataCopyForCancel().instToneData, loaded);
}

// An Exec the instrument does not take changes nothing the window shows, and closing gives
// back what was there (nothing was put aside for it).
TEST_F(InstRandomizerWindow, AnExecTheInstrumentDoesNotTakeChangesNothing) {
    // Two failing uploads: a final status of 3, and no answer to lines starting with vME7.
    const std::pair<const char*, std::function<void(sim::SimFaults&)>> faults[] = {
        {"refused", [](sim::SimFaults& f) { f.uploadFinalStatus = 3; }},
        {"unanswered", [](sim::SimFaults& f) { f.silentOn = {"vME7"}; }},
    };
    for (const auto& [name, set] : faults) {
        SCOPED_TRACE(name);
        const ProjectToneData before = h.vc->session().currentToneData().instToneData;
        // Each round opens the form with its own zero draws, also after the previous round closed
        // it.
        InstRndForm* form = open(std::deque<std::uint64_t>(18, 0)); // a closed form comes back
        sim::SimFaults f;
        set(f);
        h.sim.setFaults(f);
        form->Button_Exec->click();
        // Cleared at once, so closing and the next round run without the fault.
        h.sim.setFaults({});
        EXPECT_EQ(h.text("TextFieldInfo"), "[Error] Tone upload failed.");
        // Neither the session, the cancel copy nor the instrument holds anything new.
        EXPECT_EQ(h.vc->session().currentToneData().instToneData, before);
        EXPECT_EQ(h.vc->session().currentToneDataCopyForCancel().instToneData, before);
        EXPECT_EQ(h.sim.editBuffers().instToneData.pVal, before.pVal);
        EXPECT_FALSE(h.vc->session().isToneInstEdited());
        EXPECT_FALSE(h.ui().ButtonInstOriginal->isEnabled());
        form->close();
        EXPECT_EQ(h.vc->session().currentToneDataCopyForCancel().instToneData, before);
        EXPECT_FALSE(h.ui().ButtonInstOriginal->isEnabled());
        EXPECT_FALSE(h.vc->session().isToneInstEdited());
    }
}

TEST_F(InstRandomizerWindow, LevelBoxAndRateField) {
    // No draws are needed, since nothing here runs Exec.
    InstRndForm* form = open({});
    // Check switches to the complicated level, which shows the rate stepper and the percent label.
    form->Button_Check->click();
    EXPECT_EQ(form->RndLev, RND_LEV_COMPL);
    EXPECT_FALSE(form->Stepper_Rate->isHidden());
    EXPECT_FALSE(form->Label_Percent->isHidden());
    EXPECT_TRUE(h.logged("RndLev: Complicated."));
    struct Case {
        const char* typed;
        const char* shown;
        int rate;
    } cases[] = {
        {"150", "50", 50},     {"abc", "50", 50}, {"\xef\xbc\x93\xef\xbc\x90", nullptr, 30},
        {"100", nullptr, 100}, {"0", nullptr, 0}, {"-5", "00", 0}};
    // Cases run in order, each from the rate the one before left. 150 and abc keep 50 and show it
    // again, the third text reads as 30, 100 and 0 are taken, and -5 leaves 0, shown as 00. A null
    // shown skips the text check.
    for (const Case& c : cases) {
        form->TextField_Rate->setText(QString::fromUtf8(c.typed));
        form->TextFieldRateAction();
        EXPECT_EQ(form->rate(), c.rate) << c.typed;
        if (c.shown) {
            EXPECT_EQ(form->TextField_Rate->text(), c.shown) << c.typed;
        }
    }
    // The stepper writes its value back into the text field.
    form->Stepper_Rate->setValue(7);
    form->StepperRateAction();
    EXPECT_EQ(form->TextField_Rate->text(), "7");
    // A second Check returns to the simple level and hides the rate again.
    form->Button_Check->click();
    EXPECT_TRUE(form->Label_Rate->isHidden());
    EXPECT_TRUE(h.logged("RndLev: Simpled."));
}

TEST_F(InstRandomizerWindow, TheButtonOpensOneWindow) {
    ASSERT_TRUE(h.ui().ButtonInstRnd->isEnabled());
    h.ui().ButtonInstRnd->click();
    // A second click while the window is open adds no other window.
    h.ui().ButtonInstRnd->click();
    EXPECT_EQ(h.vc->findChildren<InstRndForm*>().size(), 1);
}

} // namespace
} // namespace vimbal::test
