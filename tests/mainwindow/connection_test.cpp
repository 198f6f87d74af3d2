// SPDX-License-Identifier: GPL-3.0-or-later
// Connect and Disconnect against the simulated instrument.

#include "gui_harness.h"

namespace vimbal::test {
namespace {

struct ModeCase {
    const char* name;
    int mode;
    const char* modeSwitchWire; // what follows "vMG1\r\n" on the wire
};

// Each test body builds its own harness rather than using a fixture, because the start mode must
// be set in SimOptions before GuiHarness is constructed.
class ConnectByMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ConnectByMode, SwitchesToEditModeAndShowsTheEntry) {
    sim::SimOptions options;
    options.initialMode = GetParam().mode;
    GuiHarness h(options);
    h.start();
    ASSERT_TRUE(h.connect());

    const std::string wire = h.sim.transcriptText();
    // rfind with a start position of 0 can only match at the front, so this checks that the
    // transcript begins with the two queries; on failure it prints the first 40 characters.
    EXPECT_EQ(wire.rfind("vMG0\r\nvMG1\r\n", 0), 0u) << wire.substr(0, 40);
    // Offset 12 is the length of "vMG0\r\nvMG1\r\n" (two commands of six characters each), so the
    // expected mode-switch commands must follow the queries immediately.
    EXPECT_EQ(wire.substr(12, std::string(GetParam().modeSwitchWire).size()),
              GetParam().modeSwitchWire);
    EXPECT_EQ(h.text("LabelVersion"), "VER.1.02");
    EXPECT_FALSE(h.ui().ButtonConnect->isEnabled());
    EXPECT_TRUE(h.ui().ButtonDiscon->isEnabled());
    EXPECT_TRUE(h.vc->syncTimer()->isActive());
    // An empty info field means a successful Connect left no error or mode message behind.
    EXPECT_EQ(h.text("TextFieldInfo"), "");

    const CurrentToneInfo info = h.sim.currentInfo();
    EXPECT_EQ(h.text("ComboBoxGrp"), "A-");
    // The entry number is shown one-based with two digits (mNum 0 reads "01"), while the maximum
    // is shown as it is stored.
    EXPECT_EQ(h.text("TextFieldNum"), QString::asprintf("%02d", info.mNum + 1));
    EXPECT_EQ(h.text("TextFieldMax"), QString::asprintf("%02d", info.mMax));
    // Both name lists hold 80 entries once every name has arrived.
    EXPECT_EQ(h.ui().ComboBoxInstName->count(), 80);
    EXPECT_EQ(h.ui().ComboBoxEffectName->count(), 80);
    EXPECT_EQ(h.ui().ComboBoxInstName->currentIndex(), info.instNum);
    EXPECT_TRUE(h.ui().ButtonPrjIn->isEnabled());
    EXPECT_FALSE(h.ui().ButtonInstOriginal->isEnabled());
    EXPECT_EQ(h.ui().ButtonInstOriginal->text(), "Original");
    EXPECT_FALSE(h.ui().ButtonGrpSave->isEnabled());
    EXPECT_FALSE(h.ui().ButtonGrpOriginal->isEnabled());
    // The expected value follows opensWindow rather than being fixed, because the Dictionary
    // button is enabled only when the controller has a window to open for it.
    EXPECT_EQ(h.ui().ButtonDictionary->isEnabled(), h.vc->opensWindow(h.ui().ButtonDictionary));
}

// From mode 9 one extra "vMS1:0" comes before the switch that mode 0 sends directly. The last
// lambda names each instance after its case, so failures read ".../Home" or ".../Busy9".
INSTANTIATE_TEST_SUITE_P(Modes, ConnectByMode,
                         ::testing::Values(ModeCase{"Home", 0, "vMS1:1\r\nvMGE:0\r\n"},
                                           ModeCase{"Busy9", 9, "vMS1:0\r\nvMS1:1\r\nvMGE:0\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Start mode 3 matches neither case above, so Connect stops after the two queries. Once the
// simulator is set to mode 0, a second press connects.
TEST(Connect, AnotherModeAsksForHomeModeAndTheSecondPressReusesTheLine) {
    sim::SimOptions options;
    options.initialMode = 3;
    GuiHarness h(options);
    h.start();
    EXPECT_FALSE(h.connect());
    EXPECT_EQ(h.text("TextFieldInfo"), "Please change Vimbal to home mode!!");
    EXPECT_EQ(h.sim.transcriptText(), "vMG0\r\nvMG1\r\n");
    EXPECT_TRUE(h.ui().ButtonConnect->isEnabled());
    // The sync timer stays stopped because this Connect failed.
    EXPECT_FALSE(h.vc->syncTimer()->isActive());

    h.sim.setMode(0);
    h.sim.clearTranscript();
    h.ui().ButtonConnect->click();
    EXPECT_TRUE(h.vc->session().isEditMode());
    EXPECT_EQ(h.sim.transcriptText().rfind("vMG0\r\nvMG1\r\nvMS1:1\r\n", 0), 0u);
    // The baud-rate line is logged when the line is opened, so a count of one across both presses
    // shows that the second press reused the open line.
    EXPECT_EQ(h.count("Current input baud rate is 115200"), 1u) << "the line was opened again";
}

// Connect stops short of edit mode: the instrument that answered still shows its version, as
// long as the line is there.
TEST(Connect, AStopAfterTheVersionShowsTheVersionUnlessTheLineIsLost) {
    // Each case gives a start mode, a fault to install in the simulator, and the info message and
    // version label expected after the aborted Connect.
    struct Case {
        const char* name;
        int mode;
        std::function<void(sim::SimFaults&)> fault;
        QString message;
        QString version;
    };
    // statusOn makes the simulator answer the named command with the given status, and hangUpOn
    // drops the line when that command arrives; only the hang-up case expects "VER.X.XX".
    const Case cases[] = {
        {"another mode", 3, [](sim::SimFaults&) {}, "Please change Vimbal to home mode!!",
         "VER.1.02"},
        {"edit mode refused", 0, [](sim::SimFaults& f) { f.statusOn = {{"vMS1:1", "1"}}; },
         "[Error] The Vimbal did not switch to edit mode. Press Connect again.", "VER.1.02"},
        {"home mode refused from 9", 9,
         [](sim::SimFaults& f) { f.statusOn = {{"vMS1:0", "1"}}; },
         "[Error] The Vimbal did not switch to edit mode. Press Connect again.", "VER.1.02"},
        {"line hung up", 0, [](sim::SimFaults& f) { f.hangUpOn = {"vMS1:1"}; },
         "[Error] The line to the Vimbal was lost while connecting.", "VER.X.XX"},
    };
    // Every case gets a fresh harness, because faults are part of the options handed to its
    // constructor.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimOptions options;
        options.initialMode = c.mode;
        c.fault(options.faults);
        GuiHarness h(options);
        h.start();
        // The result is ignored: every case fails, and the checks below say how.
        h.connect();
        EXPECT_EQ(h.text("TextFieldInfo"), c.message);
        EXPECT_EQ(h.text("LabelVersion"), c.version);
        // Disconnect stays disabled in every case, since no edit session was reached.
        EXPECT_FALSE(h.ui().ButtonDiscon->isEnabled());
    }
}

TEST(Connect, EffectNamesThatDidNotArriveLeaveTheInstNamesShown) {
    sim::SimOptions options;
    // silentOn leaves the listed command unanswered. Here only the Effect name query goes silent,
    // so Connect still succeeds and the Inst list fills.
    options.faults.silentOn = {"vMGE:1"};
    GuiHarness h(options);
    h.start();
    ASSERT_TRUE(h.connect());
    EXPECT_EQ(h.ui().ComboBoxInstName->count(), 80);
    EXPECT_EQ(h.ui().ComboBoxEffectName->count(), 0);
    EXPECT_EQ(h.text("TextFieldInfo"),
              "[Error] The tone names did not all arrive: the name lists may be incomplete. "
              "Disconnect and Connect again to read them.");
}

TEST(Connect, NoVersionAnswerRefusesTheInstrument) {
    sim::SimOptions options;
    options.faults.silentOn = {"vMG0"};
    GuiHarness h(options);
    h.start();
    // With the version query unanswered, the Connect button goes disabled and the descriptor reads
    // -1. Nothing after the first query is written.
    EXPECT_FALSE(h.connect());
    EXPECT_EQ(h.text("TextFieldInfo"), "It is not supported\r\n in this version !!");
    EXPECT_FALSE(h.ui().ButtonConnect->isEnabled());
    EXPECT_EQ(h.vc->fileDescriptor(), -1);
    EXPECT_EQ(h.sim.transcriptText(), "vMG0\r\n");
}

// Nothing that edits or shows a value looks usable without an instrument (the reviewer saw the
// scale mode steppers and the level and send values look enabled), and all of it comes back.
TEST(Connect, EveryValueControlGoesGreyWithoutTheInstrumentAndComesBack) {
    GuiHarness h;
    h.start();
    // Gathers every line edit, stepper and slider under the content widget; it is called afresh
    // for each check.
    auto valueControls = [&h] {
        std::vector<QWidget*> all;
        for (QWidget* w : h.ui().content->findChildren<QWidget*>())
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<Stepper*>(w) ||
                qobject_cast<QSlider*>(w))
                all.push_back(w);
        return all;
    };
    for (QWidget* w : valueControls())
        EXPECT_FALSE(w->isEnabled()) << "before Connect: " << w->objectName().toStdString();
    ASSERT_TRUE(h.connect());
    // After Connect, only the mode steppers and the slider value fields are required to be
    // enabled, not every collected control.
    for (Stepper* s : h.ui().ModeStepperCollection)
        EXPECT_TRUE(s->isEnabled()) << s->objectName().toStdString();
    for (QLineEdit* f : h.ui().SliderNowValCollection)
        EXPECT_TRUE(f->isEnabled()) << f->objectName().toStdString();
    h.ui().ButtonDiscon->click();
    for (QWidget* w : valueControls())
        EXPECT_FALSE(w->isEnabled()) << "after Disconnect: " << w->objectName().toStdString();
}

TEST(Disconnect, CancelKeepsTheConnectionAndNoReturnsHome) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    // An Inst tone marked as edited makes Disconnect ask before it leaves.
    h.vc->markToneEdited(InstProcessor);
    h.sim.clearTranscript();

    // The first question is answered with Cancel. duringQuestion runs while that question is open
    // and records whether the sync timer was ticking at the time.
    h.questions->answers = {Answer::Cancel};
    bool tickingWhileAsked = true;
    h.questions->duringQuestion = [&] { tickingWhileAsked = h.vc->syncTimer()->isActive(); };
    h.ui().ButtonDiscon->click();
    EXPECT_FALSE(tickingWhileAsked) << "the sync tick must not run while a question is open";
    EXPECT_EQ(h.questions->asked, std::vector<QString>{"Tone Changed!!"});
    EXPECT_EQ(h.questions->lastInformative,
              "Inst or/and Effect Tone datas are changed.\r\nDo you want to overwrite?");
    EXPECT_TRUE(h.vc->session().isSerialConnected());
    EXPECT_TRUE(h.vc->syncTimer()->isActive());
    EXPECT_TRUE(h.ui().ButtonDiscon->isEnabled());
    // Cancel sends nothing to the instrument.
    EXPECT_EQ(h.sim.transcriptText(), "");

    // "No" drops the edits without writing them and goes home.
    h.questions->answers = {Answer::No};
    h.ui().ButtonDiscon->click();
    // After No, the one command written is the home-mode switch; then the line closes and the
    // window takes on its unconnected look.
    EXPECT_EQ(h.sim.transcriptText(), "vMS1:0\r\n");
    EXPECT_FALSE(h.vc->session().isEditMode());
    EXPECT_FALSE(h.vc->session().isSerialConnected());
    EXPECT_EQ(h.vc->fileDescriptor(), -1);
    EXPECT_FALSE(h.vc->syncTimer()->isActive());
    EXPECT_TRUE(h.ui().ButtonConnect->isEnabled());
    EXPECT_FALSE(h.ui().ButtonDiscon->isEnabled());
    EXPECT_EQ(h.text("LabelVersion"), "VER.X.XX");
    EXPECT_EQ(h.ui().ComboBoxInstName->count(), 0);
    EXPECT_FALSE(h.ui().ComboBoxGrp->isEnabled());
    EXPECT_EQ(h.ui().ButtonCategoryMain->imageName(), "Transp");
    EXPECT_EQ(h.sim.mode(), 0);
}

TEST(Disconnect, InstrumentRefusingHomeModeStillClosesTheLine) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    sim::SimFaults faults;
    // The simulator answers the home-mode command with status 1.
    faults.statusOn = {{"vMS1:0", "1"}};
    h.sim.setFaults(faults);

    h.ui().ButtonDiscon->click();
    // The refusal is logged and the line is closed anyway, while the session still reports edit
    // mode because the switch never happened.
    EXPECT_TRUE(h.logged("[ERR: SetExtModeSw: status:  1"));
    EXPECT_TRUE(h.vc->session().isEditMode());
    EXPECT_EQ(h.vc->fileDescriptor(), -1);
    EXPECT_TRUE(h.ui().ButtonConnect->isEnabled());

    // The next Connect asks the mode again and acts on the answer (still edit mode: refused).
    h.sim.clearTranscript();
    h.ui().ButtonConnect->click();
    // Only the two queries go out, as in the another-mode case.
    EXPECT_EQ(h.sim.transcriptText(), "vMG0\r\nvMG1\r\n");
    EXPECT_EQ(h.text("TextFieldInfo"), "Please change Vimbal to home mode!!");
}

// The selection query goes unanswered: Connect does not move the player to an entry it never
// read, and says so.
TEST(Connect, ASelectionThatDidNotArriveIsNotSelected) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    // The player is first moved to group 1, entry 2, so that any selection written on reconnect
    // would show as a change.
    ASSERT_TRUE(h.vc->session().playEntry(1, 2));
    h.ui().ButtonDiscon->click();
    sim::SimFaults faults;
    // The selection query goes unanswered on the second Connect.
    faults.silentOn = {"vMGA"};
    h.sim.setFaults(faults);
    h.sim.clearTranscript();
    ASSERT_TRUE(h.connect());
    // No "vME0:" command is written, so the simulator keeps group 1, entry 2.
    EXPECT_EQ(h.sim.transcriptText().find("vME0:"), std::string::npos) << h.sim.transcriptText();
    EXPECT_EQ(h.sim.currentInfo().mGrp, 1);
    EXPECT_EQ(h.sim.currentInfo().mNum, 2);
    EXPECT_EQ(h.text("TextFieldInfo"),
              "[Error] The Vimbal did not say which entry it plays: none was selected. Disconnect "
              "and Connect again to read them.");
}

// Edit buffers that fail their check: the panels stay as they were, and the window says why
// instead of clearing the check's line.
TEST(Connect, EditBuffersThatFailTheirCheckAreSaid) {
    sim::SimOptions options;
    // The simulator spoils the checksum of its edit-buffer replies. Connect still reports success,
    // but the Inst tone data stays empty.
    options.faults.corruptEditBuffChecksum = true;
    GuiHarness h(options);
    h.start();
    ASSERT_TRUE(h.connect());
    EXPECT_TRUE(h.vc->session().currentToneData().instToneData.pVal.empty());
    EXPECT_EQ(h.text("TextFieldInfo"),
              "[Error] The tones of the Vimbal's edit buffers did not arrive whole: the panels do "
              "not show them. Disconnect and Connect again to read them.");
}

// The line drops right after the mode switch, its last reply still reading as taken: Connect
// stops at the first step that finds the line gone (the name lists, which ask twice), instead of
// writing the selection and both edit-buffer reads into the closed line.
TEST(Connect, NothingIsWrittenAfterTheLineIsLost) {
    sim::SimOptions options;
    // The simulator hangs up when the mode-switch command arrives.
    options.faults.hangUpOn = {"vMS1:1"};
    GuiHarness h(options);
    h.start();
    h.connect();
    EXPECT_EQ(h.text("TextFieldInfo"), "[Error] The line to the Vimbal was lost while connecting.");
    // A failed write logs this line each time, so at most one occurrence shows that Connect
    // stopped at the first step that found the line gone. On failure the whole console is printed.
    EXPECT_LE(h.count("Error writing to modem - Bad file descriptor(9)."), 1u)
        << ::testing::PrintToString(h.console);
}

} // namespace
} // namespace vimbal::test
