// SPDX-License-Identifier: GPL-3.0-or-later
// The tone copy editor against the simulated instrument: the opening state, Add, reordering,
// Reset, the images written to the instrument and to a file, and the refusals of short files and
// failed downloads.

#include "mainwindow/project_transfer_dialog.h"
#include "model/tone_image.h"
#include "project_window_support.h"
#include "windows/tone_copy_editor.h"
#include "windows/tone_copy_table.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>

namespace vimbal::test {
namespace {

// The default pair as the editor must store it, written out by hand: the Inst tone's 78 values
// come back from its slot with a 79th value 0.
const std::vector<int> NakedValues{
    50,  0,   14, 56, 20, 20, 26,  11,   17,   0,    1,   0,   88,    0,   1,   438,
    473, 0,   43, 10, 19, 0,  0,   0,    0,    1,    100, 0,   1000,  100, 0,   100,
    0,   0,   0,  0,  0,  1,  100, 0,    10,   5000, 0,   10,  20000, 20,  7,   24,
    50,  4,   64, 64, 64, 1,  127, 0,    0,    0,    100, 100, 100,   100, 100, 100,
    100, 100, 64, 0,  0,  50, 1,   -100, -150, 0,    100, 100, 0,     0,   0};
// The Effect half of the default pair, in the same hand-written form as NakedValues; nakedSlot and
// delayZeroSlot turn the two lists into the bytes every blank target row must become in a written
// image.
const std::vector<int> DelayZeroValues{0,   2500, 3000, 70, 80, 100, 0, 100,  10, 0, 180, 0,   50,
                                       100, 100,  1,    0,  0,  70,  0, -120, 10, 1, 50,  300, 0};

// Tests compare this slot byte for byte with 192-byte slices taken by slotOf, so it must match the
// editor's own encoding of a blank Inst row exactly, name and every value.
Bytes nakedSlot() {
    return handSlot(0, "Naked", NakedValues);
}
Bytes delayZeroSlot() {
    return handSlot(2, "Delay Zero", DelayZeroValues);
}

// Copies pVal into a vector so that all of it, length included, can be compared with NakedValues
// or DelayZeroValues in one expectation.
std::vector<int> values(const ProjectToneData& tone) {
    return {tone.pVal.begin(), tone.pVal.end()};
}

// Reads the text a list's model shows. As the tests use it, tag 0 is the source list and 1 the
// target; column 0 holds the row number, column 1 the Inst name and column 2 the Effect name.
QString cell(ToneEditForm* f, int tag, int row, int column) {
    QAbstractItemModel* m = f->tableViewCollection[static_cast<std::size_t>(tag)]->model();
    return m->data(m->index(row, column)).toString();
}

// The three shown columns of one row, so a whole row can be checked against a QStringList such as
// {"13", inst name, effect name}.
QStringList rowText(ToneEditForm* f, int tag, int row) {
    return {cell(f, tag, row, 0), cell(f, tag, row, 1), cell(f, tag, row, 2)};
}

// Returns -1 when nothing is selected and otherwise the first selected row, so an empty selection
// cannot be taken for row 0.
int selectedRow(QTableView* view) {
    const auto rows = view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// The instrument's project with the given slots over its tone area and a new sum, by hand.
Bytes withToneArea(Bytes image, const std::vector<Bytes>& instSlots,
                   const std::vector<Bytes>& effectSlots) {
    // Slot k of the Inst area starts at 64 + 192*k and of the Effect area at 15424 + 192*k. Since
    // 64 + 80*192 = 15424, the Effect area begins right where Inst slot 79 ends. Both vectors must
    // hold at least 80 slots of 192 bytes each.
    for (std::size_t k = 0; k < 80; ++k) {
        std::copy(instSlots[k].begin(), instSlots[k].end(), image.begin() + 64 + 192 * k);
        std::copy(effectSlots[k].begin(), effectSlots[k].end(), image.begin() + 15424 + 192 * k);
    }
    // Runs after the copies because they change the bytes the sum covers; an image compared
    // without it would differ in the sum alone.
    seal(image);
    return image;
}

// No range check: area is 64 or 15424 and k must lie in 0..79, or the slice runs past the slot
// area or the image.
Bytes slotOf(const Bytes& image, int area, int k) {
    const auto at = image.begin() + area + 192 * k;
    return Bytes(at, at + 192);
}

class ToneCopyEditor : public ::testing::Test {
  protected:
    // The options reach the harness before SetUp; ToneCopyAtLineRate passes real-time ones through
    // here.
    explicit ToneCopyEditor(sim::SimOptions options = {}) : h(std::move(options)) {}
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // One shared PathQuestions answers the file and question dialogs: tests set savePath,
        // openPath and choices on files and then read asked, lastInformative, lastButtons and
        // lastDefault back.
        h.questions = files;
        // Called before start so that a subclass can set harness fields that must be in place when
        // the harness starts.
        beforeStart();
        h.start();
        ASSERT_TRUE(h.connect());
        h.vc->updateFileAndProjectButtons(); // as the first sync tick does
        // Start, connect and the first update leave their own traffic and log lines; clearing both
        // here lets a test require that a command is the very first one on the wire (find(...) ==
        // 0).
        h.sim.clearTranscript();
        h.console.clear();
    }
    ToneEditForm* open() {
        // The editor opens as a child of the main window; findChild returns null when it did not
        // open, as after Cancel on unsaved edits.
        h.ui().ButtonPrjEdit->click();
        auto* f = h.vc->findChild<ToneEditForm*>();
        EXPECT_NE(f, nullptr);
        return f;
    }
    // The instrument's project tones, shown in the source list.
    ToneEditForm* openWithInstrumentSource() {
        ToneEditForm* f = open();
        if (f)
            f->from_VimbalButton->click();
        return f;
    }
    QString path(const char* name) const { return dir.filePath(name); }
    std::string wire() const { return h.sim.transcriptText(); }
    virtual void beforeStart() {}

    QTemporaryDir dir;
    std::shared_ptr<PathQuestions> files = std::make_shared<PathQuestions>();
    GuiHarness h;
};

TEST_F(ToneCopyEditor, OpensWithBlankListsAndPlaysTheDefaultPair) {
    ToneEditForm* f = open();
    ASSERT_NE(f, nullptr);
    // The first picture shows the editor as it opens, before any list is changed.
    saveShot(f, "tone_copy_editor.png");
    for (int tag : {ToneEditForm::IDX_FROM, ToneEditForm::IDX_TO}) {
        ASSERT_EQ(f->tableViewCollection[tag]->model()->rowCount(), 80);
        for (int r = 0; r < 80; ++r)
            ASSERT_EQ(rowText(f, tag, r),
                      (QStringList{QString::asprintf("%02d", r + 1), "blank", "blank"}))
                << "row " << r;
        // Row 0 of both lists is selected on opening, with the source list marked as the one in
        // use.
        EXPECT_EQ(selectedRow(f->tableViewCollection[tag]), 0);
    }
    EXPECT_EQ(f->seledTblIdx, ToneEditForm::IDX_FROM);
    EXPECT_TRUE(h.logged("Tableview_from Row: 0"));
    // The instrument plays the pair: the Inst request, its packet, the Effect request, its packet.
    const std::string w = wire();
    // The default pair goes out as the first command after SetUp cleared the transcript, with
    // exactly one Effect request and no vME8 at all, so opening the editor never reads the
    // instrument's project.
    EXPECT_EQ(w.find("vME7:0,0,1\r\n"), 0u);
    EXPECT_EQ(occurrences(w, "vME7:1,0,1\r\n"), 1u);
    EXPECT_EQ(w.find("vME8"), std::string::npos);
    // editBuffers is what the simulated instrument now plays; its names, its Effect algorithm and
    // all values must equal the hand-written default pair.
    const CurrentToneData played = h.sim.editBuffers();
    EXPECT_EQ(played.instToneData.name, "Naked");
    EXPECT_EQ(values(played.instToneData), NakedValues);
    EXPECT_EQ(played.effectToneData.name, "Delay Zero");
    EXPECT_EQ(played.effectToneData.algo, 2);
    EXPECT_EQ(values(played.effectToneData), DelayZeroValues);
}

// The two ways to trigger Add; returnKey picks the Return key on the source list over the Add
// button.
struct AddWay {
    const char* name;
    bool returnKey;
};

class ToneCopyAdd : public ToneCopyEditor, public ::testing::WithParamInterface<AddWay> {};

TEST_P(ToneCopyAdd, CopiesSourceRowFiveIntoTargetRowTwelve) {
    ToneEditForm* f = openWithInstrumentSource();
    ASSERT_NE(f, nullptr);
    // Slot 5 as the instrument stores it, the reference for both what is auditioned and what lands
    // in the target.
    const ProjectToneData inst5 = h.sim.storedTone(InstProcessor, 5);
    const ProjectToneData effect5 = h.sim.storedTone(EffectProcessor, 5);
    ASSERT_EQ(cell(f, 0, 5, 1).toStdString(), displayName(inst5.name));

    // Target first, source second: each selection sets seledTblIdx, so the source is the list in
    // use when Add runs while target row 12 stays the place to copy to.
    f->tableView_to->selectRow(12);
    ASSERT_EQ(f->seledTblIdx, ToneEditForm::IDX_TO);
    f->tableView_from->selectRow(5); // as the arrow keys do: the row is auditioned
    ASSERT_EQ(f->seledTblIdx, ToneEditForm::IDX_FROM);
    EXPECT_TRUE(h.logged("Tableview_from Row: 5"));
    EXPECT_EQ(h.sim.editBuffers().instToneData.name, displayName(inst5.name));
    EXPECT_EQ(h.sim.editBuffers().effectToneData.name, displayName(effect5.name));
    // Both ways must give the same rows; only the logged key line tells them apart.
    if (GetParam().returnKey)
        QTest::keyClick(f->tableView_from, Qt::Key_Return);
    else
        f->AddButton->click();

    // Target row 12 is shown as 13 because rows are numbered from 1. The selection moves on to row
    // 13, so repeated Adds fill the rows in turn, while rows 11 and 13 stay blank.
    EXPECT_EQ(rowText(f, 1, 12), (QStringList{"13", QString::fromStdString(displayName(inst5.name)),
                                              QString::fromStdString(displayName(effect5.name))}));
    EXPECT_EQ(selectedRow(f->tableView_to), 13);
    // The stored tone data must move with the shown names, or an image built later would not match
    // the list.
    EXPECT_EQ(f->prjToneDataList_to.instToneData[12], f->prjToneDataList_from.instToneData[5]);
    EXPECT_EQ(f->prjToneDataList_to.effectToneData[12], f->prjToneDataList_from.effectToneData[5]);
    EXPECT_EQ(rowText(f, 1, 11), (QStringList{"12", "blank", "blank"}));
    EXPECT_EQ(rowText(f, 1, 13), (QStringList{"14", "blank", "blank"}));
    EXPECT_EQ(h.logged("Return Key pushed."), GetParam().returnKey);
    saveShot(f, "tone_copy_editor_added.png");
}

INSTANTIATE_TEST_SUITE_P(Ways, ToneCopyAdd,
                         ::testing::Values(AddWay{"Button", false}, AddWay{"ReturnKey", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToneCopyEditor, ArrowKeysMoveTheFocusBetweenTheListsAfterTheKey) {
    ToneEditForm* f = openWithInstrumentSource();
    ASSERT_NE(f, nullptr);
    f->activateWindow();
    f->tableView_to->selectRow(9);
    f->tableView_from->selectRow(3);
    ASSERT_EQ(f->seledTblIdx, ToneEditForm::IDX_FROM);
    QTest::keyClick(f->tableView_from, Qt::Key_Right);
    EXPECT_TRUE(h.logged("Right arrow Key pushed."));
    // The switch of lists is queued, so right after the key the source is still in use; waitFor
    // runs the event loop for up to 1000 ms until the queued switch has happened.
    EXPECT_EQ(f->seledTblIdx, ToneEditForm::IDX_FROM); // queued: not yet
    EXPECT_TRUE(h.waitFor([&] { return f->seledTblIdx == ToneEditForm::IDX_TO; }, 1000));
    // The target list keeps the row 9 it had before the focus moved to it.
    EXPECT_EQ(f->tableView_to->currentIndex().row(), 9);
    h.console.clear();
    QTest::keyClick(f->tableView_to, Qt::Key_Left);
    EXPECT_TRUE(h.logged("Left arrow Key pushed."));
    EXPECT_TRUE(h.waitFor([&] { return f->seledTblIdx == ToneEditForm::IDX_FROM; }, 1000));
    QTest::keyClick(f->tableView_from, Qt::Key_A);
    EXPECT_TRUE(h.logged("Other Key pushed."));
    // Delete with the source list focused resets nothing.
    f->AddAllButton->click();
    // These two assertions fix the state Backspace meets: target row 3 selected, but the source
    // list in use.
    ASSERT_EQ(selectedRow(f->tableView_to), 3);
    ASSERT_EQ(f->seledTblIdx, ToneEditForm::IDX_FROM);
    QTest::keyClick(f->tableView_from, Qt::Key_Backspace);
    EXPECT_TRUE(h.logged("Delete Key pushed."));
    // Target row 3 still equals source row 3 after Backspace, and is not blank, so Delete acts
    // only while the target list is in use.
    EXPECT_EQ(rowText(f, 1, 3), rowText(f, 0, 3));
    EXPECT_NE(rowText(f, 1, 3)[1], "blank");
}

TEST_F(ToneCopyEditor, DraggingTargetRowTwoToDropRowSixMovesItToPositionFive) {
    ToneEditForm* f = openWithInstrumentSource();
    ASSERT_NE(f, nullptr);
    f->AddAllButton->click();
    // The shown rows and the tone data are both kept, so the check below can prove they moved
    // together.
    const auto rowsBefore = f->dataSource_to;
    const ProjectToneDataList tonesBefore = f->prjToneDataList_to;
    // Rows 2 and 3 must differ, or moving one past the other could not be seen.
    ASSERT_NE(rowsBefore[2][1], rowsBefore[3][1]);

    TonePairTableModel* m = f->model(ToneEditForm::IDX_TO);
    // mimeData and dropMimeData play a drag and drop without a mouse. Drop row 6 is the gap before
    // old row 6: once row 2 is taken out, old rows 3..5 move to 2..4 and old row 6 sits at 5, so
    // the moved row lands at index 5.
    std::unique_ptr<QMimeData> drag(m->mimeData({m->index(2, 0)}));
    ASSERT_TRUE(drag);
    ASSERT_TRUE(drag->hasFormat(ToneEditForm::DRAG_TYPE));
    ASSERT_TRUE(m->dropMimeData(drag.get(), Qt::MoveAction, 6, 0, {}));

    // Old rows 3, 4, 5 move up by one; old row 2 lands at 5, shown as 06.
    const int from[] = {0, 1, 3, 4, 5, 2, 6, 7};
    // from[r] is the old row now at position r; rows 6 and 7 stay put, and column 0 is renumbered
    // from the new position rather than carried along.
    for (int r = 0; r < 8; ++r) {
        const auto old = static_cast<std::size_t>(from[r]);
        EXPECT_EQ(rowText(f, 1, r), (QStringList{QString::asprintf("%02d", r + 1),
                                                 rowsBefore[old][1], rowsBefore[old][2]}))
            << "row " << r;
        EXPECT_EQ(f->prjToneDataList_to.instToneData[static_cast<std::size_t>(r)],
                  tonesBefore.instToneData[old]);
        EXPECT_EQ(f->prjToneDataList_to.effectToneData[static_cast<std::size_t>(r)],
                  tonesBefore.effectToneData[old]);
    }
}

TEST_F(ToneCopyEditor, DropsOntoARowFromTheSourceOrOfOtherDataChangeNothing) {
    ToneEditForm* f = openWithInstrumentSource();
    ASSERT_NE(f, nullptr);
    f->AddAllButton->click();
    const auto rowsBefore = f->dataSource_to;
    TonePairTableModel* target = f->model(ToneEditForm::IDX_TO);
    TonePairTableModel* source = f->model(ToneEditForm::IDX_FROM);
    std::unique_ptr<QMimeData> drag(target->mimeData({target->index(2, 0)}));

    // The source list starts no drag at all: mimeData returns null for it.
    EXPECT_EQ(source->mimeData({source->index(2, 0)}), nullptr); // the source starts no drag
    // Row and column -1 with a parent index is a drop onto row 6 rather than between rows, and it
    // is refused.
    EXPECT_FALSE(target->dropMimeData(drag.get(), Qt::MoveAction, -1, -1, target->index(6, 0)));
    // Data dragged out of the target is refused by the source list.
    EXPECT_FALSE(source->dropMimeData(drag.get(), Qt::MoveAction, 6, 0, {}));
    QMimeData garbage;
    // Data of the right type but too short to read is refused, and the refusal is logged with
    // "failed".
    garbage.setData(ToneEditForm::DRAG_TYPE, QByteArray("\x01\x02", 2));
    EXPECT_FALSE(target->dropMimeData(&garbage, Qt::MoveAction, 6, 0, {}));
    EXPECT_TRUE(h.logged("failed"));
    QMimeData none;
    // A drop carrying no data of the drag type is refused as well.
    EXPECT_FALSE(target->dropMimeData(&none, Qt::MoveAction, 6, 0, {}));
    // After the four refused drops the target rows are exactly as before.
    EXPECT_EQ(f->dataSource_to, rowsBefore);
}

TEST_F(ToneCopyEditor, DeleteResetsTheTargetRowAndToFileWritesTheDefaultPairThere) {
    ToneEditForm* f = openWithInstrumentSource();
    ASSERT_NE(f, nullptr);
    f->AddAllButton->click();
    f->tableView_to->selectRow(7);
    ASSERT_EQ(f->seledTblIdx, ToneEditForm::IDX_TO);
    // With the target in use, Backspace counts as Delete and resets row 7 to the blank default
    // pair; row 8 keeps the tone AddAll copied there.
    QTest::keyClick(f->tableView_to, Qt::Key_Backspace);
    EXPECT_TRUE(h.logged("Delete Key pushed."));
    EXPECT_EQ(rowText(f, 1, 7), (QStringList{"08", "blank", "blank"}));
    EXPECT_NE(rowText(f, 1, 8)[1], "blank");

    // The path has no extension and the file appears as reset.prj, so the editor adds the .prj
    // suffix.
    files->savePath = path("reset");
    f->to_MacButton->click();
    const Bytes file = readBytes(path("reset.prj"));
    // 32512 bytes is a whole project image. The reset row is written as the default pair in both
    // areas, not left as it was in the project.
    ASSERT_EQ(file.size(), 32512u);
    EXPECT_EQ(slotOf(file, 64, 7), nakedSlot());
    EXPECT_EQ(slotOf(file, 15424, 7), delayZeroSlot());
    // Row 8 keeps the project's tone.
    EXPECT_EQ(slotOf(file, 64, 8), slotOf(h.sim.projectImage(), 64, 8));
    EXPECT_EQ(f->infoText(), "reset.prj is Saved.");
}

TEST_F(ToneCopyEditor, ToVimbalWithTheListUnchangedWritesEightyDefaultPairsAndKeepsTheGroups) {
    ToneEditForm* f = open();
    ASSERT_NE(f, nullptr);
    f->show();
    const Bytes before = h.sim.projectImage();
    h.sim.clearTranscript();
    // Watches the transfer while it runs, noting whether the bar, the wait cursor and the status
    // line showed, and saves a picture of that look.
    const auto look = watchBusyLook(f, "tone_copy_editor_busy.png");
    files->choices = {"Replace"};
    f->to_VimbalButton->click();
    // The question is asked once; Cancel is the default button, so a stray Return does not replace
    // the project.
    EXPECT_EQ(files->asked, (std::vector<QString>{"Replace the tones of the Vimbal's project?"}));
    EXPECT_EQ(files->lastInformative, "0 pairs come from the list; the other 80 become blank. A "
                                      "backup of the current project is kept.");
    EXPECT_EQ(files->lastButtons, (QStringList{"Replace", "Cancel"}));
    EXPECT_EQ(files->lastDefault, "Cancel");
    EXPECT_TRUE(look->seen);
    EXPECT_TRUE(look->barShown);
    EXPECT_TRUE(look->waitCursor);
    EXPECT_EQ(look->line, "Reading the Vimbal's project...");
    // The progress bar is hidden again once the transfer has ended.
    EXPECT_FALSE(f->findChild<QProgressBar*>("progressTransfer")->isVisible());

    // With no row added, all 80 slots of each area become the default pair, and every byte outside
    // the tone area stays as it was.
    const Bytes expected = withToneArea(before, std::vector<Bytes>(80, nakedSlot()),
                                        std::vector<Bytes>(80, delayZeroSlot()));
    EXPECT_EQ(h.sim.projectImage(), expected);
    const std::string w = wire();
    // One download serves both: the upload is built from the image kept as the backup.
    EXPECT_EQ(w.find("vME8:0,0\r\n"), 0u);
    EXPECT_EQ(occurrences(w, "vME8"), 1u);
    EXPECT_NE(w.find("vME9:1\r\n"), std::string::npos);
    EXPECT_LT(w.find("vME9:1\r\n"), w.find("vMGE:0\r\n"));
    // Exactly one backup, holding the project byte for byte as it was before the upload.
    const QStringList backups = QDir(h.backups.path()).entryList({"*.prj"}, QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(readBytes(QDir(h.backups.path()).filePath(backups[0])), before);
    // The outcome names the backup and how to bring it back, here and beside the main window's
    // message line.
    const QString outcome = "The tone pairs are written into the Vimbal's project. The project "
                            "as it was before is kept as backup " +
                            backups[0] + "; File > Restore Backup... brings it back.";
    EXPECT_EQ(f->infoText(), outcome);
    EXPECT_EQ(h.text("LabelOutcome"), outcome);
    // The main window's name lists and combos follow the new project.
    ASSERT_EQ(h.vc->session().prjToneNameList().instNames.size(), 80u);
    EXPECT_EQ(h.vc->session().prjToneNameList().instNames[79], "I80:Naked");
    EXPECT_EQ(h.vc->session().prjToneNameList().effectNames[0], "E01:Delay Zero");
    EXPECT_EQ(h.ui().ComboBoxInstName->itemText(41), "I42:Naked");
}

// One arrangement of the lists and the informative text the Replace question must show for it.
struct PairsCase {
    const char* name;
    bool readSource;                             // From Vimbal first
    std::function<void(ToneEditForm*)> arrange; // what the target list goes through
    const char* informative;
};

class ToneCopyReplaceQuestion : public ToneCopyEditor,
                                public ::testing::WithParamInterface<PairsCase> {};

// The question counts the target pairs that came from a project, whatever moved them there;
// Cancel sends nothing at all, not even the download.
TEST_P(ToneCopyReplaceQuestion, CountsThePairsFromTheListAndCancelSendsNothing) {
    // readSource picks whether the source list is read from the instrument before arrange runs.
    ToneEditForm* f = GetParam().readSource ? openWithInstrumentSource() : open();
    ASSERT_NE(f, nullptr);
    GetParam().arrange(f);
    const Bytes before = h.sim.projectImage();
    h.sim.clearTranscript();
    files->choices = {"Cancel"};
    f->to_VimbalButton->click();
    EXPECT_EQ(files->asked, (std::vector<QString>{"Replace the tones of the Vimbal's project?"}));
    EXPECT_EQ(files->lastInformative.toStdString(), GetParam().informative);
    // Nothing on the wire: the question comes before any download, so Cancel leaves the
    // instrument, the backup folder and the button as they were.
    EXPECT_EQ(wire(), "");
    EXPECT_EQ(h.sim.projectImage(), before);
    EXPECT_TRUE(QDir(h.backups.path()).entryList({"*.prj"}, QDir::Files).isEmpty());
    EXPECT_TRUE(f->to_VimbalButton->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ToneCopyReplaceQuestion,
    ::testing::Values(
        PairsCase{"OneRowAdded", true,
                  [](ToneEditForm* f) {
                      // One source row copied into one target row: 1 pair from a project, 79
                      // blank.
                      f->tableView_from->selectRow(5);
                      f->tableView_to->selectRow(12);
                      f->AddButton->click();
                  },
                  "1 pair comes from the list; the other 79 become blank. A backup of the "
                  "current project is kept."},
        PairsCase{"AllAddedOneResetOneMoved", true,
                  [](ToneEditForm* f) {
                      f->AddAllButton->click();
                      f->tableView_to->selectRow(7);
                      // Clearing target row 7 leaves 80 - 1 = 79 pairs from the project, the count
                      // the message must give.
                      f->resetTargetRow();
                      f->acceptDrop({7}, 40); // the blank row moves; the count stays
                  },
                  "79 pairs come from the list; the other 1 become blank. A backup of the "
                  "current project is kept."},
        // A source list never read holds blank pairs: copying them brings none from a project.
        PairsCase{"AllAddedFromAnUnreadSource", false,
                  [](ToneEditForm* f) { f->AddAllButton->click(); },
                  "0 pairs come from the list; the other 80 become blank. A backup of the "
                  "current project is kept."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToneCopyEditor, ToFileOverAnExistingFileAsksAboutThatFile) {
    ToneEditForm* f = openWithInstrumentSource();
    ASSERT_NE(f, nullptr);
    f->tableView_from->selectRow(3);
    f->tableView_to->selectRow(0);
    f->AddButton->click();
    // A file of the project's size filled with one byte value, so that any write to it would show.
    const Bytes mine(32512, 0x5A);
    writeBytes(path("gig.prj"), mine);
    files->savePath = path("gig.prj");
    files->choices = {"Cancel"};
    h.sim.clearTranscript();
    f->to_MacButton->click();
    // The question names the file; Cancel keeps its bytes and sends nothing, so no download
    // happens before the answer.
    EXPECT_EQ(files->asked, (std::vector<QString>{"Replace the file gig.prj?"}));
    EXPECT_EQ(files->lastInformative,
              "It becomes the Vimbal's project with the tones of the list: 1 pair comes from the "
              "list; the other 79 become blank. What the file holds now is not kept.");
    EXPECT_EQ(readBytes(path("gig.prj")), mine);
    EXPECT_EQ(wire(), "");

    files->choices = {"Replace"};
    f->to_MacButton->click();
    const Bytes written = readBytes(path("gig.prj"));
    // After Replace, target row 0 holds what source row 3 held, which is slot 3 of the
    // instrument's project.
    EXPECT_EQ(slotOf(written, 64, 0), slotOf(h.sim.projectImage(), 64, 3));
    EXPECT_EQ(f->infoText(), "gig.prj is Saved.");
}

// One way for the upload to end: the fault set up for it, the outcome text with {backup} in place
// of the backup's name, and whether names are read again and the link is lost.
struct UploadEnd {
    const char* name;
    std::function<void(sim::SimFaults&)> fault;
    const char* outcome; // {backup}: the backup taken
    bool namesReadAgain;
    bool linkLost;
};

// Lets gtest name the parameter in its messages instead of printing the struct's raw bytes.
void PrintTo(const UploadEnd& c, std::ostream* os) {
    *os << c.name;
}

class ToneCopyUploadEnd : public ToneCopyEditor, public ::testing::WithParamInterface<UploadEnd> {};

// Whatever the upload's end, the outcome names the backup taken. Without a final status the
// names are read again; a line that drops leaves the outcome on the window, with the link state
// after it.
TEST_P(ToneCopyUploadEnd, NamesTheBackupAndKeepsTheOutcome) {
    ToneEditForm* f = open();
    ASSERT_NE(f, nullptr);
    sim::SimFaults faults;
    // The fault is set before the click, so it hits the upload this test starts.
    GetParam().fault(faults);
    h.sim.setFaults(faults);
    files->choices = {"Replace"};
    h.sim.clearTranscript();
    f->to_VimbalButton->click();

    // Every case, the refused upload included, leaves exactly one backup, whose name the outcome
    // text must hold.
    const QStringList backups = QDir(h.backups.path()).entryList({"*.prj"}, QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    const QString outcome = QString(GetParam().outcome).replace("{backup}", backups[0]);
    EXPECT_EQ(f->infoText(), outcome);
    EXPECT_EQ(h.text("LabelOutcome"), outcome);
    const std::string w = wire();
    // vMGE:0 is searched only after vME9:1, so any name read before the upload does not count.
    EXPECT_EQ(w.find("vMGE:0", w.find("vME9:1")) != std::string::npos, GetParam().namesReadAgain);
    if (GetParam().namesReadAgain) {
        EXPECT_EQ(h.vc->session().prjToneNameList().instNames.at(0), "I01:Naked");
    }
    // Two timer ticks let the link check run; with a lost link the error is added below the
    // outcome, which stays on the window and on the main window's outcome label.
    h.vc->updateViewOnTimer();
    h.vc->updateViewOnTimer();
    if (GetParam().linkLost) {
        EXPECT_EQ(f->infoText(), outcome + "\n[Error] The link to the Vimbal is lost.");
        EXPECT_EQ(h.text("TextFieldInfo"), "Vimbal Disconnected !!");
        EXPECT_EQ(h.text("LabelOutcome"), outcome);
        saveShot(f, "tone_copy_editor_line_dropped.png");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ToneCopyUploadEnd,
    ::testing::Values(
        UploadEnd{"NoFinalStatus", [](sim::SimFaults& f) { f.noFinalStatus = true; },
                  "The tone pairs were sent, but the Vimbal did not confirm the write; the list "
                  "shows what it now holds. The project as it was before is kept as backup "
                  "{backup}; File > Restore Backup... brings it back.",
                  true, false},
        UploadEnd{"LineDeadMidUpload", [](sim::SimFaults& f) { f.dieOn = {"vME9"}; },
                  "[Error] The line to the Vimbal dropped during the upload: the Vimbal's "
                  "project may be incomplete. The project it held before is kept as backup "
                  "{backup}: once the Vimbal is back, choose it in File > Restore Backup... to "
                  "bring it back.",
                  false, true},
        UploadEnd{"Refused", [](sim::SimFaults& f) { f.uploadFinalStatus = 2; },
                  "[Error] Project upload failed: the instrument reports DATA_SIZE_ERR (the data "
                  "has the wrong size). The instrument's project was not replaced.",
                  false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToneCopyEditor, ToFileSavesTheInstrumentsProjectWithTheTargetToneArea) {
    ToneEditForm* f = openWithInstrumentSource();
    ASSERT_NE(f, nullptr);
    f->tableView_from->selectRow(30);
    f->tableView_to->selectRow(0);
    f->AddButton->click();
    const Bytes before = h.sim.projectImage();
    files->savePath = path("gig.prj");
    h.sim.clearTranscript();
    f->to_MacButton->click();

    // The expected file: slot 30 of both areas in row 0 and the default pair in the other 79 rows.
    std::vector<Bytes> inst(80, nakedSlot()), effect(80, delayZeroSlot());
    inst[0] = slotOf(before, 64, 30);
    effect[0] = slotOf(before, 15424, 30);
    EXPECT_EQ(readBytes(path("gig.prj")), withToneArea(before, inst, effect));
    // To File sends no upload: the instrument's image stays as it was and no vME9 appears.
    EXPECT_EQ(h.sim.projectImage(), before); // nothing went to the instrument
    EXPECT_EQ(wire().find("vME9"), std::string::npos);
}

struct BadFile {
    const char* name;
    std::size_t size; // 0: a whole image
    int damage;       // 0 none, 1 wrong sum, 2 wrong identifier
};

class ToneCopyBadFile : public ToneCopyEditor, public ::testing::WithParamInterface<BadFile> {};

TEST_P(ToneCopyBadFile, IsRefusedWithAMessageAndChangesNothing) {
    ToneEditForm* f = open();
    ASSERT_NE(f, nullptr);
    Bytes file = h.sim.projectImage();
    // size 0 keeps the whole image. 30783 is one byte short of the end of the Effect area (15424 +
    // 80*192 = 30784); 32000 covers both areas but is short of the 32512 of a project.
    if (GetParam().size)
        file.resize(GetParam().size);
    // One bit flipped and no new sum, so only the sum is wrong.
    if (GetParam().damage == 1)
        file[100] ^= 0x01;
    if (GetParam().damage == 2) {
        // The first 16-bit field is changed and the image sealed again, so the sum matches and
        // only the identifier is wrong.
        putLe16(file, 0, 0x1234);
        seal(file);
    }
    writeBytes(path("bad.prj"), file);
    files->openPath = path("bad.prj");
    h.sim.clearTranscript();
    f->from_MacButton->click();

    // The refusal starts as an error and names the file as not used.
    EXPECT_TRUE(f->infoText().startsWith("[Error]")) << f->infoText().toStdString();
    EXPECT_TRUE(f->infoText().contains("bad.prj is not used.")) << f->infoText().toStdString();
    // The source list keeps its blank rows and its default tone data.
    for (int r = 0; r < 80; ++r)
        ASSERT_EQ(rowText(f, 0, r)[1], "blank");
    EXPECT_EQ(f->prjToneDataList_from.instToneData[0], ToneEditForm::defaultInstTone());
    // A refused file auditions nothing: the wire stays empty.
    EXPECT_EQ(wire(), ""); // nothing auditioned
}

INSTANTIATE_TEST_SUITE_P(Files, ToneCopyBadFile,
                         ::testing::Values(BadFile{"ShorterThanTheToneArea", 30783, 0},
                                           BadFile{"ShorterThanAProject", 32000, 0},
                                           BadFile{"WrongSum", 0, 1},
                                           BadFile{"WrongIdentifier", 0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToneCopyEditor, AnUnreadableFileIsSaidOnTheConsoleAndTheWindow) {
    ToneEditForm* f = open();
    ASSERT_NE(f, nullptr);
    files->openPath = path("missing.prj");
    f->from_MacButton->click();
    // A file that cannot be read is reported both in the log and in the window's info line.
    EXPECT_TRUE(h.logged("Read Project Binary from Mac Error!"));
    EXPECT_EQ(f->infoText(), "[Error] missing.prj cannot be read.");
}

TEST_F(ToneCopyEditor, AFileFillsTheSourceListAndAuditionsTheSelectedRow) {
    ToneEditForm* f = open();
    ASSERT_NE(f, nullptr);
    Bytes file = h.sim.projectImage();
    std::vector<Bytes> inst(80, nakedSlot()), effect(80, delayZeroSlot());
    // Only Inst slot 0 is renamed Kalimba; every other slot holds the default pair.
    inst[0] = handSlot(0, "Kalimba", std::vector<int>(NakedValues.begin(), NakedValues.end()));
    file = withToneArea(file, inst, effect);
    writeBytes(path("set.prj"), file);
    files->openPath = path("set.prj");
    f->from_MacButton->click();
    EXPECT_EQ(rowText(f, 0, 0), (QStringList{"01", "Kalimba", "Delay Zero"}));
    // Loading fills the source list and plays its selected row 0 at once.
    EXPECT_EQ(h.sim.editBuffers().instToneData.name, "Kalimba");
}

struct DownloadFault {
    const char* name;
    bool hangUp; // the reply stops halfway and the line drops; otherwise no reply at all
};

class ToneCopyFailedDownload : public ToneCopyEditor,
                               public ::testing::WithParamInterface<DownloadFault> {};

TEST_P(ToneCopyFailedDownload, LeavesToVimbalAndToFileOffAndWritesNothing) {
    ToneEditForm* f = open();
    ASSERT_NE(f, nullptr);
    const Bytes before = h.sim.projectImage();
    const Bytes userFile(32512, 0x5A);
    writeBytes(path("mine.prj"), userFile);
    files->savePath = path("mine.prj");
    // hangUpOn and silentOn, each keyed by vME8, make the project read fail in the two ways this
    // suite covers.
    sim::SimFaults faults;
    (GetParam().hangUp ? faults.hangUpOn : faults.silentOn).insert("vME8");
    h.sim.setFaults(faults);
    h.sim.clearTranscript();

    // Two Replace answers are queued, one per question that could be asked; the failed read stops
    // the save before anything is written.
    files->choices = {"Replace", "Replace"}; // replace mine.prj; and To Vimbal below
    f->to_MacButton->click();
    EXPECT_EQ(readBytes(path("mine.prj")), userFile);
    // After a failed read both target buttons are off, and the message says so.
    EXPECT_FALSE(f->to_VimbalButton->isEnabled());
    EXPECT_FALSE(f->to_MacButton->isEnabled());
    EXPECT_TRUE(f->infoText().startsWith("[Error] The Vimbal's project could not be read."))
        << f->infoText().toStdString();
    EXPECT_TRUE(f->infoText().contains("To Vimbal and To File stay off"));
    // The sync tick runs on: it is what shows a line that dropped.
    EXPECT_TRUE(h.vc->syncTimer()->isActive());
    saveShot(f, "tone_copy_editor_failed_read.png");
    // Pressed anyway (as a queued click would): nothing is uploaded.
    f->buttonToVimbalAction();
    // Called straight on the action, past the disabled button, to show that the action itself
    // uploads nothing.
    EXPECT_EQ(wire().find("vME9"), std::string::npos);
    EXPECT_EQ(h.sim.projectImage(), before);
    EXPECT_EQ(readBytes(path("mine.prj")), userFile);
}

INSTANTIATE_TEST_SUITE_P(Faults, ToneCopyFailedDownload,
                         ::testing::Values(DownloadFault{"NoReply", false},
                                           DownloadFault{"ReplyCutShort", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToneCopyEditor, AGoodReadFromTheVimbalTurnsToVimbalAndToFileBackOn) {
    ToneEditForm* f = open();
    ASSERT_NE(f, nullptr);
    sim::SimFaults faults;
    faults.silentOn.insert("vME8");
    h.sim.setFaults(faults);
    f->from_VimbalButton->click();
    ASSERT_FALSE(f->to_VimbalButton->isEnabled());
    // A failed read from the instrument leaves the source list as it was.
    EXPECT_EQ(rowText(f, 0, 0)[1], "blank"); // the source list stays
    h.sim.setFaults({});
    f->from_VimbalButton->click();
    // A later good read turns both target buttons back on and fills the source list.
    EXPECT_TRUE(f->to_VimbalButton->isEnabled());
    EXPECT_TRUE(f->to_MacButton->isEnabled());
    EXPECT_NE(rowText(f, 0, 0)[1], "blank");
}

// At the line rate, so that the download can be cancelled halfway.
class ToneCopyAtLineRate : public ToneCopyEditor {
  protected:
    // The real-time simulator gives the transfer dialog time to show and its bar time to move, so
    // Cancel can land halfway.
    ToneCopyAtLineRate() : ToneCopyEditor(realtime()) {}
    // The last bytes of an upload are still on their way when the write returns.
    void beforeStart() override { h.readTimeoutDeciseconds = 30; }
    static sim::SimOptions realtime() {
        sim::SimOptions o;
        o.realtime = true;
        return o;
    }
};

struct CancelledDownload {
    const char* name;
    // A member pointer, so one test body clicks either target button.
    QPushButton* ToneEditForm::*button;
};

class ToneCopyCancelledDownload : public ToneCopyAtLineRate,
                                  public ::testing::WithParamInterface<CancelledDownload> {};

// A cancel changes nothing: both target buttons stay on and a source list read from a file
// stays, so that the user can go on where they were.
TEST_P(ToneCopyCancelledDownload, LeavesTheWindowAsItWas) {
    ToneEditForm* f = open();
    ASSERT_NE(f, nullptr);
    Bytes file = h.sim.projectImage();
    std::vector<Bytes> inst(80, nakedSlot()), effect(80, delayZeroSlot());
    inst[0] = handSlot(0, "Kalimba", std::vector<int>(NakedValues.begin(), NakedValues.end()));
    writeBytes(path("set.prj"), withToneArea(file, inst, effect));
    files->openPath = path("set.prj");
    f->from_MacButton->click();
    // The source list comes from a file, so the test can show that a cancel keeps a list not read
    // from the instrument.
    ASSERT_EQ(rowText(f, 0, 0)[1], "Kalimba");
    f->AddAllButton->click();
    const auto sourceRows = f->dataSource_from;
    const auto targetRows = f->dataSource_to;
    const Bytes before = h.sim.projectImage();
    files->savePath = path("new.prj");
    files->choices = {"Replace"};
    h.sim.clearTranscript();

    bool cancelled = false;
    QTimer poll;
    // Runs every 5 ms while the click's transfer keeps the event loop busy, and clicks Cancel once
    // a visible transfer dialog's bar passes 5; cancelled limits it to one click.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<ProjectTransferDialog*>(w);
                d && d->isVisible() && !cancelled && d->bar()->value() > 5) {
                d->cancelButton()->click();
                cancelled = true;
            }
    });
    poll.start(5);
    (f->*GetParam().button)->click();
    poll.stop();

    // A cancel leaves both lists, both buttons, the instrument, the target file and the backup
    // folder as they were.
    ASSERT_TRUE(cancelled);
    EXPECT_TRUE(f->to_VimbalButton->isEnabled());
    EXPECT_TRUE(f->to_MacButton->isEnabled());
    EXPECT_EQ(f->dataSource_from, sourceRows);
    EXPECT_EQ(f->dataSource_to, targetRows);
    EXPECT_EQ(f->infoText(), "Cancelled; nothing was written.");
    EXPECT_EQ(wire().find("vME9"), std::string::npos);
    EXPECT_EQ(h.sim.projectImage(), before);
    EXPECT_FALSE(QFileInfo::exists(path("new.prj")));
    EXPECT_TRUE(QDir(h.backups.path()).entryList({"*.prj"}, QDir::Files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ToneCopyCancelledDownload,
    ::testing::Values(CancelledDownload{"ToVimbal", &ToneEditForm::to_VimbalButton},
                      CancelledDownload{"ToFile", &ToneEditForm::to_MacButton}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToneCopyEditor, CloseLoadsTheCurrentEntryAgain) {
    // Loads a stored entry first, so that Close has something other than the default pair to bring
    // back.
    h.vc->loadSelectedEntry(1, 2);
    const CurrentToneData stored = h.sim.editBuffers();
    QPointer<ToneEditForm> f = open();
    ASSERT_NE(f, nullptr);
    // Opening the editor replaced the edit buffers with the default pair.
    ASSERT_NE(h.sim.editBuffers(), stored); // the default pair plays
    h.sim.clearTranscript();
    f->CloseButton->click();
    // The QPointer turns null if the window is deleted, so both a deleted and a hidden window
    // count as closed.
    EXPECT_TRUE(h.waitFor([&] { return f.isNull() || !f->isVisible(); }, 1000));
    const std::string w = wire();
    // Close sends the entry's load commands, the first of them at the very start of the wire, and
    // the edit buffers and the session's current tone return to the stored entry.
    EXPECT_EQ(w.find("vME0:1,3,1\r\n"), 0u);
    EXPECT_NE(w.find("vME0:1,2,1\r\n"), std::string::npos);
    EXPECT_EQ(h.sim.editBuffers(), stored);
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.name, stored.instToneData.name);
}

TEST_F(ToneCopyEditor, ALostLinkLeavesOnlyClose) {
    QPointer<ToneEditForm> f = openWithInstrumentSource();
    ASSERT_NE(f, nullptr);
    // Stopping the simulator drops the line; the two timer ticks let the link check notice.
    h.sim.stop();
    h.vc->updateViewOnTimer();
    h.vc->updateViewOnTimer();
    // Every control that reads, writes or changes a list is off; only Close stays on.
    for (QWidget* w : std::initializer_list<QWidget*>{
             f->from_VimbalButton, f->from_MacButton, f->to_VimbalButton, f->to_MacButton,
             f->AddButton, f->AddAllButton, f->tableView_from, f->tableView_to})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(f->infoText(), "[Error] The link to the Vimbal is lost.");
    ASSERT_TRUE(f->CloseButton->isEnabled());
    f->CloseButton->click();
    EXPECT_TRUE(h.waitFor([&] { return f.isNull() || !f->isVisible(); }, 1000));
}

TEST_F(ToneCopyEditor, UnsavedEditsAreAskedAboutBeforeTheWindowOpens) {
    // An unsaved edit on the Inst side, answered with Cancel when the main window asks about it.
    h.vc->markToneEdited(InstProcessor);
    h.questions->answers.push_back(Answer::Cancel);
    // The button is enabled by hand, so the click reaches the handler whatever state the main
    // window left it in.
    h.ui().ButtonPrjEdit->setEnabled(true);
    h.ui().ButtonPrjEdit->click();
    EXPECT_EQ(h.questions->asked, (std::vector<QString>{"Tone Changed!!"}));
    // After Cancel the editor never opens and nothing is sent.
    EXPECT_EQ(h.vc->findChild<ToneEditForm*>(), nullptr);
    EXPECT_EQ(wire(), "");
}

} // namespace
} // namespace vimbal::test
