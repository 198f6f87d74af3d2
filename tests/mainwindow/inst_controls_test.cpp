// SPDX-License-Identifier: GPL-3.0-or-later
// Editing the Inst tone in the main window against the simulated instrument: what reaches the
// wire, what is stored, what the controls show and say. Expected texts are written by hand.

#include "edit_test_support.h"

namespace vimbal::test {
namespace {

// Info text for input that does not read as a number: a comma decimal, decimal cents, a lower-case
// note name or an unknown pan letter, as the cases below use it.
constexpr const char* InputNumber = "[TextField] Input number !!";
// Info text for input that reads but falls outside the control's range; a mute word other than
// exactly ON or OFF gets it too.
constexpr const char* OutOfRange = "[TextField] Out of Range !!";

// Parameterized over EditCase, with the suite's harness reached through harness; the TEST_F cases
// further down use the same fixture.
class InstEdit : public EditSuite<EditCase> {};

// Each case loads stored Inst tone 0 with its own (position, value) overrides and runs one action.
// It then checks the exact text sent, the value stored at one position, the controls' text and
// ink, the info line, an optional console line and the Save button.
TEST_P(InstEdit, SendsStoresAndShows) {
    GuiHarness& h = *harness;
    const EditCase& c = GetParam();
    loadRowTone(h, InstProcessor, h.sim.storedTone(InstProcessor, 0), c.tone);

    c.act(h);

    // An exact match: an empty expectation means the action must send nothing, as for refused
    // input or an unchanged value.
    EXPECT_EQ(h.sim.transcriptText(), c.wire);
    // at() turns a position outside pVal into a test failure by exception instead of a read past
    // the vector.
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal.at(c.position), c.stored);
    checkShows(h, c.shows);
    EXPECT_EQ(h.text("TextFieldInfo"), QString::fromUtf8(c.info));
    // A null console expectation skips this check.
    if (c.console) {
        EXPECT_TRUE(h.logged(c.console)) << c.console;
    }
    // Cases that send nothing leave Save unchecked.
    if (*c.wire) { // every change taken by the instrument marks the tone edited
        EXPECT_TRUE(h.ui().ButtonInstSave->isEnabled());
    }
}

// Decay is kept in tenths: stored 50 shows 5.0, and typed 2.55 is stored as 25, not 26, so digits
// past the first decimal are cut off. Full-width digits with blanks around them are read as well,
// giving 30. Typing the stored value again (5 for 50) sends nothing and keeps the plain ink.
const char* Decay = "TextFieldInstMainDecay";
// Mute stores 0 for OFF and 1 for ON, with the value at position 46 shown in brackets, so ON(50)
// when it holds 50. A typed number n is stored as n+1, so 3 becomes 4 and shows +3. Only the exact
// words are taken: On is out of range.
const char* MainMute = "TextFieldInstMainMute";
// Position 3 is a frequency in Hz when positive, and otherwise -(note*100 + cents) with cents from
// -50 to +49: -6010 is note 60 at +10 and shows +10. Typed cents keep the note, so +49 gives
// -6049, -50 gives -5950 and 0 shows +00. +50, which would belong to the next note, is out of
// range.
const char* MainTune = "TextFieldInstMainTune";
// The note field changes only the note and keeps the cents: A4 is note 69, so -6005 becomes -6905
// and the tone stepper shows 69. Names must be upper case; a4 counts as not a number, and an
// unknown letter such as H is a mismatch with its own info and console text.
const char* MainToneNo = "TextFieldInstMainToneNo";

// Pan is stored around 64, shown as C00. Typed l10 is taken in lower case, stored as 54 and shown
// as L10, with the slider following. An unknown letter counts as not a number, and C with an
// offset is refused with its own info. Every refused case sends nothing and shows the old value
// again.
INSTANTIATE_TEST_SUITE_P(
    TypedValues, InstEdit,
    ::testing::Values(EditCase{"TenthsTruncated",
                               {{4, 50}},
                               typeInto(Decay, "2.55"),
                               "vME3:0, 4,25,1\r\n",
                               4,
                               25,
                               {{Decay, "2.5", Ink::Changed}}},
                      EditCase{"FullWidthAndBlanks",
                               {{4, 50}},
                               typeInto(Decay, "\u3000\uFF13\uFF0E\uFF10 "),
                               "vME3:0, 4,30,1\r\n",
                               4,
                               30,
                               {{Decay, "3.0", Ink::Changed}}},
                      EditCase{"NotANumber",
                               {{4, 50}},
                               typeInto(Decay, "2,5"),
                               "",
                               4,
                               50,
                               {{Decay, "5.0", Ink::Value}},
                               InputNumber,
                               "Text Field Input Error !! 2,5"},
                      EditCase{"AboveRange",
                               {{4, 50}},
                               typeInto(Decay, "10.1"),
                               "",
                               4,
                               50,
                               {{Decay, "5.0", Ink::Value}},
                               OutOfRange},
                      EditCase{"SameValueSendsNothing",
                               {{4, 50}},
                               typeInto(Decay, "5"),
                               "",
                               4,
                               50,
                               {{Decay, "5.0", Ink::Value}}},
                      EditCase{"MuteOn",
                               {{10, 0}, {46, 50}},
                               typeInto(MainMute, "ON"),
                               "vME3:0, 10,1,1\r\n",
                               10,
                               1,
                               {{MainMute, "ON(50)", Ink::Changed}}},
                      EditCase{"MuteOff",
                               {{10, 1}},
                               typeInto(MainMute, "OFF"),
                               "vME3:0, 10,0,1\r\n",
                               10,
                               0,
                               {{MainMute, "OFF", Ink::Changed}}},
                      EditCase{"MuteOtherWord",
                               {{10, 0}},
                               typeInto(MainMute, "On"),
                               "",
                               10,
                               0,
                               {{MainMute, "OFF", Ink::Value}},
                               OutOfRange},
                      EditCase{"MuteNumber",
                               {{10, 0}},
                               typeInto(MainMute, "3"),
                               "vME3:0, 10,4,1\r\n",
                               10,
                               4,
                               {{MainMute, "+3", Ink::Changed}}},
                      EditCase{"TuneHz",
                               {{3, 440}},
                               typeInto(MainTune, "466"),
                               "vME3:0, 3,466,1\r\n",
                               3,
                               466,
                               {{MainTune, "466", Ink::Changed}}},
                      EditCase{"CentsHighest",
                               {{3, -6010}},
                               typeInto(MainTune, "+49"),
                               "vME3:0, 3,-6049,1\r\n",
                               3,
                               -6049,
                               {{MainTune, "+49", Ink::Changed}, {"StepperMainTune", "-6049"}}},
                      EditCase{"CentsLowest",
                               {{3, -6010}},
                               typeInto(MainTune, "-50"),
                               "vME3:0, 3,-5950,1\r\n",
                               3,
                               -5950,
                               {{MainTune, "-50", Ink::Changed}}},
                      EditCase{"CentsZeroGetsPlus",
                               {{3, -6010}},
                               typeInto(MainTune, "0"),
                               "vME3:0, 3,-6000,1\r\n",
                               3,
                               -6000,
                               {{MainTune, "+00", Ink::Changed}}},
                      EditCase{"CentsAboveRange",
                               {{3, -6010}},
                               typeInto(MainTune, "+50"),
                               "",
                               3,
                               -6010,
                               {{MainTune, "+10", Ink::Value}},
                               OutOfRange},
                      EditCase{"CentsDecimal",
                               {{3, -6010}},
                               typeInto(MainTune, "1.5"),
                               "",
                               3,
                               -6010,
                               {{MainTune, "+10"}},
                               InputNumber,
                               "Text Field Input Error !! 1.5"},
                      EditCase{"NoteName",
                               {{3, -6005}},
                               typeInto(MainToneNo, "A4"),
                               "vME3:0, 3,-6905,1\r\n",
                               3,
                               -6905,
                               {{MainToneNo, "A4", Ink::Changed}, {"StepperInstMainToneNo", "69"}}},
                      EditCase{"NoteNameLowerCase",
                               {{3, -6005}},
                               typeInto(MainToneNo, "a4"),
                               "",
                               3,
                               -6005,
                               {{MainToneNo, "C4"}},
                               InputNumber,
                               "Text Field Input Error !! a4"},
                      EditCase{"NoteNameUnknown",
                               {{3, -6005}},
                               typeInto(MainToneNo, "H4"),
                               "",
                               3,
                               -6005,
                               {{MainToneNo, "C4"}},
                               "[TextField] Input mismatch !!",
                               "Text Field Input Mismatch !! H4"},
                      EditCase{"PanTyped",
                               {{50, 64}},
                               typeInto("MainPanNow", "l10"),
                               "vME3:0, 50,54,1\r\n",
                               50,
                               54,
                               {{"MainPanNow", "L10", Ink::Changed}, {"SliderMainPan", "54"}}},
                      EditCase{"PanBadLetter",
                               {{50, 64}},
                               typeInto("MainPanNow", "X5"),
                               "",
                               50,
                               64,
                               {{"MainPanNow", "C00"}},
                               InputNumber,
                               "Text Field Input Error !! X5"},
                      EditCase{"PanRefused",
                               {{50, 64}},
                               typeInto("MainPanNow", "C5"),
                               "",
                               50,
                               64,
                               {{"MainPanNow", "C00"}},
                               "[TextField] Invalid Pan Value !!"}),
    [](const auto& info) { return std::string(info.param.name); });

// A stepper on Sub decay goes from 22 to 24, not 23, and a frequency stepper moves one semitone:
// 440 to 466, since 440*2^(1/12) is about 466.16. Cent steps cross notes: up from -6049 (C4 at
// +49) gives -6050, shown as C#4 at -50, and down from -6001 gives C4 at +00. -1150, note 12 at
// -50, does not go lower.
INSTANTIATE_TEST_SUITE_P(
    StepsCombosSliders, InstEdit,
    ::testing::Values(
        EditCase{"StepTable",
                 {{16, 22}},
                 clickUp("StepperSubDecay"),
                 "vME3:0, 16,24,1\r\n",
                 16,
                 24,
                 {{"TextFieldInstSubDecay", "24", Ink::Changed}}},
        EditCase{"SemitoneUp",
                 {{38, 440}},
                 clickUp("StepperDryCEqF"),
                 "vME3:0, 38,466,1\r\n",
                 38,
                 466,
                 {{"TextFieldInstDryCEqF", "466", Ink::Changed}}},
        // Each step goes on from the unrounded frequency, as in the effect rows: twelve
        // semitones up from 20 Hz are 40 Hz.
        EditCase{"TwelveSemitonesUpFrom20Hz",
                 {{3, 20}},
                 [](GuiHarness& h) {
                     // Twelve clicks, each sending its own line. The n-th value is 20*2^(n/12)
                     // rounded: the third is 23.78, sent as 24, where a step from the stored 22
                     // would give 23.31 and so 23.
                     for (int n = 0; n < 12; ++n)
                         clickUp("StepperMainTune")(h);
                 },
                 "vME3:0, 3,21,1\r\nvME3:0, 3,22,1\r\nvME3:0, 3,24,1\r\nvME3:0, 3,25,1\r\n"
                 "vME3:0, 3,27,1\r\nvME3:0, 3,28,1\r\nvME3:0, 3,30,1\r\nvME3:0, 3,32,1\r\n"
                 "vME3:0, 3,34,1\r\nvME3:0, 3,36,1\r\nvME3:0, 3,38,1\r\nvME3:0, 3,40,1\r\n",
                 3,
                 40,
                 {{MainTune, "40", Ink::Changed}}},
        EditCase{"CentStepOntoTheNote",
                 {{3, -6001}},
                 clickDown("StepperMainTune"),
                 "vME3:0, 3,-6000,1\r\n",
                 3,
                 -6000,
                 {{MainTune, "+00", Ink::Changed}, {MainToneNo, "C4"}}},
        EditCase{"CentCarriesIntoNextTone",
                 {{3, -6049}},
                 clickUp("StepperMainTune"),
                 "vME3:0, 3,-6050,1\r\n",
                 3,
                 -6050,
                 {{MainTune, "-50", Ink::Changed}, {MainToneNo, "C#4"}, {"StepperMainTune", "-6050"}}},
        EditCase{"LowestTuneStays",
                 {{3, -1150}},
                 clickDown("StepperMainTune"),
                 "",
                 3,
                 -1150,
                 {{MainTune, "-50"}}},
        EditCase{"ToneStepperUp",
                 {{3, -6005}},
                 clickUp("StepperInstMainToneNo"),
                 "vME3:0, 3,-6105,1\r\n",
                 3,
                 -6105,
                 {{MainToneNo, "C#4", Ink::Changed}}},
        EditCase{"ScaleComboResetsMode",
                 {{9, 0x0305}},
                 pick("ComboBoxInstMainSC", 7),
                 "vME3:0, 9,7,1\r\n",
                 9,
                 7,
                 {{"ComboBoxInstMainSC", nullptr, Ink::Changed}, {"StepperMainSCMode", "0"}},
                 "",
                 "InstCombo: itemIdx = 7"},
        EditCase{"ScaleComboSameItem",
                 {{9, 0x0305}},
                 pick("ComboBoxInstMainSC", 5),
                 "",
                 9,
                 0x0305,
                 {},
                 "",
                 "instComboIdx = 5"},
        EditCase{"ComboTextNoItemPutsItemBack",
                 {{9, 0}},
                 typeIntoCombo("ComboBoxInstMainSC", "Blues"),
                 "",
                 9,
                 0,
                 {{"ComboBoxInstMainSC", "OFF"}},
                 "",
                 "InstCombo: itemIdx = -1"},
        EditCase{"ScaleModeOneIsNegative",
                 {{9, 0x0305}},
                 stepTo("StepperMainSCMode", 1),
                 "vME3:0, 9,-5,1\r\n",
                 9,
                 -5},
        EditCase{"MixModeKeepsTheValue",
                 {{55, -40}},
                 stepTo("StepperMainLevMode", 2),
                 "vME3:0, 55,552,1\r\n",
                 55,
                 552,
                 {{"MainLevNow", "40"}}},
        EditCase{"LevelSliderKeepsTheMode",
                 {{55, 552}},
                 slide("SliderMainLevel", 60),
                 "vME3:0, 55,572,1\r\n",
                 55,
                 572,
                 {{"MainLevNow", "60", Ink::Changed}}},
        EditCase{"PanSlider",
                 {{50, 64}},
                 slide("SliderMainPan", 70),
                 "vME3:0, 50,70,1\r\n",
                 50,
                 70,
                 {{"MainPanNow", "R06", Ink::Changed}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The marks behind the red borders of the mode images.
TEST_F(InstEdit, ModeChangesMarkTheirImages) {
    GuiHarness& h = *harness;
    // Position 9 packs the scale item in the low byte and its mode above it, so 0x0305 is item 5
    // in mode 3. Picking item 7 stores a plain 7 and the mode stepper shows 0, while picking item
    // 5 again sends nothing. Text naming no item brings OFF back, and mode 1 is stored as the
    // negative item, -5. Levels pack a mode above the value: mode 2 on 40 gives 2*256 + 40 = 552,
    // and the slider at 60 keeps the mode, giving 572.
    loadRowTone(h, InstProcessor, h.sim.storedTone(InstProcessor, 0), {{9, 0x0305}, {56, 40}});
    const ProjectToneData& tone = h.vc->session().currentToneData().instToneData;
    // Before any step the scale image has the plain frame colour.
    EXPECT_EQ(h.ui().ImageViewMainSC->borderColor(), ink::frame());

    // Each step is sent as its own change; the transcript checked at the end holds both lines in
    // order.
    stepTo("StepperMainSCMode", 1)(h);
    stepTo("StepperSubLevMode", 2)(h);

    EXPECT_EQ(h.ui().ImageViewMainSC->borderColor(), ink::changed());
    EXPECT_EQ(h.ui().ImageViewSubLev->borderColor(), ink::changed());
    // Only images whose mode changed are marked; Main level keeps the frame colour.
    EXPECT_EQ(h.ui().ImageViewMainLev->borderColor(), ink::frame());
    // One mark per scale control, three in all; the Main one is first.
    EXPECT_EQ(tone.isSCChanged, (std::vector<bool>{true, false, false}));
    // level Sub is the fifth mix mark (pans Main, Sub, Xtra, then levels)
    EXPECT_EQ(tone.isMixChanged, (std::vector<bool>{false, false, false, false, true, false, false,
                                                    false, false, false, false}));
    // 40 in mode 2 at position 56 goes out as 552, the same packing as at position 55.
    EXPECT_EQ(h.sim.transcriptText(), "vME3:0, 9,-5,1\r\nvME3:0, 56,552,1\r\n");
}

// A drag is one change, sent when the slider is let go; a refused one springs back.
TEST_F(InstEdit, SliderDragIsSentOnRelease) {
    GuiHarness& h = *harness;
    loadRowTone(h, InstProcessor, h.sim.storedTone(InstProcessor, 0), {{50, 64}});
    QSlider* slider = h.ui().SliderMainPan;

    // While the slider is held down, value changes only update the label: 75 is 64 + 11, shown as
    // R11, and nothing is sent.
    slider->setSliderDown(true);
    slider->setValue(70);
    slider->setValue(75);
    EXPECT_EQ(h.sim.transcriptText(), "");
    EXPECT_EQ(h.text("MainPanNow"), "R11");
    // Releasing sends the final value once; the 70 in between never reaches the wire.
    slider->setSliderDown(false);
    EXPECT_EQ(h.sim.transcriptText(), "vME3:0, 50,75,1\r\n");
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal[50], 75);

    sim::SimFaults faults;
    // The simulator answers status 1 to any command starting with the pan prefix, and the window
    // takes it as a refusal.
    faults.statusOn = {{"vME3:0, 50,", "1"}};
    h.sim.setFaults(faults);
    slider->setSliderDown(true);
    slider->setValue(90);
    slider->setSliderDown(false);
    // Cleared right after the release, so only that one send is refused.
    h.sim.setFaults({});
    // The refused 90 is undone on the slider, the label and the stored tone alike.
    EXPECT_EQ(slider->value(), 75);
    EXPECT_EQ(h.text("MainPanNow"), "R11");
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal[50], 75);
}

// A fresh window: nothing edited yet, and the instrument refusing some changes.
TEST(InstEditFresh, FormSwitchRefusalAndHighlight) {
    GuiHarness h;
    // Shortens how long a taken value keeps its highlight, so the waitFor at the end sees the
    // field colour come back.
    h.uiTiming.confirmBackground = std::chrono::milliseconds(40);
    h.start();
    ASSERT_TRUE(h.connect());
    loadRowTone(h, InstProcessor, h.sim.storedTone(InstProcessor, 0), {{3, 440}, {4, 50}});
    const int instNum = h.vc->session().currentToneInfo().instNum;

    // Hz to notes on an unedited tone: the stored tone follows, and nothing counts as edited.
    chooseCell("MatrixMainTune", 1)(h);
    // Switching to notes turns 440 Hz into A4 at 00 cents, -6900, and a second line with the
    // tone's instNum follows. The cancel copy holds -6900 as well, so the tone is not counted as
    // edited and Save stays off.
    EXPECT_EQ(h.sim.transcriptText(),
              "vME3:0, 3,-6900,1\r\nvME5:0," + std::to_string(instNum) + ",1\r\n");
    EXPECT_TRUE(h.logged("Main Radio: --->Cent"));
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal[3], -6900);
    EXPECT_EQ(h.vc->session().currentToneDataCopyForCancel().instToneData.pVal[3], -6900);
    EXPECT_EQ(shownText(h, "TextFieldInstMainToneNo"), "A4");
    EXPECT_EQ(shownText(h, "TextFieldInstMainTune"), "00");
    EXPECT_FALSE(h.ui().ButtonInstSave->isEnabled());
    EXPECT_FALSE(h.vc->session().isToneInstEdited());

    // Refused by the instrument: the old value stays and is shown again.
    sim::SimFaults faults;
    // Decay (position 4) and scale (position 9) changes get status 1, so both are refused.
    faults.statusOn = {{"vME3:0, 4,", "1"}, {"vME3:0, 9,", "1"}};
    h.sim.setFaults(faults);
    h.sim.clearTranscript();
    typeInto("TextFieldInstMainDecay", "7.5")(h);
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal[4], 50);
    EXPECT_EQ(h.text("TextFieldInstMainDecay"), "5.0");
    const int scale = h.vc->session().currentToneData().instToneData.pVal[9];
    // Picks an item other than the current one, 3 when it is 2 and 2 otherwise, so a change is
    // always asked for.
    pick("ComboBoxInstMainSC", scale == 2 ? 3 : 2)(h);
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal[9], scale);
    EXPECT_FALSE(h.vc->session().isToneInstEdited());

    // Accepted again: the same choice is sent, not taken for the item already shown.
    h.sim.setFaults({});
    h.sim.clearTranscript();
    // The refused item is picked again; even if the combo already shows it, the choice must go
    // out.
    pick("ComboBoxInstMainSC", scale == 2 ? 3 : 2)(h);
    EXPECT_EQ(h.sim.transcriptText(), scale == 2 ? "vME3:0, 9,3,1\r\n" : "vME3:0, 9,2,1\r\n");

    // A taken value: yellow at once, white again a moment later.
    typeInto("TextFieldInstMainDecay", "7.5")(h);
    // Right after the send the field has the taken colour; it falls back to the field colour once
    // confirmBackground has passed.
    EXPECT_EQ(controlBackground(h.ui().TextFieldInstMainDecay), ink::takenBase());
    EXPECT_TRUE(h.waitFor(
        [&] { return controlBackground(h.ui().TextFieldInstMainDecay) == ink::fieldBase(); }));
    // The accepted decay is what marks the tone edited; the refused changes before it did not.
    EXPECT_TRUE(h.vc->session().isToneInstEdited());
}

} // namespace
} // namespace vimbal::test
