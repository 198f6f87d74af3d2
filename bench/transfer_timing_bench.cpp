// SPDX-License-Identifier: GPL-3.0-or-later
// The transfer figures at the real line rate (the simulated instrument paced at 115200 baud),
// with the default length-aware reads and with strict timing, in one run:
//   - Connect to ready in the editor;
//   - `vimbal backup`;
//   - `vimbal restore`, including the backup it takes first.
// Next to each time: the documented minimum (every documented pause and quiet time, plus the
// wire time of the long replies beyond the pauses they arrive in) and the wire time of the data.
// Run with QT_QPA_PLATFORM=offscreen (set when missing).

#include "cli/cli.h"
#include "mainwindow/view_controller.h"
#include "model/project_file.h"
#include "sim/project_stream.h"
#include "sim/sim_instrument.h"
#include "windows/companion_windows.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using namespace vimbal;
namespace fs = std::filesystem;

constexpr double Pause = 0.02;
constexpr double LongPause = 0.05;
constexpr double Quiet = 3.0;

double wireSeconds(double bytes) {
    return bytes / sim::RealLineBytesPerSecond;
}

sim::SimOptions realLine() {
    sim::SimOptions options;
    options.realtime = true;
    options.keepTranscript = true;
    return options;
}

struct LongReply {
    double bytes;
    double pause; // the documented pause of its command
};

// The replies Connect reads in full: the two name lists and the two edit buffers.
std::vector<LongReply> connectReplies(const ViewController& vc) {
    std::vector<LongReply> replies;
    for (const auto* list : {&vc.session().prjToneNameList().instNames, &vc.session().prjToneNameList().effectNames}) {
        double bytes = 0;
        for (const std::string& entry : *list)
            bytes += static_cast<double>(entry.size() - 4 + 2); // "I01:" is the editor's
        replies.push_back({bytes, LongPause});
    }
    for (const ProjectToneData* t :
         {&vc.session().currentToneData().instToneData, &vc.session().currentToneData().effectToneData}) {
        std::string text = std::to_string(t->algo) + "\r\n" + t->name + "\r\n" +
                           std::to_string(t->pNum) + "\r\n";
        for (const int v : t->pVal)
            text += std::to_string(v) + ",";
        text += "\r\n65535\r\n";
        replies.push_back({static_cast<double>(text.size()), Pause});
    }
    return replies;
}

double wireSeconds(const std::vector<LongReply>& replies) {
    double total = 0;
    for (const LongReply& r : replies)
        total += wireSeconds(r.bytes);
    return total;
}

// A reply starts arriving while the program still pauses after its command, so a long reply
// costs only the part of its wire time that outlasts that pause.
double wireBeyondPauses(const std::vector<LongReply>& replies) {
    double total = 0;
    for (const LongReply& r : replies)
        total += std::max(0.0, wireSeconds(r.bytes) - r.pause);
    return total;
}

// Documented pauses and quiet times of the commands on the wire.
double documentedWaits(const std::string& transcript) {
    double total = 0;
    std::istringstream lines(transcript);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("vMGE", 0) == 0 || line.rfind("vME8", 0) == 0)
            total += LongPause + Quiet; // read until quiet
        else if (line.rfind("vM", 0) == 0)
            total += Pause;
    }
    return total;
}

void BM_ConnectToReady(benchmark::State& state) {
    const bool strict = state.range(0) != 0;
    sim::SimInstrument sim(realLine());
    if (!sim.start()) {
        state.SkipWithError(sim.lastError().c_str());
        return;
    }
    double documented = 0;
    double wire = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ViewControllerConfig config;
        config.console = silentConsole();
        config.watchSleep = false;
        config.discovery.requestedPath = sim.path();
        config.ui.connectEnableDelay = std::chrono::milliseconds(0);
        config.link.strict = strict;
        auto vc = std::make_unique<ViewController>(config);
        installCompanionWindows(*vc);
        QTest::qWait(5);
        sim.clearTranscript();
        state.ResumeTiming();
        vc->ui().ButtonConnect->click();
        state.PauseTiming();
        if (!vc->session().isEditMode())
            state.SkipWithError("did not connect");
        const auto replies = connectReplies(*vc);
        wire = wireSeconds(replies);
        documented = documentedWaits(sim.transcriptText()) + wireBeyondPauses(replies);
        vc->ButtonDisconPushed();
        vc.reset();
        state.ResumeTiming();
    }
    state.counters["documented_min_s"] = documented;
    state.counters["wire_s"] = wire;
}
BENCHMARK(BM_ConnectToReady)
    ->ArgName("strict")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

cli::CliContext cliContext(const fs::path& backups) {
    cli::CliContext context;
    context.backupFolder = backups;
    return context;
}

fs::path scratch(const std::string& name) {
    return fs::temp_directory_path() /
           ("vimbal-transfer-bench-" + std::to_string(::getpid()) + "-" + name);
}

void BM_CliBackup(benchmark::State& state) {
    const bool strict = state.range(0) != 0;
    sim::SimInstrument sim(realLine());
    if (!sim.start()) {
        state.SkipWithError(sim.lastError().c_str());
        return;
    }
    const fs::path file = scratch("backup.prj");
    const double packet = static_cast<double>(sim::projectPacket(sim.projectImage()).size());
    std::vector<std::string> args{"backup", "--port", sim.path(), file.string()};
    if (strict)
        args.insert(args.begin(), "--strict-timing");
    std::string transcript;
    for (auto _ : state) {
        sim.clearTranscript();
        std::ostringstream out, err;
        if (cli::runVimbal(args, out, err, cliContext(scratch("unused"))) != cli::ExitOK) {
            state.SkipWithError(err.str().c_str());
            break;
        }
        transcript = sim.transcriptText();
    }
    fs::remove(file);
    state.counters["wire_s"] = wireSeconds(packet);
    state.counters["documented_min_s"] =
        documentedWaits(transcript) + wireBeyondPauses({{packet, LongPause}});
}
BENCHMARK(BM_CliBackup)
    ->ArgName("strict")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_CliRestoreWithBackup(benchmark::State& state) {
    const bool strict = state.range(0) != 0;
    sim::SimInstrument sim(realLine());
    if (!sim.start()) {
        state.SkipWithError(sim.lastError().c_str());
        return;
    }
    const fs::path file = scratch("restore.prj");
    const fs::path backups = scratch("backups");
    {
        const auto image = sim.projectImage();
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()),
                   static_cast<std::streamsize>(image.size()));
    }
    const double packet = static_cast<double>(sim::projectPacket(sim.projectImage()).size());
    std::vector<std::string> args{"restore", "--port", sim.path(), file.string()};
    if (strict)
        args.insert(args.begin(), "--strict-timing");
    for (auto _ : state) {
        std::ostringstream out, err;
        if (cli::runVimbal(args, out, err, cliContext(backups)) != cli::ExitOK) {
            state.SkipWithError(err.str().c_str());
            break;
        }
    }
    fs::remove(file);
    fs::remove_all(backups);
    // Down for the backup, up for the restore.
    state.counters["wire_s"] = 2 * wireSeconds(packet);
}
BENCHMARK(BM_CliRestoreWithBackup)
    ->ArgName("strict")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
