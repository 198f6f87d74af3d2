// SPDX-License-Identifier: GPL-3.0-or-later
// What reaches the instrument's project, and when: form switches write an unedited tone only,
// every write of the Inst tone carries the real levels of muted categories, and a "Yes" the
// project does not take stops the action that asked.

#include "edit_test_support.h"
#include "windows/save_as_dialog.h"
#include "windows/xtra_jx_editor.h"

#include <QTemporaryDir>

namespace vimbal::test {
namespace {

constexpr int DelayAlgo = 2;
constexpr const char* Decay = "TextFieldInstMainDecay";

// An Inst tone with its Main tune in Hz, a Jx Xtra voice (FR 300 Hz against an Xtra tune of
// 200 Hz) and Main decay 5.0.
ProjectToneData instToneWithForms(const GuiHarness& h, int slot) {
    ProjectToneData tone = h.sim.storedTone(InstProcessor, slot);
    for (auto [pos, value] : {std::pair{3, 440}, {4, 50}, {27, 11}, {28, 200}, {71, 300}})
        tone.pVal.at(pos) = static_cast<std::int16_t>(value);
    return tone;
}

ProjectToneData delayToneInMs(const GuiHarness& h) {
    ProjectToneData tone = h.storedEffectTone(DelayAlgo);
    tone.pVal.at(1) = 5000; // 500.0 ms
    return tone;
}

void openJx(GuiHarness& h) {
    h.ui().ButtonXtraJx->click();
    ASSERT_NE(h.vc->findChild<XtraJxController*>(), nullptr);
}

struct FormCase {
    const char* name;
    bool toneFile; // the shown tones come from a tone file; otherwise the Inst tone is edited
    Act act;
};

class FormSwitch : public ::testing::TestWithParam<FormCase> {};

// The loaded or edited tone is not saved: a form switch must not put it into the project, and
// answering "No" when leaving the entry leaves the project as it was.
TEST_P(FormSwitch, WritesNothingWhileTheToneHoldsUnsavedWork) {
    const FormCase& c = GetParam();
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    const CurrentToneInfo info = h.vc->session().currentToneInfo();
    const ProjectToneData storedInst = h.sim.storedTone(InstProcessor, info.instNum);
    const ProjectToneData storedEffect = h.sim.storedTone(EffectProcessor, info.effectNum);
    QTemporaryDir dir;
    if (c.toneFile) {
        const QString file = dir.filePath("t.prm");
        h.showTone(InstProcessor, instToneWithForms(h, 7));
        h.showTone(EffectProcessor, delayToneInMs(h));
        ASSERT_TRUE(h.vc->writeToneFile(file));
        ASSERT_TRUE(h.vc->readToneFile(file));
        ASSERT_TRUE(h.vc->session().isToneInstLoaded() && h.vc->session().isToneEffectLoaded());
    } else {
        h.showTone(InstProcessor, instToneWithForms(h, info.instNum));
        typeInto(Decay, "7.5")(h);
        ASSERT_TRUE(h.vc->session().isToneInstEdited());
    }
    h.sim.clearTranscript();

    c.act(h);
    const std::string wire = h.sim.transcriptText();
    EXPECT_NE(wire.find("vME3:"), std::string::npos) << "no form switch sent";
    EXPECT_EQ(wire.find("vME5:"), std::string::npos) << wire;
    EXPECT_TRUE(h.ui().ButtonInstSave->isEnabled() || h.ui().ButtonEffectSave->isEnabled());

    h.questions->answers = {Answer::No};
    h.ui().StepperNum->stepUp();
    EXPECT_EQ(h.sim.currentInfo().mNum, 1);
    EXPECT_EQ(h.sim.storedTone(InstProcessor, info.instNum), storedInst);
    EXPECT_EQ(h.sim.storedTone(EffectProcessor, info.effectNum), storedEffect);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, FormSwitch,
    ::testing::Values(FormCase{"InstTuneOfAToneFile", true, chooseCell("MatrixMainTune", 1)},
                      FormCase{"EffectTimeOfAToneFile", true, chooseCell("MatrixDlyTime1", 1)},
                      FormCase{"JxFormOfAToneFile", true,
                               [](GuiHarness& h) {
                                   openJx(h);
                                   chooseCell("MatrixXtraJxFR", 1)(h);
                               }},
                      FormCase{"JxFormOfAnEditedTone", false,
                               [](GuiHarness& h) {
                                   openJx(h);
                                   chooseCell("MatrixXtraJxFR", 1)(h);
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

struct MutedWriteCase {
    const char* name;
    bool edit;         // the Inst tone is edited first
    bool muteRemains;  // the window still shows Sub muted afterwards
    Act act;
};

class MutedWrite : public ::testing::TestWithParam<MutedWriteCase> {};

// Sub is muted: its level is 0 in the instrument's edit buffer, but every write of that buffer
// into the project stores the real level, and the mute is back afterwards.
TEST_P(MutedWrite, StoresTheRealLevel) {
    const MutedWriteCase& c = GetParam();
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    const int slot = h.vc->session().currentToneInfo().instNum;
    ProjectToneData tone = instToneWithForms(h, slot);
    tone.pVal.at(56) = 77;
    h.showTone(InstProcessor, tone);
    h.ui().ButtonCategorySub->click();
    ASSERT_EQ(h.sim.editBuffers().instToneData.pVal.at(56), 0);
    if (c.edit)
        typeInto(Decay, "7.5")(h);
    h.sim.clearTranscript();

    c.act(h);
    const std::string wire = h.sim.transcriptText();
    ASSERT_NE(wire.find("vME5:0,"), std::string::npos) << wire;
    EXPECT_LT(wire.find("vME3:0, 56,77,1\r\n"), wire.find("vME5:0,")) << wire;
    EXPECT_EQ(h.sim.storedTone(InstProcessor, slot).pVal.at(56), 77);
    if (c.muteRemains) {
        EXPECT_EQ(h.sim.editBuffers().instToneData.pVal.at(56), 0);
        EXPECT_FALSE(h.vc->session().isCategoryActive()[CategorySub]);
        EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal.at(56), 77);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writes, MutedWrite,
    ::testing::Values(
        MutedWriteCase{"Save", true, true, [](GuiHarness& h) { h.ui().ButtonInstSave->click(); }},
        MutedWriteCase{"TuneFormSwitch", false, true, chooseCell("MatrixMainTune", 1)},
        MutedWriteCase{"JxFormSwitch", false, true,
                       [](GuiHarness& h) {
                           openJx(h);
                           chooseCell("MatrixXtraJxFR", 1)(h);
                       }},
        MutedWriteCase{"GroupSave", true, true, [](GuiHarness& h) { h.vc->ButtonGrpSavePushed(); }},
        MutedWriteCase{"SaveAs", true, true,
                       [](GuiHarness& h) {
                           h.ui().ButtonInstSaveAs->click();
                           auto* d = h.vc->findChild<SaveAsDialog*>();
                           ASSERT_NE(d, nullptr);
                           d->combo()->setEditText("Muted Sub");
                           d->saveButton()->click();
                       }},
        MutedWriteCase{"YesWhenLeavingTheEntry", true, false,
                       [](GuiHarness& h) {
                           h.questions->answers = {Answer::Yes};
                           h.ui().StepperNum->stepUp();
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedYesCase {
    const char* name;
    bool pairChanged; // otherwise the Inst tone is edited
    const char* refused;
    const char* message;
    bool disconnect; // otherwise the entry is stepped
};

class RefusedYes : public ::testing::TestWithParam<RefusedYesCase> {};

// "Yes" asks for the work to be kept: when the project refuses it, nothing is dropped, the
// entry change or Disconnect does not happen, and the window says why.
TEST_P(RefusedYes, KeepsTheWorkAndStops) {
    const RefusedYesCase& c = GetParam();
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    const CurrentToneInfo stored = h.vc->session().currentToneInfo();
    const int otherInst = stored.instNum == 5 ? 6 : 5;
    if (c.pairChanged)
        h.vc->InstNameComboBoxAction(otherInst);
    else
        typeInto(Decay, h.text(Decay) == "7.5" ? "2.5" : "7.5")(h);
    const CurrentToneData records = h.vc->session().currentToneData();
    const CurrentToneData snapshot = h.vc->session().currentToneDataCopyForCancel();
    sim::SimFaults faults;
    faults.statusOn = {{c.refused, "1"}};
    h.sim.setFaults(faults);
    h.questions->answers = {Answer::Yes};

    if (c.disconnect)
        h.ui().ButtonDiscon->click();
    else
        h.ui().StepperNum->stepUp();

    EXPECT_EQ(h.questions->asked.size(), 1u);
    EXPECT_EQ(h.text("TextFieldInfo"), c.message);
    EXPECT_TRUE(h.vc->session().isSerialConnected());
    EXPECT_TRUE(h.ui().ButtonDiscon->isEnabled());
    EXPECT_EQ(h.sim.mode(), 1);
    EXPECT_EQ(h.sim.currentInfo().mNum, stored.mNum);
    EXPECT_EQ(h.ui().StepperNum->value(), stored.mNum);
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal, records.instToneData.pVal);
    EXPECT_EQ(h.vc->session().currentToneDataCopyForCancel().instToneData.pVal, snapshot.instToneData.pVal);
    if (c.pairChanged) {
        EXPECT_TRUE(h.vc->session().isTonePairChanged());
        EXPECT_TRUE(h.ui().ButtonGrpSave->isEnabled());
        EXPECT_EQ(h.sim.group(stored.mGrp).instNum.at(stored.mNum), stored.instNum);
    } else {
        EXPECT_TRUE(h.vc->session().isToneInstEdited());
        EXPECT_TRUE(h.ui().ButtonInstSave->isEnabled());
        EXPECT_TRUE(h.vc->session().currentToneData().instToneData.isChanged.at(4));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Questions, RefusedYes,
    ::testing::Values(
        RefusedYesCase{"ToneOnEntryChange", false, "vME5:0,", "[Error] Inst Tone is not Saved.",
                       false},
        RefusedYesCase{"ToneOnDisconnect", false, "vME5:0,", "[Error] Inst Tone is not Saved.",
                       true},
        RefusedYesCase{"PairOnEntryChange", true, "vME1:", "[Error] Group entry is not Saved.",
                       false},
        RefusedYesCase{"PairOnDisconnect", true, "vME1:", "[Error] Group entry is not Saved.",
                       true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vimbal::test
