// SPDX-License-Identifier: GPL-3.0-or-later
// vimbal-editor: the desktop editor. `--port PATH` talks to exactly that device; `--demo`
// starts the simulated instrument in-process and talks to its pseudo-terminal.

#include "app/editor_options.h"
#include "mainwindow/view_controller.h"
#include "model/project_backups.h"
#include "model/atomic_file.h"
#include "sim/sim_instrument.h"
#include "windows/companion_windows.h"
#include "windows/library_window.h"

#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>

int main(int argc, char* argv[]) {
    vimbal::ignoreFileSizeSignal();
    // The command line is read before the application connects to a display, so that --help
    // and a bad option answer on a console without one.
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    const vimbal::EditorOptionsResult parsed = vimbal::parseEditorOptions(args);
    if (!parsed.options) {
        std::cerr << "vimbal-editor: " << parsed.error << "\n" << vimbal::editorUsage();
        return 2;
    }
    const vimbal::EditorOptions& options = *parsed.options;
    if (options.help) {
        std::cout << vimbal::editorUsage();
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("Vimbal Editor");
    // The desktop entry's name, so that the desktop finds its icon for the window.
    QGuiApplication::setDesktopFileName("org.vimbal.Editor");

    vimbal::ViewControllerConfig config;
    // Runs of one line (the port search repeats it many times a second) print once, with their
    // count when they end; Help > Console shows the lines of this run.
    config.consoleLog = std::make_shared<vimbal::ConsoleLog>();
    config.console = vimbal::consoleSinkOf(config.consoleLog);
    config.link.strict = options.strictTiming;
    config.backupFolder = vimbal::defaultBackupFolder();
    // The simulated instrument of --demo and of Instrument > Demo: started once, kept until the
    // program ends.
    std::unique_ptr<vimbal::sim::SimInstrument> simulator;
    auto startSimulator = [&simulator]() -> vimbal::DemoStart {
        if (simulator)
            return {simulator->path(), {}};
        auto started = std::make_unique<vimbal::sim::SimInstrument>();
        if (!started->start())
            return {{}, started->lastError()};
        simulator = std::move(started);
        return {simulator->path(), {}};
    };
    config.startDemo = startSimulator;
    if (options.demo) {
        const vimbal::DemoStart demo = startSimulator();
        if (demo.path.empty()) {
            std::cerr << "vimbal-editor: cannot start the simulated instrument: " << demo.failure
                      << "\n";
            return 1;
        }
        config.discovery.requestedPath = demo.path;
        std::cout << "Demo mode: simulated Vimbal on " << demo.path << std::endl;
    } else if (options.port) {
        config.discovery.requestedPath = *options.port;
    }

    // The demo's tones stay out of the user's library: without --library the demo has a library
    // of its own, gone when the program ends (declared before the window, which uses it).
    std::optional<QTemporaryDir> demoLibrary;
    std::filesystem::path libraryFile = vimbal::library::defaultLibraryPath();
    if (options.library) {
        libraryFile = *options.library;
    } else if (options.demo) {
        demoLibrary.emplace();
        libraryFile = demoLibrary->isValid()
                          ? std::filesystem::path(demoLibrary->filePath("library.sqlite").toStdString())
                          : std::filesystem::path();
    }

    auto owned = std::make_unique<vimbal::ViewController>(config);
    vimbal::ViewController& window = *owned;
    vimbal::installCompanionWindows(window);
    vimbal::installLibrary(window, libraryFile);
    if (options.demo)
        window.setWindowTitle("Vimbal Editor (demo: simulated instrument)");
    QApplication::setWindowIcon(window.windowIcon());
    // The size and place the user left the window at; a screenshot always shows the whole layout.
    if (options.screenshot || !window.restoreWindowGeometry())
        window.sizeToScreen();
    window.show();

    QTimer driver;
    int ticksConnected = 0;
    if (options.autoConnect) {
        QObject::connect(&driver, &QTimer::timeout, &window, [&] {
            vimbal::MainWindowUi& ui = window.ui();
            if (!window.session().isEditMode()) {
                if (ui.ButtonConnect->isEnabled())
                    ui.ButtonConnect->click();
                return;
            }
            if (!options.screenshot) {
                driver.stop();
                return;
            }
            // Let the meters show a few readings before the picture is taken.
            if (++ticksConnected < 15)
                return;
            driver.stop();
            const bool saved =
                window.grab().save(QString::fromStdString(*options.screenshot), "PNG");
            if (!saved)
                std::cerr << "vimbal-editor: cannot write " << *options.screenshot << "\n";
            QApplication::exit(saved ? 0 : 1);
        });
        driver.start(100);
    }
    const int status = QApplication::exec();
    owned.reset(); // closes the line while the simulated instrument still serves it
    if (simulator)
        simulator->stop();
    return status;
}
