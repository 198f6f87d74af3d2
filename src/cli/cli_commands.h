// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands behind runVimbal, each with its parsed arguments.

#include "cli.h"
#include "progress_bar.h"
#include "protocol/edit_buffer_transfer.h"
#include "serial/console.h"

#include <ostream>
#include <string>
#include <vector>

namespace vimbal::cli {

// Where a command reports: results, the one failure line, and the console log.
struct CliOutput {
    std::ostream& out;
    std::ostream& err;
    ConsoleSink console; // drops everything unless --verbose
    ProgressBar* progress = nullptr; // draws only on a terminal without --quiet
    bool quiet = false;              // --quiet: no progress bar, no notes beside the result

    // Prints "vimbal: <message>" on standard error and returns ExitFailure.
    int fail(const std::string& message) const;
};

struct DeviceRequest {
    std::string file;
    std::string port; // empty: search for the bridge
    bool noBackup = false; // restore: replace the project without keeping it first
};

int runPorts(const CliOutput& io, const CliContext& context);
int runShow(const CliOutput& io, const std::string& file, bool tsv);
int runBackup(const CliOutput& io, const CliContext& context, const DeviceRequest& request);
int runRestore(const CliOutput& io, const CliContext& context, const DeviceRequest& request);
int runToneGet(const CliOutput& io, const CliContext& context, const DeviceRequest& request);
int runTonePut(const CliOutput& io, const CliContext& context, const DeviceRequest& request);
int runGroups(const CliOutput& io, const CliContext& context, const std::string& port, bool tsv);
int runBackups(const CliOutput& io, const CliContext& context);

// What the main command line gave before "library".
struct LibraryGlobals {
    bool help = false;
    bool strictTiming = false;
    std::string libraryFile; // --library
};
// `vimbal library ...`: `args` are the words after "library".
int runLibrary(const std::vector<std::string>& args, const CliOutput& io,
               const CliContext& context, const LibraryGlobals& globals);
const char* libraryUsage();

} // namespace vimbal::cli
