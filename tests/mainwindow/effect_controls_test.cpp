// SPDX-License-Identifier: GPL-3.0-or-later
// Editing the Effect tone in the main window against the simulated instrument: the generic
// rows, the time rows in note form, the tap selector and the compressor rows. Expected texts
// are written by hand.

#include "catalogue/effect_tables.h"
#include "edit_test_support.h"

namespace vimbal::test {
namespace {

// Runs single edits on the effect rows of the main window and checks what reaches the simulated
// instrument. Each parameterized row names an effect algorithm, the parameter positions to preset
// and one UI action. It then gives the expected command transcript, stored value, shown texts,
// info line and console line; an empty transcript means the edit was refused or sent nothing. The
// EffectEdit fixture, from EditSuite, provides the started harness, and load puts the algorithm's
// stored tone in the window before each action. The standalone tests follow state across several
// actions: the selected tap, the compressor curve, a refused step and refusals by the instrument
// in a fresh window.
constexpr const char* InputNumber = "[TextField] Input number !!";
constexpr const char* OutOfRange = "[TextField] Out of Range !!";

// Pairs an algorithm number, used to pick the stored effect tone, with the generic edit case run
// against it.
struct EffectRow {
    int algo;
    EditCase c;
};
// Googletest names a failing row by its case name through this.
void PrintTo(const EffectRow& r, std::ostream* os) {
    *os << r.c.name;
}

class EffectEdit : public EditSuite<EffectRow> {
  protected:
    // Each pair is a parameter position and the value it holds before the action; in the refused
    // rows the stored value equals the preset, which shows the preset is in place when the action
    // starts.
    void load(int algo, const std::vector<std::pair<int, int>>& values) {
        loadRowTone(*harness, EffectProcessor, harness->storedEffectTone(algo), values);
    }
};

// The action runs once against the loaded tone; everything checked afterwards is the state it
// left, from the simulator's transcript to the shown texts.
TEST_P(EffectEdit, SendsStoresAndShows) {
    GuiHarness& h = *harness;
    const EditCase& c = GetParam().c;
    load(GetParam().algo, c.tone);

    c.act(h);

    EXPECT_EQ(h.sim.transcriptText(), c.wire);
    // .at throws rather than reading past the table if a row names a bad position.
    EXPECT_EQ(h.vc->session().currentToneData().effectToneData.pVal.at(c.position), c.stored);
    checkShows(h, c.shows);
    EXPECT_EQ(h.text("TextFieldInfo"), QString::fromUtf8(c.info));
    // console is null for rows that give none; only a given line must appear in the log.
    if (c.console) {
        EXPECT_TRUE(h.logged(c.console)) << c.console;
    }
    // Only a row that sent a command must enable Save and mark its position changed; refused and
    // silent rows have an empty wire and skip these checks.
    if (*c.wire) {
        EXPECT_TRUE(h.ui().ButtonEffectSave->isEnabled());
        EXPECT_TRUE(h.vc->session().currentToneData().effectToneData.isChanged.at(c.position));
    }
}

constexpr int Reverb = 1, Delay = 2, Chorus = 3, MultiTap = 7;
// Note-form delay times are negative: the magnitude is a note index times 256 plus a tempo, so -(2
// * 256 + 120) = -632 is index 2 at tempo 120, shown as '  8' and '120' in the rows below.
constexpr int EighthAt120 = -(2 * 256 + 120);

// Fields in order: name, preset pairs, action, expected transcript, position, stored value, shown
// texts, info text, console line. In TenthsTyped 2.5 is stored as 25, and '3.25' is sent as 32 and
// shown as 3.2. In TapPanTyped the stored 70 shows as R06, and 'L10' is sent as 54. Picking a tap
// sends nothing; it only changes which value the tap rows show.
INSTANTIATE_TEST_SUITE_P(Rows, EffectEdit,
                         ::testing::Values(EffectRow{Reverb,
                                                     {"TenthsTyped",
                                                      {{0, 25}},
                                                      typeInto("TextField0", "3.25"),
                                                      "vME3:1, 0,32,1\r\n",
                                                      0,
                                                      32,
                                                      {{"TextField0", "3.2", Ink::Changed}}}},
                                           EffectRow{Reverb,
                                                     {"BelowRange",
                                                      {{0, 25}},
                                                      typeInto("TextField0", "0"),
                                                      "",
                                                      0,
                                                      25,
                                                      {{"TextField0", "2.5", Ink::Value}},
                                                      OutOfRange}},
                                           EffectRow{Reverb,
                                                     {"NotANumber",
                                                      {{0, 25}},
                                                      typeInto("TextField0", "2.5s"),
                                                      "",
                                                      0,
                                                      25,
                                                      {{"TextField0", "2.5"}},
                                                      InputNumber,
                                                      "Text Field Input Error !! 2.5s"}},
                                           EffectRow{Chorus,
                                                     {"SemitoneUp",
                                                      {{4, 120}},
                                                      clickUp("StepperEffect4"),
                                                      "vME3:1, 4,127,1\r\n",
                                                      4,
                                                      127,
                                                      {{"TextField4", "127", Ink::Changed}}}},
                                           EffectRow{Delay,
                                                     {"TypeCombo",
                                                      {{0, 2}},
                                                      pick("ComboBox0", 1),
                                                      "vME3:1, 0,1,1\r\n",
                                                      0,
                                                      1,
                                                      {{"ComboBox0", nullptr, Ink::Changed}},
                                                      "",
                                                      "effectComboIdx = 2"}},
                                           EffectRow{MultiTap,
                                                     {"TapPanTyped",
                                                      {{21, 70}},
                                                      typeInto("TextField4", "L10"),
                                                      "vME3:1, 21,54,1\r\n",
                                                      21,
                                                      54,
                                                      {{"TextField4", "L10", Ink::Changed}}}},
                                           EffectRow{MultiTap,
                                                     {"TapPanRefused",
                                                      {{21, 70}},
                                                      typeInto("TextField4", "R64"),
                                                      "",
                                                      21,
                                                      70,
                                                      {{"TextField4", "R06"}},
                                                      "[TextField] Invalid Pan Value !!"}},
                                           EffectRow{MultiTap,
                                                     {"TapSelectorSendsNothing",
                                                      {{13, 99}},
                                                      pick("ComboBox0", 2),
                                                      "",
                                                      13,
                                                      99,
                                                      {{"TextField3", "99"}},
                                                      "",
                                                      "EffectCombo: itemIdx = 2"}}),
                         [](const auto& info) { return std::string(info.param.c.name); });

// Tempo edits keep the note index and change the low part: typing 240 over -632 gives -(2 * 256 +
// 240) = -752, and one step up gives -633. At 240 a step up sends nothing, and 59 is refused as
// out of range. Note edits keep tempo 120: 'T4' gives index 5, -(5 * 256 + 120) = -1400, and
// stepping to 3 gives -888, shown as '.16'. The tempo stepper shows the stored tempo negated.
INSTANTIATE_TEST_SUITE_P(
    NoteForm, EffectEdit,
    ::testing::Values(EffectRow{Delay,
                                {"TempoTyped",
                                 {{1, EighthAt120}},
                                 typeInto("TextField1", "240"),
                                 "vME3:1, 1,-752,1\r\n",
                                 1,
                                 -752,
                                 {{"TextField1", "240", Ink::Changed}, {"StepperEffect1", "-240"}}}},
                      EffectRow{Delay,
                                {"TempoBelowRange",
                                 {{1, EighthAt120}},
                                 typeInto("TextField1", "59"),
                                 "",
                                 1,
                                 EighthAt120,
                                 {{"TextField1", "120"}},
                                 OutOfRange}},
                      EffectRow{Delay,
                                {"TempoWithSign",
                                 {{1, EighthAt120}},
                                 typeInto("TextField1", "+100"),
                                 "",
                                 1,
                                 EighthAt120,
                                 {{"TextField1", "120"}},
                                 InputNumber,
                                 "Text Field Input Error !! +100"}},
                      EffectRow{Delay,
                                {"TempoStepUp",
                                 {{1, EighthAt120}},
                                 clickUp("StepperEffect1"),
                                 "vME3:1, 1,-633,1\r\n",
                                 1,
                                 -633,
                                 {{"TextField1", "121", Ink::Changed}, {"StepperEffect1", "-121"}}}},
                      EffectRow{Delay,
                                {"TempoStepStaysAtTop",
                                 {{1, -(2 * 256 + 240)}},
                                 clickUp("StepperEffect1"),
                                 "",
                                 1,
                                 -(2 * 256 + 240),
                                 {{"TextField1", "240"}, {"StepperEffect1", "-240"}}}},
                      EffectRow{Delay,
                                {"NoteValueTyped",
                                 {{1, EighthAt120}},
                                 typeInto("TextFieldNote1", "T4"),
                                 "vME3:1, 1,-1400,1\r\n",
                                 1,
                                 -(5 * 256 + 120),
                                 {{"TextFieldNote1", " T4", Ink::Changed}, {"StepperNote1", "5"}}}},
                      EffectRow{Delay,
                                {"NoteValueBadText",
                                 {{1, EighthAt120}},
                                 typeInto("TextFieldNote1", "X4"),
                                 "",
                                 1,
                                 EighthAt120,
                                 {{"TextFieldNote1", "  8"}},
                                 "[TextFiled] Input error !!",
                                 "[DlyTime] TextFiled Input Error !!X4"}},
                      EffectRow{Delay,
                                {"NoteValueNotInTable",
                                 {{1, EighthAt120}},
                                 typeInto("TextFieldNote1", "32"),
                                 "",
                                 1,
                                 EighthAt120,
                                 {{"TextFieldNote1", "  8"}},
                                 "[TextFiled] Input mismatch !!",
                                 "[DlyTime] TextFiled Input Mismatch !!32"}},
                      EffectRow{Delay,
                                {"NoteStepper",
                                 {{1, EighthAt120}},
                                 stepTo("StepperNote1", 3),
                                 "vME3:1, 1,-888,1\r\n",
                                 1,
                                 -(3 * 256 + 120),
                                 {{"TextFieldNote1", ".16", Ink::Changed}}}},
                      EffectRow{9,
                                {"SpaceZThirdNoteField",
                                 {{3, EighthAt120}},
                                 typeInto("TextFieldNote3", "16"),
                                 "vME3:1, 3,-1144,1\r\n",
                                 3,
                                 -(4 * 256 + 120),
                                 {{"StepperNote3", "4"}, {"TextFieldNote3", " 16", Ink::Changed}}}}),
    [](const auto& info) { return std::string(info.param.c.name); });

// The tap rows follow the selected tap: what is typed there goes to that tap's value.
TEST_F(EffectEdit, TapRowsEditTheSelectedTap) {
    GuiHarness& h = *harness;
    load(MultiTap, {{11, 10}, {13, 99}});
    // Choosing tap item 2 points the tap rows at that tap; TextField3 then edits position 13,
    // which TapSelectorSendsNothing shows as 99.
    pick("ComboBox0", 2)(h);
    typeInto("TextField3", "50")(h);
    EXPECT_EQ(h.sim.transcriptText(), "vME3:1, 13,50,1\r\n");
    EXPECT_EQ(h.vc->session().currentToneData().effectToneData.pVal[13], 50);
    // Position 11, preset to 10, is left alone, so the typed value went only to the selected tap's
    // position.
    EXPECT_EQ(h.vc->session().currentToneData().effectToneData.pVal[11], 10);
}

TEST_F(EffectEdit, CompressorRowsRedrawTheCurve) {
    GuiHarness& h = *harness;
    // Both optionals are dereferenced without a check; the test needs Reverb to have a compressor
    // switch and a threshold position.
    const int compSwitch = *effectCompressorSwitchPosition(Reverb);
    const int threshold = *effectCompressorThresholdPosition(Reverb);
    // The switch is preset to 1 before the curve is read.
    load(Reverb, {{compSwitch, 1}});
    const std::vector<CurvePoint> before = h.ui().CompGraphView->graphPoint();
    const int old = h.vc->session().currentToneData().effectToneData.pVal[threshold];

    // StepperEffect20 is the row expected to drive the threshold; ASSERT_NE stops the test if the
    // step changed nothing, before the transcript is compared.
    clickDown("StepperEffect20")(h);

    const int now = h.vc->session().currentToneData().effectToneData.pVal[threshold];
    ASSERT_NE(now, old);
    EXPECT_EQ(h.sim.transcriptText(),
              "vME3:1, " + std::to_string(threshold) + "," + std::to_string(now) + ",1\r\n");
    // The curve points are compared as a whole, so any change drawn from the new threshold passes.
    EXPECT_NE(h.ui().CompGraphView->graphPoint(), before);
}

// A refused semitone step leaves the frequency the next step starts from.
TEST_F(EffectEdit, RefusedFrequencyStepKeepsTheBase) {
    GuiHarness& h = *harness;
    load(Chorus, {{4, 120}});
    sim::SimFaults faults;
    // A command starting with this prefix gets status 1 from the simulator, which the window takes
    // as a refusal.
    faults.statusOn = {{"vME3:1, 4,", "1"}};
    h.sim.setFaults(faults);
    clickUp("StepperEffect4")(h);
    // Faults are cleared before the second step, which must be accepted.
    h.sim.setFaults({});
    EXPECT_EQ(h.ui().StepperEffect4->value(), 120);
    EXPECT_EQ(h.vc->session().currentToneData().effectToneData.pVal[4], 120);

    // The transcript is cleared so only the second step's command is compared.
    h.sim.clearTranscript();
    clickUp("StepperEffect4")(h);
    // The second step sends 127 again, as it would from 120, so the refused step left the base
    // where it was.
    EXPECT_EQ(h.sim.transcriptText(), "vME3:1, 4,127,1\r\n");
}

// A fresh window: nothing edited yet, and the instrument refusing some changes.
TEST(EffectEditFresh, FormSwitchRefusalAndHighlight) {
    GuiHarness h;
    // An accepted field keeps its highlight this long; keeping it short lets the final waitFor see
    // the field go back to the plain base within its wait.
    h.uiTiming.confirmBackground = std::chrono::milliseconds(40);
    h.start();
    ASSERT_TRUE(h.connect());
    // Position 0 is preset to 2 and position 2 to 5000, the 500.0 ms named below.
    loadRowTone(h, EffectProcessor, h.storedEffectTone(Delay), {{0, 2}, {2, 5000}});
    // The form switch also sends a vME5 command carrying this number, so it is read from the
    // session rather than written in.
    const int effectNum = h.vc->session().currentToneInfo().effectNum;

    // 500.0 ms to notes: a quarter at 120. A change of form alone is no edit.
    chooseCell("MatrixDlyTime2", 1)(h);
    EXPECT_EQ(h.sim.transcriptText(),
              "vME3:1, 2,-120,1\r\nvME5:1," + std::to_string(effectNum) + ",1\r\n");
    EXPECT_TRUE(h.logged("Time2 Radio: --->bpm"));
    // The cancel copy already holds -120, so the switched form counts as the unedited state.
    EXPECT_EQ(h.vc->session().currentToneDataCopyForCancel().effectToneData.pVal[2], -120);
    EXPECT_EQ(shownText(h, "TextField2"), "120");
    EXPECT_EQ(shownText(h, "TextFieldNote2"), "  4");
    EXPECT_FALSE(h.ui().ButtonEffectSave->isEnabled());

    // Refused by the instrument: the old values stay and are shown again.
    sim::SimFaults faults;
    // Commands for positions 0 and 2 are both refused, covering the typed field and the combo box.
    faults.statusOn = {{"vME3:1, 0,", "1"}, {"vME3:1, 2,", "1"}};
    h.sim.setFaults(faults);
    typeInto("TextField2", "200")(h);
    EXPECT_EQ(h.vc->session().currentToneData().effectToneData.pVal[2], -120);
    EXPECT_EQ(shownText(h, "TextField2"), "120");
    pick("ComboBox0", 1)(h);
    EXPECT_EQ(h.vc->session().currentToneData().effectToneData.pVal[0], 2);
    // After the refused pick of item 1, the combo box is set back to item 2, the stored value.
    EXPECT_EQ(h.ui().ComboBox0->currentIndex(), 2);
    EXPECT_FALSE(h.vc->session().isToneEffectEdited());

    // Accepted again: the same choice is sent, not taken for the item already shown.
    h.sim.setFaults({});
    h.sim.clearTranscript();
    pick("ComboBox0", 1)(h);
    EXPECT_EQ(h.sim.transcriptText(), "vME3:1, 0,1,1\r\n");

    typeInto("TextField2", "200")(h);
    // Right after an accepted edit the field carries the taken colour; the wait then sees it
    // return to the plain field colour.
    EXPECT_EQ(controlBackground(h.ui().TextField2), ink::takenBase());
    EXPECT_TRUE(
        h.waitFor([&] { return controlBackground(h.ui().TextField2) == ink::fieldBase(); }));
    EXPECT_TRUE(h.ui().ButtonEffectSave->isEnabled());
}

} // namespace
} // namespace vimbal::test
