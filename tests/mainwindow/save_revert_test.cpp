// SPDX-License-Identifier: GPL-3.0-or-later
// Saving tones and the tone pair into the instrument's project, and the Original buttons,
// against the simulated instrument.

#include "gui_harness.h"
#include "model/tone_image.h"

#include <QSlider>
#include <QTemporaryDir>

namespace vimbal::test {
namespace {

// One parameterised side of the instrument: name becomes the test-name suffix and appears in the
// refusal text, dsp picks the processor, and index is the parameter the test edits.
struct ToneCase {
    const char* name;
    int dsp;
    int index; // value changed by the edit
};

// Each SaveTone test runs once per row, editing index 3 on the Inst side and index 1 on the Effect
// side.
const ToneCase toneCases[] = {{"Inst", InstProcessor, 3}, {"Effect", EffectProcessor, 1}};

// Groups one side's save and revert widgets so each SaveTone test is written once and checks
// whichever side its case names.
struct Buttons {
    QPushButton* save;
    QPushButton* original;
    QPushButton* saveAs;
    QPushButton* factlib;
    QPushButton* rnd;
    ComboBox* name;
};

// Any dsp other than InstProcessor gets the Effect widgets, so an unexpected value silently tests
// the Effect side.
Buttons buttonsOf(MainWindowUi& u, int dsp) {
    if (dsp == InstProcessor)
        return {u.ButtonInstSave,    u.ButtonInstOriginal, u.ButtonInstSaveAs,
                u.ButtonInstFactlib, u.ButtonInstRnd,      u.ComboBoxInstName};
    return {u.ButtonEffectSave,    u.ButtonEffectOriginal, u.ButtonEffectSaveAs,
            u.ButtonEffectFactlib, u.ButtonEffectRnd,      u.ComboBoxEffectName};
}

// Returns the chosen side by value, so the caller reads a snapshot taken at the call; later
// session changes do not show up in it.
ProjectToneData half(const CurrentToneData& d, int dsp) {
    return dsp == InstProcessor ? d.instToneData : d.effectToneData;
}

// Positions of the commands in the wire text, npos for a missing one.
std::vector<std::size_t> positions(const std::string& wire, const std::vector<std::string>& cmds) {
    // Each entry is the first occurrence of the command, so a command sent twice is located by its
    // earliest send.
    std::vector<std::size_t> at;
    for (const auto& c : cmds)
        at.push_back(wire.find(c));
    return at;
}

// A missing command ends only this helper, because ASSERT_NE returns from the enclosing void
// function. The test goes on, but the failure is still recorded. Only neighbouring first
// occurrences are compared, so the list must be given in the order the wire should show.
void expectInOrder(const std::string& wire, const std::vector<std::string>& cmds) {
    const auto at = positions(wire, cmds);
    for (std::size_t i = 0; i < cmds.size(); ++i) {
        ASSERT_NE(at[i], std::string::npos) << "not sent: " << cmds[i];
        if (i > 0) {
            EXPECT_LT(at[i - 1], at[i]) << cmds[i - 1] << " before " << cmds[i];
        }
    }
}

// Each test gets its own harness, connected to the simulated instrument, with the transcript and
// console emptied. Later searches of the wire text therefore see only what the test itself caused.
class SaveRevert : public ::testing::Test {
  protected:
    void SetUp() override {
        h.start();
        ASSERT_TRUE(h.connect());
        // Cleared after connect so that commands sent while connecting cannot satisfy a later
        // find.
        h.sim.clearTranscript();
        h.console.clear();
    }
    // A value edit as the editing controls make it: sent, stored, marked.
    int edit(int dsp, int index) {
        // The new value always differs from the shown one: a shown 10 becomes 11, and any other
        // value, such as 5, becomes 10. The edit is therefore a real change.
        const int value = h.vc->session().shownTone(dsp).pVal[index] == 10 ? 11 : 10;
        // Goes through the session as the controls do, so the value is sent to the instrument,
        // stored and marked changed in one step.
        EXPECT_EQ(h.vc->session().changeValue(dsp, index, value), StatusOK);
        return value;
    }
    // The slot the side's tone was recalled from, read from the session's current tone info;
    // saving writes back into this slot.
    int slotOf(int dsp) const {
        return dsp == InstProcessor ? h.vc->session().currentToneInfo().instNum
                                    : h.vc->session().currentToneInfo().effectNum;
    }
    bool edited(int dsp) const {
        return h.vc->session().isToneEdited(dsp);
    }
    GuiHarness h;
};

// Combines the connected fixture with a ToneCase parameter, so every TEST_P below runs for both
// sides.
class SaveTone : public SaveRevert, public ::testing::WithParamInterface<ToneCase> {};

TEST_P(SaveTone, WritesTheEditedToneIntoItsSlotAndClearsTheMarks) {
    const ToneCase& c = GetParam();
    const int value = edit(c.dsp, c.index);
    const int slot = slotOf(c.dsp);
    const std::string name = half(h.vc->session().currentToneData(), c.dsp).name;
    // Precondition: the slot must not already hold the new value, otherwise the check after the
    // click could pass without any write.
    ASSERT_NE(h.sim.storedTone(c.dsp, slot).pVal[c.index], value);
    const Buttons b = buttonsOf(h.ui(), c.dsp);
    ASSERT_TRUE(b.save->isEnabled());
    b.save->click();

    const std::string d = std::to_string(c.dsp);
    // The name write must come before the slot write, and both carry the side's dsp number. The
    // slot write names the slot read from the session.
    expectInOrder(h.sim.transcriptText(), {"vME4:" + d + ",1," + name + "\r\n",
                                           "vME5:" + d + "," + std::to_string(slot) + ",1\r\n"});
    EXPECT_EQ(h.sim.storedTone(c.dsp, slot).pVal[c.index], value);
    // After a save the cancel copy takes the saved value, so it becomes the baseline that Original
    // and Cancel return to.
    EXPECT_EQ(half(h.vc->session().currentToneDataCopyForCancel(), c.dsp).pVal[c.index], value);
    // The per-parameter change mark must be cleared in both the shown data and the cancel copy, or
    // the value would still count as edited.
    for (const CurrentToneData* d : {&h.vc->session().currentToneData(), &h.vc->session().currentToneDataCopyForCancel()})
        EXPECT_FALSE(half(*d, c.dsp).isChanged[c.index]);
    EXPECT_FALSE(edited(c.dsp));
    EXPECT_FALSE(b.save->isEnabled());
    EXPECT_FALSE(b.original->isEnabled());
    EXPECT_TRUE(b.factlib->isEnabled());
    EXPECT_TRUE(b.rnd->isEnabled());
    EXPECT_TRUE(b.name->isEnabled());
    // The entry reads as the instrument's own list does, however the shown name was learnt.
    const std::string entry = toneDisplayPrefix(c.dsp == InstProcessor ? "I" : "E", slot) + name;
    EXPECT_EQ(b.name->itemText(slot).toStdString(), entry);
    const ProjectToneNameList& names = h.vc->session().prjToneNameList();
    EXPECT_EQ((c.dsp == InstProcessor ? names.instNames : names.effectNames).at(slot), entry);
}

TEST_P(SaveTone, OriginalSwitchesBetweenTheSavedAndTheEditedTone) {
    const ToneCase& c = GetParam();
    const int saved = half(h.vc->session().currentToneData(), c.dsp).pVal[c.index];
    const int value = edit(c.dsp, c.index);
    const Buttons b = buttonsOf(h.ui(), c.dsp);
    // The whole-tone upload command differs by side, and both clicks below must send it.
    const std::string upload = c.dsp == InstProcessor ? "vME7:0,0,1\r\n" : "vME7:1,0,1\r\n";

    // First click: the saved tone is uploaded and shown. The button retitles to Edited and naming
    // and Save As lock. While the saved tone is shown the side does not count as edited.
    b.original->click();
    EXPECT_NE(h.sim.transcriptText().find(upload), std::string::npos);
    EXPECT_EQ(half(h.sim.editBuffers(), c.dsp).pVal[c.index], saved);
    EXPECT_EQ(half(h.vc->session().currentToneData(), c.dsp).pVal[c.index], saved);
    EXPECT_EQ(b.original->text(), "Edited");
    EXPECT_FALSE(b.name->isEnabled());
    EXPECT_FALSE(b.saveAs->isEnabled());
    EXPECT_FALSE(edited(c.dsp));
    // Only the Inst side has the Original flag and locks the tuning matrix.
    if (c.dsp == InstProcessor) {
        EXPECT_TRUE(h.vc->session().isToneInstOriginal());
        EXPECT_FALSE(h.ui().MatrixMainTune->isEnabled());
    }

    // Cleared between clicks so the second find proves a second upload rather than matching the
    // first.
    h.sim.clearTranscript();
    // Second click: the edited value returns to both the instrument and the session, and the side
    // counts as edited again.
    b.original->click();
    EXPECT_NE(h.sim.transcriptText().find(upload), std::string::npos);
    EXPECT_EQ(half(h.sim.editBuffers(), c.dsp).pVal[c.index], value);
    EXPECT_EQ(half(h.vc->session().currentToneData(), c.dsp).pVal[c.index], value);
    EXPECT_EQ(b.original->text(), "Original");
    EXPECT_TRUE(b.name->isEnabled());
    EXPECT_TRUE(b.saveAs->isEnabled());
    EXPECT_TRUE(edited(c.dsp));
    // Checked for both sides: Original on either side leaves the Inst Original flag false once the
    // edits are shown again.
    EXPECT_FALSE(h.vc->session().isToneInstOriginal());
}

TEST_P(SaveTone, SavingTheShownSavedToneRetitlesOriginal) {
    const ToneCase& c = GetParam();
    const int saved = half(h.vc->session().currentToneData(), c.dsp).pVal[c.index];
    const int slot = slotOf(c.dsp);
    edit(c.dsp, c.index);
    const Buttons b = buttonsOf(h.ui(), c.dsp);
    // Save is pressed while the saved tone is shown, so the value written below is the saved one,
    // not the edit.
    b.original->click(); // the saved tone is shown and playing
    ASSERT_EQ(b.original->text(), "Edited");
    b.save->click();

    // Saving what is shown discards the edit. Original then has nothing to switch to, so it
    // retitles and disables.
    EXPECT_EQ(h.sim.storedTone(c.dsp, slot).pVal[c.index], saved);
    EXPECT_EQ(b.original->text(), "Original");
    EXPECT_FALSE(b.original->isEnabled());
    EXPECT_TRUE(b.saveAs->isEnabled());
    EXPECT_FALSE(h.vc->session().isToneInstOriginal());
    if (c.dsp == InstProcessor) {
        EXPECT_TRUE(h.ui().MatrixMainTune->isEnabled());
    }
}

// The simulator ends uploads with final status 3, and the window treats this as a refusal. Neither
// the instrument's buffer nor the session changes, and Original keeps its title.
TEST_P(SaveTone, OriginalThatTheInstrumentRefusesChangesNothing) {
    const ToneCase& c = GetParam();
    const int value = edit(c.dsp, c.index);
    sim::SimFaults faults;
    faults.uploadFinalStatus = 3;
    h.sim.setFaults(faults);
    const Buttons b = buttonsOf(h.ui(), c.dsp);
    b.original->click();
    EXPECT_EQ(half(h.sim.editBuffers(), c.dsp).pVal[c.index], value);
    EXPECT_EQ(half(h.vc->session().currentToneData(), c.dsp).pVal[c.index], value);
    // The error text embeds the case name, Inst or Effect. Only the start is compared, so the
    // reason that follows may vary.
    EXPECT_TRUE(h.text("TextFieldInfo")
                    .startsWith(QString("[Error] The %1 tone was not switched: the instrument ")
                                    .arg(c.name)))
        << h.text("TextFieldInfo").toStdString();
    EXPECT_EQ(b.original->text(), "Original");
    EXPECT_TRUE(edited(c.dsp));
    EXPECT_TRUE(b.name->isEnabled());
}

// statusOn maps a command prefix to the status the simulator replies with. Here every slot write
// is answered with 1, which the window reads as not saved.
TEST_P(SaveTone, AWriteTheProjectRefusesKeepsTheEdits) {
    const ToneCase& c = GetParam();
    const int saved = half(h.vc->session().currentToneData(), c.dsp).pVal[c.index];
    const int value = edit(c.dsp, c.index);
    sim::SimFaults faults;
    faults.statusOn = {{"vME5", "1"}};
    h.sim.setFaults(faults);
    const Buttons b = buttonsOf(h.ui(), c.dsp);
    b.save->click();
    EXPECT_EQ(h.text("TextFieldInfo"), c.dsp == InstProcessor
                                           ? "[Error] Inst Tone is not Saved."
                                           : "[Error] Effect Tone is not Saved.");
    // A refused slot write leaves everything as before the click. The edit and its mark stay, Save
    // and Original stay enabled, and the cancel copy keeps the saved value.
    EXPECT_TRUE(edited(c.dsp));
    EXPECT_TRUE(b.save->isEnabled());
    EXPECT_TRUE(b.original->isEnabled());
    EXPECT_TRUE(half(h.vc->session().currentToneData(), c.dsp).isChanged[c.index]);
    EXPECT_EQ(half(h.vc->session().currentToneData(), c.dsp).pVal[c.index], value);
    EXPECT_EQ(half(h.vc->session().currentToneDataCopyForCancel(), c.dsp).pVal[c.index], saved);
}

// The refusal arrives before the line drops, so the not-saved message is shown first. The
// disconnect message then replaces it in the info field, while LabelOutcome still holds the save's
// outcome.
TEST_P(SaveTone, ASaveCutShortByALostLineStillSaysItWasNotSaved) {
    const ToneCase& c = GetParam();
    edit(c.dsp, c.index);
    sim::SimFaults faults;
    faults.statusOn = {{"vME5", "1"}}; // refused, and the line drops after the status
    faults.hangUpOn = {"vME5"};
    h.sim.setFaults(faults);
    buttonsOf(h.ui(), c.dsp).save->click();
    const QString notSaved = c.dsp == InstProcessor ? "[Error] Inst Tone is not Saved."
                                                    : "[Error] Effect Tone is not Saved.";
    EXPECT_EQ(h.text("TextFieldInfo"), notSaved);
    h.vc->updateViewOnTimer(); // the ticks that find the line gone
    h.vc->updateViewOnTimer();
    EXPECT_EQ(h.text("TextFieldInfo"), "Vimbal Disconnected !!");
    EXPECT_EQ(h.text("LabelOutcome"), notSaved);
}

// Names the instances after ToneCase::name, so the generated test names end in Inst or Effect.
INSTANTIATE_TEST_SUITE_P(Tones, SaveTone, ::testing::ValuesIn(toneCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Quitting with work the project does not hold asks once; nothing unsaved, nothing asked.
TEST_F(SaveRevert, QuittingWithUnsavedWorkAsksFirst) {
    // Each case builds its own harness g instead of using the fixture's h, because close() ends
    // that window and a later case needs a fresh one.
    struct Case {
        const char* name;
        bool editInst, editEffect;
        const char* choice; // nullptr: no question expected
        bool closes;
    };
    // No case edits only the Effect side, so the informative text is checked for Inst alone and
    // for both sides.
    const Case cases[] = {
        {"nothing edited", false, false, nullptr, true},
        {"Inst edited, kept open", true, false, "Cancel", false},
        {"both edited, quit", true, true, "Quit", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuiHarness g;
        g.start();
        ASSERT_TRUE(g.connect());
        if (c.editInst) {
            ASSERT_EQ(g.vc->session().changeValue(InstProcessor, 3, 11), StatusOK);
        }
        if (c.editEffect) {
            ASSERT_EQ(g.vc->session().changeValue(EffectProcessor, 1, 11), StatusOK);
        }
        // The scripted choice is given only when a question is expected; with nullptr, any
        // question that is asked counts as a failure below.
        if (c.choice)
            g.questions->choices = {c.choice};
        EXPECT_EQ(g.vc->close(), c.closes);
        // Exactly one question is expected whenever there is unsaved work, even with both sides
        // edited.
        EXPECT_EQ(g.questions->asked.size(), c.choice ? 1u : 0u);
        if (c.choice) {
            EXPECT_EQ(g.questions->asked.front(), "Quit without saving?");
            EXPECT_TRUE(g.questions->lastInformative.startsWith(
                c.editEffect ? "Changes to the Inst tone and the Effect tone are not saved"
                             : "Changes to the Inst tone are not saved"))
                << g.questions->lastInformative.toStdString();
        }
    }
}

TEST_F(SaveRevert, SaveWithSubMutedWritesTheRealLevelAndMutesAgain) {
    // Index 56 holds a level that muting the Sub category zeroes in the instrument's edit buffer.
    // It must start non-zero, or writing the real level could not be told apart from writing the
    // muted one.
    const int level = h.vc->session().currentToneData().instToneData.pVal[56];
    ASSERT_NE(level, 0);
    h.ui().ButtonCategorySub->click();
    ASSERT_FALSE(h.vc->session().isCategoryActive()[CategorySub]);
    edit(InstProcessor, 3);
    h.sim.clearTranscript();
    const int slot = slotOf(InstProcessor);
    h.ui().ButtonInstSave->click();

    const std::string wire = h.sim.transcriptText();
    // The exact wire format matters, including the space after the first comma. The real level is
    // restored in the edit buffer before the name and slot writes, so the stored tone carries it.
    expectInOrder(wire, {"vME3:0, 56," + std::to_string(level) + ",1\r\n", "vME4:0,1,",
                         "vME5:0," + std::to_string(slot) + ",1\r\n"});
    // The search starts at the slot write, so the zero write counts only if it comes afterwards.
    // If no slot write is found, find from npos returns npos and the check fails.
    EXPECT_NE(wire.find("vME3:0, 56,0,1\r\n", wire.find("vME5:")), std::string::npos);
    EXPECT_EQ(h.sim.storedTone(InstProcessor, slot).pVal[56], level);
    EXPECT_EQ(h.sim.editBuffers().instToneData.pVal[56], 0);
    EXPECT_FALSE(h.vc->session().isCategoryActive()[CategorySub]);
}

// A whole-tone upload brings the real levels back; a category the window shows muted stays
// silent through it.
TEST_F(SaveRevert, WholeToneUploadsKeepAMutedCategorySilent) {
    // The file is written before muting and editing, so it holds the real level and the unedited
    // value.
    QTemporaryDir dir;
    const QString file = dir.filePath("t.prm");
    ASSERT_TRUE(h.vc->writeToneFile(file));
    const int level = h.vc->session().currentToneData().instToneData.pVal[55];
    ASSERT_NE(level, 0);
    h.ui().ButtonCategoryMain->click();
    ASSERT_FALSE(h.vc->session().isCategoryActive()[CategoryMain]);
    edit(InstProcessor, 3);

    // The steps run in order on one window, so each starts from the state the previous one left.
    // The second Original click brings the edits back before the file is loaded.
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"Original shows the saved tone", [&] { h.ui().ButtonInstOriginal->click(); }},
        {"Original shows the edits again", [&] { h.ui().ButtonInstOriginal->click(); }},
        {"a tone file is loaded", [&] { ASSERT_TRUE(h.vc->readToneFile(file)); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        h.sim.clearTranscript();
        s.act();
        const std::string wire = h.sim.transcriptText();
        // For each step, a zero write for index 55 must follow the Inst upload; with no upload,
        // the search from npos fails.
        EXPECT_NE(wire.find("vME3:0, 55,0,1\r\n", wire.find("vME7:0,0,1\r\n")), std::string::npos)
            << wire;
        EXPECT_EQ(h.sim.editBuffers().instToneData.pVal[55], 0);
        // The session keeps the real level while the instrument's buffer holds 0, so unmuting has
        // a value to restore.
        EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal[55], level);
        EXPECT_FALSE(h.vc->session().isCategoryActive()[CategoryMain]);
    }
}

// Redrawing the Inst side after an edit, a save or a load must not unlock a muted level.
TEST_F(SaveRevert, AMutedCategorysLevelSliderStaysLocked) {
    QTemporaryDir dir;
    const QString file = dir.filePath("t.prm");
    ASSERT_TRUE(h.vc->writeToneFile(file));
    h.ui().ButtonCategoryDry->click();
    ASSERT_FALSE(h.vc->session().isCategoryActive()[CategoryDry]);
    // The decay field is used only as a way to make a typed edit redraw the Inst side.
    auto* decay = h.find<QLineEdit>("TextFieldInstMainDecay");
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"a typed value",
         [&] {
             // The text alternates between two values so the typed value always differs from the
             // current one.
             decay->setText(decay->text() == "2.5" ? "3.0" : "2.5");
             // setText clears QLineEdit's modified flag, so it is set again to make the entry read
             // as typed before Return is sent.
             decay->setModified(true);
             QTest::keyClick(decay, Qt::Key_Return);
         }},
        {"Original twice",
         [&] {
             h.ui().ButtonInstOriginal->click();
             h.ui().ButtonInstOriginal->click();
         }},
        {"Save", [&] { h.ui().ButtonInstSave->click(); }},
        {"a tone file is loaded", [&] { ASSERT_TRUE(h.vc->readToneFile(file)); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // Both Dry level sliders stay locked after each step.
        EXPECT_FALSE(h.find<QSlider>("SliderDryCLev")->isEnabled());
        EXPECT_FALSE(h.find<QSlider>("SliderDryELev")->isEnabled());
        // The Main level slider stays enabled, so the lock is limited to the muted category and is
        // not all levels being disabled.
        EXPECT_TRUE(h.find<QSlider>("SliderMainLevel")->isEnabled());
    }
}

TEST_F(SaveRevert, SavingALoadedToneWritesTheFilesTone) {
    QTemporaryDir dir;
    const QString file = dir.filePath("t.prm");
    // Slot 7's stored tone is shown and written to the file, giving the file a tone that can be
    // told apart from the current slot's.
    const ProjectToneData fileTone = h.sim.storedTone(InstProcessor, 7);
    h.showTone(InstProcessor, fileTone);
    ASSERT_TRUE(h.vc->writeToneFile(file));
    ASSERT_TRUE(h.vc->readToneFile(file));
    ASSERT_TRUE(h.vc->session().isToneInstLoaded());
    const int slot = slotOf(InstProcessor);
    // Precondition: if the current slot were 7, the save could not show whether the file's tone or
    // the slot's own tone was written.
    ASSERT_NE(slot, 7);
    h.ui().ButtonInstSave->click();
    EXPECT_EQ(h.sim.storedTone(InstProcessor, slot).pVal, fileTone.pVal);
    // Saving the Inst side clears only its loaded flag. The Effect side still counts as loaded
    // because the file load set it and it was not saved.
    EXPECT_FALSE(h.vc->session().isToneInstLoaded());
    EXPECT_TRUE(h.vc->session().isToneEffectLoaded());
}

TEST_F(SaveRevert, GroupSaveWritesTheEditedToneAndTheShownPair) {
    const CurrentToneInfo before = h.vc->session().currentToneInfo();
    // Picks 20 or 21, whichever differs from the current Inst tone, so choosing it always changes
    // the pair.
    const int chosen = before.instNum == 20 ? 21 : 20;
    h.vc->InstNameComboBoxAction(chosen);
    ASSERT_TRUE(h.vc->session().isTonePairChanged());
    const int value = edit(EffectProcessor, 1);
    h.sim.clearTranscript();
    ASSERT_TRUE(h.ui().ButtonGrpSave->isEnabled());
    h.ui().ButtonGrpSave->click();

    const std::string wire = h.sim.transcriptText();
    // The Effect slot write must come before the group entry write. The entry names the group, the
    // position in it and the count read before the change.
    expectInOrder(wire, {"vME5:1," + std::to_string(before.effectNum) + ",1\r\n",
                         "vME1:" + std::to_string(before.mGrp) + "," + std::to_string(before.mNum) +
                             "," + std::to_string(before.mMax) + ",1\r\n"});
    EXPECT_EQ(wire.find("vME5:0,"), std::string::npos); // the Inst tone was not edited
    EXPECT_EQ(h.sim.group(before.mGrp).instNum.at(before.mNum), chosen);
    EXPECT_EQ(h.sim.storedTone(EffectProcessor, before.effectNum).pVal[1], value);
    EXPECT_FALSE(h.vc->session().isTonePairChanged() || h.vc->session().isToneEffectEdited());
    // After a full group save the cancel copies equal the current info and tone, so Original has
    // nothing to revert and both Original buttons disable.
    EXPECT_EQ(h.vc->session().currentToneInfoCopyForCancel(), h.vc->session().currentToneInfo());
    EXPECT_EQ(h.vc->session().currentToneDataCopyForCancel().effectToneData.pVal,
              h.vc->session().currentToneData().effectToneData.pVal);
    EXPECT_FALSE(h.ui().ButtonGrpSave->isEnabled());
    EXPECT_FALSE(h.ui().ButtonGrpOriginal->isEnabled());
    EXPECT_FALSE(h.ui().ButtonEffectOriginal->isEnabled());
}

TEST_F(SaveRevert, AGroupWriteTheInstrumentRefusesKeepsThePairChanged) {
    const CurrentToneInfo before = h.vc->session().currentToneInfo();
    const int chosen = before.instNum == 20 ? 21 : 20;
    h.vc->InstNameComboBoxAction(chosen);
    sim::SimFaults faults;
    // Only the group entry write is refused. The pair stays changed, the cancel copy keeps the old
    // Inst tone, and the simulator's group entry is untouched.
    faults.statusOn = {{"vME1", "1"}};
    h.sim.setFaults(faults);
    h.ui().ButtonGrpSave->click();
    EXPECT_EQ(h.text("TextFieldInfo"), "[Error] Group entry is not Saved.");
    EXPECT_TRUE(h.vc->session().isTonePairChanged());
    EXPECT_TRUE(h.ui().ButtonGrpSave->isEnabled());
    EXPECT_TRUE(h.ui().ButtonGrpOriginal->isEnabled());
    EXPECT_EQ(h.vc->session().currentToneInfoCopyForCancel().instNum, before.instNum);
    EXPECT_EQ(h.sim.group(before.mGrp).instNum.at(before.mNum), before.instNum);
}

struct GroupSaveFault {
    const char* name;
    // Matched as prefixes of each write, so a prefix such as "vME5:" covers the writes for both
    // sides.
    std::vector<const char*> refused; // command prefixes the instrument refuses
    const char* message;
    // Whether the group entry write is expected to be accepted in this case.
    bool pairSaved;
};

class GroupSaveRefused : public SaveRevert, public ::testing::WithParamInterface<GroupSaveFault> {};

// Both tones edited and the pair changed: the message names exactly what the project did not
// take, and what it took counts as saved.
TEST_P(GroupSaveRefused, NamesWhatFailed) {
    const GroupSaveFault& c = GetParam();
    const CurrentToneInfo before = h.vc->session().currentToneInfo();
    const int chosen = before.instNum == 20 ? 21 : 20;
    h.vc->InstNameComboBoxAction(chosen);
    edit(InstProcessor, 3);
    edit(EffectProcessor, 1);
    sim::SimFaults faults;
    for (const char* prefix : c.refused)
        faults.statusOn[prefix] = "1";
    h.sim.setFaults(faults);
    h.ui().ButtonGrpSave->click();

    EXPECT_EQ(h.text("TextFieldInfo"), c.message);
    // rfind with position 0 is a starts-with test. In the Everything case, "vME5:" matches both
    // "vME5:0," and "vME5:1,", so both sides read as refused.
    const auto refuses = [&c](const std::string& write) {
        return std::any_of(c.refused.begin(), c.refused.end(),
                           [&](const char* prefix) { return write.rfind(prefix, 0) == 0; });
    };
    const bool instRefused = refuses("vME5:0,");
    const bool effectRefused = refuses("vME5:1,");
    // A side stays edited exactly when its slot write was refused; an accepted write clears the
    // mark even when another write in the same save failed.
    EXPECT_EQ(h.vc->session().isToneInstEdited(), instRefused);
    EXPECT_EQ(h.vc->session().isToneEffectEdited(), effectRefused);
    EXPECT_EQ(h.vc->session().isTonePairChanged(), !c.pairSaved);
    // The simulator's group entry holds the chosen tone only when the entry write was accepted.
    EXPECT_EQ(h.sim.group(before.mGrp).instNum.at(before.mNum), c.pairSaved ? chosen : before.instNum);
}

// Five fault mixes, each naming in its message the parts refused and the parts saved. Only the
// last refuses every write.
INSTANTIATE_TEST_SUITE_P(
    Faults, GroupSaveRefused,
    ::testing::Values(
        GroupSaveFault{"InstTone", {"vME5:0,"},
                       "[Error] Inst Tone is not Saved. Effect Tone and Group entry are Saved.",
                       true},
        GroupSaveFault{"EffectTone", {"vME5:1,"},
                       "[Error] Effect Tone is not Saved. Inst Tone and Group entry are Saved.",
                       true},
        GroupSaveFault{"Pair", {"vME1:"},
                       "[Error] Group entry is not Saved. Inst Tone and Effect Tone are Saved.",
                       false},
        GroupSaveFault{"InstToneAndPair",
                       {"vME5:0,", "vME1:"},
                       "[Error] Inst Tone and Group entry are not Saved. Effect Tone is Saved.",
                       false},
        GroupSaveFault{"Everything",
                       {"vME5:", "vME1:"},
                       "[Error] Inst Tone, Effect Tone and Group entry are not Saved.",
                       false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveRevert, GroupOriginalSwitchesBetweenStoredAndChangedPair) {
    const int stored = h.vc->session().currentToneInfo().instNum;
    const int chosen = stored == 20 ? 21 : 20;
    h.vc->InstNameComboBoxAction(chosen);
    MainWindowUi& u = h.ui();

    // First click: the stored pair returns to the instrument, the session and the combo. The
    // session's Inst tone becomes the one stored at that slot, and the combo and tuning matrix
    // lock.
    u.ButtonGrpOriginal->click();
    EXPECT_EQ(h.sim.currentInfo().instNum, stored);
    EXPECT_EQ(h.vc->session().currentToneInfo().instNum, stored);
    EXPECT_EQ(u.ComboBoxInstName->currentIndex(), stored);
    EXPECT_EQ(h.vc->session().currentToneData().instToneData, h.sim.storedTone(InstProcessor, stored));
    EXPECT_EQ(u.ButtonGrpOriginal->text(), "Edited");
    EXPECT_FALSE(u.ComboBoxInstName->isEnabled());
    EXPECT_FALSE(u.MatrixMainTune->isEnabled());
    EXPECT_FALSE(h.vc->session().isTonePairChanged());

    // Second click restores the chosen pair and unlocks the controls. With no tone edited, no
    // question is asked at any point.
    u.ButtonGrpOriginal->click();
    EXPECT_EQ(h.sim.currentInfo().instNum, chosen);
    EXPECT_EQ(h.vc->session().currentToneInfo().instNum, chosen);
    EXPECT_EQ(u.ComboBoxInstName->currentIndex(), chosen);
    EXPECT_EQ(u.ButtonGrpOriginal->text(), "Original");
    EXPECT_TRUE(u.ComboBoxInstName->isEnabled());
    EXPECT_TRUE(u.MatrixMainTune->isEnabled());
    EXPECT_TRUE(h.vc->session().isTonePairChanged());
    EXPECT_TRUE(h.questions->asked.empty());
}

TEST_F(SaveRevert, GroupOriginalCancelledAtTheToneQuestionSendsNothing) {
    const int chosen = h.vc->session().currentToneInfo().instNum == 20 ? 21 : 20;
    h.vc->InstNameComboBoxAction(chosen);
    edit(InstProcessor, 3);
    h.sim.clearTranscript();
    // Cancel answers the question about the edited Inst tone that Group Original asks before
    // switching.
    h.questions->answers = {Answer::Cancel};
    h.ui().ButtonGrpOriginal->click();
    EXPECT_EQ(h.questions->asked, std::vector<QString>{"Tone Changed!!"});
    // Cancelling at the question sends nothing. The pair, the edit and the button title all stay
    // as they were.
    EXPECT_EQ(h.sim.transcriptText(), "");
    EXPECT_EQ(h.vc->session().currentToneInfo().instNum, chosen);
    EXPECT_TRUE(h.vc->session().isTonePairChanged() && h.vc->session().isToneInstEdited());
    EXPECT_EQ(h.ui().ButtonGrpOriginal->text(), "Original");
}

} // namespace
} // namespace vimbal::test
