// SPDX-License-Identifier: GPL-3.0-or-later
// The Xtra delay editor against the simulated instrument: typed values and steppers reach the
// Inst edit buffer and the main window's record; the click sounds and the Original view lock
// controls. Expected texts are written by hand.

#include "edit_test_support.h"
#include "windows/xtra_delay_editor.h"

namespace vimbal::test {
namespace {

// Object names of the three Xtra delay value fields; each has a stepper named with Stepper in
// place of TextField, such as StepperXtraDFluct.
constexpr const char* Fluct = "TextFieldXtraDFluct";
constexpr const char* Atck = "TextFieldXtraDAtck";
constexpr const char* Dcay = "TextFieldXtraDDcay";

// Shared by the value table and the lock table. The harness is the one suite-wide window from
// EditSuite, so anything a test opens or sets on it stays for the next test unless it is undone.
template <class Param> class XtraDelayBase : public EditSuite<Param> {
  protected:
    void TearDown() override {
        // Faults are also cleared here, so a test that stops at a failed assertion before its own
        // clearing does not leave later sends refused.
        EditSuite<Param>::harness->sim.setFaults({});
        // Deleting the editor means the findChild in openEditor can only return the one the next
        // test opens. With no editor open, findChild yields null and the delete does nothing; the
        // template keyword is needed because vc is reached through a dependent base.
        delete EditSuite<Param>::harness->vc->template findChild<XtraDelayController*>();
    }
    // Opens the editor through the main window's Xtra D button, as a user would, and returns it;
    // the result is null when the click opened no editor, which the tests assert against.
    static XtraDelayController* openEditor() {
        GuiHarness& h = *EditSuite<Param>::harness;
        h.ui().ButtonXtraD->click();
        return h.vc->template findChild<XtraDelayController*>();
    }
};

// Two fixture names over one base, since Google Test does not allow TEST_F and TEST_P tests in the
// same test suite: this one holds the TEST_F tests, and XtraDelayEdit holds the table.
class XtraDelaySuite : public XtraDelayBase<EditCase> {};
class XtraDelayEdit : public XtraDelayBase<EditCase> {};

TEST_P(XtraDelayEdit, SendsStoresAndShows) {
    GuiHarness& h = *harness;
    const EditCase& c = GetParam();
    // The row gets the simulator's first stored Inst tone with the case's values laid over it, so
    // each case starts from known numbers such as 67 at 10.
    loadRowTone(h, InstProcessor, h.sim.storedTone(InstProcessor, 0), c.tone);
    ASSERT_NE(openEditor(), nullptr);

    h.vc->markToneUnedited(InstProcessor); // a clean record: only this row's change marks it
    c.act(h);

    // An empty expected transcript means nothing reached the instrument. That same emptiness
    // decides the next two checks, since only a sent value may mark its position changed and the
    // tone edited.
    EXPECT_EQ(h.sim.transcriptText(), c.wire);
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal.at(c.position), c.stored);
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.isChanged.at(c.position), *c.wire != '\0');
    EXPECT_EQ(h.vc->session().isToneInstEdited(), *c.wire != '\0');
    checkShows(h, c.shows);
    // The message line carries input errors, such as Out of Range for 101 typed into Fluct.
    EXPECT_EQ(h.text("TextFieldInfo"), QString::fromUtf8(c.info));
    // Cases that name no console line skip this check.
    if (c.console) {
        EXPECT_TRUE(h.logged(c.console)) << c.console;
    }
}

// Runs the same action two times on the same harness; StepperClampedAtTop uses it to show that a
// second click at the limit adds nothing to the transcript.
Act twice(Act a) {
    return [a](GuiHarness& h) {
        a(h);
        a(h);
    };
}

// Fluct takes whole numbers: typing 12.7 sends 12, and 101 is refused. The Atck stepper shows a
// table position, not the value, so 150 shows 55 while both 155 and 160 show 56. A click up from
// 150 moves to the next table entry, 160.
INSTANTIATE_TEST_SUITE_P(
    Values, XtraDelayEdit,
    ::testing::Values(EditCase{"BlanksAroundNumber",
                               {{67, 10}},
                               typeInto(Fluct, " 42 "),
                               "vME3:0, 67,42,1\r\n",
                               67,
                               42,
                               {{Fluct, "42", Ink::Changed}, {"StepperXtraDFluct", "42"}}},
                      EditCase{"DecimalPartDropped",
                               {{67, 10}},
                               typeInto(Fluct, "12.7"),
                               "vME3:0, 67,12,1\r\n",
                               67,
                               12,
                               {{Fluct, "12", Ink::Changed}}},
                      EditCase{"NotANumber",
                               {{67, 10}},
                               typeInto(Fluct, "abc"),
                               "",
                               67,
                               10,
                               {{Fluct, "10", Ink::Value}},
                               "[TextField] Input number !!",
                               "Text Field Input Error !! abc"},
                      EditCase{"AboveRange",
                               {{67, 10}},
                               typeInto(Fluct, "101"),
                               "",
                               67,
                               10,
                               {{Fluct, "10", Ink::Value}},
                               "[TextField] Out of Range !!"},
                      EditCase{"SameValue",
                               {{67, 10}},
                               typeInto(Fluct, "10"),
                               "",
                               67,
                               10,
                               {{Fluct, "10", Ink::Value}}},
                      EditCase{"TypedStepTableValue",
                               {{68, 150}},
                               typeInto(Atck, "155"),
                               "vME3:0, 68,155,1\r\n",
                               68,
                               155,
                               {{Atck, "155", Ink::Changed}, {"StepperXtraDAtck", "56"}}},
                      EditCase{"StepperNextTableEntry",
                               {{68, 150}},
                               clickUp("StepperXtraDAtck"),
                               "vME3:0, 68,160,1\r\n",
                               68,
                               160,
                               {{Atck, "160", Ink::Changed}, {"StepperXtraDAtck", "56"}}},
                      // The last table entry, 1000, lies above the Dcay range: the top click sends
                      // 999 once, and the next click at the limit sends nothing.
                      EditCase{"StepperClampedAtTop",
                               {{69, 944}},
                               twice(clickUp("StepperXtraDDcay")),
                               "vME3:0, 69,999,1\r\n",
                               69,
                               999,
                               {{Dcay, "999", Ink::Changed}}},
                      EditCase{"StepperAtBottom",
                               {{67, 0}},
                               clickDown("StepperXtraDFluct"),
                               "",
                               67,
                               0,
                               {{Fluct, "0", Ink::Value}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The instrument refusing a change leaves the tone and the controls as they were.
TEST_F(XtraDelaySuite, RefusedChangesRevert) {
    GuiHarness& h = *harness;
    loadRowTone(h, InstProcessor, h.sim.storedTone(InstProcessor, 0), {{67, 10}, {68, 150}});
    XtraDelayController* w = openEditor();
    ASSERT_NE(w, nullptr);
    sim::SimFaults faults;
    // The simulator answers status 1 to any send starting with these prefixes, which the editor
    // takes as a refusal of the Fluct and Atck changes.
    faults.statusOn = {{"vME3:0, 67,", "1"}, {"vME3:0, 68,", "1"}};
    h.sim.setFaults(faults);

    // One typed value and one stepper click, both refused, so the field path and the stepper path
    // must each undo their change.
    typeInto(Fluct, "20")(h);
    clickUp("StepperXtraDAtck")(h);
    h.sim.setFaults({});

    const ProjectToneData& tone = h.vc->session().currentToneData().instToneData;
    EXPECT_EQ(tone.pVal.at(67), 10);
    EXPECT_EQ(tone.pVal.at(68), 150);
    EXPECT_FALSE(tone.isChanged.at(67));
    EXPECT_FALSE(h.vc->session().isToneInstEdited());
    checkShows(h,
               {{Fluct, "10", Ink::Value}, {Atck, "150", Ink::Value}, {"StepperXtraDAtck", "55"}});
}

// An accepted typed value is confirmed by a yellow background that goes again.
TEST_F(XtraDelaySuite, TakenValueFlashesYellow) {
    GuiHarness& h = *harness;
    loadRowTone(h, InstProcessor, h.sim.storedTone(InstProcessor, 0), {{67, 10}});
    ASSERT_NE(openEditor(), nullptr);
    typeInto(Fluct, "11")(h);
    // Right after the value is taken, the field shows the taken colour; waitFor then polls until
    // the field background returns to its normal base.
    EXPECT_EQ(controlBackground(h.find(Fluct)), ink::takenBase());
    EXPECT_TRUE(h.waitFor([&] { return controlBackground(h.find(Fluct)) == ink::fieldBase(); }));
}

// xtraType is written to position 27 before the editor opens. The three flags give the expected
// enabled state of each field and its stepper, and atckText gives the expected Atck field text.
struct LockCase {
    const char* name;
    int xtraType;
    bool original;
    bool fluct, atck, dcay; // enabled
    const char* atckText;
};

class XtraDelayLock : public XtraDelayBase<LockCase> {};

TEST_P(XtraDelayLock, EnablesWhatCanBeEdited) {
    GuiHarness& h = *harness;
    const LockCase& c = GetParam();
    loadRowTone(h, InstProcessor, h.sim.storedTone(InstProcessor, 0),
                {{27, c.xtraType}, {68, 150}});
    // The Original view is chosen before the editor opens, so these checks see the state the
    // editor takes from it on opening; it is reset at the end because the harness is shared.
    h.vc->setOriginalShown(OriginalInst, c.original);
    XtraDelayController* w = openEditor();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->TextFieldXtraDFluct->isEnabled(), c.fluct);
    EXPECT_EQ(w->StepperXtraDFluct->isEnabled(), c.fluct);
    EXPECT_EQ(w->TextFieldXtraDAtck->isEnabled(), c.atck);
    EXPECT_EQ(w->StepperXtraDAtck->isEnabled(), c.atck);
    EXPECT_EQ(w->TextFieldXtraDDcay->isEnabled(), c.dcay);
    EXPECT_EQ(w->StepperXtraDDcay->isEnabled(), c.dcay);
    EXPECT_EQ(w->TextFieldXtraDAtck->text(), QString(c.atckText));
    h.vc->setOriginalShown(OriginalInst, false);
}

// Types 7, 8 and 10 leave only Fluct editable and blank the Atck field, while types 6 and 11 leave
// all three editable. The Original view locks all three yet still shows 150.
INSTANTIATE_TEST_SUITE_P(Lock, XtraDelayLock,
                         ::testing::Values(LockCase{"Noise", 6, false, true, true, true, "150"},
                                           LockCase{"ClickFirst", 7, false, true, false, false, ""},
                                           LockCase{"Click", 8, false, true, false, false, ""},
                                           LockCase{"ClickLast", 10, false, true, false, false, ""},
                                           LockCase{"Jx", 11, false, true, true, true, "150"},
                                           LockCase{"Original", 6, true, false, false, false,
                                                    "150"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vimbal::test
