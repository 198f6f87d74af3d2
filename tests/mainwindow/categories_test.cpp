// SPDX-License-Identifier: GPL-3.0-or-later
// The category buttons against the simulated instrument when the instrument refuses part of a
// mute or a release, and what a muted category locks.

#include "edit_test_support.h"

namespace vimbal::test {
namespace {

constexpr int DryC = 40; // levels of the tone each row loads
constexpr int DryE = 30;

struct DryCase {
    const char* name;
    bool mutedFirst;     // release the mute (otherwise mute)
    const char* refused; // the one level change the instrument refuses
    const char* wire;    // every level is tried, and what was taken is sent back
};

class DryRefused : public ::testing::TestWithParam<DryCase> {};

TEST_P(DryRefused, LeavesBothLevelsAsTheyWere) {
    const DryCase& c = GetParam();
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    loadRowTone(h, InstProcessor, h.sim.storedTone(InstProcessor, 0), {{58, DryC}, {59, DryE}});
    if (c.mutedFirst) {
        h.ui().ButtonCategoryDry->click();
        ASSERT_FALSE(h.vc->session().isCategoryActive()[CategoryDry]);
    }
    const CurrentToneData before = h.sim.editBuffers();
    sim::SimFaults faults;
    faults.statusOn = {{c.refused, "1"}};
    h.sim.setFaults(faults);
    h.sim.clearTranscript();

    h.ui().ButtonCategoryDry->click();

    EXPECT_EQ(h.sim.transcriptText(), c.wire);
    EXPECT_EQ(h.sim.editBuffers().instToneData.pVal.at(58), before.instToneData.pVal.at(58));
    EXPECT_EQ(h.sim.editBuffers().instToneData.pVal.at(59), before.instToneData.pVal.at(59));
    EXPECT_EQ(h.vc->session().isCategoryActive()[CategoryDry], !c.mutedFirst);
    EXPECT_EQ(h.ui().SliderDryCLev->isEnabled(), !c.mutedFirst);
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal.at(58), DryC);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, DryRefused,
    ::testing::Values(
        DryCase{"MuteEdgeRefused", false, "vME3:0, 59,0,",
                "vME3:0, 58,0,1\r\nvME3:0, 59,0,1\r\nvME3:0, 58,40,1\r\n"},
        DryCase{"MuteCentreRefused", false, "vME3:0, 58,0,",
                "vME3:0, 58,0,1\r\nvME3:0, 59,0,1\r\nvME3:0, 59,30,1\r\n"},
        DryCase{"ReleaseEdgeRefused", true, "vME3:0, 59,30,",
                "vME3:0, 58,40,1\r\nvME3:0, 59,30,1\r\nvME3:0, 58,0,1\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A Dry level the instrument will not restore must not let a Save store the silenced level.
TEST(DryRefusedOnSave, NothingIsWrittenWithASilencedLevel) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    loadRowTone(h, InstProcessor, h.sim.storedTone(InstProcessor, 0), {{58, DryC}, {59, DryE}});
    const int slot = h.vc->session().currentToneInfo().instNum;
    h.ui().ButtonCategoryDry->click();
    typeInto("TextFieldInstMainDecay", "7.5")(h);
    const ProjectToneData stored = h.sim.storedTone(InstProcessor, slot);
    sim::SimFaults faults;
    faults.statusOn = {{"vME3:0, 58,40,", "1"}};
    h.sim.setFaults(faults);
    h.sim.clearTranscript();

    h.ui().ButtonInstSave->click();

    const std::string wire = h.sim.transcriptText();
    EXPECT_NE(wire.find("vME3:0, 59,30,1\r\n"), std::string::npos) << wire; // both are tried
    EXPECT_EQ(wire.find("vME5:"), std::string::npos) << wire;
    EXPECT_EQ(h.sim.storedTone(InstProcessor, slot), stored);
    EXPECT_EQ(h.sim.editBuffers().instToneData.pVal.at(58), 0);
    EXPECT_EQ(h.sim.editBuffers().instToneData.pVal.at(59), 0);
    EXPECT_EQ(h.text("TextFieldInfo"), "[Error] Inst Tone is not Saved.");
    EXPECT_TRUE(h.vc->session().isToneInstEdited());
    EXPECT_TRUE(h.logged("Error: clearCategoryMuteOnSave -> Dry"));
}

// Whatever the instrument refuses around the Dry mute, the window shows Dry sounding only
// while the instrument plays both real levels, and the next Save stores the real levels.
struct DryAgreeCase {
    const char* name;
    std::map<std::string, std::string> refused;
    bool editAndSave; // the refusals come during a Save of an edit (else during the mute)
    const char* wire; // %N the tone's name, %S its slot
    bool sounding;    // what the window shows afterwards
    const char* info; // the message line afterwards
};

void PrintTo(const DryAgreeCase& c, std::ostream* os) {
    *os << c.name;
}

class DryAgrees : public ::testing::TestWithParam<DryAgreeCase> {};

TEST_P(DryAgrees, WithTheInstrumentAndTheNextSaveStoresTheRealLevels) {
    const DryAgreeCase& c = GetParam();
    constexpr int C = 44, E = 33;
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    loadRowTone(h, InstProcessor, h.sim.storedTone(InstProcessor, 0), {{58, C}, {59, E}});
    const int slot = h.vc->session().currentToneInfo().instNum;
    sim::SimFaults faults;
    faults.statusOn = c.refused;
    if (c.editAndSave) {
        h.ui().ButtonCategoryDry->click();
        typeInto("TextFieldInstMainDecay", "7.5")(h);
        h.sim.setFaults(faults);
        h.sim.clearTranscript();
        h.ui().ButtonInstSave->click();
    } else {
        h.sim.setFaults(faults);
        h.sim.clearTranscript();
        h.ui().ButtonCategoryDry->click();
    }
    std::string wire = c.wire;
    if (const auto at = wire.find("%N"); at != std::string::npos)
        wire.replace(at, 2, h.vc->session().currentToneData().instToneData.name);
    if (const auto at = wire.find("%S"); at != std::string::npos)
        wire.replace(at, 2, std::to_string(slot));
    EXPECT_EQ(h.sim.transcriptText(), wire);
    EXPECT_EQ(h.text("TextFieldInfo"), c.info);
    const auto& playing = h.sim.editBuffers().instToneData.pVal;
    EXPECT_EQ(c.sounding, playing.at(58) == C && playing.at(59) == E);
    EXPECT_EQ(h.vc->session().isCategoryActive()[CategoryDry], c.sounding);
    EXPECT_EQ(h.ui().SliderDryCLev->isEnabled(), c.sounding);
    EXPECT_EQ(h.ui().SliderDryELev->isEnabled(), c.sounding);
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal.at(58), C);
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal.at(59), E);

    h.sim.setFaults({});
    if (!h.ui().ButtonInstSave->isEnabled())
        typeInto("TextFieldInstMainDecay", "8.0")(h);
    h.ui().ButtonInstSave->click();
    EXPECT_FALSE(h.vc->session().isToneInstEdited());
    EXPECT_EQ(h.sim.storedTone(InstProcessor, slot).pVal.at(58), C);
    EXPECT_EQ(h.sim.storedTone(InstProcessor, slot).pVal.at(59), E);
    const bool muted = !h.vc->session().isCategoryActive()[CategoryDry];
    EXPECT_EQ(h.sim.editBuffers().instToneData.pVal.at(58), muted ? 0 : C);
    EXPECT_EQ(h.sim.editBuffers().instToneData.pVal.at(59), muted ? 0 : E);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, DryAgrees,
    ::testing::Values(
        // The release before the write is refused: nothing is written, not even the name, and
        // Dry stays muted.
        DryAgreeCase{"ReleaseRefusedOnSave",
                     {{"vME3:0, 59,", "1"}},
                     true,
                     "vME3:0, 58,44,1\r\nvME3:0, 59,33,1\r\nvME3:0, 58,0,1\r\n",
                     false,
                     "[Error] Inst Tone is not Saved."},
        // The mute after the write is refused: both real levels play, and Dry says so.
        DryAgreeCase{"MuteRefusedAfterSave",
                     {{"vME3:0, 59,0,", "1"}},
                     true,
                     "vME3:0, 58,44,1\r\nvME3:0, 59,33,1\r\nvME4:0,1,%N\r\nvME5:0,%S,1\r\n"
                     "vME3:0, 58,0,1\r\nvME3:0, 59,0,1\r\nvME3:0, 58,44,1\r\n",
                     true,
                     ""},
        // A mute whose putting back is refused too leaves one level silent: Dry counts as
        // muted, so that a Save gives both levels back first.
        DryAgreeCase{"MuteAndItsPutBackRefused",
                     {{"vME3:0, 59,0,", "1"}, {"vME3:0, 58,44,", "1"}},
                     false,
                     "vME3:0, 58,0,1\r\nvME3:0, 59,0,1\r\nvME3:0, 58,44,1\r\n",
                     false,
                     ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The level mode stepper sends the level with the mode: while Main is muted it is locked with
// the level slider, through every redraw, and unlocked again on release.
TEST(MutedLevel, ModeStepperIsLockedWithTheSlider) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    loadRowTone(h, InstProcessor, h.sim.storedTone(InstProcessor, 0), {{55, 60}, {4, 50}});
    Stepper* mode = h.ui().StepperMainLevMode;
    ASSERT_TRUE(mode->isEnabled());
    h.ui().ButtonCategoryMain->click();
    EXPECT_FALSE(mode->isEnabled());
    typeInto("TextFieldInstMainDecay", "7.5")(h); // redraws the Inst side
    EXPECT_FALSE(mode->isEnabled());
    EXPECT_FALSE(h.ui().SliderMainLevel->isEnabled());
    EXPECT_TRUE(h.ui().StepperSubLevMode->isEnabled());

    // Even a step that reaches the handler sends nothing.
    h.sim.clearTranscript();
    mode->setValue(1);
    mode->stepUp();
    h.vc->InstStepperMixModeAction(mode);
    EXPECT_EQ(h.sim.transcriptText(), "");
    EXPECT_EQ(h.sim.editBuffers().instToneData.pVal.at(55), 0);
    EXPECT_EQ(mode->value(), 0);

    h.ui().ButtonCategoryMain->click();
    EXPECT_TRUE(mode->isEnabled());
    EXPECT_EQ(h.sim.editBuffers().instToneData.pVal.at(55), 60);
}

// Loading another tone into the edit buffer brings its real levels; a category the window
// shows muted stays silent, and its slider locked, through every such load.
TEST(MutedCategory, StaysSilentThroughToneLoads) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    const CurrentToneInfo info = h.vc->session().currentToneInfo();
    int other = 0; // another stored Inst tone with a Main level to hear
    while (other == info.instNum || h.sim.storedTone(InstProcessor, other).pVal.at(55) == 0)
        ++other;
    h.ui().ButtonCategoryMain->click();
    ASSERT_FALSE(h.vc->session().isCategoryActive()[CategoryMain]);
    struct Step {
        const char* what;
        std::function<void()> act;
        int tone; // the stored Inst tone shown afterwards
    };
    const Step steps[] = {
        {"another Inst tone by name", [&] { h.vc->InstNameComboBoxAction(other); }, other},
        {"the stored pair by group Original", [&] { h.ui().ButtonGrpOriginal->click(); },
         info.instNum},
        {"the changed pair again", [&] { h.ui().ButtonGrpOriginal->click(); }, other},
        {"an entry loaded for another window",
         [&] { h.vc->loadSelectedEntry(info.mGrp, info.mNum); }, info.instNum},
        {"an entry selected by another window, then reloaded",
         [&] {
             ASSERT_TRUE(h.vc->session().selectEntry(info.mGrp, info.mNum));
             h.vc->reloadCurrentEntry();
         },
         info.instNum},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        const int level = h.sim.storedTone(InstProcessor, s.tone).pVal.at(55);
        ASSERT_NE(level, 0);
        EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal.at(55), level);
        EXPECT_EQ(h.sim.editBuffers().instToneData.pVal.at(55), 0);
        EXPECT_FALSE(h.vc->session().isCategoryActive()[CategoryMain]);
        EXPECT_FALSE(h.ui().SliderMainLevel->isEnabled());
        EXPECT_FALSE(h.ui().StepperMainLevMode->isEnabled());
    }
}

// A tone change the instrument refuses leaves the name combo on the tone that still plays.
TEST(NameCombo, ARefusedToneChangeShowsThePreviousToneAgain) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    const int inst = h.vc->session().currentToneInfo().instNum;
    const int effect = h.vc->session().currentToneInfo().effectNum;
    sim::SimFaults faults;
    faults.statusOn = {{"vME2:", "1"}};
    h.sim.setFaults(faults);
    for (auto [combo, idx] : {std::pair{h.ui().ComboBoxInstName, inst == 5 ? 6 : 5},
                              std::pair{h.ui().ComboBoxEffectName, effect == 5 ? 6 : 5}}) {
        combo->setCurrentIndex(idx); // as the user's choice leaves it
        emit combo->activated(idx);
    }
    EXPECT_EQ(h.ui().ComboBoxInstName->currentIndex(), inst);
    EXPECT_EQ(h.ui().ComboBoxEffectName->currentIndex(), effect);
    EXPECT_EQ(h.vc->shownNameItem(InstProcessor), inst);
    EXPECT_EQ(h.vc->shownNameItem(EffectProcessor), effect);
    EXPECT_FALSE(h.vc->session().isTonePairChanged());

    h.sim.setFaults({});
    h.sim.clearTranscript();
    emit h.ui().ComboBoxInstName->activated(inst == 5 ? 6 : 5); // tried again, not ignored
    EXPECT_EQ(h.sim.transcriptText().rfind("vME2:0,", 0), 0u) << h.sim.transcriptText();
}

} // namespace
} // namespace vimbal::test
