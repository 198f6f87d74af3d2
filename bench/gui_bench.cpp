// SPDX-License-Identifier: GPL-3.0-or-later
// Main window timings (run with QT_QPA_PLATFORM=offscreen):
//  - refreshInstView + refreshEffectView for factory tones of every effect algorithm;
//  - start-up: creating the window until it is shown;
//  - Connect to ready against the simulated instrument at the real line rate with the default
//    timings, next to the sum of the mandated pauses and quiet times of the commands it sent.

#include "catalogue/factory_tones.h"
#include "mainwindow/view_controller.h"
#include "sim/sim_instrument.h"
#include "windows/companion_windows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <sstream>

namespace {

using namespace vimbal;

ViewControllerConfig quietConfig() {
    ViewControllerConfig config;
    config.console = silentConsole();
    config.discovery.requestedPath = "/nonexistent/vimbal-bench";
    config.watchSleep = false;
    config.ui.portSearchInterval = std::chrono::hours(1);
    return config;
}

void BM_RefreshInstAndEffectView(benchmark::State& state) {
    ViewController vc(quietConfig());
    installCompanionWindows(vc);
    vc.fillInstComboLists();
    const auto& effects = factoryEffectTones();
    // The tones the window shows, as the history puts a recorded state back.
    const ProjectToneData inst = toProjectTone(factoryInstTones().at(0));
    const ProjectToneData effect = toProjectTone(effects.at(static_cast<std::size_t>(state.range(0))));
    vc.session().restoreToneState(InstProcessor, inst, true, inst.name, inst, std::nullopt);
    vc.session().restoreToneState(EffectProcessor, effect, true, effect.name, effect, std::nullopt);
    for (auto _ : state) {
        vc.refreshInstView();
        vc.refreshEffectView(false);
    }
    state.SetLabel(vc.session().currentToneData().effectToneData.name);
}
BENCHMARK(BM_RefreshInstAndEffectView)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

void BM_StartupToShownWindow(benchmark::State& state) {
    for (auto _ : state) {
        ViewController vc(quietConfig());
        installCompanionWindows(vc);
        vc.show();
        if (!QTest::qWaitForWindowExposed(&vc))
            state.SkipWithError("window not exposed");
        QApplication::processEvents();
    }
}
BENCHMARK(BM_StartupToShownWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

// Pauses and quiet times the protocol prescribes for the commands on the wire.
double mandatedSeconds(const std::string& transcript) {
    double total = 0;
    std::istringstream lines(transcript);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("vMGE", 0) == 0)
            total += 0.05 + 3.0; // tone names: long pause, read until quiet
        else if (line.rfind("vM", 0) == 0)
            total += 0.02;
    }
    return total;
}

void BM_ConnectToReadyRealLine(benchmark::State& state) {
    sim::SimOptions options;
    options.realtime = true;
    sim::SimInstrument sim(options);
    if (!sim.start()) {
        state.SkipWithError(sim.lastError().c_str());
        return;
    }
    double mandated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ViewControllerConfig config = quietConfig();
        config.discovery.requestedPath = sim.path();
        config.ui.connectEnableDelay = std::chrono::milliseconds(0);
        auto vc = std::make_unique<ViewController>(config);
        installCompanionWindows(*vc);
        QTest::qWait(5);
        sim.clearTranscript();
        state.ResumeTiming();
        vc->ui().ButtonConnect->click();
        state.PauseTiming();
        if (!vc->session().isEditMode())
            state.SkipWithError("did not connect");
        mandated = mandatedSeconds(sim.transcriptText());
        // Go home so the next round starts from home mode.
        vc->markToneUnedited(InstProcessor);
        vc->markToneUnedited(EffectProcessor);
        vc->ButtonDisconPushed();
        vc.reset();
        state.ResumeTiming();
    }
    state.counters["mandated_s"] = mandated;
}
BENCHMARK(BM_ConnectToReadyRealLine)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

// How long a click waits for the window while the instrument is silent on the meter poll, with
// the production timings (40 ms sync tick, 3 s read timeout): a call posted to the event loop at
// random moments, timed until it runs. Measured after the one tick that waits out the silence.
void BM_ClickWhileInstrumentSilent(benchmark::State& state) {
    sim::SimOptions options;
    options.faults.silentOn = {"vMG8", "vMG9"};
    sim::SimInstrument sim(options);
    if (!sim.start()) {
        state.SkipWithError(sim.lastError().c_str());
        return;
    }
    ViewControllerConfig config = quietConfig();
    config.discovery.requestedPath = sim.path();
    config.ui.connectEnableDelay = std::chrono::milliseconds(0);
    ViewController vc(config);
    installCompanionWindows(vc);
    QTest::qWait(5);
    vc.ui().ButtonConnect->click();
    if (!vc.session().isEditMode()) {
        state.SkipWithError("did not connect");
        return;
    }
    QTest::qWait(3500); // the first silent tick waits its read timeout
    double worst = 0;
    double total = 0;
    int samples = 0;
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) {
            QTest::qWait(std::rand() % 97);
            QElapsedTimer clock;
            clock.start();
            bool handled = false;
            qint64 latency = 0;
            QMetaObject::invokeMethod(
                &vc,
                [&] {
                    handled = true;
                    latency = clock.nsecsElapsed();
                },
                Qt::QueuedConnection);
            while (!handled)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            const double ms = static_cast<double>(latency) / 1e6;
            worst = std::max(worst, ms);
            total += ms;
            ++samples;
        }
    }
    state.counters["worst_ms"] = worst;
    state.counters["mean_ms"] = samples ? total / samples : 0;
    state.counters["silent"] = vc.isInstrumentSilent() ? 1 : 0;
}
BENCHMARK(BM_ClickWhileInstrumentSilent)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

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
