// SPDX-License-Identifier: GPL-3.0-or-later
// vimbal: the editor's command line.

#include "cli/cli.h"
#include "model/atomic_file.h"

#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The first Ctrl-C lets the command stop after its current step, so the instrument is returned
// to home mode; a second one (the default action again) ends the program at once.
extern "C" void onInterrupt(int) {
    interrupted = true;
    constexpr char note[] = "vimbal: stopping after the current step (Ctrl-C again to quit now)\n";
    [[maybe_unused]] auto n = ::write(STDERR_FILENO, note, sizeof note - 1);
}

void catchInterrupts() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    catchInterrupts();
    vimbal::ignoreFileSizeSignal();
    vimbal::cli::CliContext context;
    context.interrupted = &interrupted;
    context.progressTerminal = ::isatty(STDERR_FILENO) == 1;
    const int status = vimbal::cli::runVimbal(args, std::cout, std::cerr, context);
    std::cout.flush();
    return status;
}
