// SPDX-License-Identifier: GPL-3.0-or-later
// What one command costs beyond the fixed pause it must wait, measured against the simulated
// instrument through a real pseudo-terminal with the production timing. The counter
// "overhead_us" is the wall time per command minus the mandated pause.

#include "protocol/command_set.h"
#include "protocol/edit_buffer_transfer.h"
#include "protocol/project_transfer.h"
#include "sim/sim_instrument.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

struct Bench {
    explicit Bench(bool realtime = false, vimbal::LinkTiming timing = {}) {
        vimbal::sim::SimOptions options;
        options.initialMode = vimbal::DirToEditMode;
        options.realtime = realtime;
        sim = std::make_unique<vimbal::sim::SimInstrument>(options);
        if (sim->start()) {
            link = vimbal::openSerialLink(sim->path(), vimbal::silentConsole(), timing);
        }
    }
    std::unique_ptr<vimbal::sim::SimInstrument> sim;
    vimbal::SerialLink link;
};

template <typename Command>
void measure(benchmark::State& state, Bench& b, std::chrono::microseconds pause, Command run) {
    if (!b.link.isOpen()) {
        state.SkipWithError("simulator not reachable");
        return;
    }
    double overheadUs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!run()) {
            state.SkipWithError("command failed");
            return;
        }
        const auto spent = std::chrono::duration<double, std::micro>(Clock::now() - start);
        overheadUs += spent.count() - static_cast<double>(pause.count());
    }
    state.counters["overhead_us"] =
        benchmark::Counter(overheadUs, benchmark::Counter::kAvgIterations);
}

void BM_StatusExchange(benchmark::State& state) {
    Bench b;
    measure(state, b, b.link.timing().pause,
            [&] { return vimbal::ExtSelectGroup(b.link, 0, 0, true).ok(); });
}
BENCHMARK(BM_StatusExchange)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

void BM_EditBufferRead(benchmark::State& state) {
    Bench b;
    measure(state, b, b.link.timing().pause,
            [&] { return vimbal::ExtGetEditBuff(b.link, vimbal::InstProcessor, true).ok(); });
}
BENCHMARK(BM_EditBufferRead)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

// A project download from an instrument that paces its bytes at 115200 baud 8N1. The limit is
// the packet's wire time plus the long pause plus the read timeout that ends the download
// (argument: VTIME in tenths of a second; 30 in production, 1 shows the transfer alone).
void BM_ProjectDownloadRealtime(benchmark::State& state) {
    vimbal::LinkTiming timing;
    timing.readTimeoutDeciseconds = static_cast<int>(state.range(0));
    Bench b(true, timing);
    std::vector<std::uint8_t> buffer;
    const auto packetBytes =
        static_cast<double>(vimbal::buildProjectPacket(b.sim->projectImage()).size());
    const double limitMs =
        packetBytes / 11.520 + 50.0 + 100.0 * static_cast<double>(state.range(0));
    measure(state, b, std::chrono::microseconds(static_cast<long>(limitMs * 1000)),
            [&] { return vimbal::ExtGetProject(b.link, buffer, true).value == 32512; });
    state.counters["packet_bytes"] = packetBytes;
    state.counters["limit_ms"] = limitMs;
}
BENCHMARK(BM_ProjectDownloadRealtime)
    ->Arg(30)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
