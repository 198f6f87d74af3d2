// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The console log: every diagnostic line of the link and the protocol goes through one sink,
// one line per call, without the line break.

#include <functional>
#include <string>

namespace vimbal {

using ConsoleSink = std::function<void(const std::string&)>;

// Writes each line to standard output followed by a line break.
ConsoleSink stdoutConsole();

// A sink that drops everything (for callers that want no log at all).
ConsoleSink silentConsole();

} // namespace vimbal
