// SPDX-License-Identifier: GPL-3.0-or-later
// The factory tone selectors against the simulated instrument: auditioning, keeping a tone with
// Return and reverting on close.

#include "catalogue/factory_tones.h"
#include "gui_harness.h"
#include "windows/factory_tone_selector.h"

#include <QPointer>
#include <QTableWidget>

namespace vimbal::test {
namespace {

// One side of the instrument per test instance: the name becomes the instance suffix, dsp picks
// the processor, and the two strings are matched against the console lines and the simulator's
// transcript.
struct Side {
    const char* name;
    int dsp;
    const char* rowLine; // console prefix of a chosen row
    const char* upload;  // the upload request on the wire
};

// The two upload requests differ only in the number after "vME7:", 0 for Inst and 1 for Effect, so
// counting one never counts the other side's uploads.
const Side sides[] = {{"Inst", InstProcessor, "I_Factory Row: ", "vME7:0,0,1\r\n"},
                      {"Effect", EffectProcessor, "E_Factory Row: ", "vME7:1,0,1\r\n"}};

// Any dsp other than InstProcessor gives the Effect half.
const ProjectToneData& half(const CurrentToneData& d, int dsp) {
    return dsp == InstProcessor ? d.instToneData : d.effectToneData;
}

// The search resumes one byte past the start of each match, so overlapping matches count: "aa"
// occurs 3 times in "aaaa".
std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class FactorySelector : public ::testing::TestWithParam<Side> {
  protected:
    // The transcript and console are cleared after connecting, so the counts and line lists the
    // tests expect cover only what the test itself causes.
    void SetUp() override {
        h.start();
        ASSERT_TRUE(h.connect());
        h.sim.clearTranscript();
        h.console.clear();
    }
    // Clicks the side's Factlib button and finds the dialog by its object name. It uses EXPECT
    // rather than ASSERT because gtest's ASSERT macros only work in functions returning void, so
    // callers must ASSERT on the result themselves.
    FactoryToneSelector* open(int dsp) {
        (dsp == InstProcessor ? h.ui().ButtonInstFactlib : h.ui().ButtonEffectFactlib)->click();
        auto* s = dynamic_cast<FactoryToneSelector*>(h.vc->findChild<QDialog*>(
            dsp == InstProcessor ? "FactoryInstSelForm" : "FactoryEffectSelForm"));
        EXPECT_NE(s, nullptr);
        return s;
    }
    // A mouse click on the row's name.
    static void clickRow(FactoryToneSelector* s, int row) {
        QTableWidget* t = s->table();
        // Scrolling first matters: for a row below the visible area, such as 19, visualItemRect
        // would lie outside the viewport and the click would miss.
        t->scrollToItem(t->item(row, 1));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {},
                          t->visualItemRect(t->item(row, 1)).center());
    }
    // Reads the simulator's edit buffers, which hold what the instrument plays. This can differ
    // from the session's record of the tone while a row is being auditioned.
    ProjectToneData instrumentTone(int dsp) const {
        const CurrentToneData b = h.sim.editBuffers();
        return dsp == InstProcessor ? b.instToneData : b.effectToneData;
    }
    // The row is an index into the factory library, 0 to 19 for the 20 rows the list shows.
    static const FactoryProjectToneData& factory(int dsp, int row) {
        return (dsp == InstProcessor ? factoryInstTones() : factoryEffectTones())[row];
    }
    // The QPointer goes null if the dialog is deleted, so closing counts whether the dialog is
    // destroyed or only hidden. The wait gives up at the limit of 1000.
    bool closes(QPointer<FactoryToneSelector> s) {
        return h.waitFor([&] { return s.isNull() || !s->isVisible(); }, 1000);
    }
    GuiHarness h;
};

// Index cells are one-based and two digits wide, so row 0 shows "01" and row 19 shows "20".
TEST_P(FactorySelector, ListsTheLibraryInOrder) {
    FactoryToneSelector* s = open(GetParam().dsp);
    ASSERT_NE(s, nullptr);
    QTableWidget* t = s->table();
    ASSERT_EQ(t->rowCount(), 20);
    EXPECT_EQ(t->horizontalHeaderItem(0)->text(), "Index");
    EXPECT_EQ(t->horizontalHeaderItem(1)->text(), "FactoryTone");
    const bool inst = GetParam().dsp == InstProcessor;
    EXPECT_EQ(t->item(0, 0)->text(), "01");
    EXPECT_EQ(t->item(0, 1)->text(), inst ? "Snare Drum" : "Reverb");
    EXPECT_EQ(t->item(19, 0)->text(), "20");
    EXPECT_EQ(t->item(19, 1)->text(), inst ? "Dry" : "SpaceZPanDly");
    s->reject();
}

// Each click uploads the row's tone to the instrument but leaves the session's record alone.
// Closing uploads the tone from before, so the two audition uploads become three.
TEST_P(FactorySelector, AuditionedRowsPlayAndClosingBringsThePreviousToneBack) {
    const Side& side = GetParam();
    const ProjectToneData before = half(h.vc->session().currentToneData(), side.dsp);
    // This is the snapshot that Original sends back. The test checks that neither auditioning nor
    // closing changes it.
    const ProjectToneData snapshot = half(h.vc->session().currentToneDataCopyForCancel(), side.dsp);
    QPointer<FactoryToneSelector> s = open(side.dsp);
    ASSERT_TRUE(s);

    clickRow(s, 0);
    EXPECT_EQ(instrumentTone(side.dsp).name, factory(side.dsp, 0).name);
    clickRow(s, 4);
    EXPECT_EQ(instrumentTone(side.dsp).name, factory(side.dsp, 4).name);
    EXPECT_EQ(instrumentTone(side.dsp).pVal, factory(side.dsp, 4).pVal);
    // Two clicks give two uploads. The third upload, checked after closing, is the revert.
    EXPECT_EQ(occurrences(h.sim.transcriptText(), side.upload), 2u);
    // auditioning leaves the window's own tone alone
    EXPECT_EQ(half(h.vc->session().currentToneData(), side.dsp).pVal, before.pVal);

    s->reject();
    EXPECT_TRUE(closes(s));
    EXPECT_EQ(occurrences(h.sim.transcriptText(), side.upload), 3u);
    EXPECT_EQ(instrumentTone(side.dsp).name, before.name);
    EXPECT_EQ(instrumentTone(side.dsp).pVal, before.pVal);
    EXPECT_EQ(half(h.vc->session().currentToneDataCopyForCancel(), side.dsp).pVal, snapshot.pVal);
    // The console gets one row line per click, carrying the zero-based row index, followed by the
    // close line, and nothing else.
    const std::vector<std::string> lines{side.rowLine + std::string("0"),
                                         side.rowLine + std::string("4"), "View is closed."};
    EXPECT_EQ(h.console, lines);
}

// Instances are named after Side::name, giving the suffixes Inst and Effect.
INSTANTIATE_TEST_SUITE_P(Libraries, FactorySelector, ::testing::ValuesIn(sides),
                         [](const auto& info) { return std::string(info.param.name); });

// Reuses the fixture without a parameter, for tests that cover only the Inst side.
class FactoryInst : public FactorySelector {};

// Pressing Return after auditioning row 19 keeps "Dry" without a revert. The session record takes
// the factory values and is marked edited, while the snapshot still holds the earlier tone, which
// Original then restores.
TEST_F(FactoryInst, ReturnKeepsTheToneAndOriginalStillGoesBack) {
    const ProjectToneData before = h.vc->session().currentToneData().instToneData;
    const std::string shownName = h.vc->session().currentToneInfo().toneName.instName;
    QPointer<FactoryToneSelector> s = open(InstProcessor);
    ASSERT_TRUE(s);
    clickRow(s, 19);
    QTest::keyClick(s->table(), Qt::Key_Return);
    ASSERT_TRUE(closes(s));

    // A count of 1 is the audition upload alone. A revert on close would have made it 2.
    EXPECT_EQ(occurrences(h.sim.transcriptText(), "vME7:0,0,1\r\n"), 1u); // no revert
    EXPECT_EQ(instrumentTone(InstProcessor).name, "Dry");
    const ProjectToneData& live = h.vc->session().currentToneData().instToneData;
    EXPECT_EQ(live.name, "Dry");
    EXPECT_EQ(live.pVal, factory(InstProcessor, 19).pVal);
    EXPECT_TRUE(h.vc->session().isToneInstEdited());
    EXPECT_TRUE(h.ui().ButtonInstOriginal->isEnabled());
    EXPECT_TRUE(h.ui().ButtonInstSave->isEnabled());
    EXPECT_TRUE(h.ui().ComboBoxInstName->isEnabled());
    // the name the instrument now reports for its edit buffer
    EXPECT_EQ(h.ui().ComboBoxInstName->currentText().toStdString(),
              h.sim.currentInfo().toneName.instName);
    EXPECT_EQ(h.vc->shownNameItem(InstProcessor), h.vc->session().currentToneInfo().instNum);
    EXPECT_TRUE(h.logged("Return Key pushed."));
    EXPECT_TRUE(h.logged("View is closed."));
    EXPECT_EQ(h.vc->session().currentToneDataCopyForCancel().instToneData.pVal, before.pVal);

    // Original sends the snapshot back, so the instrument, the session record and the name box all
    // return to their state from before the window opened.
    h.ui().ButtonInstOriginal->click();
    EXPECT_EQ(instrumentTone(InstProcessor).pVal, before.pVal);
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal, before.pVal);
    EXPECT_EQ(h.ui().ComboBoxInstName->currentText().toStdString(), shownName);
}

// With no row clicked, neither Return nor F2 closes the window. Closing then uploads exactly once,
// which is the revert, and leaves the tone unedited.
TEST_F(FactoryInst, ReturnWithoutARowDoesNothingAndClosingStillReverts) {
    const ProjectToneData before = h.vc->session().currentToneData().instToneData;
    QPointer<FactoryToneSelector> s = open(InstProcessor);
    ASSERT_TRUE(s);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_F2}) {
        QTest::keyClick(s->table(), key);
        EXPECT_TRUE(s && s->isVisible());
    }
    EXPECT_FALSE(h.logged("Return Key pushed."));
    s->reject();
    EXPECT_TRUE(closes(s));
    EXPECT_EQ(occurrences(h.sim.transcriptText(), "vME7:0,0,1\r\n"), 1u);
    EXPECT_EQ(instrumentTone(InstProcessor).pVal, before.pVal);
    EXPECT_FALSE(h.vc->session().isToneInstEdited());
}

// With Main muted, whatever the selector sends keeps Main silent, as Original does, and the
// kept tone holds the factory level, not the 0 of the muted edit buffer.
TEST_F(FactoryInst, AMutedCategoryStaysMutedThroughAuditionReturnAndClose) {
    // Looks for the first factory row whose value 55 is non-zero, stopping at row 19. The ASSERT
    // below fails the test if every row holds 0 there.
    int row = 0;
    while (row < 19 && factory(InstProcessor, row).pVal.at(55) == 0)
        ++row;
    const int factoryLevel = factory(InstProcessor, row).pVal.at(55);
    ASSERT_NE(factoryLevel, 0);
    // This is the session's value before Main is muted. The closed step expects it back.
    const int level = h.vc->session().currentToneData().instToneData.pVal.at(55);
    // Clicking Main turns the category off. The ASSERT below confirms this, because every later
    // check assumes Main is muted.
    h.ui().ButtonCategoryMain->click();
    ASSERT_FALSE(h.vc->session().isCategoryActive()[CategoryMain]);
    struct Step {
        const char* what;
        bool keep; // Return; otherwise the window is closed
    };
    // The closed step runs before the kept step. Only after Return does the session record take
    // factoryLevel, so running them the other way round would change what the closed step sees.
    for (const Step& step : {Step{"closed", false}, Step{"kept", true}}) {
        SCOPED_TRACE(step.what);
        QPointer<FactoryToneSelector> s = open(InstProcessor);
        ASSERT_TRUE(s);
        // Cleared after the window opens, so the wire text holds only the audition's traffic.
        h.sim.clearTranscript();
        clickRow(s, row);
        std::string wire = h.sim.transcriptText();
        // The search for the zeroing command starts at the upload's position, so the command must
        // come after the upload. If the upload is absent, find returns npos and so does the second
        // search, which fails the check.
        EXPECT_NE(wire.find("vME3:0, 55,0,1\r\n", wire.find("vME7:0,0,1\r\n")), std::string::npos)
            << wire;
        EXPECT_EQ(instrumentTone(InstProcessor).pVal.at(55), 0);

        h.sim.clearTranscript();
        if (step.keep)
            QTest::keyClick(s->table(), Qt::Key_Return);
        else
            s->reject();
        ASSERT_TRUE(closes(s));
        EXPECT_EQ(instrumentTone(InstProcessor).pVal.at(55), 0);
        EXPECT_FALSE(h.vc->session().isCategoryActive()[CategoryMain]);
        EXPECT_FALSE(h.ui().SliderMainLevel->isEnabled());
        // After Return the record holds the factory level although the instrument plays 0. After
        // closing, the record holds the level from before muting.
        EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal.at(55),
                  step.keep ? factoryLevel : level);
    }
}

TEST_F(FactoryInst, ARefusedRevertIsShownOnTheWindow) {
    QPointer<FactoryToneSelector> s = open(InstProcessor);
    ASSERT_TRUE(s);
    clickRow(s, 3);
    sim::SimFaults faults;
    // A final upload status of 3 makes the revert upload fail. The tone-in test reports this same
    // status as CHECK_SUM_ERR.
    faults.uploadFinalStatus = 3;
    h.sim.setFaults(faults);
    s->reject();
    ASSERT_TRUE(closes(s));
    EXPECT_EQ(h.text("TextFieldInfo"), "[Error] Inst Tone is not Reverted.");
}

// What the instrument did not take leaves the window as it was: an audition it refused, a Keep
// whose read-back it did not answer (the window stays open, and closing still brings the old
// tone back).
TEST_F(FactoryInst, AFailedAuditionOrKeepLeavesTheShownToneAlone) {
    const ProjectToneData before = h.vc->session().currentToneData().instToneData;
    const std::string shownName = h.ui().ComboBoxInstName->currentText().toStdString();
    QPointer<FactoryToneSelector> s = open(InstProcessor);
    ASSERT_TRUE(s);
    // The lambda checks everything the window shows of the Inst tone against its state before
    // opening: the record, the snapshot, the edited flag, the Original and Save buttons, and the
    // name box.
    auto unchanged = [&] {
        EXPECT_EQ(h.vc->session().currentToneData().instToneData, before);
        EXPECT_EQ(h.vc->session().currentToneDataCopyForCancel().instToneData, before);
        EXPECT_FALSE(h.vc->session().isToneInstEdited());
        EXPECT_FALSE(h.ui().ButtonInstOriginal->isEnabled());
        EXPECT_FALSE(h.ui().ButtonInstSave->isEnabled());
        EXPECT_EQ(h.ui().ComboBoxInstName->currentText().toStdString(), shownName);
    };

    sim::SimFaults refused;
    // The refused audition leaves the instrument on its previous tone and the window unchanged,
    // with the window still open.
    refused.uploadFinalStatus = 3;
    h.sim.setFaults(refused);
    clickRow(s, 4);
    EXPECT_EQ(h.text("TextFieldInfo"), "[Error] Factory tone is not Loaded.");
    EXPECT_EQ(instrumentTone(InstProcessor).pVal, before.pVal);
    unchanged();

    // Passing an empty SimFaults clears every fault, so the audition of row 7 succeeds.
    h.sim.setFaults({});
    clickRow(s, 7);
    ASSERT_EQ(instrumentTone(InstProcessor).pVal, factory(InstProcessor, 7).pVal);
    sim::SimFaults silent;
    // The simulator does not answer "vME6" requests, so the read-back that Return needs never
    // arrives. The window stays open and keeps nothing.
    silent.silentOn = {"vME6"};
    h.sim.setFaults(silent);
    QTest::keyClick(s->table(), Qt::Key_Return);
    EXPECT_EQ(h.text("TextFieldInfo"), "[Error] Inst Tone is not Loaded.");
    EXPECT_TRUE(s && s->isVisible());
    unchanged();

    h.sim.setFaults({});
    // Faults are cleared first, so closing reverts both the instrument and the window to the state
    // from before opening.
    s->reject();
    ASSERT_TRUE(closes(s));
    EXPECT_EQ(instrumentTone(InstProcessor).pVal, before.pVal);
    unchanged();
}

} // namespace
} // namespace vimbal::test
