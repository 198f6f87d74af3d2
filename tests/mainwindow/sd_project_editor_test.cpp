// SPDX-License-Identifier: GPL-3.0-or-later
// The SD-card project editor against the simulated instrument: opening, group browsing, playing
// entries, both kinds of Write, Save, and the refusals of short or damaged files.

#include "model/project_builder.h"
#include "model/project_file.h"
#include "model/tone_image.h"
#include "project_window_support.h"
#include "windows/sd_project_editor.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <memory>

namespace vimbal::test {
namespace {

// Drives the SD-card project editor dialog against the simulated instrument and checks both what
// the dialog shows and what it sends. The fixture connects a harness whose instrument project has
// entry B-04 set to Inst tone 12 and Effect tone 30. Each test then opens the dialog with
// ButtonPrjEdit2 and works its two lists: the source list (tableView_from) plays what is selected,
// and the target list (tableView_to) is where Write lands. Results are read back from the
// simulator's transcript, project image and stored tones, and from the dialog's info line. The
// helpers read entries and group counts straight from the image bytes, so the checks do not go
// through the code under test. rowText returns a row's label, Inst and Effect cells, and each of
// the three cells must hold an item.
QStringList rowText(QTableWidget* t, int row) {
    return {t->item(row, 0)->text(), t->item(row, 1)->text(), t->item(row, 2)->text()};
}

// Returns the first selected row in the selection model, or -1 when nothing is selected, so a
// check against a row number fails cleanly on an empty selection.
int selectedRow(QTableWidget* t) {
    const auto rows = t->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Group g, entry e of an image, by hand.
std::pair<int, int> entryOf(const Bytes& image, int g, int e) {
    // Entries sit in 160-byte blocks per group starting at offset 30784, 4 bytes each: the Inst
    // number first, then the Effect number, both little-endian 16-bit. For group 1, entry 4 that
    // is 30784 + 160 + 16 = 30960.
    const std::size_t at = 30784 + 160 * g + 4 * e;
    return {le16(image, at), le16(image, at + 2)};
}

// The labels of the entries of an image, other than entry e0 of group g0, that play Inst tone
// `inst` or Effect tone `effect`, by hand: "B-03, C'12".
QString otherEntriesUsing(const Bytes& image, int inst, int effect, int g0, int e0) {
    // A label is the group prefix plus the 1-based entry number, so group 7, entry 0 gives D'01.
    const char* names[] = {"A-", "B-", "C-", "D-", "A'", "B'", "C'", "D'"};
    QStringList labels;
    for (int g = 0; g < 8; ++g) {
        // The count of group g is the little-endian 16-bit value at 32068 + 2g. Only the first
        // min(count, 40) entries are looked at, so a count above 40 cannot read into the next
        // group's block, and a negative count yields none.
        const int count = le16(image, 32068 + 2 * static_cast<std::size_t>(g));
        for (int e = 0; e < std::min(count, 40); ++e) {
            const auto [i, f] = entryOf(image, g, e);
            // An entry is listed when either of its tones matches. The entry being written (g0,
            // e0) is left out because the question names it on its own.
            if ((g != g0 || e != e0) && (i == inst || f == effect))
                labels << QString(names[g]) + QString::asprintf("%02d", e + 1);
        }
    }
    return labels.join(", ");
}

class SdProjectEditor : public ::testing::Test {
  protected:
    // Order matters here. The shared question double is handed to the harness before start, and
    // the changed project is loaded into the simulator before connect, so the window's first reads
    // already see B-04 on Inst tone 12 and Effect tone 30.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        h.questions = files;
        h.start();
        // Entry 3 of group B- plays Inst tone 12 and Effect tone 30 (labels I13 and E31).
        Bytes image = h.sim.projectImage();
        // Group 1, entry 3 sits at 30784 + 160 + 12 = 30956. Its Inst number goes there and its
        // Effect number two bytes on.
        putLe16(image, 30784 + 160 * 1 + 4 * 3, 12);
        putLe16(image, 30784 + 160 * 1 + 4 * 3 + 2, 30);
        seal(image);
        ASSERT_TRUE(h.sim.loadProjectImage(image));
        ASSERT_TRUE(h.connect());
        h.vc->updateFileAndProjectButtons(); // as the first sync tick does
        // The setup's own traffic and log lines are dropped, so each test's transcript and log
        // checks start from nothing.
        h.sim.clearTranscript();
        h.console.clear();
    }
    EditFormViewController* open() {
        // The click creates the dialog as a child of the main window, where findChild picks it up.
        // A null result is recorded as a failure and still returned, for the caller's ASSERT.
        h.ui().ButtonPrjEdit2->click();
        auto* f = h.vc->findChild<EditFormViewController*>();
        EXPECT_NE(f, nullptr);
        return f;
    }
    QString path(const char* name) const { return dir.filePath(name); }
    std::string wire() const { return h.sim.transcriptText(); }
    std::string name(int dsp, int slot) const {
        return displayName(h.sim.storedTone(dsp, slot).name);
    }
    // A project file: entry 0 of group A- names Inst tone 5 and Effect tone 5, which are the
    // tones "File Inst" and "File Fx"; the other groups are the sample groups.
    Bytes projectFile() {
        // Slots 44 and 47 only supply valid parameter data; the copies become tone index 5 of the
        // file, shown as I06 and E06.
        fileInst = h.sim.storedTone(InstProcessor, 44);
        fileInst.name = "File Inst";
        fileInst.pVal.at(56) = 77; // a Sub level that a mute would hide
        fileEffect = h.sim.storedTone(EffectProcessor, 47);
        fileEffect.name = "File Fx";
        ProjectContent content;
        // Tone indices 0 to 4 copy the instrument's slots 0 to 4 and index 5 holds the file's own
        // tone, so the file carries six tones of each kind.
        for (int k = 0; k < 6; ++k) {
            content.instTones.push_back(k == 5 ? fileInst : h.sim.storedTone(InstProcessor, k));
            content.effectTones.push_back(k == 5 ? fileEffect
                                                 : h.sim.storedTone(EffectProcessor, k));
        }
        content.groups = sampleGroups();
        // The file's A-01 plays tone index 5 of both kinds, which is why its row reads I06:File
        // Inst and E06:File Fx.
        content.groups[0].instNum[0] = 5;
        content.groups[0].effectNum[0] = 5;
        const auto image = buildProjectImage(content);
        EXPECT_TRUE(image);
        // A failed build is reported by the EXPECT above and leaves an empty byte string for the
        // test to fail on.
        return image.value_or(Bytes{});
    }
    EditFormViewController* openWithFileSource() {
        // openPath is what the shared question double answers to the file prompt, so clicking
        // button_from_sdc loads sd.prj without a dialog. The result is null if the editor did not
        // open.
        writeBytes(path("sd.prj"), projectFile());
        files->openPath = path("sd.prj");
        EditFormViewController* f = open();
        if (f)
            f->button_from_sdc->click();
        return f;
    }

    QTemporaryDir dir;
    // Shared with the harness in SetUp, so tests set choices, answers and paths on it and read
    // back what was asked.
    std::shared_ptr<PathQuestions> files = std::make_shared<PathQuestions>();
    GuiHarness h;
    // Filled by projectFile; the file-write tests compare stored tones against them.
    ProjectToneData fileInst, fileEffect;
};

TEST_F(SdProjectEditor, OpensOnTheCurrentGroupWithTwoGroupReadsOnly) {
    // The main window is put on C-04 (group 2, entry 3), so both lists open on group 2 with row 3
    // selected, each list fetched by its own vMGD:2 read.
    h.vc->loadSelectedEntry(2, 3);
    h.sim.clearTranscript();
    EditFormViewController* f = open();
    ASSERT_NE(f, nullptr);
    saveShot(f, "sd_project_editor.png");
    EXPECT_EQ(wire(), "vMGD:2\r\nvMGD:2\r\n");
    const ProjectGrpList group = h.sim.group(2);
    for (QTableWidget* t : {f->tableView_from, f->tableView_to}) {
        ASSERT_EQ(t->rowCount(), group.gMax);
        EXPECT_EQ(selectedRow(t), 3);
        EXPECT_EQ(
            rowText(t, 3),
            (QStringList{
                "C-04", QString::fromStdString(h.vc->session().prjToneNameList().instNames[group.instNum[3]]),
                QString::fromStdString(h.vc->session().prjToneNameList().effectNames[group.effectNum[3]])}));
    }
    EXPECT_TRUE(rowText(f->tableView_to, 3)[1].startsWith(
        QString::asprintf("I%02d:", group.instNum[3] + 1)));
}

// One browse case: which list's button is pressed (source or target) and in which direction, the
// start group, and the group and first label the list should then show.
struct Browse {
    const char* name;
    int startGroup;
    bool source;
    bool next;
    int shown;
    const char* firstLabel;
};

class SdProjectBrowse : public SdProjectEditor, public ::testing::WithParamInterface<Browse> {};

TEST_P(SdProjectBrowse, WrapsAndShowsExactlyThatGroup) {
    const Browse& b = GetParam();
    h.vc->loadSelectedEntry(b.startGroup, 0);
    EditFormViewController* f = open();
    ASSERT_NE(f, nullptr);
    h.sim.clearTranscript();
    QPushButton* button = b.source ? (b.next ? f->button_from_next : f->button_from_prev)
                                   : (b.next ? f->button_to_next : f->button_to_prev);
    button->click();
    // Only the list whose button was pressed changes group; the other list stays on the start
    // group.
    EXPECT_EQ(b.source ? f->FromGrp : f->ToGrp, b.shown);
    EXPECT_EQ(b.source ? f->ToGrp : f->FromGrp, b.startGroup);
    QTableWidget* t = b.source ? f->tableView_from : f->tableView_to;
    ASSERT_EQ(t->rowCount(), h.sim.group(b.shown).gMax);
    EXPECT_EQ(t->item(0, 0)->text(), b.firstLabel);
    // The new group's read is the first line sent after the click.
    EXPECT_EQ(wire().find("vMGD:" + std::to_string(b.shown) + "\r\n"), 0u);
    // Only the source list plays: its noted row 0 of the new group.
    EXPECT_EQ(wire().find("vME0:" + std::to_string(b.shown) + ",0,1\r\n") != std::string::npos,
              b.source);
}

// Groups run from 0 to 7 (A- to D'), and stepping past either end wraps. The last case goes from
// group 3 to a shorter group 4, so the row count must follow the new group rather than keep the
// old one.
INSTANTIATE_TEST_SUITE_P(
    Groups, SdProjectBrowse,
    ::testing::Values(Browse{"SourceNextAfterDPrime", 7, true, true, 0, "A-01"},
                      Browse{"SourcePreviousBeforeA", 0, true, false, 7, "D'01"},
                      Browse{"TargetPreviousBeforeA", 0, false, false, 7, "D'01"},
                      Browse{"TargetNextAfterDPrime", 7, false, true, 0, "A-01"},
                      Browse{"TargetToAShorterGroup", 3, false, true, 4, "A'01"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdProjectEditor, SelectingASourceRowPlaysItAndATargetRowOnlyPrints) {
    EditFormViewController* f = open();
    ASSERT_NE(f, nullptr);
    h.sim.clearTranscript();
    f->tableView_to->selectRow(4);
    EXPECT_TRUE(h.logged("TableView_To Row: 4"));
    EXPECT_EQ(wire(), "");
    // Selecting source row 5 first plays group 0, entry 5 on the instrument and moves the main
    // window there, which shows it 1-based as 06.
    f->tableView_from->selectRow(5);
    EXPECT_TRUE(h.logged("TableView_From Row: 5"));
    EXPECT_EQ(wire().find("vME0:0,5,1\r\n"), 0u);
    EXPECT_EQ(h.vc->session().currentToneInfo().mNum, 5);
    EXPECT_EQ(h.ui().TextFieldNum->text(), "06");
    EXPECT_EQ(h.vc->session().currentToneInfo().instNum, h.sim.group(0).instNum[5]);
}

TEST_F(SdProjectEditor, WriteFromTheInstrumentChangesOnlyTheTargetEntry) {
    EditFormViewController* f = open();
    ASSERT_NE(f, nullptr);
    // Source A-03 (group 0, row 2) and target B-05 (group 1, row 4) are chosen before the image is
    // copied, so the comparison covers only what Write changes.
    f->tableView_from->selectRow(2);
    f->button_to_next->click();
    f->tableView_to->selectRow(4);
    const Bytes before = h.sim.projectImage();
    h.sim.clearTranscript();
    f->button_write->click();

    const Bytes after = h.sim.projectImage();
    // The group write for group 1, entry 4 is the first command Write sends.
    EXPECT_EQ(wire().find("vME1:1,4,12,1\r\n"), 0u);
    // Every one of the 8 × 40 entries keeps its pair except B-05, which now holds A-03's pair.
    for (int g = 0; g < 8; ++g)
        for (int e = 0; e < 40; ++e)
            ASSERT_EQ(entryOf(after, g, e),
                      g == 1 && e == 4 ? entryOf(before, 0, 2) : entryOf(before, g, e))
                << g << "," << e;
    // Everything before 32064 must equal the old image with only B-05's four bytes (at 30784 + 160
    // + 16) taken from the new one, so no tone data changed.
    EXPECT_EQ(Bytes(after.begin(), after.begin() + 32064), [&] {
        Bytes b(before.begin(), before.begin() + 32064);
        std::copy(after.begin() + 30784 + 160 + 16, after.begin() + 30784 + 160 + 20,
                  b.begin() + 30784 + 160 + 16);
        return b;
    }());
    // The 16 bytes of the eight group counts at 32068 stay as they were, since Write replaces an
    // entry and adds none.
    EXPECT_EQ(Bytes(after.begin() + 32068, after.begin() + 32084),
              Bytes(before.begin() + 32068, before.begin() + 32084));
    // The target list shows the new pair; the instrument plays the source entry again.
    EXPECT_EQ(rowText(f->tableView_to, 4).mid(1), rowText(f->tableView_from, 2).mid(1));
    // After the write the instrument is back on the source entry: group 0, entry 2.
    EXPECT_EQ(h.sim.currentInfo().mGrp, 0);
    EXPECT_EQ(h.sim.currentInfo().mNum, 2);
    EXPECT_FALSE(f->infoText().startsWith("[Error]")) << f->infoText().toStdString();
}

TEST_F(SdProjectEditor, WriteFromAFileReplacesTheTonesTheTargetEntryUses) {
    EditFormViewController* f = openWithFileSource();
    ASSERT_NE(f, nullptr);
    // The file's A-01 shows tone index 5 of each kind, labelled from 1.
    EXPECT_EQ(rowText(f->tableView_from, 0), (QStringList{"A-01", "I06:File Inst", "E06:File Fx"}));
    f->button_to_next->click();
    // The target's B-04 still shows the pair set up in SetUp.
    ASSERT_EQ(rowText(f->tableView_to, 3)[1].left(4), "I13:");
    ASSERT_EQ(rowText(f->tableView_to, 3)[2].left(4), "E31:");
    f->tableView_to->selectRow(3);
    f->tableView_from->selectRow(0);
    const Bytes before = h.sim.projectImage();
    h.sim.clearTranscript();
    // The question is answered with Replace. asked records the question's text and lastDefault
    // records which button was the default.
    files->choices = {"Replace"};
    f->button_write->click();

    // Asked first, naming every other entry that plays Inst tone 12 or Effect tone 30.
    EXPECT_EQ(files->asked, (std::vector<QString>{"Replace Inst tone 13 and Effect tone 31 of the "
                                                  "Vimbal's project with the tones of A-01?"}));
    EXPECT_EQ(files->lastDefault, "Cancel");
    // The expected list is built by hand from the old image, leaving out B-04 itself.
    const QString others = otherEntriesUsing(before, 12, 30, 1, 3);
    ASSERT_TRUE(others.contains("B-03")) << others.toStdString();
    EXPECT_EQ(files->lastInformative, "Entry B-04 plays them. This also changes " + others +
                                          ". There is no undo; a backup of the current project "
                                          "is kept.");
    const std::string w = wire();
    // The project as it was is kept before the first write command.
    EXPECT_EQ(w.find("vME8:0,1\r\n"), 0u);
    EXPECT_LT(w.find("vME8:0,1\r\n"), w.find("vME0:1,3,1\r\n"));
    // Exactly one backup file is kept, and it holds the same bytes as the image before the write.
    const QStringList backups = QDir(h.backups.path()).entryList({"*.prj"}, QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(readBytes(QDir(h.backups.path()).filePath(backups[0])), before);
    const QString outcome = "Tones I13:File Inst and E31:File Fx are written. The project as it "
                            "was before is kept as backup " +
                            backups[0] + "; File > Restore Backup... brings it back.";
    EXPECT_EQ(f->infoText(), outcome);
    EXPECT_EQ(h.text("LabelOutcome"), outcome);
    // Only the two tone slots the entry uses are written and no group command goes out, so every
    // entry that uses slot 12 or 30 now plays the file's tones.
    EXPECT_NE(w.find("vME5:0,12,1\r\n"), std::string::npos);
    EXPECT_NE(w.find("vME5:1,30,1\r\n"), std::string::npos);
    EXPECT_EQ(w.find("vME1:"), std::string::npos); // no group is written
    EXPECT_EQ(name(InstProcessor, 12), "File Inst");
    EXPECT_EQ(name(EffectProcessor, 30), "File Fx");
    EXPECT_EQ(h.sim.storedTone(InstProcessor, 12).pVal, fileInst.pVal);
    EXPECT_EQ(h.sim.storedTone(EffectProcessor, 30).pVal, fileEffect.pVal);
    const Bytes after = h.sim.projectImage();
    // Inst tones are 192-byte blocks from offset 64 and Effect tones from 15424 (64 + 192 × 80).
    // Every block except Inst 12 and Effect 30 must be unchanged, as must the group table from
    // 30784 (15424 + 192 × 80) to 32064.
    for (int k = 0; k < 80; ++k) {
        if (k != 12) {
            ASSERT_EQ(Bytes(after.begin() + 64 + 192 * k, after.begin() + 256 + 192 * k),
                      Bytes(before.begin() + 64 + 192 * k, before.begin() + 256 + 192 * k));
        }
        if (k != 30) {
            ASSERT_EQ(Bytes(after.begin() + 15424 + 192 * k, after.begin() + 15616 + 192 * k),
                      Bytes(before.begin() + 15424 + 192 * k, before.begin() + 15616 + 192 * k));
        }
    }
    EXPECT_EQ(Bytes(after.begin() + 30784, after.begin() + 32064),
              Bytes(before.begin() + 30784, before.begin() + 32064));
    // The new names reach the session's name list, both tone combos and the target row, at indices
    // 12 and 30.
    EXPECT_EQ(h.vc->session().prjToneNameList().instNames[12], "I13:File Inst");
    EXPECT_EQ(h.vc->session().prjToneNameList().effectNames[30], "E31:File Fx");
    EXPECT_EQ(h.ui().ComboBoxInstName->itemText(12), "I13:File Inst");
    EXPECT_EQ(h.ui().ComboBoxEffectName->itemText(30), "E31:File Fx");
    EXPECT_EQ(rowText(f->tableView_to, 3), (QStringList{"B-04", "I13:File Inst", "E31:File Fx"}));
    // Entry B-03 uses Inst tone 12 too, and now plays the new tone.
    EXPECT_EQ(rowText(f->tableView_to, 2)[1], "I13:File Inst");
    saveShot(f, "sd_project_editor_file_written.png");
}

TEST_F(SdProjectEditor, AFileWriteTheUserCancelsWritesNothingAndKeepsNoBackup) {
    EditFormViewController* f = openWithFileSource();
    ASSERT_NE(f, nullptr);
    f->button_to_next->click();
    f->tableView_to->selectRow(3);
    f->tableView_from->selectRow(0);
    const Bytes before = h.sim.projectImage();
    h.sim.clearTranscript();
    files->choices = {"Cancel"};
    f->button_write->click();
    EXPECT_EQ(files->asked.size(), 1u);
    EXPECT_EQ(wire(), "vME8:0,1\r\n"); // only the download the question lists the entries from
    EXPECT_EQ(h.sim.projectImage(), before);
    // Cancel comes after the download but before any backup is written, so the backup folder stays
    // empty.
    EXPECT_TRUE(QDir(h.backups.path()).entryList({"*.prj"}, QDir::Files).isEmpty());
    EXPECT_EQ(f->infoText(), "Nothing was written.");
}

// One line-drop case: the command prefix on which the simulator drops the link, and the expected
// outcome, whose {backup} is replaced by the backup file's name.
struct FileWriteLineDrop {
    const char* name;
    const char* dieOn;
    const char* outcome; // {backup}: the backup taken
};

// GoogleTest uses this to print a parameter, so a failing case shows its name instead of raw
// bytes.
void PrintTo(const FileWriteLineDrop& c, std::ostream* os) {
    *os << c.name;
}

class SdProjectFileWriteLineDrop : public SdProjectEditor,
                                   public ::testing::WithParamInterface<FileWriteLineDrop> {};

// Once a tone is being written into the project, a line drop may leave it half changed: the
// outcome says so and names the backup; before that nothing of the project changed.
TEST_P(SdProjectFileWriteLineDrop, SaysWhatMayHaveChangedAndKeepsItAfterTheLinkLoss) {
    EditFormViewController* f = openWithFileSource();
    ASSERT_NE(f, nullptr);
    f->button_to_next->click();
    f->tableView_to->selectRow(3);
    f->tableView_from->selectRow(0);
    sim::SimFaults faults;
    // The link dies when the simulator receives the dieOn command. With vME7:0 the write fails
    // before any tone goes into the project; with vME5:0 it fails while the Inst tone is being
    // written.
    faults.dieOn = {GetParam().dieOn};
    h.sim.setFaults(faults);
    files->choices = {"Replace"};
    f->button_write->click();

    // A backup exists in both cases, so it is made before either drop point.
    const QStringList backups = QDir(h.backups.path()).entryList({"*.prj"}, QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    const QString outcome = QString(GetParam().outcome).replace("{backup}", backups[0]);
    EXPECT_EQ(f->infoText(), outcome);
    // Two sync ticks let the window notice the lost link. The dialog's info then gains the
    // lost-link line, while LabelOutcome keeps only the write's outcome.
    h.vc->updateViewOnTimer();
    h.vc->updateViewOnTimer();
    EXPECT_EQ(f->infoText(), outcome + "\n[Error] The link to the Vimbal is lost.");
    EXPECT_EQ(h.text("LabelOutcome"), outcome);
    EXPECT_EQ(h.text("TextFieldInfo"), "Vimbal Disconnected !!");
}

INSTANTIATE_TEST_SUITE_P(
    Writes, SdProjectFileWriteLineDrop,
    ::testing::Values(
        FileWriteLineDrop{"BeforeTheProject", "vME7:0",
                          "[Error] The line to the Vimbal dropped; nothing was written into its "
                          "project."},
        FileWriteLineDrop{"WhileWritingTheInstTone", "vME5:0",
                          "[Error] The line to the Vimbal dropped while the tones were being "
                          "written: the Vimbal's project may be incomplete. The project it held "
                          "before is kept as backup {backup}: once the Vimbal is back, choose it "
                          "in File > Restore Backup... to bring it back."}),
    [](const auto& info) { return std::string(info.param.name); });

// The entry changed is named whatever follows the write: here the group reads afterwards fail.
TEST_F(SdProjectEditor, WriteFromTheInstrumentNamesTheEntryItChanged) {
    EditFormViewController* f = open();
    ASSERT_NE(f, nullptr);
    f->tableView_from->selectRow(2);
    f->button_to_next->click();
    f->tableView_to->selectRow(4);
    sim::SimFaults faults;
    // Group reads get no answer, so the re-read after the group write fails. The message still
    // names B-05 and A-03 before the group error.
    faults.silentOn = {"vMGD"};
    h.sim.setFaults(faults);
    f->button_write->click();
    EXPECT_NE(h.sim.transcriptText().find("vME1:1,4,"), std::string::npos);
    EXPECT_EQ(f->infoText(), "Entry B-05 now plays the pair of A-03. [Error] Group B- could not "
                             "be read from the Vimbal.");
}

TEST_F(SdProjectEditor, BrowsingAFilePlaysNothingUntilARowIsChosen) {
    EditFormViewController* f = openWithFileSource();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->SrcSel, EditFormViewController::SrcFromSD);
    EXPECT_TRUE(h.logged("URL: " + path("sd.prj").toStdString()));
    // Opening the file source plays its A-01 entry, so the edit buffer already holds File Inst.
    EXPECT_EQ(h.sim.editBuffers().instToneData.name, "File Inst"); // entry 0 was played
    h.sim.clearTranscript();
    // Two steps from A- reach C-. The groups are read from the file, so nothing goes on the wire.
    f->button_from_next->click();
    f->button_from_next->click();
    EXPECT_EQ(wire(), "");
    EXPECT_EQ(f->tableView_from->item(0, 0)->text(), "C-01");
    f->tableView_from->selectRow(1);
    const std::string w = wire();
    // Choosing row 1 first selects C-02 on the instrument, then sends vME7 lines whose first field
    // is 0 and 1.
    EXPECT_EQ(w.find("vME0:2,1,1\r\n"), 0u);
    EXPECT_NE(w.find("vME7:0,0,1\r\n"), std::string::npos);
    EXPECT_NE(w.find("vME7:1,0,1\r\n"), std::string::npos);
    // The file's groups are sampleGroups, so its C- is element 2. The expected combo text is the
    // 1-based slot number followed by the name of instrument slot instNum[1] % 6.
    const ProjectGrpList group = sampleGroups()[2];
    EXPECT_EQ(h.ui().ComboBoxInstName->currentText(),
              QString::asprintf("I%02d:", group.instNum[1] + 1) +
                  QString::fromStdString(name(InstProcessor, group.instNum[1] % 6)));
}

TEST_F(SdProjectEditor, TheInstrumentSourceButtonDoesNothingWhenItIsTheSource) {
    EditFormViewController* f = open();
    ASSERT_NE(f, nullptr);
    h.sim.clearTranscript();
    f->button_from_vimbal->click();
    EXPECT_EQ(wire(), "");
}

// A damaged file: size cuts it to that many bytes and wrongSum flips one bit.
struct BadSdFile {
    const char* name;
    std::size_t size; // 0: a whole image
    bool wrongSum;
};

class SdProjectBadFile : public SdProjectEditor, public ::testing::WithParamInterface<BadSdFile> {};

TEST_P(SdProjectBadFile, IsRefusedWithAMessageAndChangesNothing) {
    EditFormViewController* f = open();
    ASSERT_NE(f, nullptr);
    // The source rows before the load, kept to show that a refused file leaves them as they were.
    const auto rowsBefore = f->dataSource_from;
    Bytes file = projectFile();
    if (GetParam().size)
        file.resize(GetParam().size);
    if (GetParam().wrongSum)
        file[40000 % file.size()] ^= 0x10;
    writeBytes(path("bad.prj"), file);
    files->openPath = path("bad.prj");
    h.sim.clearTranscript();
    f->button_from_sdc->click();
    EXPECT_TRUE(f->infoText().startsWith("[Error]")) << f->infoText().toStdString();
    EXPECT_TRUE(f->infoText().contains("bad.prj is not used."));
    // A refused file leaves the instrument's memory as the source and sends nothing.
    EXPECT_EQ(f->SrcSel, EditFormViewController::SrcVimbalMem);
    EXPECT_EQ(f->dataSource_from, rowsBefore);
    EXPECT_EQ(wire(), "");
}

// Group counts end at 32068 + 2 × 8 = 32084, so 32083 bytes cut the last count in half. The second
// case keeps all counts whole but is still too short.
INSTANTIATE_TEST_SUITE_P(Files, SdProjectBadFile,
                         ::testing::Values(BadSdFile{"ShorterThanTheGroupCounts", 32083, false},
                                           BadSdFile{"ShorterThanAProject", 32511, false},
                                           BadSdFile{"WrongSum", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdProjectEditor, GroupCountsOutsideTheRangeAreClamped) {
    Bytes file = projectFile();
    // Counts of 50 and -3 are set and the checksum is recomputed, so only the range check can act
    // on them.
    setGroupCount(file, 0, 50);
    setGroupCount(file, 1, -3);
    updateProjectChecksum(file);
    writeBytes(path("counts.prj"), file);
    files->openPath = path("counts.prj");
    EditFormViewController* f = open();
    ASSERT_NE(f, nullptr);
    f->button_from_sdc->click();
    ASSERT_EQ(f->SrcSel, EditFormViewController::SrcFromSD);
    // A count of 50 is cut to 40 rows, the last labelled A-40; a count of -3 in group B- gives no
    // rows.
    EXPECT_EQ(f->tableView_from->rowCount(), 40);
    EXPECT_EQ(f->tableView_from->item(39, 0)->text(), "A-40");
    f->button_from_next->click();
    EXPECT_EQ(f->tableView_from->rowCount(), 0);

    struct Case {
        int gMax;
        int listed;
        int rows;
    };
    // entryCount takes the smaller of gMax, kept within 0 to 40, and the number of listed entries.
    // For example, gMax 45 with 45 listed gives 40, gMax 5 with 3 listed gives 3, and gMax -3
    // gives 0.
    for (const Case c : {Case{-3, 0, 0}, Case{45, 45, 40}, Case{5, 3, 3}, Case{12, 12, 12}}) {
        ProjectGrpList g;
        g.gMax = static_cast<std::int16_t>(c.gMax);
        g.instNum.assign(static_cast<std::size_t>(c.listed), 0);
        g.effectNum.assign(static_cast<std::size_t>(c.listed), 0);
        EXPECT_EQ(EditFormViewController::entryCount(g), c.rows) << c.gMax << "/" << c.listed;
    }
}

TEST_F(SdProjectEditor, SaveWritesTheInstrumentsProjectAndAFailedReadKeepsTheFile) {
    EditFormViewController* f = open();
    ASSERT_NE(f, nullptr);
    // The save path is given without an extension; the file appears as backup.prj.
    files->savePath = path("backup");
    // The returned record captures, while Save runs, whether a progress bar and a wait cursor were
    // shown and which line was shown.
    const auto look = watchBusyLook(f, "sd_project_editor_busy.png");
    f->button_to_save->click();
    EXPECT_TRUE(look->barShown);
    EXPECT_TRUE(look->waitCursor);
    EXPECT_EQ(look->line, "Reading the Vimbal's project...");
    EXPECT_EQ(readBytes(path("backup.prj")), h.sim.projectImage());
    EXPECT_EQ(f->infoText(), "backup.prj is Saved.");
    EXPECT_TRUE(h.logged("URL: " + path("backup.prj").toStdString()));

    const Bytes kept = readBytes(path("backup.prj"));
    sim::SimFaults faults;
    // The second save gets no answer to its vME8 read. Answering Yes to the overwrite question
    // shows that the existing file is replaced only after a good read.
    faults.silentOn.insert("vME8");
    h.sim.setFaults(faults);
    files->answers = {Answer::Yes}; // "backup.prj" already exists: replace it
    f->button_to_save->click();
    EXPECT_EQ(files->asked.back(), "\"backup.prj\" already exists.");
    EXPECT_EQ(readBytes(path("backup.prj")), kept);
    EXPECT_TRUE(f->infoText().startsWith("[Error] The Vimbal's project could not be read."));
    EXPECT_TRUE(h.logged("Write Project Binary File Error"));
}

TEST_F(SdProjectEditor, AFileWriteWhoseEffectToneIsRefusedPutsTheInstToneBack) {
    EditFormViewController* f = openWithFileSource();
    ASSERT_NE(f, nullptr);
    f->button_to_next->click();
    f->tableView_to->selectRow(3);
    f->tableView_from->selectRow(0);
    const Bytes before = h.sim.projectImage();
    sim::SimFaults faults;
    // Status 1 on the Effect tone write refuses it after the Inst tone has gone in, so the Inst
    // tone is written back.
    faults.statusOn["vME5:1"] = "1";
    h.sim.setFaults(faults);
    files->choices = {"Replace"};
    f->button_write->click();

    EXPECT_NE(wire().find("vME5:0,12,1\r\n"), std::string::npos);
    EXPECT_EQ(f->infoText(), "[Error] The Effect tone was not written; Inst tone 13 was put back.");
    // Tones and groups as before; only the current entry (and so the sum) moved to B-04.
    const Bytes after = h.sim.projectImage();
    // Tone and group bytes up to 32064 end as before, including the restored Inst tone.
    EXPECT_EQ(Bytes(after.begin(), after.begin() + 32064),
              Bytes(before.begin(), before.begin() + 32064));
}

// A category muted in the main window while a file entry plays: its level is 0 in the edit
// buffer, yet the project must get the real levels, both of the file's tone and of a tone put
// back after a refused Effect write. The window ends on another entry, so no mute is left.
class SdProjectMutedWrite : public SdProjectEditor, public ::testing::WithParamInterface<bool> {};

TEST_P(SdProjectMutedWrite, StoresTheRealLevels) {
    const bool effectRefused = GetParam();
    // Inst tone 12, which the target entry uses, gets a Sub level a mute would hide too.
    Bytes image = h.sim.projectImage();
    // pVal[56] of Inst tone 12 lies at 64 + 192 × 12 + 24 + 2 × 56 = 2504 as a 16-bit value; the
    // ASSERT below confirms it reads back as 66.
    putLe16(image, 64 + 192 * 12 + 24 + 2 * 56, 66);
    seal(image);
    ASSERT_TRUE(h.sim.loadProjectImage(image));
    EditFormViewController* f = openWithFileSource();
    ASSERT_NE(f, nullptr);
    f->button_to_next->click();
    f->tableView_to->selectRow(3);
    f->tableView_from->selectRow(0);
    const ProjectToneData oldInst = h.sim.storedTone(InstProcessor, 12);
    ASSERT_EQ(oldInst.pVal.at(56), 66);
    // Muting Sub zeroes parameter 56 in the edit buffer, while the tones to be stored keep their
    // real values.
    h.ui().ButtonCategorySub->click();
    ASSERT_FALSE(h.vc->session().isCategoryActive()[CategorySub]);
    ASSERT_EQ(h.sim.editBuffers().instToneData.pVal.at(56), 0);
    if (effectRefused) {
        sim::SimFaults faults;
        faults.statusOn["vME5:1"] = "1";
        h.sim.setFaults(faults);
    }
    files->choices = {"Replace"};
    f->button_write->click();

    const ProjectToneData stored = h.sim.storedTone(InstProcessor, 12);
    // When written, the slot holds the file tone with its 77; when the Effect write is refused, it
    // holds the old tone with its 66, never the muted 0.
    EXPECT_EQ(stored.pVal, effectRefused ? oldInst.pVal : fileInst.pVal);
    // The edit buffer matches what was stored, so no zero from the mute is left in it.
    EXPECT_EQ(h.sim.editBuffers().instToneData.pVal.at(56), stored.pVal.at(56));
    EXPECT_TRUE(h.vc->session().isCategoryActive()[CategorySub]);
    EXPECT_TRUE(h.ui().SliderSubLevel->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Writes, SdProjectMutedWrite, ::testing::Bool(),
                         [](const auto& info) {
                             return std::string(info.param ? "EffectRefused" : "Written");
                         });

TEST_F(SdProjectEditor, AGroupReadTheVimbalRefusesIsAFailedReadNotAnEmptyGroup) {
    EditFormViewController* f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_GT(f->tableView_to->rowCount(), 0);
    sim::SimFaults faults;
    // Status 5 on reading group B- is a refusal, not an empty group.
    faults.statusOn["vMGD:1"] = "5";
    h.sim.setFaults(faults);
    // Both lists step to B-, and each must report the failed read.
    for (QPushButton* next : {f->button_to_next, f->button_from_next}) {
        next->click();
        EXPECT_EQ(f->infoText(), "[Error] Group B- could not be read from the Vimbal.")
            << next->objectName().toStdString();
    }
    EXPECT_EQ(f->tableView_from->rowCount(), 0);
    EXPECT_EQ(f->tableView_to->rowCount(), 0);
    // The group count of group A- read before must not stand for group B-.
    EXPECT_EQ(EditFormViewController::entryCount(f->targetGroup()), 0);
    EXPECT_LE(f->targetGroup().gMax, 0);
}

TEST_F(SdProjectEditor, ALostLinkLeavesOnlyClose) {
    // QPointer is used because closing may delete the dialog; the waitFor below accepts either a
    // deleted or a hidden dialog.
    QPointer<EditFormViewController> f = open();
    ASSERT_NE(f, nullptr);
    // Stopping the simulator and running two sync ticks makes the window find the link lost; every
    // control except Close is then disabled.
    h.sim.stop();
    h.vc->updateViewOnTimer();
    h.vc->updateViewOnTimer();
    for (QWidget* w : std::initializer_list<QWidget*>{
             f->button_from_vimbal, f->button_from_sdc, f->button_to_save, f->button_write,
             f->button_from_prev, f->button_from_next, f->button_to_prev, f->button_to_next,
             f->tableView_from, f->tableView_to})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(f->infoText(), "[Error] The link to the Vimbal is lost.");
    ASSERT_TRUE(f->button_close->isEnabled());
    f->button_close->click();
    EXPECT_TRUE(h.waitFor([&] { return f.isNull() || !f->isVisible(); }, 1000));
}

TEST_F(SdProjectEditor, AFailedGroupReadShowsNoOldEntries) {
    // Group reads fail from the start, so both lists open empty rather than showing stale rows,
    // and Write sends no group command.
    sim::SimFaults faults;
    faults.silentOn.insert("vMGD");
    h.sim.setFaults(faults);
    EditFormViewController* f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->tableView_from->rowCount(), 0);
    EXPECT_EQ(f->tableView_to->rowCount(), 0);
    EXPECT_EQ(f->infoText(), "[Error] Group A- could not be read from the Vimbal.");
    f->button_write->click();
    EXPECT_EQ(wire().find("vME1"), std::string::npos);
}

} // namespace
} // namespace vimbal::test
