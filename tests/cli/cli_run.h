// SPDX-License-Identifier: GPL-3.0-or-later
// The command line run in-process, with short waits, no hardware ports, and never the user's
// own backups folder or tone library.
#pragma once

#include "cli/cli.h"

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace vimbal::testing {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline cli::CliContext quickContext() {
    cli::CliContext context;
    context.timing.pause = std::chrono::milliseconds(5);
    context.timing.longPause = std::chrono::milliseconds(10);
    context.timing.readTimeoutDeciseconds = 1;
    context.discovery.sysRoot = "/nonexistent-sysfs";
    static const std::filesystem::path backups =
        std::filesystem::temp_directory_path() /
        ("vimbal-cli-test-backups-" + std::to_string(::getpid()));
    context.backupFolder = backups;
    context.libraryFile = "/nonexistent-folder/never-the-users-library.sqlite";
    return context;
}

inline CliRun vimbalCli(const std::vector<std::string>& args,
                        const cli::CliContext& context = quickContext()) {
    std::ostringstream out;
    std::ostringstream err;
    CliRun run;
    run.status = cli::runVimbal(args, out, err, context);
    run.out = out.str();
    run.err = err.str();
    return run;
}

} // namespace vimbal::testing
