// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and Redo of the shown tone pair against the simulated instrument: each kind of change
// as one step, what clears the history, what the instrument refuses, and the Changes view.
// Expected texts are written by hand.

#include "edit_test_support.h"
#include "mainwindow/edit_history.h"
#include "windows/changes_view.h"
#include "windows/effect_randomizer.h"
#include "windows/history_view.h"
#include "windows/inst_randomizer.h"
#include "catalogue/inst_randomizer_draws.h"
#include "windows/xtra_jx_editor.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QUndoStack>
#include <QUndoView>

namespace vimbal::test {
namespace {

// The separator between the earlier and later value in a step's name, built from UTF-8 so that the
// expected error texts below match the arrow the window writes into step names.
const QString Arrow = QString::fromUtf8(" \u2192 ");

// The window's undo stack. count() is the number of recorded steps; index() is how many of them
// are in effect, so an index below the count means some steps are undone.
QUndoStack& steps(GuiHarness& h) {
    return h.vc->editHistory().stack();
}

// Looks the action up by object name among the window's children. When it is absent, the current
// test gets a failure that names the entry, and the null pointer is still returned.
QAction* menuEntry(GuiHarness& h, const char* name) {
    auto* action = h.vc->findChild<QAction*>(name);
    EXPECT_NE(action, nullptr) << name;
    return action;
}

// Every draw is 0: each value drawn goes to the bottom of its range.
class ZeroRandom : public RandomSource {
  public:
    // Each call gives the same draw. An Exec therefore depends only on its target and ranges, so
    // the tests see the same randomized tone on every run.
    std::uint64_t next64() override { return 0; }
};

// One line per row, the cells joined by " | ".
std::string lines(const QList<QStringList>& rows) {
    // An empty row list gives an empty string. The tests compare against "" to mean that the
    // Changes view lists nothing.
    std::string text;
    for (const QStringList& row : rows)
        text += row.join(" | ").toStdString() + "\n";
    return text;
}

// Runs the event loop once, so that a step waiting for its handler to finish is recorded.
void settle() {
    // A one-millisecond wait still processes pending events, including queued calls, so a step is
    // on the stack before count() or index() is read.
    QTest::qWait(1);
}

// Reads the simulator's edit buffer, which is what the instrument plays. InstProcessor picks the
// Inst buffer; any other dsp picks the Effect buffer. at() throws on a position past the tone's
// values.
int instrumentValue(GuiHarness& h, int dsp, int position) {
    const CurrentToneData buffers = h.sim.editBuffers();
    const ProjectToneData& tone =
        dsp == InstProcessor ? buffers.instToneData : buffers.effectToneData;
    return tone.pVal.at(static_cast<std::size_t>(position));
}

// Reads the window's own record of the shown tone, where instrumentValue reads the simulator. The
// two differ while a category is muted: Main Level can be 80 here and 0 in the instrument.
int recordValue(GuiHarness& h, int dsp, int position) {
    const ProjectToneData& tone = dsp == InstProcessor ? h.vc->session().currentToneData().instToneData
                                                       : h.vc->session().currentToneData().effectToneData;
    return tone.pVal.at(static_cast<std::size_t>(position));
}

// A tone as loaded from the instrument: nothing edited, no step to undo.
void loadFresh(GuiHarness& h, int dsp, const ProjectToneData& tone,
               const std::vector<std::pair<int, int>>& values) {
    // Loads the tone with each (position, value) pair laid over it, so a case's before value is
    // exactly what the pair sets.
    loadRowTone(h, dsp, tone, values);
    // Both processors are marked unedited whichever dsp was loaded, so neither side starts as an
    // edit that Undo could reach.
    h.vc->markToneUnedited(InstProcessor);
    h.vc->markToneUnedited(EffectProcessor);
    // Clearing comes last, so any step the load recorded is dropped. Undo starts disabled, and
    // index() then counts only the test's own edits.
    h.vc->editHistory().clear();
}

// "%I" ("%E") in a wire text stands for the shown Inst (Effect) tone number.
std::string expand(std::string wire, GuiHarness& h) {
    // Each mark is replaced until none is left, searching from the start each time. For example,
    // "vME5:0,%I,1" with Inst tone 7 becomes "vME5:0,7,1". The numbers put in hold no '%', so the
    // loop ends.
    for (auto [mark, number] : {std::pair{"%I", h.vc->session().currentToneInfo().instNum},
                                std::pair{"%E", h.vc->session().currentToneInfo().effectNum}})
        for (auto at = wire.find(mark); at != std::string::npos; at = wire.find(mark))
            wire.replace(at, 2, std::to_string(number));
    return wire;
}

// Opens the Jx editor from its button (the shown Inst tone has a Jx Xtra voice).
void openJx(GuiHarness& h) {
    h.ui().ButtonXtraJx->click();
    // An ASSERT in a helper returns only from the helper; the calling test goes on after a failure
    // here.
    ASSERT_NE(h.vc->findChild<XtraJxController*>(), nullptr);
}

// One row of the UndoEach table. Each row is a control kind with its edit, the value at one
// position before and after it, and the texts the simulator must record.
struct UndoCase {
    // Also used as the test's name, so each row needs a distinct name made of letters and digits
    // only.
    const char* name;
    int dsp;
    int algo; // the Effect tone's algorithm; 0 for Inst rows
    // Position and value pairs laid over the stored tone before the edit, which fixes the value
    // the edit starts from.
    std::vector<std::pair<int, int>> tone;
    // The edit, run once on the harness. Redo must send the same wire text the edit sent.
    Act act;
    int position;
    // Raw values as sent on the wire. For example, Main Decay shown as 5.0 is held as 50.
    int before;
    int after;
    const char* editWire; // the edit, and Redo
    const char* undoWire;
    const char* step; // what Undo names
};
// gtest prints a parameter through PrintTo in failure messages; only the row's name is printed
// here.
void PrintTo(const UndoCase& c, std::ostream* os) {
    *os << c.name;
}

// Each test gets its connected harness from EditSuite as harness.
class UndoEach : public EditSuite<UndoCase> {};

TEST_P(UndoEach, UndoSendsTheEarlierValueAndRedoTheLater) {
    GuiHarness& h = *harness;
    const UndoCase& c = GetParam();
    // Inst rows start from stored Inst tone 0, and Effect rows from the stored Effect tone of the
    // row's algorithm.
    const ProjectToneData base =
        c.dsp == InstProcessor ? h.sim.storedTone(InstProcessor, 0) : h.storedEffectTone(c.algo);
    loadFresh(h, c.dsp, base, c.tone);
    QAction* undo = menuEntry(h, "MenuUndo");
    QAction* redo = menuEntry(h, "MenuRedo");
    // The fresh load left no step, so Undo must start disabled; otherwise every count below would
    // be off by one.
    ASSERT_FALSE(undo->isEnabled());

    c.act(h);
    settle();
    // The transcript must hold exactly the edit's command, so anything else the act sends fails
    // here.
    ASSERT_EQ(h.sim.transcriptText(), expand(c.editWire, h));
    // Each control kind must record one step for one edit, however many signals the control emits.
    ASSERT_EQ(steps(h).count(), 1);
    // The menu entry names the step after "&Undo", where & marks the keyboard mnemonic.
    EXPECT_EQ(undo->text().toStdString(), std::string("&Undo ") + c.step);
    EXPECT_EQ(recordValue(h, c.dsp, c.position), c.after);

    // Cleared so that only what Undo sends is compared.
    h.sim.clearTranscript();
    undo->trigger();
    EXPECT_EQ(h.sim.transcriptText(), expand(c.undoWire, h));
    EXPECT_EQ(recordValue(h, c.dsp, c.position), c.before);
    // Undo must change both the window's record and the instrument's edit buffer, not just one of
    // them.
    EXPECT_EQ(instrumentValue(h, c.dsp, c.position), c.before);
    // With the only step undone, there is nothing left to undo.
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(redo->text().toStdString(), std::string("&Redo ") + c.step);

    h.sim.clearTranscript();
    redo->trigger();
    EXPECT_EQ(h.sim.transcriptText(), expand(c.editWire, h));
    EXPECT_EQ(recordValue(h, c.dsp, c.position), c.after);
    EXPECT_EQ(instrumentValue(h, c.dsp, c.position), c.after);
    // After Redo the stack stands past its single step again.
    EXPECT_EQ(steps(h).index(), 1);
    // An empty info line means neither Undo nor Redo reported an error.
    EXPECT_EQ(h.text("TextFieldInfo"), "");
}

// Effect algorithm numbers, passed to storedEffectTone to pick the stored Effect tone an Effect
// row starts from.
constexpr int Reverb = 1, Delay = 2;
// A note value is held negative as -(note × 256 + tempo). Here that is note 2 at 120 bpm, -632,
// shown as "8 120 bpm". The T4 row uses note 5: -(5 × 256 + 120) = -1400.
constexpr int EighthAt120 = -(2 * 256 + 120);

// Edit commands read "vME3:<dsp>, <position>,<value>,1", with dsp 0 for Inst and 1 for Effect. A
// change of form also sends "vME5:<dsp>,<tone number>,1", on Undo as well as on the edit. In
// ScaleMode, 517 is 2 × 256 + 5. The last argument makes each row's name its test name.
INSTANTIATE_TEST_SUITE_P(
    Controls, UndoEach,
    ::testing::Values(UndoCase{"TypedValue",
                               InstProcessor,
                               0,
                               {{4, 50}},
                               typeInto("TextFieldInstMainDecay", "2.5"),
                               4,
                               50,
                               25,
                               "vME3:0, 4,25,1\r\n",
                               "vME3:0, 4,50,1\r\n",
                               "Main Decay 5.0 → 2.5"},
                      UndoCase{"StepperStep",
                               InstProcessor,
                               0,
                               {{16, 22}},
                               clickUp("StepperSubDecay"),
                               16,
                               22,
                               24,
                               "vME3:0, 16,24,1\r\n",
                               "vME3:0, 16,22,1\r\n",
                               "Sub Decay 22 → 24"},
                      UndoCase{"ComboChoice",
                               InstProcessor,
                               0,
                               {{1, 0}},
                               pick("ComboBoxInstMainOvt", 3),
                               1,
                               0,
                               3,
                               "vME3:0, 1,3,1\r\n",
                               "vME3:0, 1,0,1\r\n",
                               "Main Overtone Natural → BesselM0"},
                      UndoCase{"SliderClick",
                               InstProcessor,
                               0,
                               {{55, 80}},
                               slide("SliderMainLevel", 60),
                               55,
                               80,
                               60,
                               "vME3:0, 55,60,1\r\n",
                               "vME3:0, 55,80,1\r\n",
                               "Main Level 80 → 60"},
                      UndoCase{"PanTyped",
                               InstProcessor,
                               0,
                               {{53, 64}},
                               typeInto("DryCPanNow", "L10"),
                               53,
                               64,
                               54,
                               "vME3:0, 53,54,1\r\n",
                               "vME3:0, 53,64,1\r\n",
                               "Dry C Pan C00 → L10"},
                      UndoCase{"ScaleMode",
                               InstProcessor,
                               0,
                               {{9, 5}},
                               stepTo("StepperMainSCMode", 2),
                               9,
                               5,
                               517,
                               "vME3:0, 9,517,1\r\n",
                               "vME3:0, 9,5,1\r\n",
                               "Main Scale MScale → MScale mode 2"},
                      // A change of form alone keeps the unedited tone stored, both ways.
                      UndoCase{"TuneForm",
                               InstProcessor,
                               0,
                               {{3, 440}},
                               chooseCell("MatrixMainTune", 1),
                               3,
                               440,
                               -6900,
                               "vME3:0, 3,-6900,1\r\nvME5:0,%I,1\r\n",
                               "vME3:0, 3,440,1\r\nvME5:0,%I,1\r\n",
                               "Main Tune: Hz → cent"},
                      UndoCase{"JxForm",
                               InstProcessor,
                               0,
                               {{27, 11}, {28, 200}, {71, -150}},
                               [](GuiHarness& h) {
                                   // The FR matrix lives in the Jx editor, so the editor must be
                                   // open before a cell can be chosen.
                                   openJx(h);
                                   chooseCell("MatrixXtraJxFR", 0)(h);
                                   // The editor is deleted before the checks run, so the recorded
                                   // step must undo and redo with the editor gone.
                                   delete h.vc->findChild<XtraJxController*>();
                               },
                               71,
                               -150,
                               300,
                               "vME3:0, 71,300,1\r\nvME5:0,%I,1\r\n",
                               "vME3:0, 71,-150,1\r\nvME5:0,%I,1\r\n",
                               "Xtra Jx FR: ratio → Hz"},
                      UndoCase{"EffectTimeForm",
                               EffectProcessor,
                               Delay,
                               {{2, 5000}},
                               chooseCell("MatrixDlyTime2", 1),
                               2,
                               5000,
                               -120,
                               "vME3:1, 2,-120,1\r\nvME5:1,%E,1\r\n",
                               "vME3:1, 2,5000,1\r\nvME5:1,%E,1\r\n",
                               "Delay Time R: ms → bpm"},
                      UndoCase{"EffectTyped",
                               EffectProcessor,
                               Reverb,
                               {{0, 25}},
                               typeInto("TextField0", "3.2"),
                               0,
                               25,
                               32,
                               "vME3:1, 0,32,1\r\n",
                               "vME3:1, 0,25,1\r\n",
                               "Reverb Time 2.5 → 3.2"},
                      UndoCase{"EffectCombo",
                               EffectProcessor,
                               Delay,
                               {{0, 0}},
                               pick("ComboBox0", 2),
                               0,
                               0,
                               2,
                               "vME3:1, 0,2,1\r\n",
                               "vME3:1, 0,0,1\r\n",
                               "Delay Type Stereo In → Panning LR"},
                      UndoCase{"EffectNoteValue",
                               EffectProcessor,
                               Delay,
                               {{1, EighthAt120}},
                               typeInto("TextFieldNote1", "T4"),
                               1,
                               EighthAt120,
                               -(5 * 256 + 120),
                               "vME3:1, 1,-1400,1\r\n",
                               "vME3:1, 1,-632,1\r\n",
                               "Delay Time L 8 120 bpm → T4 120 bpm"}),
    [](const auto& info) { return std::string(info.param.name); });

// A fresh connected window per test.
class History : public ::testing::Test {
  protected:
    // Each test starts connected, with Main Overtone 0 (Natural), Main Decay 50 (shown as 5.0),
    // Main Level 80 and an empty history.
    void SetUp() override {
        h.start();
        ASSERT_TRUE(h.connect());
        loadFresh(h, InstProcessor, h.sim.storedTone(InstProcessor, 0),
                  {{1, 0}, {4, 50}, {55, 80}});
    }
    // Settles after typing so the step is on the stack before the test reads it.
    void typeDecay(const char* text) {
        typeInto("TextFieldInstMainDecay", text)(h);
        settle();
    }
    // A member rather than a shared harness, so each test gets a fresh window and simulator.
    GuiHarness h;
};

TEST_F(History, ADragIsOneStep) {
    QSlider* slider = h.find<QSlider>("SliderMainLevel");
    // While the slider is held down, the intermediate values are neither sent nor recorded. On
    // release, only the last value, 55, goes out, as one step from 80.
    slider->setSliderDown(true);
    for (int v : {75, 68, 61, 55})
        slider->setValue(v);
    slider->setSliderDown(false);
    settle();
    EXPECT_EQ(h.sim.transcriptText(), "vME3:0, 55,55,1\r\n");
    ASSERT_EQ(steps(h).count(), 1);

    h.sim.clearTranscript();
    // Undo goes back to the value from before the drag began, 80, not to an intermediate value
    // such as 61.
    ASSERT_TRUE(h.vc->editHistory().undo());
    EXPECT_EQ(h.sim.transcriptText(), "vME3:0, 55,80,1\r\n");
    EXPECT_EQ(slider->value(), 80);
    EXPECT_EQ(h.text("MainLevNow"), "80");
}

TEST_F(History, CtrlZInAValueFieldTakesBackTypingFirstThenTheStep) {
    // Key clicks and shortcuts reach the field only in an active window, so the test waits until
    // the window is active.
    h.vc->show();
    h.vc->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(h.vc.get()));
    auto* field = h.find<QLineEdit>("TextFieldInstMainDecay");
    field->setFocus();
    // Selecting all lets the typed "2.5" replace "5.0" rather than add to it.
    field->selectAll();
    QTest::keyClicks(field, "2.5");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(recordValue(h, InstProcessor, 4), 25);

    // The typed 9 is not yet entered. The first Ctrl+Z only takes back the field's own typing and
    // leaves the record at 25.
    QTest::keyClicks(field, "9");
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "2.5");
    EXPECT_EQ(recordValue(h, InstProcessor, 4), 25);

    // With no typing left in the field, Ctrl+Z reaches the edit history and undoes the step back
    // to 50.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(recordValue(h, InstProcessor, 4), 50);
    EXPECT_EQ(field->text(), "5.0");
    // Ctrl+Shift+Z redoes the step from the field as well.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(recordValue(h, InstProcessor, 4), 25);
}

TEST_F(History, UndoingEveryStepGivesBackTheUneditedToneAndItsButtons) {
    typeDecay("2.5");
    typeDecay("3.0");
    ASSERT_TRUE(h.vc->session().isToneInstEdited());
    // An edited control is drawn in the changed ink; once every step is undone, it goes back to
    // the value ink.
    EXPECT_EQ(controlTextColour(h.find("TextFieldInstMainDecay")), ink::changed());

    // After one undo the tone still differs from the loaded one (2.5 against 5.0), so it stays
    // edited.
    ASSERT_TRUE(h.vc->editHistory().undo());
    EXPECT_EQ(h.text("TextFieldInstMainDecay"), "2.5");
    EXPECT_TRUE(h.vc->session().isToneInstEdited());
    ASSERT_TRUE(h.vc->editHistory().undo());
    EXPECT_EQ(h.text("TextFieldInstMainDecay"), "5.0");
    EXPECT_EQ(controlTextColour(h.find("TextFieldInstMainDecay")), ink::value());
    EXPECT_FALSE(h.vc->session().isToneInstEdited());
    // Back at the loaded tone, Save and Original are disabled again, while the randomizer stays
    // available.
    EXPECT_FALSE(h.ui().ButtonInstSave->isEnabled());
    EXPECT_FALSE(h.ui().ButtonInstOriginal->isEnabled());
    EXPECT_TRUE(h.ui().ButtonInstRnd->isEnabled());
    EXPECT_FALSE(h.vc->editHistory().undo()); // nothing before the loaded tone

    // Redo makes the tone edited again, with Save enabled.
    ASSERT_TRUE(h.vc->editHistory().redo());
    EXPECT_TRUE(h.vc->session().isToneInstEdited());
    EXPECT_TRUE(h.ui().ButtonInstSave->isEnabled());
    EXPECT_EQ(h.text("TextFieldInstMainDecay"), "2.5");
}

TEST_F(History, ARandomizerExecIsOneStep) {
    const ProjectToneData before = h.vc->session().currentToneData().instToneData;
    InstRndForm* form = openInstRndForm(*h.vc, std::make_unique<ZeroRandom>());
    form->Button_Exec->click();
    settle();
    const ProjectToneData randomized = h.vc->session().currentToneData().instToneData;
    // A draw of 0 at the bottom of each range must change at least one value; otherwise the undo
    // checks below would prove nothing.
    ASSERT_NE(randomized.pVal, before.pVal);
    ASSERT_EQ(steps(h).count(), 1);
    // A whole Exec is named by the randomizer and its target, not by any single value.
    EXPECT_EQ(menuEntry(h, "MenuUndo")->text(), "&Undo Inst Random Main");

    h.sim.clearTranscript();
    ASSERT_TRUE(h.vc->editHistory().undo());
    // One upload of the whole tone, not a command per value.
    EXPECT_EQ(h.sim.transcriptText().find("vME3"), std::string::npos);
    EXPECT_EQ(h.sim.editBuffers().instToneData.pVal, before.pVal);
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal, before.pVal);
    // The snapshot must hold the undone tone too, not the randomized one.
    EXPECT_EQ(h.vc->session().currentToneDataCopyForCancel().instToneData.pVal, before.pVal);
    EXPECT_EQ(h.text("TextFieldInstMainDecay"), "5.0");

    ASSERT_TRUE(h.vc->editHistory().redo());
    EXPECT_EQ(h.sim.editBuffers().instToneData.pVal, randomized.pVal);
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal, randomized.pVal);
    // The randomizer's window is left open through Undo and Redo and closed only at the end.
    form->close();
}

TEST_F(History, TheLevelOfAMutedCategoryStaysSilentWhenUndone) {
    slide("SliderMainLevel", 60)(h);
    settle();
    h.ui().ButtonCategoryMain->click();
    // Clicking the Main category button mutes it: the instrument's Main Level goes to 0 while the
    // record keeps its own value.
    ASSERT_EQ(instrumentValue(h, InstProcessor, 55), 0);

    h.sim.clearTranscript();
    ASSERT_TRUE(h.vc->editHistory().undo());
    // Nothing is sent while Main is muted; the undone level 80 waits in the record.
    EXPECT_EQ(h.sim.transcriptText(), "");
    EXPECT_EQ(instrumentValue(h, InstProcessor, 55), 0);
    EXPECT_EQ(recordValue(h, InstProcessor, 55), 80);
    // A muted category's level slider stays disabled after the undo.
    EXPECT_FALSE(h.find<QSlider>("SliderMainLevel")->isEnabled());

    h.ui().ButtonCategoryMain->click(); // releasing the mute plays the level undone to
    EXPECT_EQ(h.sim.transcriptText(), "vME3:0, 55,80,1\r\n");
}

TEST_F(History, AMutedCategoryStaysSilentThroughARandomizerExecAndItsUndo) {
    h.ui().ButtonCategoryMain->click();
    // The mute is set before the Exec, so the randomized level must not reach the instrument
    // either.
    ASSERT_EQ(instrumentValue(h, InstProcessor, 55), 0);
    InstRndForm* form = openInstRndForm(*h.vc, std::make_unique<ZeroRandom>());
    form->Button_Exec->click();
    settle();
    ASSERT_EQ(steps(h).count(), 1);
    EXPECT_EQ(instrumentValue(h, InstProcessor, 55), 0);
    EXPECT_FALSE(h.find<QSlider>("SliderMainLevel")->isEnabled());
    // Undo and Redo of the Exec both keep the muted level at 0 in the instrument; only the record
    // goes back to 80.
    ASSERT_TRUE(h.vc->editHistory().undo());
    EXPECT_EQ(instrumentValue(h, InstProcessor, 55), 0);
    EXPECT_EQ(recordValue(h, InstProcessor, 55), 80);
    ASSERT_TRUE(h.vc->editHistory().redo());
    EXPECT_EQ(instrumentValue(h, InstProcessor, 55), 0);
    form->close();
}

TEST_F(History, ARefusedUndoStaysAndSaysSo) {
    typeDecay("2.5");
    sim::SimFaults faults;
    // statusOn maps the start of a command to the status the simulator answers it with. Here
    // Undo's command for Decay 50 gets status 5, and the window takes that as a refusal.
    faults.statusOn["vME3:0, 4,50,"] = "5";
    h.sim.setFaults(faults);

    EXPECT_FALSE(h.vc->editHistory().undo());
    EXPECT_EQ(h.text("TextFieldInfo"), "[Error] Undo Main Decay 5.0" + Arrow + "2.5 failed.");
    // The refused step stays in effect, so the record, the instrument, the field and the Undo
    // entry all still show 2.5.
    EXPECT_EQ(steps(h).index(), 1);
    EXPECT_EQ(recordValue(h, InstProcessor, 4), 25);
    EXPECT_EQ(instrumentValue(h, InstProcessor, 4), 25);
    EXPECT_EQ(h.text("TextFieldInstMainDecay"), "2.5");
    EXPECT_TRUE(menuEntry(h, "MenuUndo")->isEnabled());

    // With the faults cleared, the same Undo goes through, so a refusal does not spoil the step.
    h.sim.setFaults({});
    EXPECT_TRUE(h.vc->editHistory().undo());
    EXPECT_EQ(recordValue(h, InstProcessor, 4), 50);
}

HistoryView* openHistory(GuiHarness& h) {
    menuEntry(h, "MenuHistory")->trigger();
    auto* history = h.vc->findChild<HistoryView*>();
    EXPECT_NE(history, nullptr);
    return history;
}

// Choosing a row in the QUndoView moves the stack to that index. Row 0 is the state before any
// step, and row n is the state after n steps.
void jumpTo(HistoryView* history, int row) {
    QUndoView* view = history->view();
    view->setCurrentIndex(view->model()->index(row, 0));
}

TEST_F(History, ARefusedJumpChangesNothingAndSaysSo) {
    typeDecay("2.5");
    typeDecay("3.0");
    typeDecay("3.5");
    sim::SimFaults faults;
    faults.statusOn["vME3:0, 4,50,"] = "5";
    h.sim.setFaults(faults);
    HistoryView* history = openHistory(h);
    ASSERT_EQ(history->view()->model()->rowCount(), 4); // the start and three steps

    h.sim.clearTranscript();
    jumpTo(history, 0);
    // A jump over three steps sends only the difference, one command back to 50, and that single
    // command is the one refused.
    EXPECT_EQ(h.sim.transcriptText(), "vME3:0, 4,50,1\r\n");
    // The refused jump leaves the stack at its last step, with every value at 35 (3.5).
    EXPECT_EQ(steps(h).index(), 3);
    EXPECT_EQ(recordValue(h, InstProcessor, 4), 35);
    EXPECT_EQ(instrumentValue(h, InstProcessor, 4), 35);
    EXPECT_EQ(h.text("TextFieldInstMainDecay"), "3.5");
    EXPECT_EQ(h.text("TextFieldInfo"), "[Error] Undo of 3 steps failed.");
    // The view's selection goes back to the row the stack really stands at.
    EXPECT_EQ(history->view()->currentIndex().row(), 3);

    h.sim.setFaults({});
    jumpTo(history, 0);
    EXPECT_EQ(steps(h).index(), 0);
    EXPECT_EQ(recordValue(h, InstProcessor, 4), 50);
}

// A jump sends what differs between the shown tone and the one jumped to, however many steps
// lie between: one value as one edit command, several as one upload (after which a muted
// category is muted again), nothing when they agree.
struct JumpCase {
    // Also the test's name.
    const char* name;
    // When set, Main is muted before any edit, so the instrument must keep 0 at position 55
    // throughout.
    bool muteMain;
    // Applied in order with a settle after each one, so each records its own step.
    std::vector<Act> edits;
    int row; // jumped to, from the last row
    // The expected transcript. For an upload, it is the upload command followed by any edit
    // commands sent after it.
    const char* wire;
    // Pairs of position and value. The instrument must hold the same value, except Main Level
    // while muted.
    std::vector<std::pair<int, int>> values; // in the record and the instrument afterwards
};
void PrintTo(const JumpCase& c, std::ostream* os) {
    *os << c.name;
}

class Jump : public ::testing::TestWithParam<JumpCase> {};

// The command that starts a tone upload. Binary data follows it in the transcript, so the tests
// compare only the command itself.
constexpr const char* Upload = "vME7:0,0,1\r\n";

TEST_P(Jump, SendsTheDifference) {
    const JumpCase& c = GetParam();
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    loadFresh(h, InstProcessor, h.sim.storedTone(InstProcessor, 0), {{1, 0}, {4, 50}, {55, 80}});
    // Muting before the edits means the edits and the jump all run with Main silent.
    if (c.muteMain)
        h.ui().ButtonCategoryMain->click();
    for (const Act& edit : c.edits) {
        edit(h);
        settle();
    }
    // Each edit must record one step, so the last row equals the number of edits.
    ASSERT_EQ(steps(h).index(), static_cast<int>(c.edits.size()));
    HistoryView* history = openHistory(h);
    // Each time the Inst tone is shown anew during the jump, the override cursor's shape is
    // recorded. With no override cursor, the shape is noted as an arrow, which then fails the
    // check below.
    std::vector<Qt::CursorShape> cursors; // while the tone is shown anew
    QObject::connect(h.vc.get(), &ViewController::shownInstToneChanged, history, [&] {
        const QCursor* cursor = QApplication::overrideCursor();
        cursors.push_back(cursor ? cursor->shape() : Qt::ArrowCursor);
    });
    h.sim.clearTranscript();

    jumpTo(history, c.row);
    std::string wire = h.sim.transcriptText();
    // rfind at 0 tests for a prefix. Everything up to the next "vME3" is dropped, so
    // "vME7:0,0,1\r\n<binary>vME3:0, 55,0,1\r\n" becomes "vME7:0,0,1\r\nvME3:0, 55,0,1\r\n".
    if (wire.rfind(Upload, 0) == 0) { // the packet is binary: keep the command and what follows
        const auto end = wire.find("vME3", 1);
        wire = std::string(Upload) + (end == std::string::npos ? "" : wire.substr(end));
    }
    EXPECT_EQ(wire, c.wire);
    EXPECT_EQ(steps(h).index(), c.row);
    EXPECT_EQ(h.text("TextFieldInfo"), "");
    for (auto [position, value] : c.values) {
        SCOPED_TRACE(position);
        EXPECT_EQ(recordValue(h, InstProcessor, position), value);
        // Main Level, position 55, must stay 0 in the instrument while muted, even though the
        // record holds 80.
        EXPECT_EQ(instrumentValue(h, InstProcessor, position),
                  c.muteMain && position == 55 ? 0 : value);
    }
    // The tone must be shown anew at least once, always under the wait cursor, and the override
    // cursor must be gone once the jump is over.
    EXPECT_FALSE(cursors.empty());
    for (Qt::CursorShape shape : cursors)
        EXPECT_EQ(shape, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Shared edits for the jump cases. Decay 2.5, 3.0, 3.5 and 5.0 are raw 25, 30, 35 and 50, and
// Bessel picks overtone 3.
const Act Decay25 = typeInto("TextFieldInstMainDecay", "2.5");
const Act Decay30 = typeInto("TextFieldInstMainDecay", "3.0");
const Act Decay35 = typeInto("TextFieldInstMainDecay", "3.5");
const Act Decay50 = typeInto("TextFieldInstMainDecay", "5.0");
const Act Bessel = pick("ComboBoxInstMainOvt", 3);

// In the second row, the overtone goes to 3 and back to 0, so from row 4 to row 1 only decay
// differs (30 to 25). In NothingDiffers, 5.0 equals the loaded decay, so nothing is sent. In the
// last row, the upload is followed by Main Level sent as 0 again.
INSTANTIATE_TEST_SUITE_P(
    Jumps, Jump,
    ::testing::Values(JumpCase{"OneValueBackOverThreeSteps",
                               false,
                               {Decay25, Decay30, Decay35},
                               0,
                               "vME3:0, 4,50,1\r\n",
                               {{4, 50}}},
                      JumpCase{"OneValueOverOtherValuesThatComeBack",
                               false,
                               {Decay25, Bessel, pick("ComboBoxInstMainOvt", 0), Decay30},
                               1,
                               "vME3:0, 4,25,1\r\n",
                               {{4, 25}, {1, 0}}},
                      JumpCase{"NothingDiffers", false, {Decay25, Decay50}, 0, "", {{4, 50}}},
                      JumpCase{"SeveralValuesAsOneUpload",
                               false,
                               {Decay25, Bessel, Decay30},
                               0,
                               Upload,
                               {{4, 50}, {1, 0}}},
                      JumpCase{"AnUploadMutesAgain",
                               true,
                               {Decay25, Bessel},
                               0,
                               "vME7:0,0,1\r\nvME3:0, 55,0,1\r\n",
                               {{4, 50}, {1, 0}, {55, 80}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(History, AJumpForwardSendsTheDifferenceToo) {
    typeDecay("2.5");
    typeDecay("3.0");
    typeDecay("3.5");
    HistoryView* history = openHistory(h);
    jumpTo(history, 0);
    h.sim.clearTranscript();
    // Jumping forward from row 0 to row 3 also sends only the difference, the last decay 35.
    jumpTo(history, 3);
    EXPECT_EQ(h.sim.transcriptText(), "vME3:0, 4,35,1\r\n");
    EXPECT_EQ(recordValue(h, InstProcessor, 4), 35);
    // A forward jump away from the loaded tone makes it edited again, with the changed ink.
    EXPECT_TRUE(h.vc->session().isToneInstEdited());
    EXPECT_EQ(controlTextColour(h.find("TextFieldInstMainDecay")), ink::changed());
}

// Original and Edited only compare: the edits come back with their history.
TEST_F(History, OriginalAndEditedKeepTheHistory) {
    typeDecay("2.5");
    typeDecay("3.0");
    // Original shows the stored tone (decay 50) but keeps both steps on the stack.
    h.ui().ButtonInstOriginal->click();
    settle();
    EXPECT_EQ(recordValue(h, InstProcessor, 4), 50);
    EXPECT_EQ(steps(h).count(), 2);

    // The stored tone is shown: Undo touches neither it nor the edits kept aside.
    h.sim.clearTranscript();
    // Undo is refused while the stored tone is shown. It sends nothing and leaves the index at 2.
    EXPECT_FALSE(h.vc->editHistory().undo());
    EXPECT_EQ(h.sim.transcriptText(), "");
    EXPECT_EQ(steps(h).index(), 2);
    EXPECT_EQ(recordValue(h, InstProcessor, 4), 50);
    // The edited tone is kept aside with its last decay, 30, for Edited to bring back.
    EXPECT_EQ(h.vc->session().currentToneDataCopyForCancel().instToneData.pVal.at(4), 30);
    EXPECT_EQ(h.text("TextFieldInfo"), "[Error] The stored tone is shown: press Edited to undo.");

    h.ui().ButtonInstOriginal->click(); // Edited
    settle();
    // Edited restores 30 along with the two steps, so Undo walks back through 25 to the unedited
    // tone.
    EXPECT_EQ(recordValue(h, InstProcessor, 4), 30);
    EXPECT_EQ(steps(h).count(), 2);
    h.sim.clearTranscript();
    ASSERT_TRUE(h.vc->editHistory().undo());
    EXPECT_EQ(h.sim.transcriptText(), "vME3:0, 4,25,1\r\n");
    EXPECT_EQ(recordValue(h, InstProcessor, 4), 25);
    ASSERT_TRUE(h.vc->editHistory().undo());
    EXPECT_FALSE(h.vc->session().isToneInstEdited());
    ASSERT_TRUE(h.vc->editHistory().redo());
    EXPECT_EQ(recordValue(h, InstProcessor, 4), 25);
    EXPECT_TRUE(h.vc->session().isToneInstEdited());
}

TEST_F(History, TheChangesViewListsWhatDiffersFromTheStoredTones) {
    // The shown Effect tone is Reverb, with Time 25 (2.5), so both sides of the pair can be
    // listed.
    loadFresh(h, EffectProcessor, h.storedEffectTone(Reverb), {{0, 25}});
    menuEntry(h, "MenuChanges")->trigger();
    auto* changes = h.vc->findChild<ChangesView*>();
    ASSERT_NE(changes, nullptr);
    // Nothing has been edited yet, so there are no rows.
    EXPECT_EQ(lines(changes->rows()), "");

    typeDecay("2.5");
    pick("ComboBoxInstMainOvt", 3)(h);
    typeInto("TextField0", "3.2")(h);
    settle();
    // Each row is the control, then the stored value, then the shown value. The rows are not in
    // edit order: Main Overtone (position 1) comes before Main Decay (position 4), though Decay
    // was edited first.
    EXPECT_EQ(lines(changes->rows()), "Main Overtone | Natural | BesselM0\n"
                                      "Main Decay | 5.0 | 2.5\n"
                                      "Reverb Time | 2.5 | 3.2\n");

    // Undoing the last step removes its row, Reverb Time, at once.
    ASSERT_TRUE(h.vc->editHistory().undo());
    EXPECT_EQ(lines(changes->rows()), "Main Overtone | Natural | BesselM0\n"
                                      "Main Decay | 5.0 | 2.5\n");
    ASSERT_TRUE(h.vc->editHistory().undo());
    EXPECT_EQ(lines(changes->rows()), "Main Decay | 5.0 | 2.5\n");
}

TEST_F(History, AStepAfterAGroupSaveUndoesToTheSavedTone) {
    // The next Inst tone is picked before the edit; the ASSERT below checks that Group Save is
    // then enabled.
    pick("ComboBoxInstName", h.vc->session().currentToneInfo().instNum + 1)(h);
    settle();
    typeDecay("2.5");
    ASSERT_TRUE(h.ui().ButtonGrpSave->isEnabled());
    h.ui().ButtonGrpSave->click();
    settle();
    menuEntry(h, "MenuChanges")->trigger();
    auto* changes = h.vc->findChild<ChangesView*>();
    ASSERT_NE(changes, nullptr);
    // After the group save, the shown tones are the stored ones, so the Changes view is empty.
    EXPECT_EQ(lines(changes->rows()), "");
    typeDecay("3.0");

    ASSERT_TRUE(h.vc->editHistory().undo());
    // Undo goes back to the tone just saved, 25, not to the loaded 50. The saved tone is also what
    // Changes compares against, so nothing is listed.
    EXPECT_EQ(h.vc->session().currentToneDataCopyForCancel().instToneData.pVal.at(4), 25);
    EXPECT_EQ(lines(changes->rows()), "");
}

// However Exec, Undo, Redo, Save and closing the randomizer follow each other, the snapshot ends
// as the stored tone once the window is closed.
struct RandomizerCase {
    const char* name;
    const char* moves; // E Exec, U Undo, R Redo, C close the randomizer, T type a value, S Save
};
void PrintTo(const RandomizerCase& c, std::ostream* os) {
    *os << c.name;
}

class RandomizerSteps : public EditSuite<RandomizerCase> {};

TEST_P(RandomizerSteps, LeaveTheStoredToneAsTheSnapshot) {
    GuiHarness& h = *harness;
    loadFresh(h, InstProcessor, h.sim.storedTone(InstProcessor, 0), {{4, 50}});
    // The snapshot of the freshly loaded tone, which the moves must leave in place unless an S
    // makes another tone the stored one.
    ProjectToneData stored = h.vc->session().currentToneDataCopyForCancel().instToneData;
    // The window deletes itself once closed.
    QPointer<InstRndForm> form = openInstRndForm(*h.vc, std::make_unique<ZeroRandom>());
    int exec = 0;
    for (const char* m = GetParam().moves; *m; ++m) {
        switch (*m) {
        case 'E':
            // Successive Execs cycle through targets 0, 1 and 2, so a sequence mixes Execs of
            // different targets.
            form->ComboBox_Target->setCurrentIndex(exec++ % 3);
            form->Button_Exec->click();
            break;
        case 'U':
            // On failure, the message gives the move's offset in the sequence.
            ASSERT_TRUE(h.vc->editHistory().undo()) << m - GetParam().moves;
            break;
        case 'R':
            ASSERT_TRUE(h.vc->editHistory().redo()) << m - GetParam().moves;
            break;
        case 'C':
            // After a close, the QPointer turns null once the window has deleted itself.
            form->close();
            break;
        case 'T':
            typeInto("TextFieldInstMainDecay", "2.5")(h);
            break;
        case 'S':
            h.ui().ButtonInstSave->click();
            // Save makes the shown tone the stored one, so it becomes the snapshot expected at the
            // end.
            stored = h.vc->session().currentToneData().instToneData;
            break;
        }
        settle();
    }
    // The window may already be closed and gone after a C, so it is closed here only if it still
    // exists and is shown.
    if (form && form->isVisible())
        form->close();
    EXPECT_EQ(h.vc->session().currentToneDataCopyForCancel().instToneData.pVal, stored.pVal);
}

// Each sequence is read one letter per move; see the moves field for the letters.
INSTANTIATE_TEST_SUITE_P(Sequences, RandomizerSteps,
                         ::testing::Values(RandomizerCase{"TwoExecsUndoClose", "EEUC"},
                                           RandomizerCase{"ExecCloseUndoRedo", "ECUR"},
                                           RandomizerCase{"ExecUndoCloseRedo", "EUCR"},
                                           RandomizerCase{"ExecCloseTypeUndo", "ECTU"},
                                           RandomizerCase{"ExecSaveExecClose", "ESEC"},
                                           RandomizerCase{"ExecSaveTypeClose", "ESTC"},
                                           RandomizerCase{"ExecUndoRedoClose", "EURC"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A change of form after a randomizer's Exec changes no value: once the randomizer is closed,
// Original goes back to the tone stored in the project, in the form now shown.
struct FormAfterExecCase {
    const char* name;
    int dsp;
    // Laid over the stored tone and written into the project, so the stored tone itself holds
    // these values.
    std::vector<std::pair<int, int>> tone; // the stored tone's values
    Act switchForm;
    int position;  // the value switched ...
    int converted; // ... and the stored value in the form it has afterwards
};
void PrintTo(const FormAfterExecCase& c, std::ostream* os) {
    *os << c.name;
}

class FormAfterExec : public ::testing::TestWithParam<FormAfterExecCase> {};

TEST_P(FormAfterExec, ClosingGivesTheStoredToneBackToOriginal) {
    const FormAfterExecCase& c = GetParam();
    const bool inst = c.dsp == InstProcessor;
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    loadFresh(h, c.dsp, inst ? h.sim.storedTone(InstProcessor, 0) : h.storedEffectTone(Delay),
              c.tone);
    const int slot = inst ? h.vc->session().currentToneInfo().instNum : h.vc->session().currentToneInfo().effectNum;
    // Writes the edit buffer into the project slot, so the values above become the tone Original
    // goes back to.
    ASSERT_TRUE(h.vc->session().writeEditBuffToProject(c.dsp, slot));
    const ProjectToneData stored = h.sim.storedTone(c.dsp, slot);
    // A QPointer to the base widget holds either kind of randomizer window.
    QPointer<QWidget> form;
    if (inst) {
        InstRndForm* f = openInstRndForm(*h.vc, std::make_unique<ZeroRandom>());
        f->Button_Exec->click();
        form = f;
    } else {
        EffectRndForm* f = openEffectRndForm(*h.vc, std::make_unique<ZeroRandom>());
        f->Button_Exec->click();
        form = f;
    }
    settle();
    auto shown = [&]() -> const ProjectToneData& {
        return inst ? h.vc->session().currentToneData().instToneData : h.vc->session().currentToneData().effectToneData;
    };
    // The Exec must have changed the shown tone; otherwise Original would prove nothing.
    ASSERT_NE(shown().pVal, stored.pVal);
    c.switchForm(h);
    settle();
    // Only the sign is compared, since the converted value depends on what was drawn. In each case
    // here, the sign after the switch must match the sign of converted (for example, -6900 from
    // 440).
    ASSERT_EQ(shown().pVal.at(static_cast<std::size_t>(c.position)) < 0, c.converted < 0);
    form->close();
    settle();

    (inst ? h.ui().ButtonInstOriginal : h.ui().ButtonEffectOriginal)->click();
    ProjectToneData expected = stored;
    // The expected tone is the stored one, with the switched position in the form now shown: 440
    // becomes -6900, for example.
    expected.pVal.at(static_cast<std::size_t>(c.position)) = static_cast<std::int16_t>(c.converted);
    const CurrentToneData playing = h.sim.editBuffers();
    EXPECT_EQ((inst ? playing.instToneData : playing.effectToneData).pVal, expected.pVal);
    EXPECT_EQ(shown().pVal, expected.pVal);
    EXPECT_EQ(h.sim.storedTone(c.dsp, slot), stored); // the edited tone's form stays unsaved
}

INSTANTIATE_TEST_SUITE_P(
    Switches, FormAfterExec,
    ::testing::Values(
        // The randomizer sets Main Tune itself: the switch is of its value.
        FormAfterExecCase{
            "MainTune", InstProcessor, {{3, 440}}, chooseCell("MatrixMainTune", 1), 3, -6900},
        // Undone, the change of form goes back in the stored tone too.
        FormAfterExecCase{"MainTuneSwitchedAndUndone",
                          InstProcessor,
                          {{3, 440}},
                          [](GuiHarness& h) {
                              // The switch is undone inside the act, so the stored tone keeps its
                              // first form, and the expected value is 440.
                              chooseCell("MatrixMainTune", 1)(h);
                              settle();
                              ASSERT_TRUE(h.vc->editHistory().undo());
                          },
                          3,
                          440},
        FormAfterExecCase{"JxFR",
                          InstProcessor,
                          {{27, 11}, {28, 200}, {71, 300}},
                          [](GuiHarness& h) {
                              openJx(h);
                              // The Jx editor stays open here, unlike in the undo case.
                              chooseCell("MatrixXtraJxFR", 1)(h);
                          },
                          71,
                          -150},
        FormAfterExecCase{
            "DelayTime", EffectProcessor, {{2, 5000}}, chooseCell("MatrixDlyTime2", 1), 2, -120}),
    [](const auto& info) { return std::string(info.param.name); });

// The Changes view compares with the tone stored in the project, whatever a randomizer keeps
// in the snapshot, and follows the window without being activated.
TEST_F(History, TheChangesViewShowsARandomizersValuesAgainstTheStoredTone) {
    menuEntry(h, "MenuChanges")->trigger();
    auto* changes = h.vc->findChild<ChangesView*>();
    ASSERT_NE(changes, nullptr);
    // Read before the Exec, while the shown tone is still the stored one.
    const ProjectToneData stored = h.vc->session().currentToneData().instToneData;
    InstRndForm* form = openInstRndForm(*h.vc, std::make_unique<ZeroRandom>());
    form->Button_Exec->click();
    settle();
    const ProjectToneData& now = h.vc->session().currentToneData().instToneData;
    // Counts the positions where the randomized tone differs from the stored tone; each one must
    // have its own row.
    int differing = 0;
    for (std::size_t p = 0; p < now.pVal.size(); ++p)
        differing += now.pVal[p] != stored.pVal.at(p) ? 1 : 0;
    ASSERT_GT(differing, 1);
    const std::string rows = lines(changes->rows());
    EXPECT_EQ(changes->rows().size(), differing) << rows;
    // Main Decay's stored 5.0 is listed whatever the draw made of it.
    EXPECT_NE(rows.find("Main Decay | 5.0 | "), std::string::npos) << rows;

    form->close();
    settle();
    // Closing the randomizer does not change the comparison, even though it changes what the
    // snapshot holds.
    EXPECT_EQ(lines(changes->rows()), rows);
    h.ui().ButtonInstOriginal->click(); // the stored tone: the edits are still listed
    EXPECT_EQ(lines(changes->rows()), rows);
    h.ui().ButtonInstOriginal->click(); // Edited
    h.ui().ButtonInstSave->click();
    // After Save, the shown tone is the stored one, so every row goes.
    EXPECT_EQ(lines(changes->rows()), "");
}

// Each event that shows another tone, or makes the shown one the stored one, clears the history.
struct ClearCase {
    const char* name;
    // The event to test, given the path of a tone file written before any edit.
    std::function<void(GuiHarness&, const QString& toneFile)> event;
};
void PrintTo(const ClearCase& c, std::ostream* os) {
    *os << c.name;
}

class ClearedBy : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ClearedBy, TheEvent) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    const QString toneFile = h.backups.filePath("pair.prm");
    // The tone file holds the pair as it was before the edits, so reading it back shows a tone
    // without those edits.
    ASSERT_TRUE(h.vc->writeToneFile(toneFile));
    typeInto("TextFieldInstMainDecay", "2.5")(h);
    typeInto("TextFieldInstMainDecay", "3.0")(h);
    settle();
    // Two steps are on the stack before the event, so a clear is seen as the count dropping to 0.
    ASSERT_EQ(steps(h).count(), 2);

    GetParam().event(h, toneFile);
    settle();
    EXPECT_EQ(steps(h).count(), 0);
    EXPECT_FALSE(menuEntry(h, "MenuUndo")->isEnabled());
    h.sim.clearTranscript();
    // After the clear, Undo fails and sends nothing.
    EXPECT_FALSE(h.vc->editHistory().undo());
    EXPECT_EQ(h.sim.transcriptText(), "");
}

INSTANTIATE_TEST_SUITE_P(Events, ClearedBy,
                         ::testing::Values(ClearCase{"AnotherEntry",
                                                     [](GuiHarness& h, const QString&) {
                                                         // Queues No as the answer to the next question the
                                                         // window asks; the history must be cleared either
                                                         // way.
                                                         h.questions->answers.push_back(Answer::No);
                                                         clickUp("StepperNum")(h);
                                                     }},
                                           ClearCase{"AnotherInstTone",
                                                     [](GuiHarness& h, const QString&) {
                                                         pick("ComboBoxInstName",
                                                              h.vc->session().currentToneInfo().instNum + 1)(h);
                                                     }},
                                           ClearCase{"Save",
                                                     [](GuiHarness& h, const QString&) {
                                                         h.ui().ButtonInstSave->click();
                                                     }},
                                           ClearCase{"ToneFileLoad",
                                                     [](GuiHarness& h, const QString& file) {
                                                         ASSERT_TRUE(h.vc->readToneFile(file));
                                                     }},
                                           ClearCase{"Disconnect",
                                                     [](GuiHarness& h, const QString&) {
                                                         h.questions->answers.push_back(Answer::No);
                                                         h.ui().ButtonDiscon->click();
                                                     }},
                                           ClearCase{"LinkLost",
                                                     [](GuiHarness& h, const QString&) {
                                                         // With the simulator stopped, the timer update is
                                                         // run twice, and the ASSERT checks that the window
                                                         // then counts as disconnected.
                                                         h.sim.stop();
                                                         h.vc->updateViewOnTimer();
                                                         h.vc->updateViewOnTimer();
                                                         ASSERT_FALSE(h.vc->session().isSerialConnected());
                                                     }}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vimbal::test
