// SPDX-License-Identifier: GPL-3.0-or-later
// What the window shows for the tones the instrument holds: the effect rows of each of the
// nine algorithms, the Inst controls for packed and note-form values, and the compressor curve.
// Expected texts come from the parameter tables, written out by hand.

#include "gui_harness.h"

namespace vimbal::test {
namespace {

// Kinds of assertion checkControl can make on one control. Text and Tooltip compare strings,
// Hidden, Shown and Disabled read widget state, and Image, Value and Cell need an ImageView, a
// Stepper or QSlider, or a RadioGroup.
enum class Check { Text, Hidden, Shown, Disabled, Image, Value, Cell, Tooltip };

// One expectation on one named control. The value defaults to empty. Hidden, Shown and Disabled
// ignore it, while for Text or Tooltip an empty value means the control must show no text at all.
struct Expect {
    const char* control;
    Check check;
    const char* value = "";
};

// One parameterised case: a stored tone is patched at the listed positions, shown, and then every
// expectation is checked. The name becomes the test-name suffix through the instantiation lambdas.
struct ToneCase {
    const char* name;
    int algo;                                // 0 for an Inst tone
    std::vector<std::pair<int, int>> values; // position, raw value put into the tone
    std::vector<Expect> expects;
};

// Looks up the control by object name and applies the one check the entry names. A name that
// h.find does not return ends the call with no assertion recorded. Widget-specific checks (Image,
// Value, Cell) add an explicit failure when the control has another type, so a wrong widget type
// never passes silently.
void checkControl(GuiHarness& h, const Expect& e) {
    SCOPED_TRACE(e.control);
    QWidget* w = h.find(e.control);
    if (!w)
        return;
    // Converted once for every check kind. Value and Cell parse it with toInt, so "-120" compares
    // as -120 and "1" as 1.
    const QString want = QString::fromUtf8(e.value);
    switch (e.check) {
    case Check::Text:
        EXPECT_EQ(h.text(e.control), want);
        break;
    case Check::Hidden:
        EXPECT_TRUE(w->isHidden());
        break;
    case Check::Shown:
        EXPECT_FALSE(w->isHidden());
        break;
    case Check::Disabled:
        EXPECT_FALSE(w->isEnabled());
        break;
    case Check::Image:
        if (auto* v = qobject_cast<ImageView*>(w))
            EXPECT_EQ(v->imageName(), want);
        else
            ADD_FAILURE() << "not an image view";
        break;
    case Check::Value:
        // A Stepper is tried before a QSlider, so both stepper values and pan sliders can be
        // checked with the same kind.
        if (auto* s = qobject_cast<Stepper*>(w))
            EXPECT_EQ(s->value(), want.toInt());
        else if (auto* sl = qobject_cast<QSlider*>(w))
            EXPECT_EQ(sl->value(), want.toInt());
        else
            ADD_FAILURE() << "no value";
        break;
    case Check::Cell:
        if (auto* r = qobject_cast<RadioGroup*>(w))
            EXPECT_EQ(r->selectedCell(), want.toInt());
        else
            ADD_FAILURE() << "not a radio group";
        break;
    case Check::Tooltip:
        EXPECT_EQ(w->toolTip(), want);
        break;
    }
}

// Fixture whose tests share one harness and its connection. It is built once before the suite's
// first test and deleted after its last, so cases run one after another against the same window.
class ToneView : public ::testing::TestWithParam<ToneCase> {
  protected:
    static void SetUpTestSuite() {
        harness = new GuiHarness();
        harness->start();
        ASSERT_TRUE(harness->connect());
    }
    static void TearDownTestSuite() {
        delete harness;
        harness = nullptr;
    }
    // Static so that SetUpTestSuite and each test body reach the same harness. It is null outside
    // the suite.
    static GuiHarness* harness;
};
GuiHarness* ToneView::harness = nullptr;

TEST_P(ToneView, ShowsEveryRowAsTheTablesSay) {
    GuiHarness& h = *harness;
    const ToneCase& c = GetParam();
    // Algo 0 means the Inst processor with its first stored tone. Any other algo picks the effect
    // processor and the stored effect tone for that algorithm number.
    const int dsp = c.algo == 0 ? InstProcessor : EffectProcessor;
    ProjectToneData tone =
        c.algo == 0 ? h.sim.storedTone(InstProcessor, 0) : h.storedEffectTone(c.algo);
    // Checked before the patch loop, so an unloaded tone gives a plain assertion failure instead
    // of an exception from at().
    ASSERT_FALSE(tone.pVal.empty());
    // Raw values are narrowed to int16, which is the range the tone stores. Negative values such
    // as -(2 * 256 + 120) = -632 keep their sign.
    for (auto [pos, value] : c.values)
        tone.pVal.at(pos) = static_cast<std::int16_t>(value);
    h.showTone(dsp, tone);
    // Confirms the session now holds exactly the patched values before any control is inspected. A
    // later mismatch then lies in how the view renders them, not in how the tone was loaded.
    ASSERT_EQ(
        (dsp == 0 ? h.vc->session().currentToneData().instToneData : h.vc->session().currentToneData().effectToneData).pVal,
        tone.pVal);
    // Entries run in listed order. One control may appear several times, for example once for its
    // text and once for its tooltip or visibility.
    for (const Expect& e : c.expects)
        checkControl(h, e);
}

using C = Check;

// One case per effect algorithm, 1 through 9. Each names the rows the patched values should
// change, and also rows that must stay hidden or disabled for that algorithm. As one traced
// example, in Reverb a raw 25 at position 0 shows "2.5" with the unit "sec".
INSTANTIATE_TEST_SUITE_P(
    Algorithms, ToneView,
    ::testing::Values(ToneCase{"Reverb",
                               1,
                               {{0, 25}},
                               {{"Label0", C::Text, "Time"},
                                {"TextField0", C::Text, "2.5"},
                                {"UnitLabel0", C::Text, "sec"},
                                {"UnitLabel0", C::Shown},
                                {"TextField0", C::Tooltip, "0.1 <-> 100.0 sec"},
                                {"Label0", C::Tooltip, "Reverb Time"},
                                {"TextField15", C::Hidden},
                                {"Label16", C::Text, "FxMtrx"},
                                {"Label17", C::Text, "AmbienceType"},
                                {"Label18", C::Text, "Ambience Lev"},
                                {"ComboBox17", C::Disabled},
                                {"TextField18", C::Text, ""},
                                {"TextField18", C::Disabled},
                                {"ComboBox0", C::Hidden}}},
                      ToneCase{"Delay",
                               2,
                               {{0, 2}, {1, -(2 * 256 + 120)}, {2, 5000}},
                               {{"ComboBox0", C::Text, "Panning LR"},
                                {"TxtDlyTime1", C::Text, "Time L"},
                                {"TextField1", C::Text, "120"},
                                {"TextField1", C::Tooltip, "60 <-> 240"},
                                {"UnitLabel1", C::Text, "/"},
                                {"TextFieldNote1", C::Text, "  8"},
                                {"TextFieldNote1", C::Shown},
                                {"StepperEffect1", C::Value, "-120"},
                                {"MatrixDlyTime1", C::Cell, "1"},
                                {"TxtDlyTime2", C::Text, "Time R"},
                                {"TextField2", C::Text, "500.0"},
                                {"UnitLabel2", C::Text, "ms"},
                                {"TextFieldNote2", C::Hidden},
                                {"MatrixDlyTime2", C::Cell, "0"},
                                {"Label17", C::Text, "AmbienceType"},
                                {"TxtDlyTime3", C::Hidden}}},
                      ToneCase{"Chorus",
                               3,
                               {{0, 3}, {4, 120}},
                               {{"ComboBox0", C::Text, "3PH XMIX"},
                                {"TextField4", C::Text, "120"},
                                {"UnitLabel4", C::Text, "Hz"},
                                {"Label8", C::Text, "Chorus Sw"},
                                {"TextField9", C::Hidden},
                                {"TxtDlyTime1", C::Hidden}}},
                      ToneCase{"Flanger",
                               4,
                               {{3, 25}, {6, 2}},
                               {{"Label3", C::Text, "  RESO"},
                                {"TextField3", C::Text, "+25"},
                                {"ComboBox6", C::Text, "MANU++"},
                                {"Label10", C::Text, "Flnager Sw"},
                                {"UnitLabel3", C::Hidden}}},
                      ToneCase{"Phaser",
                               5,
                               {{3, -7}, {6, 12}},
                               {{"Label6", C::Text, " STAGE"},
                                {"TextField6", C::Text, "12"},
                                {"TextField3", C::Text, "-7"},
                                {"Label10", C::Tooltip, "Pressure Release TIme"}}},
                      ToneCase{"Wah",
                               6,
                               {{0, 4}, {4, 25}},
                               {{"ComboBox0", C::Text, "PEAKING"},
                                {"TextField4", C::Text, "2.5"},
                                {"Label5", C::Text, "PressSw"},
                                {"TextField10", C::Hidden}}},
                      ToneCase{"MultiTapDelay",
                               7,
                               {{0, 1234}, {10, 5000}, {11, 99}, {21, 70}},
                               {{"Label0", C::Text, "Tap No."},
                                {"ComboBox0", C::Text, "1"},
                                {"ComboBox0", C::Shown},
                                {"TextField1", C::Text, "123.4"},
                                {"TextField2", C::Text, "500.0"},
                                {"TextField3", C::Text, "99"},
                                {"TextField4", C::Text, "R06"},
                                {"TxtDlyTime1", C::Text, "Time"},
                                {"TxtDlyTime2", C::Text, "Time FB"}}},
                      ToneCase{"SpaceR",
                               8,
                               {{0, -5}, {4, 3000}},
                               {{"TextField0", C::Text, "-30"},
                                {"UnitLabel0", C::Text, "deg"},
                                {"TextField4", C::Text, "300.0"},
                                {"TxtDlyTime1", C::Text, "DlyTime"},
                                {"MatrixDlyTime1", C::Cell, "0"},
                                {"ComboBox17", C::Text, ""},
                                {"ComboBox17", C::Disabled}}},
                      ToneCase{"SpaceZ",
                               9,
                               {{2, -(5 * 256 + 100)}, {3, 1000}, {4, 0}},
                               {{"TxtDlyTime1", C::Text, "DTime L"},
                                {"TextField2", C::Text, "100"},
                                {"TextFieldNote2", C::Text, " T4"},
                                {"MatrixDlyTime1", C::Cell, "1"},
                                {"TxtDlyTime2", C::Text, "DTime R"},
                                {"TextField3", C::Text, "100.0"},
                                {"TxtDlyTime3", C::Text, "DTimeFB"},
                                {"TextField4", C::Text, "0.0"},
                                {"TextFieldNote3", C::Hidden},
                                {"TextField18", C::Disabled}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Inst tone cases. The first patches eleven positions at once and checks packed and note-form
// controls together. For example, -6905 at position 3 shows the main tune "+05", the note "A4 "
// and stepper 69 with matrix cell 1. A raw 30 at position 46 shows the main mute as "ON(30)".
INSTANTIATE_TEST_SUITE_P(
    InstTones, ToneView,
    ::testing::Values(ToneCase{"PackedAndNoteForms",
                               0,
                               {{3, -6905},
                                {15, 440},
                                {9, 0x0305},
                                {21, -5},
                                {77, 0},
                                {50, 0x0240},
                                {53, 64},
                                {27, 8},
                                {10, 1},
                                {46, 30},
                                {37, -2}},
                               {{"TextFieldInstMainTune", C::Text, "+05"},
                                {"TextFieldInstMainToneNo", C::Text, "A4 "},
                                {"TextFieldInstMainToneNo", C::Shown},
                                {"StepperInstMainToneNo", C::Value, "69"},
                                {"UnitMainTune", C::Hidden},
                                {"MatrixMainTune", C::Cell, "1"},
                                {"TextFieldInstMainTune", C::Tooltip, "-50 <-> +49"},
                                {"TextFieldInstSubTune", C::Text, "440"},
                                {"UnitSubTune", C::Shown},
                                {"TextFieldInstSubToneNo", C::Hidden},
                                {"MatrixSubTune", C::Cell, "0"},
                                {"TextFieldInstSubTune", C::Tooltip, "16 <-> 12544 Hz"},
                                {"ComboBoxInstMainSC", C::Text, "MScale"},
                                {"ImageViewMainSC", C::Image, "HatenaDwn"},
                                {"StepperMainSCMode", C::Value, "3"},
                                {"ComboBoxInstSubSC", C::Text, "MScale"},
                                {"ImageViewSubSC", C::Image, "PDwn"},
                                {"StepperSubSCMode", C::Value, "1"},
                                {"ImageViewXtraSC", C::Hidden},
                                {"StepperXtraSCMode", C::Hidden},
                                {"MainPanNow", C::Text, "C00"},
                                {"ImageViewMainPan", C::Image, "PlusL"},
                                {"SliderMainPan", C::Value, "64"},
                                {"DryCPanNow", C::Text, "C00"},
                                {"TextFieldInstXtraHold", C::Text, ""},
                                {"TextFieldInstXtraHold", C::Disabled},
                                {"TextFieldInstXtraFltQ", C::Text, ""},
                                {"StepperXtraFltQ", C::Disabled},
                                {"TextFieldInstMainMute", C::Text, "ON(30)"},
                                {"ButtonXtraD", C::Shown},
                                {"ButtonXtraJx", C::Hidden}}},
                      ToneCase{"XtraJxType",
                               0,
                               {{27, 12}, {37, 3}, {30, 150}},
                               {{"ComboBoxInstXtraType", C::Text, "Jx RxR"},
                                {"ButtonXtraJx", C::Shown},
                                {"ButtonXtraD", C::Hidden},
                                {"TextFieldInstXtraHold", C::Text, "150"}}},
                      ToneCase{"XtraNoPitch",
                               0,
                               {{27, 0}, {28, 1000}, {29, 350}},
                               {{"TextFieldInstXtraTune", C::Text, ""},
                                {"TextFieldInstXtraTune", C::Disabled},
                                {"ComboBoxInstXtraSC", C::Disabled},
                                {"MatrixXtraTune", C::Disabled},
                                {"TextFieldInstXtraDcay", C::Text, "350"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses its own harness, so colours left by the shared ToneView harness cannot leak in. Main Decay
// starts in the normal value colour before anything is sent.
TEST(ToneViewMarks, ChangedValuesAndPanValuesShowTheChangedColour) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    EXPECT_EQ(controlTextColour(h.ui().TextFieldInstMainDecay), ink::value());
    // The instrument takes the values it holds again: they count as changed.
    for (int p : {4, 50}) // Main Decay, Main Pan
        ASSERT_EQ(h.vc->session().changeValue(InstProcessor, p,
                                              h.vc->session().shownTone(InstProcessor).pVal[p]),
                  StatusOK);
    // The colours are read only after an explicit refresh of the Inst view, which follows the two
    // accepted changes.
    h.vc->refreshInstView();
    EXPECT_EQ(controlTextColour(h.ui().TextFieldInstMainDecay), ink::changed());
    EXPECT_EQ(controlTextColour(h.ui().MainPanNow), ink::changed());
    // Only Main Pan, position 50, was changed. The sub pan readout must keep the normal colour,
    // which shows that marking is per position and not per kind of control.
    EXPECT_EQ(controlTextColour(h.ui().SubPanNow), ink::value());
}

// One knee setting, the vertex count it should give, and sample vertices to check by index.
// Unlisted vertices are not checked.
struct CurveCase {
    const char* name;
    int knee;
    int count;
    std::vector<std::pair<int, CurvePoint>> vertices; // index, vertex
};

class CompressorCurveUpdate : public ::testing::TestWithParam<CurveCase> {};

// Each case builds a fresh harness. It turns the compressor on in a Delay effect tone with
// threshold -200, ratio 12 and gain 0, and varies only the knee.
TEST_P(CompressorCurveUpdate, ShownEffectToneDrawsItsCurve) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    // Delay: compressor switch at 19, threshold 20, ratio 21, knee 22, gain 25.
    ProjectToneData tone = h.storedEffectTone(2);
    for (auto [pos, v] : std::vector<std::pair<int, int>>{
             {19, 1}, {20, -200}, {21, 12}, {22, GetParam().knee}, {25, 0}})
        tone.pVal.at(pos) = static_cast<std::int16_t>(v);
    h.showTone(EffectProcessor, tone);
    const TestView* view = h.ui().CompGraphView;
    // The count is checked first, so the indexed lookups below fail through at() only after a
    // count mismatch has already been reported.
    ASSERT_EQ(view->nPoint(), GetParam().count);
    for (const auto& [index, vertex] : GetParam().vertices)
        EXPECT_EQ(view->graphPoint().at(index), vertex) << "vertex " << index;

    // Switched off: the empty curve of 192 vertices at the origin.
    tone.pVal.at(19) = 0;
    h.showTone(EffectProcessor, tone);
    // Turning the switch off changes the shape completely, so the count itself, and not just the
    // points, must follow the tone. Vertex 1 is checked because vertex 0 sits at the origin in
    // both curves.
    EXPECT_EQ(view->nPoint(), 192);
    EXPECT_EQ(view->graphPoint().at(1), (CurvePoint{0, 0}));
}

// A hard knee, 0, gives three vertices: the origin, the bend at (112, 112) and the end at (192,
// 132). A knee of 1 gives 51 vertices that start bending earlier, at (88, 88). Neighbouring
// vertices 48 and 49 differ only in x, and the curve ends at the same (192, 132).
INSTANTIATE_TEST_SUITE_P(
    Knees, CompressorCurveUpdate,
    ::testing::Values(
        CurveCase{"Hard", 0, 3, {{0, {0, 0}}, {1, {112, 112}}, {2, {192, 132}}}},
        CurveCase{
            "Soft1",
            1,
            51,
            {{0, {0, 0}}, {1, {88, 88}}, {48, {135, 118}}, {49, {136, 118}}, {50, {192, 132}}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vimbal::test
