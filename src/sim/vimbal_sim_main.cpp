// SPDX-License-Identifier: GPL-3.0-or-later
// vimbal-sim: a simulated Vimbal on a pseudo-terminal, for trying the editor and the command
// line without the instrument.

#include "sim/sim_instrument.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

namespace {

// Shown by -h and --help, and after every usage error. The fault options fill `options.faults`;
// the rest fill `options` itself.
constexpr const char* Usage =
    "usage: vimbal-sim [--link PATH] [--realtime] [fault options]\n"
    "\n"
    "Serves a simulated instrument on a pseudo-terminal, prints the path to open and runs\n"
    "until interrupted.\n"
    "\n"
    "  --link PATH           also make PATH a symbolic link to the pseudo-terminal\n"
    "  --realtime            pace the line at 115200 baud (11520 bytes per second)\n"
    "  --transcript FILE     append every byte received to FILE as it arrives\n"
    "  -h, --help            show this help and quit\n"
    "fault options:\n"
    "  --mode N              report mode N at start (9, or another value for a busy instrument)\n"
    "  --silent PREFIX       leave commands starting with PREFIX unanswered (repeatable)\n"
    "  --no-version          leave the version query unanswered\n"
    "  --status PREFIX=TEXT  answer commands starting with PREFIX with status TEXT (repeatable)\n"
    "  --upload-status N     answer every binary upload with final status N\n"
    "  --no-final-status     take every binary upload but send no final status\n"
    "  --bad-checksum        send edit buffers with a wrong checksum\n"
    "  --flip-download-bit   flip one bit of a literal byte in the project download\n"
    "  --hang-up PREFIX      drop the line halfway through the reply to PREFIX (repeatable)\n"
    "  --die-on PREFIX       die (SIGKILL) halfway through the reply to PREFIX, or through\n"
    "                        the upload packet it accepts (repeatable)\n"
    "  --require-edit-mode   refuse edit commands unless in edit mode\n"
    "  --upload-timeout MS   wait this long for an upload packet (default 1000)\n";

// Accepts only text that is a whole number from start to end. For example, "250" gives 250, "-3"
// gives -3, and "12x", " 5" or "+5" are rejected. On failure `out` may or may not have changed, so
// callers only read it after a true result.
bool parseNumber(std::string_view text, int& out) {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

// Exit status 2 marks bad arguments, as against 1 for a simulator that could not start.
int usageError(const std::string& message) {
    std::cerr << "vimbal-sim: " << message << "\n" << Usage;
    return 2;
}

} // namespace

// Options are read strictly left to right. The first bad one ends the program before any line is
// served, and a later repeat of a single-valued option overrides the earlier one.
int main(int argc, char** argv) {
    vimbal::sim::SimOptions options;
    options.keepTranscript = false;         // nobody reads it here, and it would only grow
    options.resetModeWhenLineCloses = true; // there is no home button to press
    // SIGKILL cannot be caught, so the process ends at once with no cleanup, as a crashing
    // instrument would.
    options.die = [] { std::raise(SIGKILL); };
    auto& faults = options.faults;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Flag options are matched before this check, so only options that take a value need a
        // following argument. A value option given last, or any unknown option given last, ends up
        // in the "missing value" error.
        const bool hasValue = i + 1 < argc;
        // Advances `i` past the value, so the loop does not read the value as an option.
        auto value = [&]() { return std::string(argv[++i]); };
        int number = 0;
        if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            return 0;
        } else if (arg == "--realtime") {
            options.realtime = true;
        } else if (arg == "--no-final-status") {
            faults.noFinalStatus = true;
        } else if (arg == "--bad-checksum") {
            faults.corruptEditBuffChecksum = true;
        } else if (arg == "--flip-download-bit") {
            faults.flipDownloadBit = true;
        } else if (arg == "--no-version") {
            // The version query is silenced through the same prefix set as --silent, under the
            // command prefix vMG0.
            faults.silentOn.insert("vMG0");
        } else if (arg == "--require-edit-mode") {
            faults.requireEditMode = true;
        } else if (!hasValue) {
            return usageError("unknown option or missing value: " + std::string(arg));
        } else if (arg == "--link") {
            options.linkPath = value();
        } else if (arg == "--silent") {
            faults.silentOn.insert(value());
        } else if (arg == "--hang-up") {
            faults.hangUpOn.insert(value());
        } else if (arg == "--die-on") {
            faults.dieOn.insert(value());
        } else if (arg == "--transcript") {
            options.transcriptFile = value();
        } else if (arg == "--status") {
            const std::string v = value();
            const auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0) {
                return usageError("--status needs PREFIX=TEXT");
            }
            // An empty PREFIX is refused, but an empty TEXT is kept. A repeated PREFIX keeps the
            // last TEXT, since the entry is assigned.
            faults.statusOn[v.substr(0, eq)] = v.substr(eq + 1);
        } else if (arg == "--mode" && parseNumber(argv[i + 1], number)) {
            ++i;
            options.initialMode = number;
        } else if (arg == "--upload-status" && parseNumber(argv[i + 1], number)) {
            ++i;
            faults.uploadFinalStatus = number;
        } else if (arg == "--upload-timeout" && parseNumber(argv[i + 1], number) && number > 0) {
            ++i;
            faults.uploadTimeout = std::chrono::milliseconds(number);
        } else {
            return usageError("bad option: " + std::string(arg));
        }
    }

    // Block the stop signals before the serving thread starts, so only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The mask is inherited by every thread created after this call, which is why it has to come
    // before `SimInstrument` starts its thread.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    vimbal::sim::SimInstrument sim(options);
    if (!sim.start()) {
        std::cerr << "vimbal-sim: " << sim.lastError() << "\n";
        return 1;
    }
    // `endl` flushes, so a script reading standard output gets the path before the simulator
    // blocks in the loop below.
    std::cout << sim.path() << std::endl;
    // A hang-up drops the line like a pulled cable; plug a fresh one in (same link, same
    // project) so the simulator stays usable until it is stopped. The instrument left its edit
    // mode with the line, as nobody is left to switch it back.
    const timespec tick{0, 100'000'000};
    // `sigtimedwait` returns the signal number once SIGINT or SIGTERM is pending. It returns -1 on
    // each 100 ms timeout or interruption, so the loop checks for a dropped line ten times a
    // second until a stop signal arrives.
    while (sigtimedwait(&stopSignals, nullptr, &tick) < 0) {
        // Both conditions are needed. A restart happens only after the line was dropped on purpose
        // and the serving thread has finished.
        if (sim.hasHungUp() && !sim.isRunning()) {
            sim.setMode(options.initialMode);
            if (!sim.start()) {
                std::cerr << "vimbal-sim: " << sim.lastError() << "\n";
                return 1;
            }
            std::cerr << "vimbal-sim: the line was dropped as asked; serving a new one\n";
            std::cout << sim.path() << std::endl;
        }
    }
    // Reached only after a stop signal. The signal was taken by `sigtimedwait`, so no default
    // handler ends the process first.
    sim.stop();
    return 0;
}
