// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The `vimbal` command line: inspect tone and project files, back up and restore the
// instrument's project, fetch and send tone files, list serial ports, keep a tone library.

#include "serial/link_timing.h"
#include "serial/port_discovery.h"

#include <atomic>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace vimbal::cli {

inline constexpr int ExitOK = 0;
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

// What a caller may change about the outside world; production uses the defaults.
struct CliContext {
    LinkTiming timing;
    DiscoveryOptions discovery; // requestedPath is set from --port
    // Raised by an interrupt (Ctrl-C): the command stops after its current step, leaving the
    // instrument in home mode and the user's files as they were.
    const std::atomic<bool>* interrupted = nullptr;
    // Where `restore` keeps the project it replaces and `backups` looks; empty means
    // defaultBackupFolder() ($XDG_DATA_HOME/vimbal-editor/backups).
    std::filesystem::path backupFolder;
    // The tone library; empty means defaultLibraryPath()
    // ($XDG_DATA_HOME/vimbal-editor/library.sqlite). --library overrides it.
    std::filesystem::path libraryFile;
    // Standard error is a terminal: long transfers draw a progress bar there (not with --quiet).
    bool progressTerminal = false;
};

// Runs one command line (`args` without the program name). Results go to `out`, the failure
// line and (with --verbose) the console log to `err`. Returns the exit status.
int runVimbal(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const CliContext& context = {});

} // namespace vimbal::cli
