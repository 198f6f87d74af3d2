// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the main window's message line, for looking at them:
//   xvfb-run -a -s "-screen 0 1920x1080x24" message_line_preview UNREADABLE.png SILENT.png
// It runs the editor on the simulated instrument with the production timings, loads a named
// pipe as a tone file and grabs the window, then lets the instrument fall silent on the meter
// poll and grabs the window once the first tick has waited out its read timeout.
#include "mainwindow/view_controller.h"
#include "sim/sim_instrument.h"
#include "windows/companion_windows.h"

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <iostream>
#include <sys/stat.h>

using namespace vimbal;

namespace {

class OfferOneFile : public Questions {
  public:
    explicit OfferOneFile(QString path) : path_(std::move(path)) {}
    Answer askYesNoCancel(const QString&, const QString&) override { return Answer::Cancel; }
    int askChoice(const QString&, const QString&, const QStringList& buttons, int) override {
        return static_cast<int>(buttons.size()) - 1;
    }
    std::optional<QString> chooseOpenFile(const QString&) override { return path_; }
    std::optional<QString> chooseSaveFile(const QString&) override { return std::nullopt; }

  private:
    QString path_;
};

bool save(const QPixmap& picture, const char* file) {
    if (picture.save(file, "PNG"))
        return true;
    std::cerr << "message_line_preview: cannot write " << file << "\n";
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: message_line_preview UNREADABLE.png SILENT.png\n";
        return 2;
    }
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe.prm");
    if (::mkfifo(pipe.toLocal8Bit().constData(), 0600) != 0) {
        std::cerr << "message_line_preview: cannot make " << pipe.toStdString() << "\n";
        return 1;
    }
    sim::SimInstrument simulator;
    if (!simulator.start()) {
        std::cerr << "message_line_preview: " << simulator.lastError() << "\n";
        return 1;
    }
    ViewControllerConfig config;
    config.discovery.requestedPath = simulator.path();
    config.console = [](const std::string&) {};
    config.watchSleep = false;
    config.questions = std::make_shared<OfferOneFile>(pipe);
    config.settingsFile = dir.filePath("message_line_preview.conf");
    config.backupFolder = dir.filePath("backups").toStdString();
    ViewController window(config);
    installCompanionWindows(window);
    window.resize(window.ui().content->sizeHint() +
                  QSize(24, 24 + window.menuBar()->sizeHint().height()));
    window.show();
    for (int i = 0; i < 500 && !window.ui().ButtonConnect->isEnabled(); ++i)
        QTest::qWait(20);
    window.ui().ButtonConnect->click();
    if (!window.session().isEditMode()) {
        std::cerr << "message_line_preview: not connected\n";
        return 1;
    }
    QTest::qWait(300);
    window.ui().ButtonToneIn->click();
    QTest::qWait(100);
    if (!save(window.grab(), argv[1]))
        return 1;

    sim::SimFaults silent;
    silent.silentOn = {"vMG8", "vMG9"};
    simulator.setFaults(silent);
    QTest::qWait(4000);
    if (!save(window.grab(), argv[2]))
        return 1;
    return 0;
}
