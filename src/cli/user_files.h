// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading and writing the user's tone and project files for the command line: the editor's
// checks and texts, plus the system's reason when a file cannot be read or written at all.

#include "cli_commands.h"
#include "model/project_file.h"
#include "model/tone_file.h"

#include <cstdint>
#include <span>
#include <string>

namespace vimbal::cli {

// Reads and checks a file, printing the check's console lines. On refusal `failure` holds the
// line for the user ("FILE: [Error] Check Sum is wrong.").
ToneFileReadResult readToneFile(const CliOutput& io, const std::string& file, std::string& failure);
// As above; an accepted result carries the whole file in `image`.
ProjectFileReadResult readProjectFile(const CliOutput& io, const std::string& file,
                                      std::string& failure);

// Replaces `file` atomically. On failure prints `consoleLine`, sets `failure` to
// "cannot write FILE: <reason>" and returns false.
bool writeUserFile(const CliOutput& io, const std::string& file,
                   std::span<const std::uint8_t> bytes, const char* consoleLine,
                   std::string& failure);

} // namespace vimbal::cli
