// SPDX-License-Identifier: GPL-3.0-or-later
// The Xtra Jx editor against the simulated instrument: the Jx type, FR and MR in Hz and ratio
// form with the form switch that also writes the project, and the plain values. Expected
// texts are written by hand.

#include "edit_test_support.h"
#include "windows/xtra_jx_editor.h"

namespace vimbal::test {
namespace {

// Object names of the Jx editor's fields and type box; the steppers and form matrices use the same
// suffixes, as in StepperXtraJxFR and MatrixXtraJxFR.
constexpr const char* FR = "TextFieldXtraJxFR";
constexpr const char* MR = "TextFieldXtraJxMR";
constexpr const char* XFMod = "TextFieldXtraJxXFMod";
constexpr const char* JxType = "ComboBoxXtraJxType";

// Like the delay fixture, this one works on the one suite-wide harness, so TearDown clears faults
// and deletes the editor a test opened.
class XtraJxSuite : public EditSuite<EditCase> {
  protected:
    void TearDown() override {
        harness->sim.setFaults({});
        delete harness->vc->findChild<XtraJxController*>();
    }
    // Loads a Jx tone with the given values and opens the editor from its button.
    static XtraJxController* openWith(const std::vector<std::pair<int, int>>& values,
                                      bool original = false) {
        GuiHarness& h = *harness;
        // Position 27 at 11 is the Jx Xtra type, which keeps the Jx button usable. The case's
        // values follow at the end, such as 71 at -150 for a ratio FR.
        std::vector<std::pair<int, int>> tone{{27, 11}, {28, 200}};
        tone.insert(tone.end(), values.begin(), values.end());
        loadRowTone(h, InstProcessor, h.sim.storedTone(InstProcessor, 0), tone);
        // The Original view is set before the click, so the editor opens into that state.
        h.vc->setOriginalShown(OriginalInst, original);
        h.ui().ButtonXtraJx->click();
        return h.vc->findChild<XtraJxController*>();
    }
    // The line expected when the tone is written into the project: vME5 with the current Inst tone
    // number, read from the session at call time. For example, tone 3 gives vME5:0,3,1.
    static std::string projectWrite() {
        return "vME5:0," + std::to_string(harness->vc->session().currentToneInfo().instNum) + ",1\r\n";
    }
};

class XtraJxEdit : public XtraJxSuite {};

TEST_P(XtraJxEdit, SendsStoresAndShows) {
    GuiHarness& h = *harness;
    const EditCase& c = GetParam();
    ASSERT_NE(openWith(c.tone), nullptr);

    h.vc->markToneUnedited(InstProcessor); // a clean record: only this row's change marks it
    c.act(h);

    EXPECT_EQ(h.sim.transcriptText(), c.wire);
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal.at(c.position), c.stored);
    // Unlike the delay test, this one does not check the position's changed flag; only the tone's
    // edited mark must follow whether anything was sent.
    EXPECT_EQ(h.vc->session().isToneInstEdited(), *c.wire != '\0');
    checkShows(h, c.shows);
    EXPECT_EQ(h.text("TextFieldInfo"), QString::fromUtf8(c.info));
    if (c.console) {
        EXPECT_TRUE(h.logged(c.console)) << c.console;
    }
}

// Runs a and then b on the same harness, so SemitoneUpAndBack can step up and then down and check
// the two sends in order.
Act both(Act a, Act b) {
    return [a, b](GuiHarness& h) {
        a(h);
        b(h);
    };
}

// FR and MR hold a positive value in Hz form and a negative one in ratio form, in hundredths: -150
// shows 1.50, typed 2.25 sends -225, and 1.459 is cut to -145 rather than rounded. In ratio form
// the stepper shows a table position (55 for 1.50, 63 for 2.25); in Hz form it shows the frequency
// itself (440).
INSTANTIATE_TEST_SUITE_P(
    Values, XtraJxEdit,
    ::testing::Values(
        EditCase{"RatioTyped",
                 {{71, -150}},
                 typeInto(FR, "2.25"),
                 "vME3:0, 71,-225,1\r\n",
                 71,
                 -225,
                 {{FR, "2.25", Ink::Changed}, {"StepperXtraJxFR", "63"}}},
        EditCase{"RatioTruncated",
                 {{71, -150}},
                 typeInto(FR, "1.459"),
                 "vME3:0, 71,-145,1\r\n",
                 71,
                 -145,
                 {{FR, "1.45", Ink::Changed}}},
        EditCase{"RatioSame",
                 {{71, -150}},
                 typeInto(FR, "1.5"),
                 "",
                 71,
                 -150,
                 {{FR, "1.50", Ink::Value}}},
        EditCase{"RatioBelowRange",
                 {{71, -150}},
                 typeInto(FR, "0.05"),
                 "",
                 71,
                 -150,
                 {{FR, "1.50", Ink::Value}},
                 "[TextField] Out of Range !!"},
        EditCase{"RatioAboveRange",
                 {{71, -150}},
                 typeInto(FR, "12"),
                 "",
                 71,
                 -150,
                 {{FR, "1.50", Ink::Value}},
                 "[TextField] Out of Range !!"},
        EditCase{"HzTyped",
                 {{72, 300}},
                 typeInto(MR, "440"),
                 "vME3:0, 72,440,1\r\n",
                 72,
                 440,
                 {{MR, "440", Ink::Changed}, {"StepperXtraJxMR", "440"}}},
        EditCase{"HzBelowRange",
                 {{71, 300}},
                 typeInto(FR, "15"),
                 "",
                 71,
                 300,
                 {{FR, "300", Ink::Value}},
                 "[TextField] Out of Range !!"},
        EditCase{"NotANumber",
                 {{72, 300}},
                 typeInto(MR, "3OO"),
                 "",
                 72,
                 300,
                 {{MR, "300", Ink::Value}},
                 "[TextField] Input number !!",
                 "Text Field Input Error !! 3OO"},
        // The unrounded frequency is remembered, so a semitone up and down comes back.
        EditCase{"SemitoneUpAndBack",
                 {{71, 440}},
                 both(clickUp("StepperXtraJxFR"), clickDown("StepperXtraJxFR")),
                 "vME3:0, 71,466,1\r\nvME3:0, 71,440,1\r\n",
                 71,
                 440,
                 {{FR, "440", Ink::Changed}, {"StepperXtraJxFR", "440"}}},
        EditCase{"RatioStep",
                 {{71, -150}},
                 clickUp("StepperXtraJxFR"),
                 "vME3:0, 71,-160,1\r\n",
                 71,
                 -160,
                 {{FR, "1.60", Ink::Changed}, {"StepperXtraJxFR", "56"}}},
        EditCase{"RatioStepAtTop",
                 {{72, -1000}},
                 clickUp("StepperXtraJxMR"),
                 "",
                 72,
                 -1000,
                 {{MR, "10.00", Ink::Value}}},
        EditCase{"PlainStep",
                 {{73, 0}},
                 clickUp("StepperXtraJxXFMod"),
                 "vME3:0, 73,1,1\r\n",
                 73,
                 1,
                 {{XFMod, "+1", Ink::Changed}}},
        EditCase{"PlainStepAtTop",
                 {{73, 100}},
                 clickUp("StepperXtraJxXFMod"),
                 "",
                 73,
                 100,
                 {{XFMod, "+100", Ink::Value}}},
        EditCase{"JxTypeChosen",
                 {{70, 0}},
                 pick(JxType, 2),
                 "vME3:0, 70,2,1\r\n",
                 70,
                 2,
                 {{JxType, "Type 3", Ink::Changed}}},
        EditCase{
            "JxTypeSame", {{70, 1}}, pick(JxType, 1), "", 70, 1, {{JxType, "Type 2", Ink::Value}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Switching the form converts the value against the Xtra tune, sends it and writes the tone
// into the project, without marking the tone edited.
TEST_F(XtraJxSuite, FormSwitchConvertsAndWritesProject) {
    GuiHarness& h = *harness;
    ASSERT_NE(openWith({{71, 300}}), nullptr);
    // tone and snapshot are read again after each switch below, so the checks see the session's
    // values as each switch left them.
    const ProjectToneData& tone = h.vc->session().currentToneData().instToneData;

    // The copy kept for Cancel also takes the converted value, because the switch writes the
    // project and not only the edit buffer.
    const ProjectToneData& snapshot = h.vc->session().currentToneDataCopyForCancel().instToneData;

    // Cell 1 is the ratio form: 300 Hz against the Xtra tune becomes -150, shown as 1.50. The
    // parameter is sent first, then the project write.
    chooseCell("MatrixXtraJxFR", 1)(h);
    EXPECT_EQ(h.sim.transcriptText(), "vME3:0, 71,-150,1\r\n" + projectWrite());
    EXPECT_EQ(tone.pVal.at(71), -150);
    EXPECT_EQ(snapshot.pVal.at(71), -150);
    checkShows(h, {{FR, "1.50", Ink::Value}, {"StepperXtraJxFR", "55"}});
    // The Hz unit label hides in ratio form and shows again after the switch back.
    EXPECT_TRUE(h.find("UnitXtraJxFR")->isHidden());
    EXPECT_TRUE(h.logged("changed --->Ratio"));
    EXPECT_FALSE(h.vc->session().isToneInstEdited());
    EXPECT_FALSE(tone.isChanged.at(71));

    // Cleared so the next check sees only the switch back to Hz, which sends 300 again and writes
    // the project a second time.
    h.sim.clearTranscript();
    chooseCell("MatrixXtraJxFR", 0)(h);
    EXPECT_EQ(h.sim.transcriptText(), "vME3:0, 71,300,1\r\n" + projectWrite());
    EXPECT_EQ(tone.pVal.at(71), 300);
    EXPECT_EQ(snapshot.pVal.at(71), 300);
    checkShows(h, {{FR, "300", Ink::Value}, {"StepperXtraJxFR", "300"}});
    EXPECT_FALSE(h.find("UnitXtraJxFR")->isHidden());
}

// A refused form switch writes nothing into the project and keeps the old form, so the tone
// still says what the instrument holds and the switch can be tried again.
TEST_F(XtraJxSuite, RefusedFormSwitchKeepsTheOldForm) {
    GuiHarness& h = *harness;
    XtraJxController* w = openWith({{72, 300}});
    ASSERT_NE(w, nullptr);
    sim::SimFaults faults;
    // Only sends for position 72, the MR value, are refused.
    faults.statusOn = {{"vME3:0, 72,", "1"}};
    h.sim.setFaults(faults);

    chooseCell("MatrixXtraJxMR", 1)(h);
    // The converted -150 is still sent, but after the refusal no project write follows. MR keeps
    // 300 in both the edit buffer and the Cancel copy, and the matrix stays on cell 0, the Hz
    // form.
    EXPECT_EQ(h.sim.transcriptText(), "vME3:0, 72,-150,1\r\n");
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal.at(72), 300);
    EXPECT_EQ(h.vc->session().currentToneDataCopyForCancel().instToneData.pVal.at(72), 300);
    EXPECT_EQ(w->MatrixXtraJxMR->selectedCell(), 0);
    checkShows(h, {{MR, "300", Ink::Value}});

    h.sim.setFaults({});
    h.sim.clearTranscript();
    // With faults cleared, the same cell click is tried again, and now both sends go out.
    chooseCell("MatrixXtraJxMR", 1)(h);
    EXPECT_EQ(h.sim.transcriptText(), "vME3:0, 72,-150,1\r\n" + projectWrite());
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal.at(72), -150);
}

// A refused step keeps the frequency the next step starts from, and a refused Jx type can be
// chosen again.
TEST_F(XtraJxSuite, RefusedChangesCanBeRetried) {
    GuiHarness& h = *harness;
    ASSERT_NE(openWith({{70, 0}, {71, 440}}), nullptr);
    sim::SimFaults faults;
    // Refuses both the FR sends and the Jx type sends.
    faults.statusOn = {{"vME3:0, 71,", "1"}, {"vME3:0, 70,", "1"}};
    h.sim.setFaults(faults);
    clickUp("StepperXtraJxFR")(h);
    pick(JxType, 1)(h);
    // After the refusals, FR still shows 440 on both field and stepper, and the type box is back
    // on Type 1, index 0.
    checkShows(h, {{FR, "440", Ink::Value}, {"StepperXtraJxFR", "440"}, {JxType, "Type 1"}});
    EXPECT_FALSE(h.vc->session().isToneInstEdited());

    h.sim.setFaults({});
    h.sim.clearTranscript();
    // The retried step sends 466 again, a semitone from 440, so the refused step left no advanced
    // frequency behind. Picking index 1 sends 1 because the box was put back on 0.
    clickUp("StepperXtraJxFR")(h);
    pick(JxType, 1)(h);
    EXPECT_EQ(h.sim.transcriptText(), "vME3:0, 71,466,1\r\nvME3:0, 70,1,1\r\n");
}

// The Original view of the main window does not lock the Jx editor.
TEST_F(XtraJxSuite, StaysEnabledInOriginalView) {
    // Opened in the Original view, which locks the delay editor's controls but, as checked here,
    // not these.
    XtraJxController* w = openWith({{73, 0}}, true);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->TextFieldXtraJxXFMod->isEnabled());
    EXPECT_TRUE(w->ComboBoxXtraJxType->isEnabled());
    // Reset, since the harness and its view state carry into the next test.
    harness->vc->setOriginalShown(OriginalInst, false);
}

} // namespace
} // namespace vimbal::test
