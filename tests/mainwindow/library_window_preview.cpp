// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the Library window over a few thousand tones, for looking at them:
//   QT_QPA_PLATFORM=offscreen library_window_preview ALL.png SEARCH.png [TONES]
// It fills a fresh library with TONES tones (default 3000) made from the simulated instrument's
// stored tones under other names and values, imported as if from a few dozen project files,
// favourites and tags on some, connects the editor to the simulated instrument and grabs the
// window as it opens and with a search typed and a row chosen. It prints how long the imports took.
//   library_window_preview --files DIR [TONES]
// writes such tones instead as project files (80 Inst and 80 Effect tones each) and a tone file
// for every 25th pair, for `vimbal library import DIR` and a picture of the editor itself.
#include "mainwindow/view_controller.h"
#include "model/project_builder.h"
#include "model/tone_file.h"
#include "model/tone_image.h"
#include "sim/sim_instrument.h"
#include "windows/companion_windows.h"
#include "windows/library_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <iostream>

using namespace vimbal;

namespace {

const char* const instStems[] = {"Snare", "Kick", "Tom",   "Rim", "Clap", "Shaker",
                                 "Conga", "Bongo", "Cajon", "Tabla", "Hat", "Ride",
                                 "Gong",  "Bell",  "Udu",   "Djembe"};
const char* const effectStems[] = {"Hall",  "Room",     "Plate",   "Echo", "Chorus",
                                   "Flange", "Space", "Tape Dly", "Shimmer", "Cave"};

// Tone i of the family: a stored tone of the simulated instrument under another name, with one
// value changed.
ProjectToneData familyTone(const sim::SimInstrument& simulator, int i, bool inst) {
    ProjectToneData tone = simulator.storedTone(inst ? InstProcessor : EffectProcessor, (i / 3) % 80);
    const std::string stem = inst ? instStems[(i / 7) % std::size(instStems)]
                                  : effectStems[(i / 5) % std::size(effectStems)];
    tone.name = stem + " " + std::to_string(1 + i / 11);
    if (!tone.pVal.empty())
        tone.pVal[static_cast<std::size_t>(i) % tone.pVal.size()] = static_cast<std::int16_t>(i % 97);
    return tone;
}

bool writeFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int writeFiles(const sim::SimInstrument& simulator, const std::filesystem::path& dir, int count) {
    int files = 0;
    for (int p = 0; p * 160 < count; ++p) {
        ProjectContent content;
        for (int k = 0; k < 80; ++k) {
            const int i = p * 160 + 2 * k;
            content.instTones.push_back(familyTone(simulator, i, true));
            content.effectTones.push_back(familyTone(simulator, i + 1, false));
            if (k % 25 == 0) {
                const auto pair = buildToneFile({content.instTones.back(), content.effectTones.back()});
                if (!pair || !writeFile(dir / "tones" / (content.instTones.back().name + ".prm"), *pair))
                    return -1;
                ++files;
            }
        }
        const auto image = buildProjectImage(content);
        const std::string name = std::string(p % 2 ? "gigs/set-" : "sessions/take-") +
                                 std::to_string(p) + ".prj";
        if (!image || !writeFile(dir / name, *image))
            return -1;
        ++files;
    }
    return files;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc >= 3 && std::string(argv[1]) == "--files") {
        sim::SimInstrument simulator;
        const int files =
            writeFiles(simulator, argv[2], argc >= 4 ? std::max(1, std::atoi(argv[3])) : 3000);
        if (files < 0) {
            std::cerr << "library_window_preview: cannot write the files in " << argv[2] << "\n";
            return 1;
        }
        std::cout << files << " files written in " << argv[2] << "\n";
        return 0;
    }
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: library_window_preview ALL.png SEARCH.png [TONES]\n";
        return 2;
    }
    const int count = argc == 4 ? std::max(1, std::atoi(argv[3])) : 3000;
    QTemporaryDir dir;
    sim::SimInstrument simulator;
    if (!simulator.start()) {
        std::cerr << "library_window_preview: " << simulator.lastError() << "\n";
        return 1;
    }

    const std::filesystem::path file = dir.filePath("library.sqlite").toStdString();
    {
        library::OpenResult opened = library::Library::open(file);
        if (!opened.library) {
            std::cerr << "library_window_preview: " << opened.error << "\n";
            return 1;
        }
        library::Library& lib = *opened.library;
        QElapsedTimer clock;
        clock.start();
        std::vector<std::int64_t> favourites, gig, dry;
        for (int i = 0; i < count; ++i) {
            const bool inst = i % 3 != 2;
            const ProjectToneData tone = familyTone(simulator, i, inst);
            const std::string source =
                "/home/user/Vimbal/" + std::string(i % 2 ? "gigs/set-" : "sessions/take-") +
                std::to_string(i % 37) + ".prj";
            const library::ImportCounts counts =
                lib.importTone({library::SourceKind::ProjectFile, source, 1700000000 + i * 600,
                                1700000000 + i * 600},
                               inst ? library::ToneKind::Inst : library::ToneKind::Effect, tone);
            for (std::int64_t id : counts.added) {
                if (i % 13 == 0)
                    favourites.push_back(id);
                if (i % 17 == 0)
                    gig.push_back(id);
                if (i % 29 == 0)
                    dry.push_back(id);
            }
        }
        lib.importFactoryTones(1700000000);
        lib.setFavourite(favourites, true);
        lib.addTag(gig, "gig");
        lib.addTag(dry, "dry");
        std::cout << count << " tones imported one by one in " << clock.elapsed() << " ms\n";
    }

    ViewControllerConfig config;
    config.discovery.requestedPath = simulator.path();
    config.console = [](const std::string&) {};
    config.watchSleep = false;
    config.settingsFile = dir.filePath("library_window_preview.conf");
    config.backupFolder = dir.filePath("backups").toStdString();
    ViewController window(config);
    installCompanionWindows(window);
    EditorLibrary* library = installLibrary(window, file);
    window.resize(window.ui().content->sizeHint() +
                  QSize(24, 24 + window.menuBar()->sizeHint().height()));
    window.show();
    for (int i = 0; i < 500 && !window.ui().ButtonConnect->isEnabled(); ++i)
        QTest::qWait(20);
    window.ui().ButtonConnect->click();
    if (!window.session().isEditMode()) {
        std::cerr << "library_window_preview: not connected\n";
        return 1;
    }
    library->finish();

    // One project as it passes: the worker takes it, the GUI thread only posts it.
    QElapsedTimer clock;
    clock.start();
    const std::vector<std::uint8_t> project = simulator.projectImage();
    library->post([&project](library::Library& l) {
        return l.importProject({library::SourceKind::ProjectFile, "/home/user/Vimbal/new.prj",
                                1700000000, 0},
                               project)
                   .newTones() > 0;
    });
    const qint64 posted = clock.nsecsElapsed();
    library->finish();
    std::cout << "one project (160 slots): posted in " << posted / 1000 << " us, imported in "
              << clock.elapsed() << " ms\n";

    clock.restart();
    window.openLibrary();
    auto* libraryWindow = window.findChild<LibraryWindow*>("LibraryWindow");
    if (!libraryWindow) {
        std::cerr << "library_window_preview: no Library window\n";
        return 1;
    }
    std::cout << "the window opened in " << clock.elapsed() << " ms\n";
    QTest::qWait(200);
    libraryWindow->table()->selectRow(0);
    QTest::qWait(100);
    if (!libraryWindow->grab().save(argv[1], "PNG")) {
        std::cerr << "library_window_preview: cannot write " << argv[1] << "\n";
        return 1;
    }
    QTest::keyClicks(libraryWindow->searchField(), "snare");
    libraryWindow->table()->selectRow(2);
    QTest::qWait(200);
    if (!libraryWindow->grab().save(argv[2], "PNG")) {
        std::cerr << "library_window_preview: cannot write " << argv[2] << "\n";
        return 1;
    }
    libraryWindow->reject();
    return 0;
}
