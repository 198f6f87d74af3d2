// SPDX-License-Identifier: GPL-3.0-or-later
// Time of `vimbal backup` with the production line timing against the simulated instrument,
// paced at the real line rate (arg 1) or unpaced (arg 0), next to the least it can take: the
// download's wire time plus the fixed pauses and the 3 s of quiet that end the download.

#include "cli/cli.h"
#include "sim/project_stream.h"
#include "sim/sim_instrument.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

// vMG0, vMG1, vMS1:1 and vMS1:0 pause 0.02 s each, the project read 0.05 s.
constexpr double MandatedPauses = 4 * 0.02 + 0.05;
constexpr double QuietTime = 3.0;

void BM_Backup(benchmark::State& state) {
    vimbal::sim::SimOptions options;
    options.realtime = state.range(0) != 0;
    vimbal::sim::SimInstrument sim(options);
    if (!sim.start()) {
        state.SkipWithError(sim.lastError().c_str());
        return;
    }
    const auto file = std::filesystem::temp_directory_path() /
                      ("vimbal-backup-bench-" + std::to_string(::getpid()) + ".prj");
    const double packetBytes =
        static_cast<double>(vimbal::sim::projectPacket(sim.projectImage()).size());
    const double wireTime = options.realtime ? packetBytes / vimbal::sim::RealLineBytesPerSecond : 0;
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        const int status = vimbal::cli::runVimbal({"backup", "--port", sim.path(), file.string()},
                                                  out, err);
        if (status != vimbal::cli::ExitOK) {
            state.SkipWithError(err.str().c_str());
            break;
        }
    }
    std::filesystem::remove(file);
    state.counters["packet_bytes"] = packetBytes;
    state.counters["wire_s"] = wireTime;
    state.counters["floor_s"] = wireTime + MandatedPauses + QuietTime;
}

} // namespace

BENCHMARK(BM_Backup)
    ->ArgName("realtime")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

BENCHMARK_MAIN();
