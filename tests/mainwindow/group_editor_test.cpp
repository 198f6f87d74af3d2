// SPDX-License-Identifier: GPL-3.0-or-later
// The group editor and its tone info list against the simulated instrument: what the lists
// show, the insert, delete and drag-and-drop rules, the exact wire text of Write, the console
// lines, and the faults the window guards against (pairs, unreadable groups, the 40-entry
// limit, unwritten changes). Expected texts are written by hand.

#include "gui_harness.h"
#include "model/byte_order.h"
#include "model/project_file.h"
#include "sim/sim_project.h"
#include "widgets/stepper.h"
#include "windows/block_diagram.h"
#include "windows/group_editor.h"
#include "windows/tone_info_list.h"
#include "windows/window_status.h"

#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTableWidget>
#include <QUndoStack>

namespace vimbal::test {
namespace {

using Pairs = std::vector<std::pair<int, int>>;

// The simulator's starting project with some groups replaced.
std::vector<std::uint8_t> projectWithGroups(const std::map<int, Pairs>& groups) {
    std::vector<std::uint8_t> image = sim::initialProjectImage();
    std::span<std::uint8_t> bytes(image);
    for (const auto& [g, pairs] : groups) {
        for (std::size_t e = 0; e < pairs.size(); ++e) {
            const std::size_t at = sim::ImageGroupTable + 160 * g + 4 * e;
            writeU16(bytes, at, static_cast<std::uint16_t>(pairs[e].first));
            writeU16(bytes, at + 2, static_cast<std::uint16_t>(pairs[e].second));
        }
        writeU16(bytes, sim::ImageGroupCounts + 2 * g, static_cast<std::uint16_t>(pairs.size()));
    }
    sim::sealProjectImage(image);
    return image;
}

// Saves a picture of a window when VIMBAL_SCREENSHOT_DIR names a folder.
void saveScreenshot(QWidget* window, const char* name) {
    const QString dir = qEnvironmentVariable("VIMBAL_SCREENSHOT_DIR");
    if (dir.isEmpty() || !window)
        return;
    window->grab().save(QDir(dir).filePath(QString(name) + ".png"), "PNG");
}

sim::SimFaults silentOn(const char* prefix) {
    sim::SimFaults f;
    f.silentOn = {prefix};
    return f;
}

sim::SimFaults refused(const char* prefix) {
    sim::SimFaults f;
    f.statusOn = {{prefix, "1"}};
    return f;
}

class GroupEditor : public ::testing::Test {
  protected:
    // Groups used by most tests: A 01 02 03, B two pairs that differ, C one entry, D full.
    void SetUp() override {
        Pairs full;
        for (int e = 0; e < DspMemoryNum; ++e)
            full.push_back({e, e});
        startWith({{0, {{0, 0}, {1, 1}, {2, 2}}},
                   {1, {{10, 7}, {11, 8}}},
                   {2, {{20, 20}}},
                   {3, full},
                   {4, {}}});
    }
    void startWith(const std::map<int, Pairs>& groups, sim::SimFaults faults = {}) {
        ASSERT_TRUE(h.sim.start()) << h.sim.lastError();
        ASSERT_TRUE(h.sim.loadProjectImage(projectWithGroups(groups)));
        h.missingPath = h.sim.path(); // the simulator runs already: point the window at it
        h.start(false);
        ASSERT_TRUE(h.connect());
        h.sim.setFaults(std::move(faults));
        h.sim.clearTranscript();
        h.console.clear();
    }
    // The instrument's project gets these tone names, and the main window reads them again.
    void nameTones(const std::map<std::pair<int, int>, std::string>& names) {
        std::vector<std::uint8_t> image = h.sim.projectImage();
        auto list = toneAreaToList(projectToneArea(image));
        ASSERT_TRUE(list);
        for (const auto& [at, name] : names)
            (at.first == InstProcessor ? list->instToneData : list->effectToneData)
                [static_cast<std::size_t>(at.second)]
                    .name = name;
        ASSERT_TRUE(replaceToneArea(image, *list));
        updateProjectChecksum(image);
        ASSERT_TRUE(h.sim.loadProjectImage(image));
        ASSERT_TRUE(h.vc->session().reloadNames());
    }
    GrpEditForm* open() {
        h.vc->updateFileAndProjectButtons();
        h.ui().ButtonGrpEdit->click();
        form = h.vc->findChild<GrpEditForm*>();
        EXPECT_NE(form, nullptr);
        if (form) {
            EXPECT_TRUE(h.waitFor([&] { return !form->isLoading(); }, 3000));
        }
        return form;
    }
    GroupListView* list(int g) { return form->tableViewCollection.at(static_cast<std::size_t>(g)); }
    QStringList shown(int g) {
        QStringList texts;
        for (int r = 0; r < list(g)->count(); ++r)
            texts << list(g)->item(r)->text();
        return texts;
    }
    // A click on row `row` of group g, as the user makes it.
    void click(int g, int row) {
        QListWidgetItem* item = list(g)->item(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(list(g)->viewport(), Qt::LeftButton, {},
                          list(g)->visualItemRect(item).center());
    }
    void typeTone(const QString& text) {
        form->textField_insert->setText(text);
        form->textField_insert->setModified(true);
        QTest::keyClick(form->textField_insert, Qt::Key_Return);
    }
    void pressDelete(int g) { QTest::keyClick(list(g), Qt::Key_Backspace); }
    QString message() const { return form->status->message(); }

    // Drops what a drag of `row` of group `from` carries at a point of group `to`'s list.
    bool drop(int from, int row, int to, QPoint at) {
        std::unique_ptr<QMimeData> data(form->writeRows(from, row));
        return dropData(data.get(), to, at);
    }
    // The events of a drag that enters the list, moves to `at` and is released there.
    bool dropData(const QMimeData* data, int to, QPoint at) {
        QWidget* target = list(to)->viewport();
        QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
        QDropEvent event(QPointF(at), Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    }
    QPoint gapBefore(int g, int row) {
        return list(g)->visualItemRect(list(g)->item(row)).topLeft() + QPoint(10, 1);
    }
    QPoint belowLast(int g) {
        if (list(g)->count() == 0)
            return {10, 10};
        return list(g)->visualItemRect(list(g)->item(list(g)->count() - 1)).bottomLeft() +
               QPoint(10, 12);
    }
    QPoint ontoRow(int g, int row) { return list(g)->visualItemRect(list(g)->item(row)).center(); }

    void TearDown() override {
        h.questions->answers.clear();
        delete form.data();
    }

    GuiHarness h;
    QPointer<GrpEditForm> form;
};

TEST_F(GroupEditor, LoadingShowsTheInstrumentsGroups) {
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(h.sim.transcriptText(), "vMGD:0\r\nvMGD:1\r\nvMGD:2\r\nvMGD:3\r\nvMGD:4\r\n"
                                      "vMGD:5\r\nvMGD:6\r\nvMGD:7\r\n");
    EXPECT_EQ(shown(0), QStringList({"01", "02", "03"}));
    // A pair whose numbers differ shows both; the tooltip names both tones.
    EXPECT_EQ(shown(1), QStringList({"11/08", "12/09"}));
    const QString tip = list(1)->item(0)->toolTip();
    EXPECT_TRUE(tip.startsWith("Entry 1\nInst 11 ")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("\nEffect 08 ")) << tip.toStdString();
    EXPECT_EQ(shown(2), QStringList({"21"}));
    EXPECT_EQ(list(3)->count(), 40);
    EXPECT_EQ(list(4)->count(), 0);
    EXPECT_TRUE(list(4)->isEnabled());
    // The simulator's own groups 5 to 7 (F' = 10 entries starting at tone 51 / Effect 36).
    EXPECT_EQ(shown(5).first(), "51/36");
    // What is drawn selected is the current entry.
    EXPECT_EQ(form->seledTblIdx, 0);
    EXPECT_TRUE(list(0)->item(0)->isSelected());
    EXPECT_EQ(form->textField_insert->text(), "01");
    EXPECT_FALSE(form->unreadableNote->isVisible());
    EXPECT_TRUE(form->isModal() || form->windowModality() == Qt::WindowModal);
    saveScreenshot(form, "group_editor");
}

TEST_F(GroupEditor, NumberEntry) {
    ASSERT_NE(open(), nullptr);
    struct Case {
        const char* typed;
        const char* shows;
    } cases[] = {
        {"\xEF\xBC\x90\xEF\xBC\x97", "07"}, // full-width zero and seven
        {"80", "80"},
        {"0", "80"},
        {"81", "80"},
        {"7a", "80"},
        {"", "80"},
        {" 12 ", "12"},
        {"99999999999999999999", "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        typeTone(QString::fromUtf8(c.typed));
        EXPECT_EQ(form->textField_insert->text(), c.shows);
        EXPECT_EQ(form->stepper_insert->value(), QString(c.shows).toInt());
    }
    form->stepper_insert->stepUp();
    EXPECT_EQ(form->textField_insert->text(), "13");
    EXPECT_TRUE(h.sim.transcriptText().find("vME") == std::string::npos);
}

TEST_F(GroupEditor, InsertAndDeleteRules) {
    ASSERT_NE(open(), nullptr);
    // Row 01 of A is drawn selected on opening: Insert goes after it.
    typeTone("05");
    form->button_insert->click();
    EXPECT_EQ(shown(0), QStringList({"01", "05", "02", "03"}));
    EXPECT_EQ(message(), "");
    // No row drawn selected: Insert does nothing and says why.
    list(0)->clearSelection();
    form->button_insert->click();
    EXPECT_EQ(shown(0), QStringList({"01", "05", "02", "03"}));
    EXPECT_EQ(message(), "Select the entry to insert after.");
    pressDelete(0);
    EXPECT_EQ(shown(0), QStringList({"01", "05", "02", "03"}));
    form->undoStack().undo();

    // Insert goes directly after the selected row, with equal numbers.
    click(0, 1);
    EXPECT_TRUE(h.logged("table[0] line 1"));
    form->button_insert->click();
    EXPECT_EQ(shown(0), QStringList({"01", "02", "05", "03"}));
    EXPECT_EQ(form->dataSourceCollection[0].entries[2], (GroupEntry{4, 4}));
    // A typed number not yet committed counts.
    form->textField_insert->setText("9");
    form->button_insert->click();
    EXPECT_EQ(shown(0), QStringList({"01", "02", "05", "09", "03"}));

    // Delete takes the selected row.
    click(0, 0);
    pressDelete(0);
    EXPECT_TRUE(h.logged("Delete Key pushed."));
    EXPECT_EQ(shown(0), QStringList({"02", "05", "09", "03"}));
    // The context menu's Delete does the same.
    click(1, 1);
    list(1)->actions().front()->trigger();
    EXPECT_EQ(shown(1), QStringList({"11/08"}));

    // A group's last entry stays, by key and by menu.
    click(2, 0);
    pressDelete(2);
    list(2)->actions().front()->trigger();
    EXPECT_EQ(shown(2), QStringList({"21"}));
    EXPECT_EQ(message(), "Group C keeps its last entry.");

    // A full group takes no more.
    click(3, 5);
    form->button_insert->click();
    EXPECT_EQ(list(3)->count(), 40);
    EXPECT_EQ(message(), "Group D already holds 40 entries, the most a group can hold.");
    // Making room lets the insert in.
    pressDelete(3);
    click(3, 5);
    form->button_insert->click();
    EXPECT_EQ(list(3)->count(), 40);
    EXPECT_EQ(list(3)->item(6)->text(), "09");
    EXPECT_TRUE(h.sim.transcriptText().find("vME") == std::string::npos);
}

struct DropCase {
    const char* name;
    int from, row, to;
    enum Where { Gap, End, Onto } where;
    int at;
    bool accepted;
    std::vector<QStringList> after; // groups A to D afterwards
    std::vector<std::string> console;
    const char* message;
};

void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

class GroupDrop : public GroupEditor, public ::testing::WithParamInterface<DropCase> {};

const QStringList A3{"01", "02", "03"};
const QStringList B2{"11/08", "12/09"};
const QStringList C1{"21"};

TEST_P(GroupDrop, MovesOrRefuses) {
    const DropCase& c = GetParam();
    ASSERT_NE(open(), nullptr);
    const QPoint at = c.where == DropCase::Gap    ? gapBefore(c.to, c.at)
                      : c.where == DropCase::Onto ? ontoRow(c.to, c.at)
                                                  : belowLast(c.to);
    h.console.clear();
    EXPECT_EQ(drop(c.from, c.row, c.to, at), c.accepted);
    for (int g = 0; g < 3; ++g)
        EXPECT_EQ(shown(g), c.after[static_cast<std::size_t>(g)]) << "group " << g;
    EXPECT_EQ(h.console, c.console);
    EXPECT_EQ(message(), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupDrop,
    ::testing::Values(
        DropCase{"WithinGroupToTheEnd",
                 0,
                 0,
                 0,
                 DropCase::End,
                 0,
                 true,
                 {{"02", "03", "01"}, B2, C1},
                 {"SRC: tableView[0] line 0 --->", "DST: ---> tableView[0] line 3"},
                 ""},
        DropCase{"WithinGroupUpwards",
                 0,
                 2,
                 0,
                 DropCase::Gap,
                 0,
                 true,
                 {{"03", "01", "02"}, B2, C1},
                 {"SRC: tableView[0] line 2 --->", "DST: ---> tableView[0] line 0"},
                 ""},
        DropCase{"AcrossGroupsBetweenRows",
                 1,
                 1,
                 0,
                 DropCase::Gap,
                 2,
                 true,
                 {{"01", "02", "12/09", "03"}, {"11/08"}, C1},
                 {"SRC: tableView[1] line 1 --->", "DST: ---> tableView[0] line 2"},
                 ""},
        DropCase{"IntoAnEmptyGroup",
                 0,
                 0,
                 4,
                 DropCase::End,
                 0,
                 true,
                 {{"02", "03"}, B2, C1},
                 {"SRC: tableView[0] line 0 --->", "DST: ---> tableView[4] line 0"},
                 ""},
        DropCase{"OntoARowRefused",
                 1,
                 0,
                 0,
                 DropCase::Onto,
                 1,
                 false,
                 {A3, B2, C1},
                 {},
                 GrpEditForm::OntoRowText},
        DropCase{"FromAOneEntryGroupRefused",
                 2,
                 0,
                 0,
                 DropCase::Gap,
                 1,
                 false,
                 {A3, B2, C1},
                 {},
                 "Group C keeps its last entry."},
        DropCase{"OneEntryGroupWithinItselfRefused",
                 2,
                 0,
                 2,
                 DropCase::End,
                 0,
                 false,
                 {A3, B2, C1},
                 {},
                 "Group C keeps its last entry."},
        DropCase{"IntoAFullGroupRefused",
                 0,
                 0,
                 3,
                 DropCase::Gap,
                 4,
                 false,
                 {A3, B2, C1},
                 {},
                 "Group D already holds 40 entries, the most a group can hold."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroupEditor, DragStartCarriesTheRowAndForeignDataIsRefused) {
    ASSERT_NE(open(), nullptr);
    // What the list hands to a drag it starts.
    const QModelIndex index = list(1)->model()->index(1, 0);
    std::unique_ptr<QMimeData> data(list(1)->model()->mimeData({index}));
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasFormat(GrpEditForm::DRAG_TYPE));
    EXPECT_TRUE(dropData(data.get(), 0, belowLast(0)));
    EXPECT_EQ(shown(0), QStringList({"01", "02", "03", "12/09"}));

    // Data of the right type that does not read as a row.
    QMimeData junk;
    junk.setData(GrpEditForm::DRAG_TYPE, "xy");
    h.console.clear();
    EXPECT_FALSE(form->acceptDrop(&junk, 0, DropPlace{0, false}));
    EXPECT_EQ(h.console, std::vector<std::string>{"failed"});
    QMimeData text;
    text.setText("05");
    EXPECT_FALSE(form->acceptDrop(&text, 0, DropPlace{0, false}));
    EXPECT_EQ(shown(0), QStringList({"01", "02", "03", "12/09"}));
}

TEST_F(GroupEditor, DumpPrintsEveryListAsShown) {
    ASSERT_NE(open(), nullptr);
    form->button_dump->click();
    ASSERT_EQ(h.console.size(), 8u);
    EXPECT_EQ(h.console[0], "Grp[A]: 01,02,03,");
    EXPECT_EQ(h.console[1], "Grp[B]: 11/08,12/09,");
    EXPECT_EQ(h.console[2], "Grp[C]: 21,");
    EXPECT_EQ(h.console[4], "Grp[A']: ");
    EXPECT_EQ(h.console[7], "Grp[D']: 71/50,");
}

TEST_F(GroupEditor, WriteSendsEachEntrysPairAndTheCount) {
    ASSERT_NE(open(), nullptr);
    click(0, 0);
    typeTone("05");
    form->button_insert->click();
    h.sim.clearTranscript();
    form->button_write->click();
    const std::string wire = h.sim.transcriptText();
    // Group A: four entries, the inserted 05 as tone 4 for both numbers.
    const std::string groupA = "vME2:0,0,0\r\nvME2:1,0,0\r\nvME1:0,0,4,0\r\n"
                               "vME2:0,4,0\r\nvME2:1,4,0\r\nvME1:0,1,4,0\r\n"
                               "vME2:0,1,0\r\nvME2:1,1,0\r\nvME1:0,2,4,0\r\n"
                               "vME2:0,2,0\r\nvME2:1,2,0\r\nvME1:0,3,4,0\r\n";
    // Group B keeps its pairs.
    const std::string groupB = "vME2:0,10,0\r\nvME2:1,7,0\r\nvME1:1,0,2,0\r\n"
                               "vME2:0,11,0\r\nvME2:1,8,0\r\nvME1:1,1,2,0\r\n";
    EXPECT_EQ(wire.substr(0, groupA.size() + groupB.size()), groupA + groupB);
    // The empty group E sends nothing; every other entry three commands.
    EXPECT_EQ(wire.find("vME1:4,"), std::string::npos);
    EXPECT_EQ(std::count(wire.begin(), wire.end(), '\n'), 3 * (4 + 2 + 1 + 40 + 10 + 40 + 1));
    EXPECT_EQ(message(), "The eight groups are written to the instrument.");
    EXPECT_EQ(h.sim.group(0), (ProjectGrpList{4, {0, 4, 1, 2}, {0, 4, 1, 2}}));
    EXPECT_EQ(h.sim.group(1), (ProjectGrpList{2, {10, 11}, {7, 8}}));
    EXPECT_FALSE(form->hasUnwrittenChanges());
}

TEST_F(GroupEditor, ReadWriteCloseLeavesTheProjectAsItWas) {
    const std::vector<std::uint8_t> before = h.sim.projectImage();
    ASSERT_NE(open(), nullptr);
    form->button_write->click();
    EXPECT_NE(h.sim.transcriptText().find("vME1:7,0,1,0\r\n"), std::string::npos);
    form->button_close->click();
    EXPECT_TRUE(h.waitFor([&] { return form.isNull(); }, 1000));
    EXPECT_TRUE(h.questions->asked.empty());
    EXPECT_TRUE(h.sim.projectImage() == before);
    EXPECT_EQ(h.sim.currentInfo().instNum, 0);
}

TEST_F(GroupEditor, RefusedWriteStopsAndSaysWhere) {
    ASSERT_NE(open(), nullptr);
    click(1, 0);
    typeTone("33");
    form->button_insert->click();
    sim::SimFaults faults;
    faults.statusOn = {{"vME1:1,1,", "1"}};
    h.sim.setFaults(faults);
    h.sim.clearTranscript();
    form->button_write->click();
    const std::string wire = h.sim.transcriptText();
    // Nothing after the refused entry.
    EXPECT_TRUE(wire.ends_with("vME2:0,32,0\r\nvME2:1,32,0\r\nvME1:1,1,3,0\r\n")) << wire;
    EXPECT_TRUE(h.logged("[ERR: ExtWriteGroup status:  1"));
    EXPECT_EQ(message(), "Write stopped at group B, entry 02: the instrument did not take it. "
                         "Group B is written only up to entry 01, the groups after it not at "
                         "all. The groups before it are written.");
    EXPECT_TRUE(form->hasUnwrittenChanges());

    // A refused tone change writes no entry with the tone that was there before.
    faults.statusOn = {{"vME2:1,", "1"}};
    h.sim.setFaults(faults);
    h.sim.clearTranscript();
    form->button_write->click();
    EXPECT_EQ(h.sim.transcriptText(), "vME2:0,0,0\r\nvME2:1,0,0\r\n");
    EXPECT_EQ(message(), "Write stopped at group A, entry 01: the instrument did not take it. "
                         "Group A and the groups after it are not written.");
}

struct ReadFault {
    const char* name;
    sim::SimFaults faults;
    int group; // the group whose read fails
    int drop;  // a group to drag from
    const char* console; // the line that says so, once
};

void PrintTo(const ReadFault& c, std::ostream* os) {
    *os << c.name;
}

class GroupEditorRead : public ::testing::TestWithParam<ReadFault> {};

TEST_P(GroupEditorRead, AFailedReadIsShownUnreadableAndNotWritten) {
    const ReadFault& c = GetParam();
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    const ProjectGrpList before = h.sim.group(c.group);
    ASSERT_GT(before.gMax, 0);
    h.sim.setFaults(c.faults);
    h.sim.clearTranscript();
    h.console.clear();
    h.vc->updateFileAndProjectButtons();
    h.ui().ButtonGrpEdit->click();
    QPointer<GrpEditForm> form = h.vc->findChild<GrpEditForm*>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(h.waitFor([&] { return !form->isLoading(); }, 3000));
    const QString name = form->columnName[c.group];
    EXPECT_EQ(h.count(c.console), 1u);
    // Each group is asked for once: a refusal is an answer too.
    EXPECT_EQ(h.sim.transcriptText(), "vMGD:0\r\nvMGD:1\r\nvMGD:2\r\nvMGD:3\r\nvMGD:4\r\n"
                                      "vMGD:5\r\nvMGD:6\r\nvMGD:7\r\n");
    EXPECT_EQ(form->tableViewCollection[static_cast<std::size_t>(c.group)]->emptyText(),
              "not read");
    GroupListView* list = form->tableViewCollection[static_cast<std::size_t>(c.group)];
    // Not another group's entries, nor an empty group that Write could fill: nothing, greyed,
    // with a note.
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(form->dataSourceCollection[static_cast<std::size_t>(c.group)].readable);
    EXPECT_TRUE(form->unreadableNote->isVisible());
    EXPECT_TRUE(form->unreadableNote->text().contains("group " + name))
        << form->unreadableNote->text().toStdString();
    EXPECT_EQ(form->tableViewCollection[3]->count(), 20);
    saveScreenshot(form, "group_editor_unreadable");

    // Nothing can be dropped into it.
    std::unique_ptr<QMimeData> data(form->writeRows(c.drop, 0));
    EXPECT_FALSE(form->acceptDrop(data.get(), c.group, DropPlace{0, false}));

    h.sim.setFaults({});
    h.sim.clearTranscript();
    form->button_write->click();
    const std::string wire = h.sim.transcriptText();
    EXPECT_EQ(wire.find("vME1:" + std::to_string(c.group) + ","), std::string::npos);
    EXPECT_NE(wire.find("vME1:1,11,12,0\r\n"), std::string::npos);
    EXPECT_NE(wire.find("vME1:3,0,20,0\r\n"), std::string::npos);
    EXPECT_EQ(h.sim.group(c.group), before);
    EXPECT_EQ(form->status->message(),
              "The groups are written to the instrument, except group " + name +
                  ", which could not be read and is left as it is.");
    delete form.data();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, GroupEditorRead,
    ::testing::Values(ReadFault{"NoAnswerAfterAFullerGroup", silentOn("vMGD:2"), 2, 1,
                                "[ERR] GetProjectGroupList"},
                      // A refusal carries no count: no count read before may stand for it.
                      ReadFault{"RefusedFirstGroup", refused("vMGD:0"), 0, 1,
                                "[ERR: GetProjectGroupList status:  1"},
                      ReadFault{"RefusedAfterAGroupOfTwelve", refused("vMGD:2"), 2, 1,
                                "[ERR: GetProjectGroupList status:  1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GroupEditorRead, NoGroupReadMeansWriteSendsNothingAndSaysSo) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    sim::SimFaults faults;
    faults.silentOn = {"vMGD"};
    h.sim.setFaults(faults);
    h.vc->updateFileAndProjectButtons();
    h.ui().ButtonGrpEdit->click();
    QPointer<GrpEditForm> form = h.vc->findChild<GrpEditForm*>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(h.waitFor([&] { return !form->isLoading(); }, 5000));
    h.sim.setFaults({});
    h.sim.clearTranscript();
    form->button_write->click();
    EXPECT_EQ(h.sim.transcriptText(), "");
    EXPECT_EQ(form->status->message(),
              "No group could be read from the instrument: nothing was written.");
    delete form.data();
}

TEST_F(GroupEditor, CloseReselectsTheMainEntryAndAsksBeforeDiscarding) {
    // The main window shows entry B-02.
    ASSERT_TRUE(h.vc->loadSelectedEntry(1, 1));
    ASSERT_NE(open(), nullptr);
    click(0, 0);
    form->button_insert->click();
    h.sim.clearTranscript();

    // Unwritten changes: the question offers Write, Discard and Cancel, Cancel on Return.
    // Cancel keeps the window, by button and by window manager.
    h.questions->choices = {"Cancel", "Cancel"};
    form->button_close->click();
    form->close();
    EXPECT_EQ(h.questions->asked.size(), 2u);
    EXPECT_EQ(h.questions->asked[0], "Groups Changed!!");
    EXPECT_EQ(h.questions->lastButtons, QStringList({"Write", "Discard", "Cancel"}));
    EXPECT_EQ(h.questions->lastDefault, "Cancel");
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(h.sim.transcriptText().empty());

    // "Discard" drops them and re-selects the main window's entry.
    h.questions->choices = {"Discard"};
    form->close();
    EXPECT_TRUE(h.waitFor([&] { return form.isNull(); }, 1000));
    EXPECT_TRUE(h.sim.transcriptText().starts_with("vME0:1,1,1\r\n")) << h.sim.transcriptText();
    EXPECT_EQ(h.sim.group(0).gMax, 3);
    EXPECT_EQ(h.sim.currentInfo().instNum, 11);
}

// A lost link leaves the window to look at and close, with nothing left to send.
TEST_F(GroupEditor, LinkLossDisablesTheEditorAndClosesTheToneInfoList) {
    ASSERT_NE(open(), nullptr);
    click(0, 0);
    form->button_insert->click();
    form->button_toneInfo->click();
    QPointer<ToneInfoForm> info = form->findChild<ToneInfoForm*>();
    ASSERT_NE(info, nullptr);
    h.sim.stop();
    h.vc->updateViewOnTimer();
    h.vc->updateViewOnTimer();
    EXPECT_TRUE(info.isNull() || !info->isVisible());
    EXPECT_FALSE(form->button_write->isEnabled());
    EXPECT_FALSE(form->button_insert->isEnabled());
    EXPECT_FALSE(list(0)->isEnabled());
    EXPECT_TRUE(form->button_close->isEnabled());
    EXPECT_EQ(message(), "The connection to the instrument is gone: the groups can no longer be "
                         "written.");
    form->button_close->click();
    EXPECT_TRUE(h.waitFor([&] { return form.isNull(); }, 1000));
    EXPECT_TRUE(h.questions->asked.empty());
}

// Turning the lists off when the link goes moves the keyboard focus on, list by list: that is
// no Tab of the user's, and the entry drawn selected stays where the user put it.
TEST_F(GroupEditor, LinkLossKeepsTheSelectedEntry) {
    ASSERT_NE(open(), nullptr);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    click(1, 1);
    ASSERT_TRUE(list(1)->hasFocus());
    h.sim.stop();
    h.vc->updateViewOnTimer();
    h.vc->updateViewOnTimer();
    ASSERT_FALSE(list(1)->isEnabled());
    for (int g = 0; g < DspMemoryGrp; ++g)
        EXPECT_EQ(list(g)->selectedItems().isEmpty(), g != 1) << g;
    EXPECT_EQ(form->seledTblIdx, 1);
    EXPECT_EQ(list(1)->currentRow(), 1);
}

// The groups not read when the link goes stay "not read", and nothing waits for them.
TEST_F(GroupEditor, LinkLossWhileReadingLeavesTheRestNotRead) {
    h.vc->updateFileAndProjectButtons();
    h.ui().ButtonGrpEdit->click();
    form = h.vc->findChild<GrpEditForm*>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(h.waitFor([&] { return list(1)->state() == ListState::Read; }, 3000));
    h.sim.stop();
    h.vc->updateViewOnTimer();
    h.vc->updateViewOnTimer();
    ASSERT_TRUE(h.waitFor([&] { return !form->isLoading(); }, 3000));
    EXPECT_EQ(shown(0), A3);
    EXPECT_EQ(list(7)->emptyText(), "not read");
    EXPECT_FALSE(form->status->busy());
    EXPECT_FALSE(form->button_write->isEnabled());
    EXPECT_TRUE(form->unreadableNote->isVisible());
    form->button_close->click();
    EXPECT_TRUE(h.waitFor([&] { return form.isNull(); }, 1000));
    EXPECT_TRUE(h.questions->asked.empty());
}

TEST_F(GroupEditor, OpeningSettlesUnsavedEditsFirst) {
    const int tune = h.vc->session().shownTone(InstProcessor).pVal[3];
    ASSERT_EQ(h.vc->session().changeValue(InstProcessor, 3, tune + 1), StatusOK);
    h.sim.clearTranscript();
    h.questions->answers = {Answer::Cancel};
    h.vc->openGroupEditor();
    EXPECT_EQ(h.vc->findChild<GrpEditForm*>(), nullptr);
    EXPECT_EQ(h.questions->asked, std::vector<QString>{"Tone Changed!!"});
    EXPECT_TRUE(h.sim.transcriptText().empty());
}

// Mouse and keyboard set the same current entry, and only its list shows a selection.
TEST_F(GroupEditor, OneCurrentEntryWhetherSetByMouseOrKeyboard) {
    ASSERT_NE(open(), nullptr);
    auto selectedLists = [&] {
        std::vector<int> lists;
        for (int g = 0; g < DspMemoryGrp; ++g)
            if (!list(g)->selectedItems().isEmpty())
                lists.push_back(g);
        return lists;
    };
    EXPECT_EQ(selectedLists(), std::vector<int>{0});
    typeTone("33");
    // Tab into B, then Down: B's second row is the current entry.
    list(1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list(1), Qt::Key_Down);
    EXPECT_EQ(selectedLists(), std::vector<int>{1});
    EXPECT_EQ(form->seledTblIdx, 1);
    form->button_insert->click();
    EXPECT_EQ(shown(0), A3);
    EXPECT_EQ(shown(1), QStringList({"11/08", "12/09", "33"}));
    // A click in C and the arrow keys in F' (Backtab there) move it on in turn.
    click(2, 0);
    EXPECT_EQ(selectedLists(), std::vector<int>{2});
    list(5)->setFocus(Qt::BacktabFocusReason);
    QTest::keyClick(list(5), Qt::Key_Down);
    EXPECT_EQ(selectedLists(), std::vector<int>{5});
    pressDelete(5);
    EXPECT_EQ(shown(5).size(), 9);
    EXPECT_EQ(shown(2), C1);
}

// The window is there at once and fills as the groups arrive, saying how far it is.
TEST_F(GroupEditor, OpensAtOnceAndFillsAsTheGroupsArrive) {
    h.vc->updateFileAndProjectButtons();
    h.ui().ButtonGrpEdit->click();
    form = h.vc->findChild<GrpEditForm*>();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isLoading());
    EXPECT_EQ(h.sim.transcriptText(), "");
    EXPECT_EQ(list(0)->emptyText(), "reading...");
    EXPECT_FALSE(form->button_write->isEnabled());
    int partly = 0;
    while (form->isLoading()) {
        QCoreApplication::processEvents();
        int read = 0;
        while (read < DspMemoryGrp && list(read)->state() == ListState::Read)
            ++read;
        if (!form->isLoading())
            break;
        ASSERT_GE(read, 1);
        // Groups arrive in order; the ones to come still say so.
        EXPECT_EQ(list(DspMemoryGrp - 1)->emptyText(), "reading...");
        EXPECT_EQ(message(), QString("Reading group %1 from the instrument (%2 of 8)...")
                                 .arg(form->columnName[read - 1])
                                 .arg(read));
        if (read == 4)
            saveScreenshot(form, "group_editor_reading");
        ++partly;
    }
    EXPECT_GT(partly, 2);
    EXPECT_EQ(shown(3).size(), 40);
    EXPECT_EQ(message(), "");
    EXPECT_FALSE(form->status->busy());
    EXPECT_TRUE(form->button_write->isEnabled());
}

TEST_F(GroupEditor, UndoRedoAndRevert) {
    ASSERT_NE(open(), nullptr);
    EXPECT_FALSE(form->button_undo->isEnabled());
    click(0, 2);
    typeTone("44");
    form->button_insert->click();                                     // A 01 02 03 44
    click(1, 0);
    pressDelete(1);                                                   // B 12/09
    EXPECT_TRUE(drop(0, 0, 2, belowLast(2)));                         // A 02 03 44, C 21 01
    const GroupLists edited = form->dataSourceCollection;
    ASSERT_EQ(shown(2), QStringList({"21", "01"}));
    EXPECT_TRUE(form->button_undo->isEnabled());

    auto key = [&](QKeyCombination k) { QTest::keyClick(list(0), k.key(), k.keyboardModifiers()); };
    key(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(shown(0), QStringList({"01", "02", "03", "44"}));
    EXPECT_EQ(shown(2), C1);
    key(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(shown(1), B2);
    key(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(shown(0), A3);
    EXPECT_FALSE(form->hasUnwrittenChanges());
    EXPECT_FALSE(form->button_undo->isEnabled());
    key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    EXPECT_EQ(form->dataSourceCollection, edited);
    // Undo touched the window's lists only.
    EXPECT_EQ(h.sim.transcriptText().find("vME"), std::string::npos);

    // Revert reads the groups again: what the instrument holds now, not what was read first.
    ASSERT_TRUE(h.sim.loadProjectImage(projectWithGroups({{0, {{5, 5}}}})));
    h.sim.clearTranscript();
    form->button_revert->click();
    ASSERT_TRUE(h.waitFor([&] { return !form->isLoading(); }, 3000));
    EXPECT_EQ(h.sim.transcriptText(), "vMGD:0\r\nvMGD:1\r\nvMGD:2\r\nvMGD:3\r\nvMGD:4\r\n"
                                      "vMGD:5\r\nvMGD:6\r\nvMGD:7\r\n");
    EXPECT_EQ(shown(0), QStringList({"06"}));
    EXPECT_FALSE(form->hasUnwrittenChanges());
    // The edits are not lost for good: Undo brings them back.
    form->button_undo->click();
    EXPECT_EQ(form->dataSourceCollection, edited);
    EXPECT_TRUE(form->hasUnwrittenChanges());
}

TEST_F(GroupEditor, DiscardQuestionCanWriteFirst) {
    ASSERT_NE(open(), nullptr);
    click(2, 0);
    typeTone("07");
    form->button_insert->click();
    h.questions->choices = {"Write"};
    form->button_close->click();
    EXPECT_TRUE(h.waitFor([&] { return form.isNull(); }, 1000));
    EXPECT_EQ(h.sim.group(2), (ProjectGrpList{2, {20, 6}, {20, 6}}));
}

TEST_F(GroupEditor, EntriesShowTheirPositionAndToneNames) {
    nameTones({{{InstProcessor, 26}, "Conga"}, {{EffectProcessor, 26}, "Plate"},
               {{EffectProcessor, 7}, "Room"}});
    ASSERT_NE(open(), nullptr);
    struct Case {
        int group, row;
        const char* number;
        const char* position;
        const char* inst;
        const char* effect;
    } cases[] = {
        {0, 0, "01", "1", "Snare Drum", "Reverb"},
        {3, 26, "27", "27", "Conga", "Plate"},
        {1, 0, "11/08", "1", "X-ThunderS.", "Room"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const QListWidgetItem* item = list(c.group)->item(c.row);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), c.number);
        EXPECT_EQ(item->data(EntryPositionRole).toString(), c.position);
        EXPECT_EQ(item->data(InstNameRole).toString(), c.inst);
        EXPECT_EQ(item->data(EffectNameRole).toString(), c.effect);
    }
    EXPECT_TRUE(list(3)->item(26)->toolTip().startsWith("Entry 27\nInst 27 Conga\nEffect 27 Plate"))
        << list(3)->item(26)->toolTip().toStdString();
    // An empty group says what it takes; a group with entries says nothing.
    EXPECT_EQ(list(4)->emptyText(), "drag an entry here");
    EXPECT_EQ(list(0)->emptyText(), "");
    // A move renumbers the positions of both groups.
    EXPECT_TRUE(drop(0, 0, 4, belowLast(4)));
    EXPECT_EQ(list(4)->item(0)->data(EntryPositionRole).toString(), "1");
    EXPECT_EQ(list(0)->item(1)->data(EntryPositionRole).toString(), "2");
    EXPECT_EQ(list(4)->emptyText(), "");
    saveScreenshot(form, "group_editor_names");
}

TEST_F(GroupEditor, DumpShowsItsTextInTheWindow) {
    ASSERT_NE(open(), nullptr);
    EXPECT_FALSE(form->textView_dump->isVisible());
    const int shownHeight = form->height();
    form->button_dump->click();
    EXPECT_TRUE(form->textView_dump->isVisible());
    const QStringList lines = form->textView_dump->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], "Grp[A]: 01,02,03,");
    EXPECT_EQ(lines[4], "Grp[A']: ");
    EXPECT_EQ(lines[7], "Grp[D']: 71/50,");
    // The dump takes its room from the lists: the window does not grow past a small screen
    // (1366 x 768), where the message line and Close would end up below its edge.
    QApplication::processEvents();
    EXPECT_EQ(form->height(), shownHeight);
    saveScreenshot(form, "group_editor_dump");
}

// A line that drops halfway through Write: the window keeps saying what was written and what
// not, and adds that the link is gone, also after the sync ticks that notice it.
TEST_F(GroupEditor, LineDropDuringWriteKeepsWhatWasWritten) {
    ASSERT_NE(open(), nullptr);
    sim::SimFaults faults;
    // The line drops while C's first entry is answered (half of "11": refused).
    faults.statusOn = {{"vME1:2,0,", "11"}};
    faults.hangUpOn = {"vME1:2,0,"};
    h.sim.setFaults(faults);
    form->button_write->click();
    const QString written = "Write stopped at group C, entry 01: the instrument did not take it. "
                            "Group C and the groups after it are not written. The groups before "
                            "it are written.";
    const QString withLink = written + "\n" + GrpEditForm::LinkGoneText;
    // The drop itself is noticed by the next exchange, here the sync tick's.
    EXPECT_EQ(message(), written);
    h.vc->updateViewOnTimer();
    h.vc->updateViewOnTimer();
    EXPECT_FALSE(h.vc->session().isSerialConnected());
    EXPECT_EQ(message(), withLink);
    saveScreenshot(form, "group_editor_line_drop");
    EXPECT_FALSE(form->button_write->isEnabled());
}

// A group that could not be read is left out of Write: a Write that stops later does not count
// it among the groups written.
TEST_F(GroupEditor, WriteStoppedAfterAnUnreadableGroupDoesNotCallItWritten) {
    h.sim.setFaults(refused("vMGD:1"));
    ASSERT_NE(open(), nullptr);
    h.sim.setFaults(refused("vME1:2,0,"));
    EXPECT_FALSE(form->buttonWritePushed());
    EXPECT_EQ(message(), "Write stopped at group C, entry 01: the instrument did not take it. "
                         "Group C and the groups after it are not written. The groups before it "
                         "are written, except group B, which could not be read and is left as it "
                         "is.");
}

// Close re-selects the main window's entry; when Write made that group shorter, the entry
// taken instead is named on the main window.
TEST_F(GroupEditor, CloseSaysWhenTheMainEntryWasClamped) {
    ASSERT_TRUE(h.vc->loadSelectedEntry(0, 2));
    ASSERT_NE(open(), nullptr);
    click(0, 2);
    pressDelete(0);
    form->button_write->click();
    form->button_close->click();
    EXPECT_TRUE(h.waitFor([&] { return form.isNull(); }, 1000));
    EXPECT_EQ(h.sim.currentInfo().mNum, 1);
    EXPECT_EQ(h.ui().TextFieldInfo->text(),
              "Group A now holds 2 entries: entry 02 is selected instead of entry 03.");
}

// The clamp follows what the instrument holds, not the lists: a delete written and then undone
// without writing leaves the instrument's group short.
TEST_F(GroupEditor, CloseClampsToTheWrittenGroupAfterAnUndoneEdit) {
    ASSERT_TRUE(h.vc->loadSelectedEntry(0, 2));
    ASSERT_NE(open(), nullptr);
    click(0, 2);
    pressDelete(0);
    form->button_write->click();
    ASSERT_EQ(h.sim.group(0).gMax, 2);
    form->button_undo->click();
    ASSERT_EQ(shown(0), QStringList({"01", "02", "03"}));
    h.questions->choices = {"Discard"};
    form->button_close->click();
    EXPECT_TRUE(h.waitFor([&] { return form.isNull(); }, 1000));
    EXPECT_EQ(h.sim.currentInfo().mGrp, 0);
    EXPECT_EQ(h.sim.currentInfo().mNum, 1);
    EXPECT_EQ(h.vc->session().currentToneInfo().mNum, 1);
    EXPECT_EQ(h.ui().TextFieldInfo->text(),
              "Group A now holds 2 entries: entry 02 is selected instead of entry 03.");
}

// ---- tone info list

TEST_F(GroupEditor, ToneInfoListShowsNamesAndPlaysThePair) {
    nameTones({{{InstProcessor, 3}, "Kick:Hard"}});
    ASSERT_NE(open(), nullptr);
    form->button_toneInfo->click();
    auto* info = form->findChild<ToneInfoForm*>();
    ASSERT_NE(info, nullptr);
    QTableWidget* table = info->tableView;
    ASSERT_EQ(table->rowCount(), 80);
    EXPECT_EQ(table->item(0, 0)->text(), "01");
    EXPECT_EQ(table->item(0, 1)->text(), "Snare Drum");
    EXPECT_EQ(table->item(0, 2)->text(), "Reverb");
    EXPECT_EQ(table->item(3, 1)->text(), "Kick:Hard"); // a name may hold ':'
    EXPECT_EQ(table->item(79, 0)->text(), "80");
    // Row 0 starts selected and plays nothing.
    EXPECT_EQ(table->currentRow(), 0);
    h.sim.clearTranscript();
    h.console.clear();
    EXPECT_EQ(h.sim.transcriptText(), "");

    // The row selected on opening plays when clicked.
    auto clickRow = [&](int row) {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualItemRect(table->item(row, 1)).center());
    };
    clickRow(0);
    EXPECT_EQ(h.sim.transcriptText(), "vME2:0,0,0\r\nvME2:1,0,0\r\n");
    h.sim.clearTranscript();
    clickRow(11);
    EXPECT_EQ(h.sim.transcriptText(), "vME2:0,11,0\r\nvME2:1,11,0\r\n");
    // Again on the same row, and Return on it: it plays each time.
    clickRow(11);
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_EQ(h.sim.transcriptText(), "vME2:0,11,0\r\nvME2:1,11,0\r\nvME2:0,11,0\r\n"
                                      "vME2:1,11,0\r\nvME2:0,11,0\r\nvME2:1,11,0\r\n");
    EXPECT_TRUE(h.logged("TableView Row: 11"));
    EXPECT_EQ(h.sim.currentInfo().instNum, 11);
    EXPECT_EQ(h.sim.currentInfo().effectNum, 11);
    saveScreenshot(info, "tone_info_list");

    // A refused change is said on the window, and the Effect change is not sent.
    sim::SimFaults faults;
    faults.statusOn = {{"vME2:0,", "1"}};
    h.sim.setFaults(faults);
    h.sim.clearTranscript();
    table->setCurrentCell(20, 0);
    EXPECT_EQ(h.sim.transcriptText(), "vME2:0,20,0\r\n");
    EXPECT_EQ(info->messageLine->text(), "The instrument did not switch to tone pair 21.");
}

// ---- block diagram

TEST(BlockDiagram, OpensFromItsButtonAndCloses) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    QPushButton* button = h.ui().ButtonDictionary;
    EXPECT_EQ(button->text(), "Block Diagram");
    EXPECT_FALSE(button->toolTip().isEmpty());
    button->click();
    QPointer<QDialog> window = h.vc->findChild<QDialog*>("BlockDiagramViewController");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    auto* diagram = dynamic_cast<DiagramView*>(window->findChild<QWidget*>("BlockDiagram"));
    ASSERT_NE(diagram, nullptr);
    EXPECT_TRUE(diagram->isValid());
    window->resize(1240, 760);
    saveScreenshot(window, "block_diagram");

    // At the window's smallest size the labels keep a readable size (the smallest is drawn
    // 10.5 units high): the picture scrolls instead of shrinking.
    window->resize(window->minimumSizeHint());
    window->resize(1, 1);
    QApplication::processEvents();
    EXPECT_LT(window->width(), 700);
    EXPECT_GE(diagram->shownScale() * 10.5, 9.0) << diagram->shownScale();
    saveScreenshot(window, "block_diagram_smallest");
    window->findChild<QPushButton*>("ButtonClose")->click();
    EXPECT_TRUE(h.waitFor([&] { return window.isNull(); }, 1000));
}

// Every channel that feeds the effect is drawn feeding it: a line leaves each channel's Send
// box (right edge at x 735 of the 1300 x 700 picture) towards the effect.
TEST(BlockDiagram, EverySendIsDrawnFeedingTheEffect) {
    const DiagramView view(":/diagrams/block_diagram.svg"); // makes the picture's resource known
    ASSERT_TRUE(view.isValid());
    QSvgRenderer svg(QString(":/diagrams/block_diagram.svg"));
    ASSERT_TRUE(svg.isValid());
    QImage image(1300, 700, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    svg.render(&p, QRectF(0, 0, 1300, 700));
    p.end();
    auto inked = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    const struct {
        const char* channel;
        int y;
    } rows[] = {{"Main", 116}, {"Sub", 226}, {"Xtra", 346}, {"Dry C", 453}, {"Dry E", 533}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.channel);
        // Leaving the Mix box (its right edge at 745), and on towards the effect.
        EXPECT_TRUE(inked(750, r.y));
        EXPECT_TRUE(inked(756, r.y));
    }
    // The collected sends reach the effect's input.
    EXPECT_TRUE(inked(925, 450));
    EXPECT_TRUE(inked(940, 400));
}

} // namespace
} // namespace vimbal::test
