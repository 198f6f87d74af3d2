// SPDX-License-Identifier: GPL-3.0-or-later
// The tone library's figures: importing 1,000 project files (160,000 tone slots), a search as
// the user types over 100,000 tones, what a table that fetches rows lazily asks for first
// (opening the library, counting, the first page in each sort order) and, with the editor's
// windows built, opening the Library window and a keystroke in its search field.
// Run the window figures with QT_QPA_PLATFORM=offscreen (the default here).

#include "catalogue/effect_tables.h"
#include "library/file_import.h"
#include "library/library.h"
#include "model/project_builder.h"
#include "model/tone_file.h"

#include <benchmark/benchmark.h>
#ifdef VIMBAL_BENCH_LIBRARY_WINDOW
#include "mainwindow/view_controller.h"
#include "windows/companion_windows.h"
#include "windows/library_window.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#endif

#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vimbal;
using namespace vimbal::library;

namespace {

constexpr std::array<const char*, 16> Words = {"Snare", "Kick",  "Tom",   "Hat",  "Ride",  "Crash",
                                               "Clap",  "Conga", "Bongo", "Rim",  "Cajon", "Shaker",
                                               "Tabla", "Bell",  "Block", "Djembe"};

// Tone `n` of a family of distinct tones with searchable names.
ProjectToneData instTone(std::uint32_t n) {
    std::vector<std::int16_t> v(79);
    std::mt19937 random(n);
    for (auto& x : v) {
        x = static_cast<std::int16_t>(random() % 200);
    }
    const std::string name = std::string(Words[n % Words.size()]) + " " + std::to_string(n);
    return makeTone(0, name, v);
}

ProjectToneData effectTone(std::uint32_t n) {
    const int algo = static_cast<int>(n % 9) + 1;
    std::vector<std::int16_t> v(static_cast<std::size_t>(effectParamCount(algo)));
    std::mt19937 random(n + 7'000'000);
    for (auto& x : v) {
        x = static_cast<std::int16_t>(random() % 100);
    }
    return makeTone(static_cast<std::int16_t>(algo), "Fx " + std::to_string(n), v);
}

// Project p: 80 + 80 slots from a pool so that about half the slots repeat tones seen before.
std::vector<std::uint8_t> project(std::uint32_t p, std::uint32_t pool) {
    ProjectContent content;
    std::mt19937 random(p);
    for (int k = 0; k < 80; ++k) {
        content.instTones.push_back(instTone(random() % pool));
        content.effectTones.push_back(effectTone(random() % pool));
    }
    return buildProjectImage(content).value();
}

struct Scratch {
    fs::path dir = fs::temp_directory_path() /
                   ("vimbal-library-bench-" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(dir); }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

void BM_Import1000ProjectFiles(benchmark::State& state) {
    const fs::path folder = scratch().dir / "projects";
    if (!fs::exists(folder)) {
        fs::create_directories(folder);
        for (std::uint32_t p = 0; p < 1000; ++p) {
            const auto image = project(p, 80'000);
            std::ofstream out(folder / ("gig-" + std::to_string(p) + ".prj"), std::ios::binary);
            out.write(reinterpret_cast<const char*>(image.data()),
                      static_cast<std::streamsize>(image.size()));
        }
    }
    ImportCounts counts;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path file = scratch().dir / "import.sqlite";
        fs::remove(file);
        auto opened = Library::open(file);
        state.ResumeTiming();
        counts = importPaths(*opened.library, {folder}).counts;
        state.PauseTiming();
        opened.library.reset();
        fs::remove(file);
        fs::remove(file.string() + "-wal");
        fs::remove(file.string() + "-shm");
        state.ResumeTiming();
    }
    state.counters["slots"] = static_cast<double>(counts.slotCount);
    state.counters["new_tones"] = static_cast<double>(counts.newTones());
}
BENCHMARK(BM_Import1000ProjectFiles)->Unit(benchmark::kMillisecond)->Iterations(2);

// A library of 100,000 distinct tones (625 projects of 160), made once.
fs::path bigLibrary() {
    const fs::path file = scratch().dir / "big.sqlite";
    if (!fs::exists(file)) {
        auto opened = Library::open(file);
        for (std::uint32_t p = 0; p < 625; ++p) {
            ProjectContent content;
            for (std::uint32_t k = 0; k < 80; ++k) {
                content.instTones.push_back(instTone(p * 80 + k));
                content.effectTones.push_back(effectTone(p * 80 + k));
            }
            const auto image = buildProjectImage(content).value();
            opened.library->importProject({SourceKind::ProjectFile,
                                           "/music/set-" + std::to_string(p) + ".prj", 1, 0},
                                          image);
        }
        // One tone in 50 tagged, one in 100 a favourite, as a user might have marked them.
        const std::array<const char*, 5> tags = {"dry", "gig", "live", "soft", "studio"};
        std::vector<std::int64_t> favourites;
        std::array<std::vector<std::int64_t>, tags.size()> tagged;
        for (std::int64_t id = 1; id <= 100'000; ++id) {
            if (id % 50 == 0) {
                tagged[static_cast<std::size_t>(id / 50) % tags.size()].push_back(id);
            }
            if (id % 100 == 0) {
                favourites.push_back(id);
            }
        }
        for (std::size_t t = 0; t < tags.size(); ++t) {
            opened.library->addTag(tagged[t], tags[t]);
        }
        opened.library->setFavourite(favourites, true);
    }
    return file;
}

// What the Library window reads for a search: the count up to 1,001 and the first 200 rows.
constexpr std::int64_t CountLimit = 1001;
constexpr std::int64_t FirstPage = 200;

std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// The same search every other time in upper case: the same tones, read afresh each time as a
// new keystroke reads them (the library keeps what it found for the last text only).
void searchAlternately(benchmark::State& state, Library& library, const std::string& text) {
    ToneQuery query;
    bool flip = false;
    for (auto _ : state) {
        query.text = flip ? upper(text) : text;
        flip = !flip;
        benchmark::DoNotOptimize(library.count(query, CountLimit));
        benchmark::DoNotOptimize(library.rows(query, 0, FirstPage));
    }
}

// One keystroke of "snare 4": the count and the first page of the new filter.
void BM_SearchAsYouType(benchmark::State& state) {
    auto opened = Library::open(bigLibrary());
    const std::string typed = std::string("snare 4").substr(0, static_cast<std::size_t>(state.range(0)));
    ToneQuery query;
    query.text = typed;
    std::int64_t matches = 0;
    searchAlternately(state, *opened.library, typed);
    matches = opened.library->count(query);
    state.SetLabel("\"" + typed + "\"");
    state.counters["matches"] = static_cast<double>(matches);
    state.counters["tones"] = static_cast<double>(opened.library->count({}));
}
BENCHMARK(BM_SearchAsYouType)->DenseRange(1, 7)->Unit(benchmark::kMillisecond);

// A text that every source's file name holds, one that every Inst tone's algorithm holds, one
// in every Effect tone's name: as a keystroke reads them (0-2), and counted whole (3-5), as
// `vimbal library find` and the window's "count all" do.
void BM_SearchWide(benchmark::State& state) {
    static const std::array<const char*, 3> texts = {"prj", "inst", "fx "};
    auto opened = Library::open(bigLibrary());
    ToneQuery query;
    query.text = texts[static_cast<std::size_t>(state.range(0) % 3)];
    const bool whole = state.range(0) >= 3;
    std::int64_t matches = 0;
    if (whole) {
        for (auto _ : state) {
            matches = opened.library->count(query);
        }
    } else {
        searchAlternately(state, *opened.library, query.text);
    }
    matches = opened.library->count(query);
    state.SetLabel("\"" + query.text + "\"" + (whole ? " counted whole" : ""));
    state.counters["matches"] = static_cast<double>(matches);
}
BENCHMARK(BM_SearchWide)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// Opening the library (integrity check included), counting the tones and fetching the first
// page sorted by name, as the Library window's lazy model does.
void BM_OpenAndFirstPage(benchmark::State& state) {
    const fs::path file = bigLibrary();
    for (auto _ : state) {
        auto opened = Library::open(file, false);
        const std::int64_t n = opened.library->count({});
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(opened.library->rows({}, 0, FirstPage));
    }
}
BENCHMARK(BM_OpenAndFirstPage)->Unit(benchmark::kMillisecond);

// The first page alone, for a library already open, in each sort order (as a click on a column
// header asks for it; the count stands).
void BM_FirstPage(benchmark::State& state) {
    static const std::array<std::pair<SortColumn, const char*>, 8> columns = {{
        {SortColumn::Name, "name"},
        {SortColumn::Kind, "kind"},
        {SortColumn::Algorithm, "algorithm"},
        {SortColumn::Sources, "sources"},
        {SortColumn::Favourite, "favourite"},
        {SortColumn::Tags, "tags"},
        {SortColumn::SameSound, "same sound"},
        {SortColumn::Id, "id"},
    }};
    auto opened = Library::open(bigLibrary());
    ToneQuery query;
    const auto& [column, name] = columns[static_cast<std::size_t>(state.range(0))];
    query.sort = column;
    query.descending = state.range(1) != 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(opened.library->rows(query, 0, FirstPage));
    }
    state.SetLabel(std::string("by ") + name + (query.descending ? ", descending" : ""));
}
BENCHMARK(BM_FirstPage)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 7, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Opening a library that exists, alone: with the integrity check (0), and without it (1) as the
// editor opens it, the check following on a connection of its own (2).
void BM_OpenLibrary(benchmark::State& state) {
    const fs::path file = bigLibrary();
    for (auto _ : state) {
        if (state.range(0) == 2) {
            benchmark::DoNotOptimize(Library::checkIntegrity(file));
            continue;
        }
        auto opened = Library::open(file, false,
                                    state.range(0) == 0 ? IntegrityCheck::OnOpen
                                                        : IntegrityCheck::Later);
        benchmark::DoNotOptimize(opened.library.get());
    }
    state.SetLabel(state.range(0) == 0   ? "checked on opening"
                   : state.range(0) == 1 ? "opened, check later"
                                         : "the later check");
}
BENCHMARK(BM_OpenLibrary)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

#ifdef VIMBAL_BENCH_LIBRARY_WINDOW

// A main window that talks to no instrument, with its settings in the scratch folder.
std::unique_ptr<ViewController> quietEditor() {
    ViewControllerConfig config;
    config.console = [](const std::string&) {};
    config.discovery.requestedPath = "/nonexistent/vimbal-bench";
    config.watchSleep = false;
    config.ui.portSearchInterval = std::chrono::hours(1);
    config.settingsFile = QString::fromStdString((scratch().dir / "settings.ini").string());
    auto vc = std::make_unique<ViewController>(config);
    installCompanionWindows(*vc);
    return vc;
}

LibraryWindow* openLibraryWindow(ViewController& vc) {
    vc.findChild<QAction*>("MenuLibrary")->trigger();
    auto* window = vc.findChild<LibraryWindow*>("LibraryWindow");
    if (window) {
        QApplication::processEvents();
        benchmark::DoNotOptimize(window->grab()); // the first page painted
    }
    return window;
}

// File > Library... on 100,000 tones until the window has painted its first page: 0, as the
// editor has just started (its library still opening); 1, once the library is open.
void BM_OpenLibraryWindow(benchmark::State& state) {
    const fs::path file = bigLibrary();
    const bool started = state.range(0) != 0;
    std::int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto vc = quietEditor();
        EditorLibrary* library = nullptr;
        if (started) {
            library = installLibrary(*vc, file);
            library->finish();
        }
        state.ResumeTiming();
        if (!started) {
            library = installLibrary(*vc, file);
        }
        LibraryWindow* window = openLibraryWindow(*vc);
        state.PauseTiming();
        if (!window || window->model()->rowCount() == 0) {
            state.SkipWithError("the window shows no tones");
            break;
        }
        rows = window->model()->total();
        window->reject();
        library->finish();
        vc.reset();
        state.ResumeTiming();
    }
    state.SetLabel(started ? "library open" : "editor just started");
    state.counters["tones"] = static_cast<double>(rows);
}
BENCHMARK(BM_OpenLibraryWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// One keystroke in the window's search field over 100,000 tones, through the table's repaint:
// the text typed so far (in upper case every other time, so that each one reads the library).
void BM_WindowKeystroke(benchmark::State& state) {
    static const std::array<const char*, 9> texts = {"s",       "sn",  "sna", "snar", "snare",
                                                     "snare 4", "inst", "prj", "fx 1"};
    const std::string typed = texts[static_cast<std::size_t>(state.range(0))];
    auto vc = quietEditor();
    EditorLibrary* library = installLibrary(*vc, bigLibrary());
    library->finish();
    LibraryWindow* window = openLibraryWindow(*vc);
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        window->searchField()->setText(QString::fromStdString(flip ? upper(typed) : typed));
        QApplication::processEvents();
        flip = !flip;
    }
    state.SetLabel("\"" + typed + "\"");
    state.counters["shown"] = static_cast<double>(window->model()->total());
    window->reject();
}
BENCHMARK(BM_WindowKeystroke)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

#endif

} // namespace

int main(int argc, char** argv) {
#ifdef VIMBAL_BENCH_LIBRARY_WINDOW
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
