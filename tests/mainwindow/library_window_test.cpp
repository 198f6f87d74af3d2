// SPDX-License-Identifier: GPL-3.0-or-later
// The tone library in the editor against the simulated instrument: the window's filters, the
// audition with Keep and revert-on-close, the automatic import of passing files, and a damaged
// library file.

#include "gui_harness.h"
#include "model/tone_image.h"
#include "windows/library_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <fstream>
#include <iterator>

namespace vimbal::test {
namespace {

using library::Library;
using library::SourceKind;
using library::ToneKind;
using Bytes = std::vector<std::uint8_t>;

const ProjectToneData& half(const CurrentToneData& d, int dsp) {
    return dsp == InstProcessor ? d.instToneData : d.effectToneData;
}

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

Bytes readBytes(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const QString& path, const Bytes& bytes) {
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class LibraryWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        h.start();
        ASSERT_TRUE(h.connect());
    }
    EditorLibrary* install() {
        EditorLibrary* library = installLibrary(*h.vc, libraryFile.toStdString());
        library->finish();
        h.sim.clearTranscript();
        h.console.clear();
        return library;
    }
    LibraryWindow* open() {
        QAction* entry = h.vc->findChild<QAction*>("MenuLibrary");
        EXPECT_TRUE(entry && entry->isEnabled());
        if (entry)
            entry->trigger();
        auto* window = h.vc->findChild<LibraryWindow*>("LibraryWindow");
        EXPECT_NE(window, nullptr);
        return window;
    }
    // The first row of a tone of `kind` whose values differ from what the instrument plays.
    static int rowOf(LibraryWindow* w, ToneKind kind, const ProjectToneData& playing) {
        for (int r = 0; r < w->model()->rowCount(); ++r) {
            const library::ToneRow* row = w->model()->tone(r);
            if (row->kind == kind && displayName(playing.name) != row->name)
                return r;
        }
        return -1;
    }
    std::vector<std::string> names(LibraryWindow* w) {
        std::vector<std::string> result;
        while (w->model()->canFetchMore({}))
            w->model()->fetchMore({});
        for (int r = 0; r < w->model()->rowCount(); ++r)
            result.push_back(w->model()->tone(r)->name);
        return result;
    }
    ProjectToneData stored(EditorLibrary* library, LibraryWindow* w, int row) {
        std::optional<library::StoredTone> tone;
        library->use([&](Library& l) { tone = l.tone(w->model()->tone(row)->id); });
        EXPECT_TRUE(tone.has_value());
        return tone ? tone->tone : ProjectToneData{};
    }
    bool closes(QPointer<LibraryWindow> w) {
        return h.waitFor([&] { return w.isNull() || !w->isVisible(); }, 1000);
    }

    QTemporaryDir dir;
    QString libraryFile = dir.filePath("library.sqlite");
    GuiHarness h;
};

TEST_F(LibraryWindowTest, FiltersAsYouTypeAndByKindAlgorithmFavouritesAndTags) {
    install(); // the factory tones go in: 20 Inst and 20 Effect tones
    LibraryWindow* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->errorLabel()->isHidden());
    EXPECT_EQ(w->model()->total(), 40);

    QTest::keyClicks(w->searchField(), "sna");
    EXPECT_EQ(names(w), std::vector<std::string>{"Snare Drum"});
    w->searchField()->clear();

    w->kindFilter()->setCurrentIndex(w->kindFilter()->findText("Effect"));
    EXPECT_EQ(w->model()->total(), 20);
    for (int r = 0; r < w->model()->rowCount(); ++r)
        EXPECT_EQ(w->model()->tone(r)->kind, ToneKind::Effect);
    w->algorithmFilter()->setCurrentIndex(w->algorithmFilter()->findText("Reverb"));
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
    const std::vector<std::string> chosen{w->model()->tone(0)->name, w->model()->tone(1)->name};
    w->setFavourite(true);
    w->addTag("gig");
    w->table()->clearSelection();
    w->favouritesFilter()->setChecked(true);
    EXPECT_EQ(names(w), chosen);
    w->favouritesFilter()->setChecked(false);
    ASSERT_EQ(w->tagFilter()->findText("gig"), 1);
    w->tagFilter()->setCurrentIndex(1);
    EXPECT_EQ(names(w), chosen);
    w->tagFilter()->setCurrentIndex(0);

    // Sorting a column reads the rows in that order.
    w->table()->sortByColumn(LibraryModel::Favourite, Qt::DescendingOrder);
    EXPECT_TRUE(w->model()->tone(0)->favourite && w->model()->tone(1)->favourite);
    EXPECT_FALSE(w->model()->tone(2)->favourite);
    w->reject();
}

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
    const ProjectToneData before = half(h.vc->session().currentToneData(), side.dsp);
    QPointer<LibraryWindow> w = open();
    ASSERT_TRUE(w);
    const int row = rowOf(w, side.kind, before);
    ASSERT_GE(row, 0);
    const ProjectToneData tone = stored(library, w, row);

    w->table()->selectRow(row);
    EXPECT_EQ(occurrences(h.sim.transcriptText(), side.upload), 1u);
    EXPECT_EQ(half(h.sim.editBuffers(), side.dsp).pVal, tone.pVal);
    EXPECT_EQ(displayName(half(h.sim.editBuffers(), side.dsp).name), displayName(tone.name));
    // auditioning leaves the window's own tone alone
    EXPECT_EQ(half(h.vc->session().currentToneData(), side.dsp), before);
    EXPECT_TRUE(w->keepButton()->isEnabled());

    w->reject();
    EXPECT_TRUE(closes(w));
    EXPECT_EQ(occurrences(h.sim.transcriptText(), side.upload), 2u);
    EXPECT_EQ(half(h.sim.editBuffers(), side.dsp).pVal, before.pVal);
    EXPECT_EQ(half(h.sim.editBuffers(), side.dsp).name, before.name);
    EXPECT_FALSE(h.vc->session().isToneEdited(side.dsp));
}

TEST_P(LibraryAudition, KeepMakesItTheEditedToneAndSaveStoresIt) {
    const Side& side = GetParam();
    EditorLibrary* library = install();
    const ProjectToneData before = half(h.vc->session().currentToneData(), side.dsp);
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

    EXPECT_EQ(occurrences(h.sim.transcriptText(), side.upload), 1u); // no revert
    EXPECT_TRUE(h.vc->session().isToneEdited(side.dsp));
    const ProjectToneData& live = half(h.vc->session().currentToneData(), side.dsp);
    EXPECT_EQ(live.pVal, tone.pVal);
    EXPECT_EQ(half(h.vc->session().currentToneDataCopyForCancel(), side.dsp).pVal, before.pVal);

    (side.dsp == InstProcessor ? h.ui().ButtonInstSave : h.ui().ButtonEffectSave)->click();
    EXPECT_FALSE(h.vc->session().isToneEdited(side.dsp));
    EXPECT_EQ(h.sim.storedTone(side.dsp, slot).pVal, tone.pVal);
}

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
    auto sources = [&] {
        std::vector<library::SourceRow> rows;
        library->use([&](Library& l) { rows = l.sources(); });
        return rows;
    };
    auto backups = [](const std::vector<library::SourceRow>& rows) {
        return std::count_if(rows.begin(), rows.end(),
                             [](const auto& s) { return s.kind == SourceKind::Backup; });
    };
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        setting->setChecked(on);
        const auto backupsBefore = backups(sources());
        const QString file = dir.filePath(on ? "on.prj" : "off.prj");
        writeBytes(file, h.sim.projectImage());
        ASSERT_TRUE(h.vc->readProjectFile(file));
        library->finish();
        const std::vector<library::SourceRow> after = sources();
        const auto found = std::find_if(after.begin(), after.end(), [&](const auto& s) {
            return s.kind == SourceKind::ProjectFile && s.path == file.toStdString();
        });
        EXPECT_EQ(found != after.end(), on);
        if (found != after.end()) {
            EXPECT_EQ(found->slotCount, 2 * 80);
            EXPECT_GT(found->modified, 0);
        }
        EXPECT_EQ(backups(after) - backupsBefore, on ? 1 : 0);
    }
    // The setting is remembered.
    EXPECT_FALSE(h.vc->settings().value(LibraryImportSettingKey, true).toBool());
}

TEST_F(LibraryWindowTest, ADamagedLibraryIsReportedWithItsPathAndLeftAsItIs) {
    const Bytes damaged(8192, 0x5A);
    writeBytes(libraryFile, damaged);
    install();
    LibraryWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->errorLabel()->isHidden());
    EXPECT_TRUE(w->errorLabel()->text().contains(libraryFile)) << w->errorLabel()->text().toStdString();
    EXPECT_TRUE(w->errorLabel()->text().contains("move it aside"));
    EXPECT_FALSE(w->table()->isEnabled());
    w->reject();

    // The rest of the editor works, and what passes is not written over the user's file.
    const QString file = dir.filePath("p.prj");
    writeBytes(file, h.sim.projectImage());
    EXPECT_TRUE(h.vc->readProjectFile(file));
    h.vc->findChild<EditorLibrary*>()->finish();
    EXPECT_EQ(readBytes(libraryFile), damaged);
}

} // namespace
} // namespace vimbal::test
