// SPDX-License-Identifier: GPL-3.0-or-later
// The tone library in the editor against the simulated instrument: the window's filters, the
// audition with Keep and revert-on-close, the automatic import of passing files, and a damaged
// library file.

#include "gui_harness.h"
#include "model/project_builder.h"
#include "model/tone_image.h"
#include "windows/library_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <fstream>
#include <iterator>
#include <sqlite3.h>

namespace vimbal::test {
namespace {

using library::Library;
using library::SourceKind;
using library::ToneKind;
using Bytes = std::vector<std::uint8_t>;

// Tests the tone library inside the editor, driven through GuiHarness against the simulated
// instrument. Each test gets a fresh temporary folder and library file. Most tests call install(),
// which waits for the library's worker and clears the instrument transcript and the console, so
// later counts of upload requests start from zero. The fixture's helpers read rows from the
// window's model, loading every page where needed, and select or tag rows as a user would.
// alterLibrary opens a second SQLite connection to add a failing trigger or rename a table, so
// each error path can be checked against the window's exact status text. The audition tests are
// parameterized over the Inst and Effect sides.
const ProjectToneData& half(const CurrentToneData& d, int dsp) {
    return dsp == InstProcessor ? d.instToneData : d.effectToneData;
}

// Counts matches that may overlap, because each search restarts one character after the last hit:
// "aa" occurs twice in "aaa". The audition tests use it to count upload requests in the
// transcript.
std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Reads the whole file byte for byte; a file that cannot be opened yields an empty vector, because
// the iterator starts at end of stream.
Bytes readBytes(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Truncates first, so the file holds exactly `bytes` even if it was longer before.
void writeBytes(const QString& path, const Bytes& bytes) {
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Another program's connection to the library runs `sql` (a trigger that makes a write fail as
// a full disk would, a table gone).
void alterLibrary(const QString& file, const std::string& sql) {
    // ASSERT_EQ in a void function returns at once if the open fails; the EXPECT below shows
    // SQLite's message beside the failing code.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.toStdString().c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    // sqlite3_free is a no-op on null, so this is fine when exec succeeded and set no message.
    sqlite3_free(message);
    sqlite3_close(db);
}

// Builds a trigger that aborts with the text SQLite uses for a full disk, so status messages can
// be compared word for word. refusing("DELETE", "tones") gives "CREATE TRIGGER refuse BEFORE
// DELETE ON tones BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;". A second trigger
// needs another name, such as "refuse2".
std::string refusing(const char* event, const char* table, const char* name = "refuse") {
    return std::string("CREATE TRIGGER ") + name + " BEFORE " + event + " ON " + table +
           " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;";
}

// Local time to the minute, the form the Sources dialog uses in its date cells.
QString dateOf(std::int64_t seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds).toString("yyyy-MM-dd HH:mm");
}

// SetUp asserts a connection to the simulated instrument, so every test starts in edit mode.
class LibraryWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        h.start();
        ASSERT_TRUE(h.connect());
    }
    EditorLibrary* install() {
        // finish() waits until the worker has done its pending work, so the factory tones are in
        // before the window opens.
        EditorLibrary* library = installLibrary(*h.vc, libraryFile.toStdString());
        library->finish();
        // Clearing here means upload counts and console text later reflect only what the test
        // itself does.
        h.sim.clearTranscript();
        h.console.clear();
        return library;
    }
    LibraryWindow* open() {
        QAction* entry = h.vc->findChild<QAction*>("MenuLibrary");
        // EXPECT rather than ASSERT, so the function can still return; callers then ASSERT on the
        // null window.
        EXPECT_TRUE(entry && entry->isEnabled());
        if (entry)
            entry->trigger();
        auto* window = h.vc->findChild<LibraryWindow*>("LibraryWindow");
        EXPECT_NE(window, nullptr);
        return window;
    }
    // The first row of a tone of `kind` whose values differ from what the instrument plays.
    static int rowOf(LibraryWindow* w, ToneKind kind, const ProjectToneData& playing) {
        // Only the rows already loaded are scanned; -1 when none fits. The test goes by display
        // name only: a row whose name differs from the playing tone is taken, so auditioning it
        // visibly changes the edit buffer.
        for (int r = 0; r < w->model()->rowCount(); ++r) {
            const library::ToneRow* row = w->model()->tone(r);
            if (row->kind == kind && displayName(playing.name) != row->name)
                return r;
        }
        return -1;
    }
    std::vector<std::string> names(LibraryWindow* w) {
        std::vector<std::string> result;
        // Loads every page first, so the names cover all matches and not only the first page.
        while (w->model()->canFetchMore({}))
            w->model()->fetchMore({});
        for (int r = 0; r < w->model()->rowCount(); ++r)
            result.push_back(w->model()->tone(r)->name);
        return result;
    }
    ProjectToneData stored(EditorLibrary* library, LibraryWindow* w, int row) {
        std::optional<library::StoredTone> tone;
        // Looks the tone up by the row's id through the library's use(); a missing tone records a
        // failure and yields an empty tone.
        library->use([&](Library& l) { tone = l.tone(w->model()->tone(row)->id); });
        EXPECT_TRUE(tone.has_value());
        return tone ? tone->tone : ProjectToneData{};
    }
    bool closes(QPointer<LibraryWindow> w) {
        // The window counts as closed once it is deleted (the QPointer turns null) or merely
        // hidden, within one second.
        return h.waitFor([&] { return w.isNull() || !w->isVisible(); }, 1000);
    }
    // The row of the tone with this id, every page read.
    int rowOfId(LibraryWindow* w, std::int64_t id) {
        // Called only for its side effect of loading every page.
        names(w);
        for (int r = 0; r < w->model()->rowCount(); ++r)
            if (w->model()->tone(r)->id == id)
                return r;
        return -1;
    }
    static void selectRows(LibraryWindow* w, int first, int last) {
        // Selects the rows first to last inclusive, replacing any earlier selection, as whole
        // rows.
        w->table()->selectionModel()->select(
            QItemSelection(w->model()->index(first, 0), w->model()->index(last, 0)),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    static QPushButton* button(LibraryWindow* w, const char* name) {
        auto* b = w->findChild<QPushButton*>(name);
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // Answers the Tag dialog that the Tag button opens.
    static void tag(LibraryWindow* w, const QString& text) {
        // The Tag button opens the dialog that is looked up by object name right after.
        button(w, "LibraryTag")->click();
        auto* dialog = w->findChild<QInputDialog*>("LibraryTagDialog");
        ASSERT_NE(dialog, nullptr);
        dialog->setTextValue(text);
        dialog->accept();
        // Deleting it makes sure the next call's findChild finds the new dialog and not this one.
        delete dialog;
    }
    static std::vector<std::string> tagsOf(LibraryWindow* w, int first, int last) {
        std::vector<std::string> tags;
        for (int r = first; r <= last; ++r) {
            std::string joined;
            for (const std::string& t : w->model()->tone(r)->tags)
                joined += (joined.empty() ? "" : ",") + t;
            tags.push_back(joined);
        }
        return tags;
    }

    QTemporaryDir dir;
    // Members are set up in declaration order, so `dir` exists before its path is taken here.
    QString libraryFile = dir.filePath("library.sqlite");
    GuiHarness h;
};

TEST_F(LibraryWindowTest, FiltersAsYouTypeAndByKindAlgorithmFavouritesAndTags) {
    install(); // the factory tones go in: 20 Inst and 20 Effect tones
    LibraryWindow* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->errorLabel()->isHidden());
    EXPECT_EQ(w->model()->total(), 40);

    // Typing filters as each key arrives; "sna" leaves only the factory "Snare Drum".
    QTest::keyClicks(w->searchField(), "sna");
    EXPECT_EQ(names(w), std::vector<std::string>{"Snare Drum"});
    w->searchField()->clear();

    // The kind filter halves the 40 factory tones to the 20 Effect tones.
    w->kindFilter()->setCurrentIndex(w->kindFilter()->findText("Effect"));
    EXPECT_EQ(w->model()->total(), 20);
    for (int r = 0; r < w->model()->rowCount(); ++r)
        EXPECT_EQ(w->model()->tone(r)->kind, ToneKind::Effect);
    w->algorithmFilter()->setCurrentIndex(w->algorithmFilter()->findText("Reverb"));
    // Reverb must narrow the Effect tones, to more than none and fewer than all 20.
    ASSERT_GT(w->model()->total(), 0);
    EXPECT_LT(w->model()->total(), 20);
    for (int r = 0; r < w->model()->rowCount(); ++r)
        EXPECT_EQ(w->model()->tone(r)->algoName, "Reverb");
    w->algorithmFilter()->setCurrentIndex(0);
    w->kindFilter()->setCurrentIndex(0);

    // Favourite and tag two rows at once (selecting a row auditions it; nothing kept).
    w->table()->selectionModel()->select(
        QItemSelection(w->model()->index(0, 0), w->model()->index(1, 0)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Names are taken now, in table order, because the filtered lists below must match them in
    // that order.
    const std::vector<std::string> chosen{w->model()->tone(0)->name, w->model()->tone(1)->name};
    w->setFavourite(true);
    w->addTag("gig");
    w->table()->clearSelection();
    w->favouritesFilter()->setChecked(true);
    EXPECT_EQ(names(w), chosen);
    w->favouritesFilter()->setChecked(false);
    // Index 1 is the first tag entry after the one at index 0, so "gig" is the only tag so far.
    ASSERT_EQ(w->tagFilter()->findText("gig"), 1);
    w->tagFilter()->setCurrentIndex(1);
    EXPECT_EQ(names(w), chosen);
    w->tagFilter()->setCurrentIndex(0);

    // Sorting a column reads the rows in that order.
    w->table()->sortByColumn(LibraryModel::Favourite, Qt::DescendingOrder);
    // Descending puts the two favourites marked above first, and the third row is not a favourite.
    EXPECT_TRUE(w->model()->tone(0)->favourite && w->model()->tone(1)->favourite);
    EXPECT_FALSE(w->model()->tone(2)->favourite);
    w->reject();
}

// One side of the audition: `name` names the test instance, `dsp` picks the half of the tone data,
// and `upload` is counted in the transcript.
struct Side {
    const char* name;
    ToneKind kind;
    int dsp;
    const char* upload; // the upload request on the wire
};

class LibraryAudition : public LibraryWindowTest, public ::testing::WithParamInterface<Side> {};

TEST_P(LibraryAudition, SelectingARowPlaysItAndClosingWithoutKeepGoesBack) {
    const Side& side = GetParam();
    EditorLibrary* library = install();
    // The window's own tone before auditioning, to compare with after the audition and after
    // closing.
    const ProjectToneData before = half(h.vc->session().currentToneData(), side.dsp);
    QPointer<LibraryWindow> w = open();
    ASSERT_TRUE(w);
    const int row = rowOf(w, side.kind, before);
    ASSERT_GE(row, 0);
    const ProjectToneData tone = stored(library, w, row);

    w->table()->selectRow(row);
    // Selecting a row sends exactly one upload for that side.
    EXPECT_EQ(occurrences(h.sim.transcriptText(), side.upload), 1u);
    EXPECT_EQ(half(h.sim.editBuffers(), side.dsp).pVal, tone.pVal);
    EXPECT_EQ(displayName(half(h.sim.editBuffers(), side.dsp).name), displayName(tone.name));
    // auditioning leaves the window's own tone alone
    EXPECT_EQ(half(h.vc->session().currentToneData(), side.dsp), before);
    EXPECT_TRUE(w->keepButton()->isEnabled());

    w->reject();
    EXPECT_TRUE(closes(w));
    // Closing without Keep sends a second upload, with the tone from before, and the tone stays
    // unedited.
    EXPECT_EQ(occurrences(h.sim.transcriptText(), side.upload), 2u);
    EXPECT_EQ(half(h.sim.editBuffers(), side.dsp).pVal, before.pVal);
    EXPECT_EQ(half(h.sim.editBuffers(), side.dsp).name, before.name);
    EXPECT_FALSE(h.vc->session().isToneEdited(side.dsp));
}

TEST_P(LibraryAudition, KeepMakesItTheEditedToneAndSaveStoresIt) {
    const Side& side = GetParam();
    EditorLibrary* library = install();
    const ProjectToneData before = half(h.vc->session().currentToneData(), side.dsp);
    // The slot is read before opening, because Save below stores into this slot.
    const int slot = side.dsp == InstProcessor ? h.vc->session().currentToneInfo().instNum
                                               : h.vc->session().currentToneInfo().effectNum;
    QPointer<LibraryWindow> w = open();
    ASSERT_TRUE(w);
    const int row = rowOf(w, side.kind, before);
    ASSERT_GE(row, 0);
    const ProjectToneData tone = stored(library, w, row);
    w->table()->selectRow(row);
    w->keepButton()->click();
    ASSERT_TRUE(closes(w));

    // Still one upload: Keep closes the window without sending the old tone back.
    EXPECT_EQ(occurrences(h.sim.transcriptText(), side.upload), 1u); // no revert
    EXPECT_TRUE(h.vc->session().isToneEdited(side.dsp));
    const ProjectToneData& live = half(h.vc->session().currentToneData(), side.dsp);
    EXPECT_EQ(live.pVal, tone.pVal);
    // The cancel copy still holds the tone from before Keep, so Cancel can go back to it.
    EXPECT_EQ(half(h.vc->session().currentToneDataCopyForCancel(), side.dsp).pVal, before.pVal);

    (side.dsp == InstProcessor ? h.ui().ButtonInstSave : h.ui().ButtonEffectSave)->click();
    EXPECT_FALSE(h.vc->session().isToneEdited(side.dsp));
    // Save writes the kept values into the instrument's slot and clears the edited state.
    EXPECT_EQ(h.sim.storedTone(side.dsp, slot).pVal, tone.pVal);
}

// The lambda names the instances "Inst" and "Effect"; the two upload requests differ only in their
// first field.
INSTANTIATE_TEST_SUITE_P(Kinds, LibraryAudition,
                         ::testing::Values(Side{"Inst", ToneKind::Inst, InstProcessor,
                                                "vME7:0,0,1\r\n"},
                                           Side{"Effect", ToneKind::Effect, EffectProcessor,
                                                "vME7:1,0,1\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A project file opened goes into the library with its 160 slots (and the backup taken before
// the instrument's project was replaced); with the setting off nothing goes in.
TEST_F(LibraryWindowTest, ProjectFileOpenedGoesIntoTheLibraryWhileTheSettingIsOn) {
    EditorLibrary* library = install();
    QAction* setting = h.vc->findChild<QAction*>("MenuLibraryImports");
    ASSERT_NE(setting, nullptr);
    EXPECT_TRUE(setting->isChecked());
    // Reads every source row through the library's use().
    auto sources = [&] {
        std::vector<library::SourceRow> rows;
        library->use([&](Library& l) { rows = l.sources(); });
        return rows;
    };
    auto backups = [](const std::vector<library::SourceRow>& rows) {
        return std::count_if(rows.begin(), rows.end(),
                             [](const auto& s) { return s.kind == SourceKind::Backup; });
    };
    // First with imports on, then off; the setting is switched through its menu action as a user
    // would.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        setting->setChecked(on);
        // Backups are counted again each round, so only the backup taken by this round's open is
        // measured.
        const auto backupsBefore = backups(sources());
        const QString file = dir.filePath(on ? "on.prj" : "off.prj");
        writeBytes(file, h.sim.projectImage());
        ASSERT_TRUE(h.vc->readProjectFile(file));
        // Waits for the worker, because the import happens after readProjectFile returns.
        library->finish();
        const std::vector<library::SourceRow> after = sources();
        const auto found = std::find_if(after.begin(), after.end(), [&](const auto& s) {
            return s.kind == SourceKind::ProjectFile && s.path == file.toStdString();
        });
        EXPECT_EQ(found != after.end(), on);
        if (found != after.end()) {
            // 2 × 80 = 160 slots: the project's Inst and Effect tones.
            EXPECT_EQ(found->slotCount, 2 * 80);
            EXPECT_GT(found->modified, 0);
        }
        EXPECT_EQ(backups(after) - backupsBefore, on ? 1 : 0);
    }
    // The setting is remembered.
    EXPECT_FALSE(h.vc->settings().value(LibraryImportSettingKey, true).toBool());
}

TEST_F(LibraryWindowTest, ADamagedLibraryIsReportedWithItsPathAndLeftAsItIs) {
    // 8 KiB of one repeated byte, which is no SQLite database.
    const Bytes damaged(8192, 0x5A);
    writeBytes(libraryFile, damaged);
    install();
    LibraryWindow* w = open();
    ASSERT_NE(w, nullptr);
    // Opening the library fails, yet install() and the window still work; the window shows the
    // error and disables the table.
    EXPECT_FALSE(w->errorLabel()->isHidden());
    EXPECT_TRUE(w->errorLabel()->text().contains(libraryFile)) << w->errorLabel()->text().toStdString();
    EXPECT_TRUE(w->errorLabel()->text().contains("move it aside"));
    EXPECT_FALSE(w->table()->isEnabled());
    w->reject();

    // The rest of the editor works, and what passes is not written over the user's file.
    const QString file = dir.filePath("p.prj");
    writeBytes(file, h.sim.projectImage());
    EXPECT_TRUE(h.vc->readProjectFile(file));
    // The library is found by type because install()'s return value was not kept; finish() lets
    // any import attempt end before the file is compared.
    h.vc->findChild<EditorLibrary*>()->finish();
    EXPECT_EQ(readBytes(libraryFile), damaged);
}


// Each place the tone was seen, with its path, slot, dates and the partner it came with.
TEST_F(LibraryWindowTest, ShowSourcesListsEachPlaceWithItsPathAndDates) {
    EditorLibrary* library = install();
    // A tone of the instrument's project that is no factory tone, in a tone file seen twice and
    // in the project.
    const ProjectToneData tone = h.sim.storedTone(InstProcessor, 26);
    const ProjectToneData partner = h.sim.storedTone(EffectProcessor, 3);
    // t2 is one day after t1 and t3 three days after t1.
    const std::int64_t t1 = 1700000000, t2 = t1 + 86400, t3 = t1 + 3 * 86400;
    ASSERT_TRUE(library->change([&](Library& l) {
        l.importTonePair({SourceKind::ToneFile, "/music/kit.prm", t1, 0}, {tone, partner});
        // The project holds the same Inst tone, stored in slot 26.
        l.importProject({SourceKind::ProjectFile, "/music/gig.prj", t2, 0}, h.sim.projectImage());
        l.importTonePair({SourceKind::ToneFile, "/music/kit.prm", t3, 0}, {tone, partner});
    }));
    std::int64_t id = 0;
    library->use([&](Library& l) {
        library::ToneQuery q;
        q.text = displayName(tone.name);
        // The id of the first match for the tone's name; at(0) throws if nothing matched.
        id = l.rows(q, 0, 1).at(0).id;
    });
    LibraryWindow* w = open();
    ASSERT_NE(w, nullptr);
    const int row = rowOfId(w, id);
    ASSERT_GE(row, 0);
    w->table()->selectRow(row);
    button(w, "LibrarySources")->click();
    auto* dialog = w->findChild<QDialog*>("LibrarySourcesWindow");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Sources of " + QString::fromStdString(displayName(tone.name)));
    auto* list = dialog->findChild<QTableWidget*>("LibrarySourcesTable");
    ASSERT_NE(list, nullptr);
    std::vector<QStringList> rows;
    for (int r = 0; r < list->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->item(r, c)->text();
        rows.push_back(cells);
    }
    // The two sightings of the tone file become one row whose dates span t1 to t3, with the
    // partner's name. The project row gives the slot as "27" for stored slot 26, counting from
    // one.
    const std::vector<QStringList> expected = {
        {"tone file", "/music/kit.prm", "", dateOf(t1) + " – " + dateOf(t3),
         QString::fromStdString(displayName(partner.name))},
        {"project file", "/music/gig.prj", "27", dateOf(t2), ""},
    };
    EXPECT_EQ(rows, expected);
    dialog->close();

    // When the library cannot be read, the window says so and opens no list.
    alterLibrary(libraryFile, "ALTER TABLE sightings RENAME TO gone;");
    EXPECT_EQ(w->showSources(), nullptr);
    EXPECT_TRUE(w->statusLabel()->text().startsWith("The sources of " +
                                                     QString::fromStdString(displayName(tone.name)) +
                                                     " could not be read: "))
        << w->statusLabel()->text().toStdString();
    EXPECT_TRUE(w->statusLabel()->text().contains("sightings"));
    w->reject();
}

// Remove asks first; the tones leave the library and the file they came from stays as it was.
TEST_F(LibraryWindowTest, RemoveTakesTonesOutOfTheLibraryAndTouchesNoFile) {
    EditorLibrary* library = install();
    const QString file = dir.filePath("gig.prj");
    writeBytes(file, h.sim.projectImage());
    const Bytes before = readBytes(file);
    // Reading the project file imports it, so there are tones to remove.
    ASSERT_TRUE(h.vc->readProjectFile(file));
    library->finish();
    LibraryWindow* w = open();
    ASSERT_NE(w, nullptr);
    const std::int64_t total = w->model()->total();
    selectRows(w, 0, 1);
    const std::vector<std::int64_t> chosen = w->selectedIds();
    ASSERT_EQ(chosen.size(), 2u);
    auto held = [&] {
        int n = 0;
        library->use([&](Library& l) {
            for (std::int64_t id : chosen)
                n += l.tone(id).has_value();
        });
        return n;
    };

    // The harness answers the next question with Cancel and records the question it was asked.
    h.questions->choices = {"Cancel"};
    button(w, "LibraryRemove")->click();
    EXPECT_EQ(h.questions->asked.back(), "Remove 2 tones from the library?");
    EXPECT_EQ(held(), 2);

    // A write that fails (a full disk) removes nothing, and the window says why.
    alterLibrary(libraryFile, refusing("DELETE", "tones"));
    h.questions->choices = {"Remove"};
    button(w, "LibraryRemove")->click();
    EXPECT_EQ(w->statusLabel()->text(), "Nothing was removed: database or disk is full");
    EXPECT_EQ(held(), 2);
    EXPECT_EQ(w->model()->total(), total);

    alterLibrary(libraryFile, "DROP TRIGGER refuse;");
    // The same two rows are selected again before the removal that succeeds.
    selectRows(w, 0, 1);
    h.questions->choices = {"Remove"};
    button(w, "LibraryRemove")->click();
    EXPECT_EQ(w->statusLabel()->text(), "2 tones removed from the library.");
    EXPECT_EQ(held(), 0);
    EXPECT_EQ(w->model()->total(), total - 2);
    EXPECT_EQ(rowOfId(w, chosen[0]), -1);
    // Only library rows go; the project file keeps every byte.
    EXPECT_EQ(readBytes(file), before);
    w->reject();
}

// The main window's tones go in with the editor as their source, once.
TEST_F(LibraryWindowTest, AddCurrentToneStoresTheMainWindowsTonesOnce) {
    EditorLibrary* library = install();
    ProjectToneData tone = h.vc->session().currentToneData().instToneData;
    tone.name = "Added Here";
    // Shows a tone with a new name in the main window, so it is not in the library yet.
    h.showTone(InstProcessor, tone);
    ASSERT_EQ(displayName(h.vc->session().currentToneData().instToneData.name), "Added Here");
    LibraryWindow* w = open();
    ASSERT_NE(w, nullptr);
    const std::int64_t total = w->model()->total();

    // Inserts into tones are refused, so adding fails with the full-disk text and the total stays
    // as it was.
    alterLibrary(libraryFile, refusing("INSERT", "tones"));
    button(w, "LibraryAdd")->click();
    EXPECT_EQ(w->statusLabel()->text(),
              "The current tones were not added: database or disk is full");
    EXPECT_EQ(w->model()->total(), total);

    alterLibrary(libraryFile, "DROP TRIGGER refuse;");
    button(w, "LibraryAdd")->click();
    EXPECT_EQ(w->statusLabel()->text(), "1 new tone in the library.");
    EXPECT_EQ(w->model()->total(), total + 1);
    QTest::keyClicks(w->searchField(), "Added Here");
    ASSERT_EQ(names(w), std::vector<std::string>{"Added Here"});
    std::vector<library::Sighting> seen;
    library->use([&](Library& l) { seen = l.sightings(w->model()->tone(0)->id); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].source.kind, SourceKind::Editor);
    // The partner is the Effect tone shown beside it when the tone was added.
    ASSERT_TRUE(seen[0].partnerId.has_value()); // the Effect tone shown beside it

    // Adding the same pair again adds nothing and says so.
    button(w, "LibraryAdd")->click();
    EXPECT_EQ(w->statusLabel()->text(), "The library holds both tones already.");
    w->reject();
}

// The Tag dialog and Favourite act on every selected row; a failed write changes none.
TEST_F(LibraryWindowTest, TagDialogAndFavouriteActOnEverySelectedRow) {
    install();
    LibraryWindow* w = open();
    ASSERT_NE(w, nullptr);
    using Tags = std::vector<std::string>;
    selectRows(w, 0, 2);
    tag(w, "gig");
    // Rows 0 to 2 get "gig"; row 3, outside the selection, stays untagged.
    EXPECT_EQ(tagsOf(w, 0, 3), (Tags{"gig", "gig", "gig", ""}));
    EXPECT_EQ(w->tagFilter()->findText("gig"), 1);
    selectRows(w, 1, 3);
    // The spaces around "soft" are trimmed, as the results below show.
    tag(w, " soft ");
    selectRows(w, 0, 1);
    // A leading "-" removes the tag: rows 0 and 1 lose "gig", so row 0 is left with none and row 1
    // with "soft", while row 2 keeps "gig,soft".
    tag(w, "-gig");
    EXPECT_EQ(tagsOf(w, 0, 3), (Tags{"", "soft", "gig,soft", "soft"}));

    auto favourites = [&] {
        std::vector<bool> marks;
        for (int r = 0; r < 3; ++r)
            marks.push_back(w->model()->tone(r)->favourite);
        return marks;
    };
    selectRows(w, 1, 1);
    button(w, "LibraryFavourite")->click();
    EXPECT_EQ(favourites(), (std::vector<bool>{false, true, false}));
    // Favourite toggles as a group: if any selected row is not a favourite, all become favourites;
    // if all are, none stays one.
    selectRows(w, 0, 2); // not all favourites yet: all become favourites
    button(w, "LibraryFavourite")->click();
    EXPECT_EQ(favourites(), (std::vector<bool>{true, true, true}));
    button(w, "LibraryFavourite")->click(); // all were: none is
    EXPECT_EQ(favourites(), (std::vector<bool>{false, false, false}));

    // Writes that fail change no row, and the window says why.
    alterLibrary(libraryFile, refusing("INSERT", "tags"));
    tag(w, "late");
    EXPECT_EQ(w->statusLabel()->text(), "The tag late was not added: database or disk is full");
    EXPECT_EQ(tagsOf(w, 0, 2), (Tags{"", "soft", "gig,soft"}));
    EXPECT_EQ(w->tagFilter()->findText("late"), -1);
    // A second trigger needs another name, because "refuse" still exists.
    alterLibrary(libraryFile, refusing("UPDATE", "tones", "refuse2"));
    button(w, "LibraryFavourite")->click();
    EXPECT_EQ(w->statusLabel()->text(),
              "The favourites were not changed: database or disk is full");
    EXPECT_EQ(favourites(), (std::vector<bool>{false, false, false}));
    w->reject();
}

// A broad search shows its first rows at once and counts past 1,000 only when asked.
TEST_F(LibraryWindowTest, ABroadSearchCountsPastTheLimitWhenAsked) {
    EditorLibrary* library = install();
    // 14 projects of 80 Inst tones named Pad 0 to Pad 1119, one Effect tone each.
    ASSERT_TRUE(library->change([&](Library& l) {
        for (int p = 0; p < 14; ++p) {
            ProjectContent content;
            content.effectTones = {h.sim.storedTone(EffectProcessor, 0)};
            for (int k = 0; k < 80; ++k) {
                content.instTones.push_back(h.sim.storedTone(InstProcessor, 0));
                content.instTones.back().name = "Pad " + std::to_string(p * 80 + k);
            }
            // value() throws if the project image could not be built.
            l.importProject({SourceKind::ProjectFile, "/p" + std::to_string(p) + ".prj", 1, 0},
                            buildProjectImage(content).value());
        }
    }));
    LibraryWindow* w = open();
    ASSERT_NE(w, nullptr);
    // 1,160 is the 1,120 Pad tones plus the 40 factory tones.
    EXPECT_EQ(w->countLabel()->text(), "1,160 tones"); // every tone: counted exactly
    QTest::keyClicks(w->searchField(), "pad");
    // "pad" matches more rows than one page, so the model loads a single page and does not count
    // the rest.
    EXPECT_FALSE(w->model()->totalIsExact());
    EXPECT_EQ(w->model()->rowCount(), LibraryModel::PageSize);
    EXPECT_TRUE(w->countLabel()->text().startsWith("1,000+ tones"))
        << w->countLabel()->text().toStdString();
    // Activating the label's "count" link asks for the exact count: 1,120 Pad tones.
    emit w->countLabel()->linkActivated("count");
    EXPECT_EQ(w->countLabel()->text(), "1,120 tones");
    QTest::keyClicks(w->searchField(), " 10");
    // "pad 10" matches 1 + 10 + 100 = 111 names.
    EXPECT_EQ(w->countLabel()->text(), "111 tones"); // Pad 10, 100-109, 1000-1099
    w->reject();
}

// The whole check of a library runs after it is opened: a library it finds damaged turns the
// window off and is left as it is.
TEST_F(LibraryWindowTest, ALibraryTheLaterCheckFindsDamagedTurnsTheWindowOff) {
    {
        // Builds a real library in a scope, so it is closed before its bytes are edited.
        library::OpenResult made = Library::open(libraryFile.toStdString());
        ASSERT_TRUE(made.library) << made.error;
        made.library->importProject({SourceKind::ProjectFile, "/x.prj", 1, 0}, h.sim.projectImage());
    }
    Bytes bytes = readBytes(libraryFile);
    // The last pages (tones and their indexes), not the schema that opening reads.
    ASSERT_GT(bytes.size(), 20u * 4096);
    // Overwrites the first 16 bytes of each of the last 8 pages of 4096 bytes.
    for (std::size_t page = bytes.size() - 8 * 4096; page < bytes.size(); page += 4096)
        std::fill(bytes.begin() + static_cast<long>(page), bytes.begin() + static_cast<long>(page) + 16,
                  0xA5);
    writeBytes(libraryFile, bytes);
    // Opening with the check deferred still succeeds, so the damage is found only by the later
    // check.
    ASSERT_TRUE(Library::open(libraryFile.toStdString(), false, library::IntegrityCheck::Later).library);

    // Installed directly without finish(), so the check may still be running when the window
    // opens.
    EditorLibrary* library = installLibrary(*h.vc, libraryFile.toStdString());
    LibraryWindow* w = open(); // while the check may still run
    ASSERT_NE(w, nullptr);
    // Waits up to ten seconds for the check to find the damage and turn the window off.
    ASSERT_TRUE(h.waitFor([&] { return !w->errorLabel()->isHidden(); }, 10000));
    EXPECT_TRUE(w->errorLabel()->text().contains(libraryFile));
    EXPECT_TRUE(w->errorLabel()->text().contains("move it aside"));
    EXPECT_FALSE(w->table()->isEnabled());
    w->reject();
    // finish() lets the worker end before the file is read, so its bytes are compared once nothing
    // touches it.
    library->finish();
    EXPECT_EQ(readBytes(libraryFile), bytes);
}

} // namespace
} // namespace vimbal::test
