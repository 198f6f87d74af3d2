// SPDX-License-Identifier: GPL-3.0-or-later
// The Save As sheets against the simulated instrument: what is sent, what the project and the
// main window hold afterwards, and the entries that are refused.

#include "gui_harness.h"
#include "project_window_support.h"
#include "widgets/combo_box.h"
#include "windows/save_as_dialog.h"

#include <QPointer>
#include <QPushButton>

namespace vimbal::test {
namespace {

struct Side {
    const char* name;
    int dsp;
};

// Fixture for the sheet tests. Each test gets a started, connected harness; clearing the
// transcript and the console afterwards means wire and log checks see only what the test itself
// caused, not the connect traffic.
class SaveAsSheet : public ::testing::Test {
  protected:
    void SetUp() override {
        h.start();
        ASSERT_TRUE(h.connect());
        h.sim.clearTranscript();
        h.console.clear();
    }
    // Clicks the side's Save As button, then finds the sheet by its object name, spelled as it
    // stands here. When the cast fails, EXPECT_NE records the failure and null is returned, so
    // callers still ASSERT on the result before using it.
    SaveAsDialog* open(int dsp) {
        (dsp == InstProcessor ? h.ui().ButtonInstSaveAs : h.ui().ButtonEffectSaveAs)->click();
        auto* d = dynamic_cast<SaveAsDialog*>(h.vc->findChild<QDialog*>(
            dsp == InstProcessor ? "InstSaveAsViewController" : "EffecttSaveAsViewController"));
        EXPECT_NE(d, nullptr);
        return d;
    }
    // The user picks list item `idx` and then types `text` over it.
    static void choose(SaveAsDialog* d, int idx, const QString& text) {
        // Emitting activated stands for a pick by the user, which setCurrentIndex would not send.
        // setEditText then overwrites the text the pick put in the field, so the chosen index and
        // the typed text can differ.
        emit d->combo()->activated(idx);
        d->combo()->setEditText(text);
    }
    // A 0-based slot index, the same one used to index the 80-entry name lists and the combo
    // items.
    int current(int dsp) const {
        return dsp == InstProcessor ? h.vc->session().currentToneInfo().instNum
                                    : h.vc->session().currentToneInfo().effectNum;
    }
    const std::vector<std::string>& names(int dsp) const {
        return dsp == InstProcessor ? h.vc->session().prjToneNameList().instNames
                                    : h.vc->session().prjToneNameList().effectNames;
    }
    // QPointer becomes null if the sheet is deleted, so a deleted sheet and a hidden one both
    // count as closed. The wait is bounded by the 1000 passed to waitFor.
    bool closes(QPointer<SaveAsDialog> d) {
        return h.waitFor([&] { return d.isNull() || !d->isVisible(); }, 1000);
    }
    GuiHarness h;
};

// Checks parseSaveAsEntry alone, with no window. The display is the side letter, the two-digit
// slot (idx + 1) and ':' before the name. For example, "Kick" at idx 4 with "I" gives "I05:Kick".
TEST(SaveAsEntry, NamesAndLimits) {
    // 4 letters with a combining accent and 8 plain ones: 12 characters, 16 code points and
    // 20 bytes, just what the tone's name field holds
    const QString twelveAccented = QString("e\u0301").repeated(4) + "abcdefgh";
    // Each "\xC3\x84" is one character of 2 UTF-8 bytes. Eleven of them fit the 12-character limit
    // but take 22 bytes, 2 more than the name field holds.
    const QString elevenUmlauts = QString::fromUtf8("\xC3\x84").repeated(11); // 22 bytes
    // The expected refusal texts are compared verbatim with what the parser returns.
    const QString bare = "Name length is longger.\nInput within 12 characters.";
    const QString withI = "Name length is longger.\nInput within 16 characters include I:XX.";
    const QString bytes = "Name length is longger.\nInput within 20 bytes.";
    const QString control = "Name has a control character.\nInput without line breaks or NUL.";
    struct Case {
        QString text;
        int idx;
        const char* letter;
        std::string name, display;
        QString refusal;
    } cases[] = {
        {"Kick", 4, "I", "Kick", "I05:Kick", ""},
        {"I07:Kick:Hard", 6, "I", "Kick:Hard", "I07:Kick:Hard", ""},
        // the entry shows the number the tone is stored under, whatever came before ':'
        {"x:Free prefix", 0, "I", "Free prefix", "I01:Free prefix", ""},
        {"E02:Kick", 0, "I", "Kick", "I01:Kick", ""},
        // the list's own label for another number: the user meant that slot
        {"I05:Kick", 0, "I", "", "",
         "I05 is another tone number.\nChoose I05 in the list, or type the name after I01:"},
        {"E80:Hall", 3, "E", "", "",
         "E80 is another tone number.\nChoose E80 in the list, or type the name after E04:"},
        {"Hall", 79, "E", "Hall", "E80:Hall", ""},
        {"ABCDEFGHIJKL", 0, "I", "ABCDEFGHIJKL", "I01:ABCDEFGHIJKL", ""},
        {"ABCDEFGHIJKLM", 4, "I", "", "", bare},
        {"I05:ABCDEFGHIJKLM", 4, "I", "", "", withI},
        {"E05:ABCDEFGHIJKLM", 4, "E", "", "",
         "Name length is longger.\nInput within 16 characters include E:XX."},
        {twelveAccented, 1, "I", twelveAccented.toStdString(),
         "I02:" + twelveAccented.toStdString(), ""},
        {"I02:" + twelveAccented, 1, "I", twelveAccented.toStdString(),
         "I02:" + twelveAccented.toStdString(), ""},
        {twelveAccented + "x", 1, "I", "", "", bare},
        // fits the character limit, not the tone's 20-byte name field: the limit named is bytes
        {elevenUmlauts, 1, "I", "", "", bytes},
        {"I02:" + elevenUmlauts, 1, "I", "", "", bytes},
        // the zero bytes that pad a stored name are no part of it
        {QString::fromUtf8("I05:Snare Drum\0\0\0\0\0\0", 20), 4, "I", "Snare Drum",
         "I05:Snare Drum", ""},
        // no line breaks, NUL or other control characters in a name
        {"Kick\rSnare", 0, "I", "", "", control},
        {"I01:Kick\n", 0, "I", "", "", control},
        {QString::fromUtf8("Ki\0ck", 5), 0, "I", "", "", control},
        {"Kick\tHard", 0, "E", "", "", control},
        {QString::fromUtf8("Kick\xC2\x85"), 0, "E", "", "", control},
    };
    // For each case, name and display are checked only when no refusal is expected, since a
    // refused entry yields nothing to store.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const SaveAsName got = parseSaveAsEntry(c.text, c.idx, c.letter);
        EXPECT_EQ(got.refusal, c.refusal);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(got.name, c.name);
            EXPECT_EQ(got.display, c.display);
        }
    }
}

// For each side, reject closes the sheet without saving, so the next iteration opens a fresh one
// on an untouched session.
TEST_F(SaveAsSheet, OpensOnTheCurrentToneWithTheProjectList) {
    for (int dsp : {InstProcessor, EffectProcessor}) {
        SaveAsDialog* d = open(dsp);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->selectToneIdx, current(dsp));
        ASSERT_EQ(d->combo()->count(), 80);
        EXPECT_EQ(d->combo()->itemText(7).toStdString(), names(dsp)[7]);
        EXPECT_EQ(d->combo()->currentText().toStdString(), names(dsp)[current(dsp)]);
        d->reject();
    }
}

// target is a 0-based slot, entry is what the user types, storedName is what the project should
// hold, and display is the list label built from the target.
struct SaveCase {
    const char* name;
    int dsp;
    int target;
    const char* entry;
    const char* storedName;
    const char* display;
};

// Combines the connected fixture with a SaveCase parameter.
class SaveAsSave : public SaveAsSheet, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveAsSave, RenamesWritesAndMakesTheSlotCurrent) {
    const SaveCase& c = GetParam();
    // The target must differ from the current tone, or no change command (vME2) would be sent; the
    // same-slot case has its own test below.
    ASSERT_NE(current(c.dsp), c.target);
    const std::string d = std::to_string(c.dsp);
    const std::string t = std::to_string(c.target);
    // an edit that the save makes the saved state
    const ProjectToneData& live = h.vc->session().shownTone(c.dsp);
    ASSERT_EQ(h.vc->session().changeValue(c.dsp, 1, live.pVal[1] == 5 ? 6 : 5), StatusOK);
    const std::int16_t editedValue = live.pVal[1];

    QPointer<SaveAsDialog> dlg = open(c.dsp);
    ASSERT_TRUE(dlg);
    choose(dlg, c.target, c.entry);
    dlg->saveButton()->click();

    // The expected wire order is rename in the edit buffer (vME4), then write to the target slot
    // (vME5), then change to it (vME2). For InstBareName the write is "vME5:<dsp>,4,1\r\n".
    const std::string wire = h.sim.transcriptText();
    const std::string rename = "vME4:" + d + ",1," + c.storedName + "\r\n";
    const std::string write = "vME5:" + d + "," + t + ",1\r\n";
    const std::string change = "vME2:" + d + "," + t + ",1\r\n";
    // ASSERT here because, without the rename, find returns npos and the order checks below would
    // say nothing useful.
    ASSERT_NE(wire.find(rename), std::string::npos) << wire;
    EXPECT_LT(wire.find(rename), wire.find(write)) << wire;
    EXPECT_LT(wire.find(write), wire.find(change)) << wire;
    EXPECT_TRUE(h.logged(std::string(c.dsp == InstProcessor ? "InstSaveAs" : "EffectSaveAs") +
                         ": index = " + t));

    // On the project side, the target slot holds the new name and the edited value, and the
    // instrument now plays the target.
    const ProjectToneData stored = h.sim.storedTone(c.dsp, c.target);
    EXPECT_EQ(stored.name, c.storedName);
    EXPECT_EQ(stored.pVal[1], editedValue);
    const CurrentToneInfo instrument = h.sim.currentInfo();
    EXPECT_EQ(c.dsp == InstProcessor ? instrument.instNum : instrument.effectNum, c.target);

    // On the session side, the current index, the name list and both tone-name copies, live and
    // cancel, carry the display label.
    EXPECT_EQ(current(c.dsp), c.target);
    EXPECT_EQ(names(c.dsp)[c.target], c.display);
    const CurrentToneInfo& info = h.vc->session().currentToneInfo();
    const CurrentToneInfo& cancelInfo = h.vc->session().currentToneInfoCopyForCancel();
    EXPECT_EQ(c.dsp == InstProcessor ? info.toneName.instName : info.toneName.effectName,
              c.display);
    EXPECT_EQ(c.dsp == InstProcessor ? cancelInfo.toneName.instName
                                     : cancelInfo.toneName.effectName,
              c.display);
    // The cancel snapshot takes the saved data, and isChanged is cleared in both the snapshot and
    // the live tone, so the save becomes the new baseline.
    const ProjectToneData& snapshot = c.dsp == InstProcessor
                                          ? h.vc->session().currentToneDataCopyForCancel().instToneData
                                          : h.vc->session().currentToneDataCopyForCancel().effectToneData;
    EXPECT_EQ(snapshot.name, c.storedName);
    EXPECT_EQ(snapshot.pVal[1], editedValue);
    EXPECT_FALSE(snapshot.isChanged[1]);
    EXPECT_FALSE(live.isChanged[1]);

    // The group entry now points at a different tone than the one stored for it, so the pair is
    // changed and the group buttons are enabled. The tone itself is unedited, so its Save and
    // Original buttons are disabled.
    ComboBox* mainName =
        c.dsp == InstProcessor ? h.ui().ComboBoxInstName : h.ui().ComboBoxEffectName;
    EXPECT_EQ(mainName->currentText(), c.display);
    EXPECT_EQ(mainName->itemText(c.target), c.display);
    EXPECT_TRUE(mainName->isEnabled());
    EXPECT_EQ(controlTextColour(mainName), ink::pairChanged());
    EXPECT_TRUE(h.vc->session().isTonePairChanged());
    EXPECT_TRUE(h.ui().ButtonGrpSave->isEnabled());
    EXPECT_TRUE(h.ui().ButtonGrpOriginal->isEnabled());
    const bool inst = c.dsp == InstProcessor;
    EXPECT_FALSE(inst ? h.vc->session().isToneInstEdited() : h.vc->session().isToneEffectEdited());
    EXPECT_FALSE((inst ? h.ui().ButtonInstSave : h.ui().ButtonEffectSave)->isEnabled());
    EXPECT_FALSE((inst ? h.ui().ButtonInstOriginal : h.ui().ButtonEffectOriginal)->isEnabled());
    EXPECT_TRUE((inst ? h.ui().ButtonInstFactlib : h.ui().ButtonEffectFactlib)->isEnabled());
    EXPECT_TRUE((inst ? h.ui().ButtonInstRnd : h.ui().ButtonEffectRnd)->isEnabled());
    EXPECT_TRUE(closes(dlg));
}

// Targets are 0-based: 4 is shown as I05, 6 as I07 and 11 as E12.
const SaveCase saveCases[] = {
    {"InstBareName", InstProcessor, 4, "Kick", "Kick", "I05:Kick"},
    {"InstDisplayName", InstProcessor, 6, "I07:Kick:Hard", "Kick:Hard", "I07:Kick:Hard"},
    {"EffectBareName", EffectProcessor, 11, "Big Hall", "Big Hall", "E12:Big Hall"},
};
INSTANTIATE_TEST_SUITE_P(Entries, SaveAsSave, ::testing::ValuesIn(saveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With the chosen slot already current, the write happens but no change is sent, so the group pair
// stays as it was.
TEST_F(SaveAsSheet, SavingToTheCurrentNumberLeavesThePairAlone) {
    const int slot = current(InstProcessor);
    SaveAsDialog* dlg = open(InstProcessor);
    ASSERT_NE(dlg, nullptr);
    dlg->combo()->setEditText("Same Slot");
    dlg->saveButton()->click();
    const std::string wire = h.sim.transcriptText();
    EXPECT_NE(wire.find("vME5:0," + std::to_string(slot) + ",1\r\n"), std::string::npos);
    EXPECT_EQ(wire.find("vME2:"), std::string::npos) << wire;
    EXPECT_FALSE(h.vc->session().isTonePairChanged());
    EXPECT_FALSE(h.ui().ButtonGrpSave->isEnabled());
    EXPECT_EQ(h.sim.storedTone(InstProcessor, slot).name, "Same Slot");
}

// A refused entry is stopped before any command: no "vME" appears on the wire, the message goes to
// the main info field, and the sheet stays open with the typed text.
TEST_F(SaveAsSheet, RefusedEntriesSendNothingAndKeepTheSheetOpen) {
    struct Case {
        int dsp;
        const char* entry;
        const char* message;
    } cases[] = {
        {InstProcessor, "ABCDEFGHIJKLM", "Name length is longger.\nInput within 12 characters."},
        {EffectProcessor, "E05:ABCDEFGHIJKLM",
         "Name length is longger.\nInput within 16 characters include E:XX."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        SaveAsDialog* dlg = open(c.dsp);
        ASSERT_NE(dlg, nullptr);
        // auto deduces a vector by value, so before is a copy to compare against after the click.
        const auto before = names(c.dsp);
        dlg->combo()->setEditText(c.entry);
        dlg->saveButton()->click();
        EXPECT_EQ(h.ui().TextFieldInfo->text(), c.message);
        EXPECT_EQ(h.sim.transcriptText().find("vME"), std::string::npos);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->combo()->currentText(), c.entry);
        EXPECT_EQ(names(c.dsp), before);
        dlg->reject();
    }
}

// The simulator answers vME5 with status "1". The sheet must then report the failure and leave the
// names, the current slot and the edit state as they were.
TEST_F(SaveAsSheet, AWriteTheProjectRefusesIsNotReportedAsSaved) {
    sim::SimFaults faults;
    faults.statusOn = {{"vME5", "1"}};
    h.sim.setFaults(faults);
    const auto before = names(InstProcessor);
    const int slot = current(InstProcessor);
    SaveAsDialog* dlg = open(InstProcessor);
    ASSERT_NE(dlg, nullptr);
    // The next slot, wrapping 79 to 0, so the target always differs from the current one.
    choose(dlg, (slot + 1) % 80, "Lost");
    dlg->saveButton()->click();
    EXPECT_EQ(h.ui().TextFieldInfo->text(), "[Error] Inst Tone is not Saved.");
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(names(InstProcessor), before);
    EXPECT_EQ(current(InstProcessor), slot);
    // The edit buffer has its name back: the untouched tone is still what the project holds.
    EXPECT_EQ(h.sim.editBuffers().instToneData.name,
              h.vc->session().currentToneData().instToneData.name);
    EXPECT_FALSE(h.vc->session().isToneInstEdited());
    EXPECT_FALSE(h.ui().ButtonInstSave->isEnabled());
    // After a failed write, no change to the target is attempted.
    EXPECT_EQ(h.sim.transcriptText().find("vME2:"), std::string::npos);
    dlg->reject();
}

struct RefusedChangeCase {
    const char* name;
    int dsp;
    bool querySilenced; // the instrument does not say which tone it plays
};

class SaveAsRefusedChange : public SaveAsSheet,
                            public ::testing::WithParamInterface<RefusedChangeCase> {};

// The tone is written under the new number, then the instrument refuses to change to it. The
// window must show the number the instrument reports playing (the simulator, like a write,
// moves to the written tone), and when it cannot say, keep its own number with the renamed tone
// shown as edited against it; the message line tells the refusal either way.
TEST_P(SaveAsRefusedChange, ShowsTheNumberTheVimbalPlays) {
    const RefusedChangeCase& c = GetParam();
    const bool inst = c.dsp == InstProcessor;
    const int slot = current(c.dsp);
    // Three slots on, wrapping at 80; for example, slot 78 gives target 1.
    const int target = (slot + 3) % 80;
    const std::string oldName = names(c.dsp)[slot];
    const std::string letter = inst ? "I" : "E";
    // Turns a 0-based index into its list label: n 4 gives "I05", n 8 gives "I09" and n 9 gives
    // "I10".
    const auto label = [&](int n) { return letter + (n < 9 ? "0" : "") + std::to_string(n + 1); };
    const std::string display = label(target) + ":Kept";
    sim::SimFaults faults;
    // The change command is answered with status "1". When querySilenced is set, the query vMGA
    // gets no answer at all.
    faults.statusOn = {{"vME2", "1"}};
    if (c.querySilenced)
        faults.silentOn = {"vMGA"};
    h.sim.setFaults(faults);
    QPointer<SaveAsDialog> dlg = open(c.dsp);
    ASSERT_TRUE(dlg);
    choose(dlg, target, "Kept");
    dlg->saveButton()->click();
    // Faults are cleared once the click returns, so only the save ran under them.
    h.sim.setFaults({});

    EXPECT_NE(h.sim.transcriptText().find("vME2:"), std::string::npos);
    EXPECT_EQ(h.sim.storedTone(c.dsp, target).name, "Kept");
    EXPECT_EQ(names(c.dsp)[target], display);
    ComboBox* mainName = inst ? h.ui().ComboBoxInstName : h.ui().ComboBoxEffectName;
    EXPECT_EQ(mainName->itemText(target).toStdString(), display);
    EXPECT_TRUE(h.logged("[Err] changeToneNum"));
    const std::string message = "[Error] Saved as " + display + "; the Vimbal refused the change";
    // The instrument reports the target, so the window follows it: the target is current, the pair
    // is changed, the tone is unedited, and the message ends "but plays it.".
    if (!c.querySilenced) {
        const CurrentToneInfo instrument = h.sim.currentInfo();
        ASSERT_EQ(inst ? instrument.instNum : instrument.effectNum, target);
        EXPECT_EQ(current(c.dsp), target);
        EXPECT_EQ(mainName->currentIndex(), target);
        EXPECT_EQ(mainName->currentText().toStdString(), display);
        EXPECT_TRUE(h.vc->session().isTonePairChanged());
        EXPECT_FALSE(inst ? h.vc->session().isToneInstEdited() : h.vc->session().isToneEffectEdited());
        EXPECT_EQ(h.ui().TextFieldInfo->text().toStdString(), message + " but plays it.");
    } else {
        // With no answer, the window keeps its own slot. That slot's list name stays the old one,
        // but the main combo shows the new name under the old label, counted as an edit of that
        // tone.
        EXPECT_EQ(current(c.dsp), slot);
        EXPECT_EQ(names(c.dsp)[slot], oldName);
        EXPECT_EQ(mainName->currentIndex(), slot);
        EXPECT_EQ(mainName->currentText().toStdString(), label(slot) + ":Kept");
        EXPECT_FALSE(h.vc->session().isTonePairChanged());
        EXPECT_FALSE(h.ui().ButtonGrpSave->isEnabled());
        EXPECT_TRUE(inst ? h.vc->session().isToneInstEdited() : h.vc->session().isToneEffectEdited());
        EXPECT_TRUE((inst ? h.ui().ButtonInstSave : h.ui().ButtonEffectSave)->isEnabled());
        EXPECT_TRUE((inst ? h.ui().ButtonInstOriginal : h.ui().ButtonEffectOriginal)->isEnabled());
        EXPECT_EQ(h.ui().TextFieldInfo->text().toStdString(),
                  message + ": still " + label(slot) + ".");
    }
    EXPECT_TRUE(closes(dlg));
    // Writes a picture only when VIMBAL_SHOT_DIR is set, for example
    // save_as_refused_InstMoved.png.
    saveShot(h.vc.get(), (std::string("save_as_refused_") + c.name + ".png").c_str());
}

INSTANTIATE_TEST_SUITE_P(Refusals, SaveAsRefusedChange,
                         ::testing::Values(RefusedChangeCase{"InstMoved", InstProcessor, false},
                                           RefusedChangeCase{"EffectMoved", EffectProcessor, false},
                                           RefusedChangeCase{"InstUnknown", InstProcessor, true},
                                           RefusedChangeCase{"EffectUnknown", EffectProcessor,
                                                             true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Copy takes the main window's name and swaps its prefix for the chosen slot's label: index 2
// turns "I12:Bell" into "I03:Bell". A name without a colon leaves the typed text untouched.
TEST_F(SaveAsSheet, CopyTakesTheMainNameUnderTheChosenNumber) {
    struct Case {
        const char* mainName;
        const char* expected;
    } cases[] = {{"I12:Bell", "I03:Bell"}, {"NoColon", "typed"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mainName);
        SaveAsDialog* dlg = open(InstProcessor);
        ASSERT_NE(dlg, nullptr);
        choose(dlg, 2, "typed");
        h.ui().ComboBoxInstName->setEditText(c.mainName);
        dlg->copyButton()->click();
        EXPECT_EQ(dlg->combo()->currentText(), c.expected);
        dlg->reject();
    }
}

// Only the Inst sheet lifts a muted category around the write, so the project keeps the level.
TEST_F(SaveAsSheet, InstSaveWritesTheRealLevelOfAMutedCategory) {
    // The Sub level (pVal 56) must be nonzero, or a mute would not show in what is written.
    const int level = h.vc->session().currentToneData().instToneData.pVal[56];
    ASSERT_NE(level, 0);
    h.ui().ButtonCategorySub->click();
    ASSERT_FALSE(h.vc->session().isCategoryActive()[CategorySub]);
    for (int dsp : {InstProcessor, EffectProcessor}) {
        SCOPED_TRACE(dsp);
        h.sim.clearTranscript();
        SaveAsDialog* dlg = open(dsp);
        ASSERT_NE(dlg, nullptr);
        dlg->combo()->setEditText("Muted");
        dlg->saveButton()->click();
        const std::string wire = h.sim.transcriptText();
        const std::size_t write = wire.find("vME5:");
        ASSERT_NE(write, std::string::npos);
        // For Inst, the real level is set before the write and 0 is set again after it, so the
        // project stores the real level and the instrument is muted once more.
        if (dsp == InstProcessor) {
            const std::size_t unmute = wire.find("vME3:0, 56," + std::to_string(level) + ",1\r\n");
            EXPECT_LT(unmute, write) << wire;
            EXPECT_NE(wire.find("vME3:0, 56,0,1\r\n", write), std::string::npos) << wire;
            EXPECT_EQ(h.sim.storedTone(InstProcessor, current(InstProcessor)).pVal[56], level);
        } else {
            // The Effect sheet sends no vME3 at all, since the muted level belongs to the Inst
            // tone.
            EXPECT_EQ(wire.find("vME3:"), std::string::npos) << wire;
        }
    }
}

} // namespace
} // namespace vimbal::test
