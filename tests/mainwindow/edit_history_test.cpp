// Undo and Redo of the shown tone pair against the simulated instrument: each kind of change
// as one step, what clears the history, what the instrument refuses, and the Changes view.
// Expected texts are written by hand.

#include "edit_test_support.h"
#include "mainwindow/edit_history.h"
#include "windows/changes_view.h"
#include "windows/history_view.h"
#include "windows/inst_randomizer.h"
#include "windows/inst_randomizer_draws.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QUndoStack>
#include <QUndoView>

namespace vimbal::test {
namespace {

const QString Arrow = QString::fromUtf8(" \u2192 ");

QUndoStack& steps(GuiHarness& h) {
    return h.vc->editHistory().stack();
}

QAction* menuEntry(GuiHarness& h, const char* name) {
    auto* action = h.vc->findChild<QAction*>(name);
    EXPECT_NE(action, nullptr) << name;
    return action;
}

// Every draw is 0: each value drawn goes to the bottom of its range.
class ZeroRandom : public RandomSource {
  public:
    std::uint64_t next64() override { return 0; }
};

// One line per row, the cells joined by " | ".
std::string lines(const QList<QStringList>& rows) {
    std::string text;
    for (const QStringList& row : rows)
        text += row.join(" | ").toStdString() + "\n";
    return text;
}

// Runs the event loop once, so that a step waiting for its handler to finish is recorded.
void settle() {
    QTest::qWait(1);
}

int instrumentValue(GuiHarness& h, int dsp, int position) {
    const CurrentToneData buffers = h.sim.editBuffers();
    const ProjectToneData& tone =
        dsp == InstProcessor ? buffers.instToneData : buffers.effectToneData;
    return tone.pVal.at(static_cast<std::size_t>(position));
}

int recordValue(GuiHarness& h, int dsp, int position) {
    const ProjectToneData& tone = dsp == InstProcessor ? h.vc->currentToneData.instToneData
                                                       : h.vc->currentToneData.effectToneData;
    return tone.pVal.at(static_cast<std::size_t>(position));
}

// A tone as loaded from the instrument: nothing edited, no step to undo.
void loadFresh(GuiHarness& h, int dsp, const ProjectToneData& tone,
               const std::vector<std::pair<int, int>>& values) {
    loadRowTone(h, dsp, tone, values);
    h.vc->markToneUnedited(InstProcessor);
    h.vc->markToneUnedited(EffectProcessor);
    h.vc->editHistory().clear();
}

// "%I" in a wire text stands for the shown Inst tone number.
std::string expand(std::string wire, GuiHarness& h) {
    const std::string inst = std::to_string(h.vc->currentToneInfo.instNum);
    for (auto at = wire.find("%I"); at != std::string::npos; at = wire.find("%I"))
        wire.replace(at, 2, inst);
    return wire;
}

struct UndoCase {
    const char* name;
    int dsp;
    int algo; // the Effect tone's algorithm; 0 for Inst rows
    std::vector<std::pair<int, int>> tone;
    Act act;
    int position;
    int before;
    int after;
    const char* editWire; // the edit, and Redo
    const char* undoWire;
    const char* step; // what Undo names
};
void PrintTo(const UndoCase& c, std::ostream* os) {
    *os << c.name;
}

class UndoEach : public EditSuite<UndoCase> {};

TEST_P(UndoEach, UndoSendsTheEarlierValueAndRedoTheLater) {
    GuiHarness& h = *harness;
    const UndoCase& c = GetParam();
    const ProjectToneData base =
        c.dsp == InstProcessor ? h.sim.storedTone(InstProcessor, 0) : h.storedEffectTone(c.algo);
    loadFresh(h, c.dsp, base, c.tone);
    QAction* undo = menuEntry(h, "MenuUndo");
    QAction* redo = menuEntry(h, "MenuRedo");
    ASSERT_FALSE(undo->isEnabled());

    c.act(h);
    settle();
    ASSERT_EQ(h.sim.transcriptText(), expand(c.editWire, h));
    ASSERT_EQ(steps(h).count(), 1);
    EXPECT_EQ(undo->text().toStdString(), std::string("&Undo ") + c.step);
    EXPECT_EQ(recordValue(h, c.dsp, c.position), c.after);

    h.sim.clearTranscript();
    undo->trigger();
    EXPECT_EQ(h.sim.transcriptText(), expand(c.undoWire, h));
    EXPECT_EQ(recordValue(h, c.dsp, c.position), c.before);
    EXPECT_EQ(instrumentValue(h, c.dsp, c.position), c.before);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(redo->text().toStdString(), std::string("&Redo ") + c.step);

    h.sim.clearTranscript();
    redo->trigger();
    EXPECT_EQ(h.sim.transcriptText(), expand(c.editWire, h));
    EXPECT_EQ(recordValue(h, c.dsp, c.position), c.after);
    EXPECT_EQ(instrumentValue(h, c.dsp, c.position), c.after);
    EXPECT_EQ(steps(h).index(), 1);
    EXPECT_EQ(h.text("TextFieldInfo"), "");
}

constexpr int Reverb = 1, Delay = 2;
constexpr int EighthAt120 = -(2 * 256 + 120);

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
                               "Main Tune 440 → A4 +00"},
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
    void SetUp() override {
        h.start();
        ASSERT_TRUE(h.connect());
        loadFresh(h, InstProcessor, h.sim.storedTone(InstProcessor, 0),
                  {{1, 0}, {4, 50}, {55, 80}});
    }
    void typeDecay(const char* text) {
        typeInto("TextFieldInstMainDecay", text)(h);
        settle();
    }
    GuiHarness h;
};

TEST_F(History, ADragIsOneStep) {
    QSlider* slider = h.find<QSlider>("SliderMainLevel");
    slider->setSliderDown(true);
    for (int v : {75, 68, 61, 55})
        slider->setValue(v);
    slider->setSliderDown(false);
    settle();
    EXPECT_EQ(h.sim.transcriptText(), "vME3:0, 55,55,1\r\n");
    ASSERT_EQ(steps(h).count(), 1);

    h.sim.clearTranscript();
    ASSERT_TRUE(h.vc->editHistory().undo());
    EXPECT_EQ(h.sim.transcriptText(), "vME3:0, 55,80,1\r\n");
    EXPECT_EQ(slider->value(), 80);
    EXPECT_EQ(h.text("MainLevNow"), "80");
}

TEST_F(History, CtrlZInAValueFieldTakesBackTypingFirstThenTheStep) {
    h.vc->show();
    h.vc->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(h.vc.get()));
    auto* field = h.find<QLineEdit>("TextFieldInstMainDecay");
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "2.5");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(recordValue(h, InstProcessor, 4), 25);

    QTest::keyClicks(field, "9");
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "2.5");
    EXPECT_EQ(recordValue(h, InstProcessor, 4), 25);

    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(recordValue(h, InstProcessor, 4), 50);
    EXPECT_EQ(field->text(), "5.0");
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(recordValue(h, InstProcessor, 4), 25);
}

TEST_F(History, UndoingEveryStepGivesBackTheUneditedToneAndItsButtons) {
    typeDecay("2.5");
    typeDecay("3.0");
    ASSERT_TRUE(h.vc->isToneInstEdited);
    EXPECT_EQ(controlTextColour(h.find("TextFieldInstMainDecay")), QColor(Qt::red));

    ASSERT_TRUE(h.vc->editHistory().undo());
    EXPECT_EQ(h.text("TextFieldInstMainDecay"), "2.5");
    EXPECT_TRUE(h.vc->isToneInstEdited);
    ASSERT_TRUE(h.vc->editHistory().undo());
    EXPECT_EQ(h.text("TextFieldInstMainDecay"), "5.0");
    EXPECT_EQ(controlTextColour(h.find("TextFieldInstMainDecay")), QColor(Qt::black));
    EXPECT_FALSE(h.vc->isToneInstEdited);
    EXPECT_FALSE(h.ui().ButtonInstSave->isEnabled());
    EXPECT_FALSE(h.ui().ButtonInstOriginal->isEnabled());
    EXPECT_TRUE(h.ui().ButtonInstRnd->isEnabled());
    EXPECT_FALSE(h.vc->editHistory().undo()); // nothing before the loaded tone

    ASSERT_TRUE(h.vc->editHistory().redo());
    EXPECT_TRUE(h.vc->isToneInstEdited);
    EXPECT_TRUE(h.ui().ButtonInstSave->isEnabled());
    EXPECT_EQ(h.text("TextFieldInstMainDecay"), "2.5");
}

TEST_F(History, ARandomizerExecIsOneStep) {
    const ProjectToneData before = h.vc->currentToneData.instToneData;
    InstRndForm* form = openInstRndForm(*h.vc, std::make_unique<ZeroRandom>());
    form->Button_Exec->click();
    settle();
    const ProjectToneData randomized = h.vc->currentToneData.instToneData;
    ASSERT_NE(randomized.pVal, before.pVal);
    ASSERT_EQ(steps(h).count(), 1);
    EXPECT_EQ(menuEntry(h, "MenuUndo")->text(), "&Undo Inst Random Main");

    h.sim.clearTranscript();
    ASSERT_TRUE(h.vc->editHistory().undo());
    // One upload of the whole tone, not a command per value.
    EXPECT_EQ(h.sim.transcriptText().find("vME3"), std::string::npos);
    EXPECT_EQ(h.sim.editBuffers().instToneData.pVal, before.pVal);
    EXPECT_EQ(h.vc->currentToneData.instToneData.pVal, before.pVal);
    EXPECT_EQ(h.vc->currentToneDataCopyForCancel.instToneData.pVal, before.pVal);
    EXPECT_EQ(h.text("TextFieldInstMainDecay"), "5.0");

    ASSERT_TRUE(h.vc->editHistory().redo());
    EXPECT_EQ(h.sim.editBuffers().instToneData.pVal, randomized.pVal);
    EXPECT_EQ(h.vc->currentToneData.instToneData.pVal, randomized.pVal);
    form->close();
}

TEST_F(History, TheLevelOfAMutedCategoryStaysSilentWhenUndone) {
    slide("SliderMainLevel", 60)(h);
    settle();
    h.ui().ButtonCategoryMain->click();
    ASSERT_EQ(instrumentValue(h, InstProcessor, 55), 0);

    h.sim.clearTranscript();
    ASSERT_TRUE(h.vc->editHistory().undo());
    EXPECT_EQ(h.sim.transcriptText(), "");
    EXPECT_EQ(instrumentValue(h, InstProcessor, 55), 0);
    EXPECT_EQ(recordValue(h, InstProcessor, 55), 80);
    EXPECT_FALSE(h.find<QSlider>("SliderMainLevel")->isEnabled());

    h.ui().ButtonCategoryMain->click(); // releasing the mute plays the level undone to
    EXPECT_EQ(h.sim.transcriptText(), "vME3:0, 55,80,1\r\n");
}

TEST_F(History, AMutedCategoryStaysSilentThroughARandomizerExecAndItsUndo) {
    h.ui().ButtonCategoryMain->click();
    ASSERT_EQ(instrumentValue(h, InstProcessor, 55), 0);
    InstRndForm* form = openInstRndForm(*h.vc, std::make_unique<ZeroRandom>());
    form->Button_Exec->click();
    settle();
    ASSERT_EQ(steps(h).count(), 1);
    EXPECT_EQ(instrumentValue(h, InstProcessor, 55), 0);
    EXPECT_FALSE(h.find<QSlider>("SliderMainLevel")->isEnabled());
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
    faults.statusOn["vME3:0, 4,50,"] = "5";
    h.sim.setFaults(faults);

    EXPECT_FALSE(h.vc->editHistory().undo());
    EXPECT_EQ(h.text("TextFieldInfo"), "[Error] Undo Main Decay 5.0" + Arrow + "2.5 failed.");
    EXPECT_EQ(steps(h).index(), 1);
    EXPECT_EQ(recordValue(h, InstProcessor, 4), 25);
    EXPECT_EQ(instrumentValue(h, InstProcessor, 4), 25);
    EXPECT_EQ(h.text("TextFieldInstMainDecay"), "2.5");
    EXPECT_TRUE(menuEntry(h, "MenuUndo")->isEnabled());

    h.sim.setFaults({});
    EXPECT_TRUE(h.vc->editHistory().undo());
    EXPECT_EQ(recordValue(h, InstProcessor, 4), 50);
}

TEST_F(History, AJumpBackStopsAtTheStepTheInstrumentRefuses) {
    typeDecay("2.5");
    typeDecay("3.0");
    typeDecay("3.5");
    sim::SimFaults faults;
    faults.statusOn["vME3:0, 4,25,"] = "5"; // the undo of the second step
    h.sim.setFaults(faults);
    menuEntry(h, "MenuHistory")->trigger();
    auto* history = h.vc->findChild<HistoryView*>();
    ASSERT_NE(history, nullptr);
    QUndoView* view = history->view();
    ASSERT_EQ(view->model()->rowCount(), 4); // the start and three steps

    h.sim.clearTranscript();
    view->setCurrentIndex(view->model()->index(0, 0));
    EXPECT_EQ(h.sim.transcriptText(), "vME3:0, 4,30,1\r\nvME3:0, 4,25,1\r\n");
    EXPECT_EQ(steps(h).index(), 2);
    EXPECT_EQ(recordValue(h, InstProcessor, 4), 30);
    EXPECT_EQ(h.text("TextFieldInfo"), "[Error] Undo Main Decay 2.5" + Arrow + "3.0 failed.");
    EXPECT_EQ(view->currentIndex().row(), 2);

    h.sim.setFaults({});
    view->setCurrentIndex(view->model()->index(0, 0));
    EXPECT_EQ(steps(h).index(), 0);
    EXPECT_EQ(recordValue(h, InstProcessor, 4), 50);
}

TEST_F(History, TheChangesViewListsWhatDiffersFromTheStoredTones) {
    loadFresh(h, EffectProcessor, h.storedEffectTone(Reverb), {{0, 25}});
    menuEntry(h, "MenuChanges")->trigger();
    auto* changes = h.vc->findChild<ChangesView*>();
    ASSERT_NE(changes, nullptr);
    EXPECT_EQ(lines(changes->rows()), "");

    typeDecay("2.5");
    pick("ComboBoxInstMainOvt", 3)(h);
    typeInto("TextField0", "3.2")(h);
    settle();
    EXPECT_EQ(lines(changes->rows()), "Main Overtone | Natural | BesselM0\n"
                                      "Main Decay | 5.0 | 2.5\n"
                                      "Reverb Time | 2.5 | 3.2\n");

    ASSERT_TRUE(h.vc->editHistory().undo());
    EXPECT_EQ(lines(changes->rows()), "Main Overtone | Natural | BesselM0\n"
                                      "Main Decay | 5.0 | 2.5\n");
    ASSERT_TRUE(h.vc->editHistory().undo());
    EXPECT_EQ(lines(changes->rows()), "Main Decay | 5.0 | 2.5\n");
}

TEST_F(History, AStepAfterAGroupSaveUndoesToTheSavedTone) {
    pick("ComboBoxInstName", h.vc->currentToneInfo.instNum + 1)(h);
    settle();
    typeDecay("2.5");
    ASSERT_TRUE(h.ui().ButtonGrpSave->isEnabled());
    h.ui().ButtonGrpSave->click();
    settle();
    menuEntry(h, "MenuChanges")->trigger();
    auto* changes = h.vc->findChild<ChangesView*>();
    ASSERT_NE(changes, nullptr);
    EXPECT_EQ(lines(changes->rows()), "");
    typeDecay("3.0");

    ASSERT_TRUE(h.vc->editHistory().undo());
    EXPECT_EQ(h.vc->currentToneDataCopyForCancel.instToneData.pVal.at(4), 25);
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
    ProjectToneData stored = h.vc->currentToneDataCopyForCancel.instToneData;
    // The window deletes itself once closed.
    QPointer<InstRndForm> form = openInstRndForm(*h.vc, std::make_unique<ZeroRandom>());
    int exec = 0;
    for (const char* m = GetParam().moves; *m; ++m) {
        switch (*m) {
        case 'E':
            form->ComboBox_Target->setCurrentIndex(exec++ % 3);
            form->Button_Exec->click();
            break;
        case 'U':
            ASSERT_TRUE(h.vc->editHistory().undo()) << m - GetParam().moves;
            break;
        case 'R':
            ASSERT_TRUE(h.vc->editHistory().redo()) << m - GetParam().moves;
            break;
        case 'C':
            form->close();
            break;
        case 'T':
            typeInto("TextFieldInstMainDecay", "2.5")(h);
            break;
        case 'S':
            h.ui().ButtonInstSave->click();
            stored = h.vc->currentToneData.instToneData;
            break;
        }
        settle();
    }
    if (form && form->isVisible())
        form->close();
    EXPECT_EQ(h.vc->currentToneDataCopyForCancel.instToneData.pVal, stored.pVal);
}

INSTANTIATE_TEST_SUITE_P(Sequences, RandomizerSteps,
                         ::testing::Values(RandomizerCase{"TwoExecsUndoClose", "EEUC"},
                                           RandomizerCase{"ExecCloseUndoRedo", "ECUR"},
                                           RandomizerCase{"ExecUndoCloseRedo", "EUCR"},
                                           RandomizerCase{"ExecCloseTypeUndo", "ECTU"},
                                           RandomizerCase{"ExecSaveExecClose", "ESEC"},
                                           RandomizerCase{"ExecSaveTypeClose", "ESTC"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each event that shows another tone, or makes the shown one the stored one, clears the history.
struct ClearCase {
    const char* name;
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
    ASSERT_TRUE(h.vc->writeToneFile(toneFile));
    typeInto("TextFieldInstMainDecay", "2.5")(h);
    typeInto("TextFieldInstMainDecay", "3.0")(h);
    settle();
    ASSERT_EQ(steps(h).count(), 2);

    GetParam().event(h, toneFile);
    settle();
    EXPECT_EQ(steps(h).count(), 0);
    EXPECT_FALSE(menuEntry(h, "MenuUndo")->isEnabled());
    h.sim.clearTranscript();
    EXPECT_FALSE(h.vc->editHistory().undo());
    EXPECT_EQ(h.sim.transcriptText(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Events, ClearedBy,
    ::testing::Values(
        ClearCase{"AnotherEntry",
                  [](GuiHarness& h, const QString&) {
                      h.questions->answers.push_back(Answer::No);
                      clickUp("StepperNum")(h);
                  }},
        ClearCase{"AnotherInstTone",
                  [](GuiHarness& h, const QString&) {
                      pick("ComboBoxInstName", h.vc->currentToneInfo.instNum + 1)(h);
                  }},
        ClearCase{"Save", [](GuiHarness& h, const QString&) { h.ui().ButtonInstSave->click(); }},
        ClearCase{"Original",
                  [](GuiHarness& h, const QString&) { h.ui().ButtonInstOriginal->click(); }},
        ClearCase{
            "ToneFileLoad",
            [](GuiHarness& h, const QString& file) { ASSERT_TRUE(h.vc->readToneFile(file)); }},
        ClearCase{"Disconnect",
                  [](GuiHarness& h, const QString&) {
                      h.questions->answers.push_back(Answer::No);
                      h.ui().ButtonDiscon->click();
                  }},
        ClearCase{"LinkLost",
                  [](GuiHarness& h, const QString&) {
                      h.sim.stop();
                      h.vc->updateViewOnTimer();
                      h.vc->updateViewOnTimer();
                      ASSERT_FALSE(h.vc->isSerialConnected);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vimbal::test
