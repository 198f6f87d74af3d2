// SPDX-License-Identifier: GPL-3.0-or-later
#include "user_files.h"

#include "model/atomic_file.h"

namespace vimbal::cli {

namespace {

void logLines(const CliOutput& io, const std::vector<std::string>& lines) {
    for (const auto& line : lines) {
        io.console(line);
    }
}

// What the editor shows the user, or its console line where it shows nothing.
std::string checkFailure(const std::string& file, const FileFailureText& text) {
    return file + ": " + (text.user.empty() ? text.console : text.user);
}

} // namespace

ToneFileReadResult readToneFile(const CliOutput& io, const std::string& file,
                                std::string& failure) {
    const auto bytes = readWholeFile(file);
    auto result = bytes.ok() ? checkToneFile(bytes.bytes) : unreadableToneFile();
    logLines(io, result.consoleLines);
    if (!result.accepted()) {
        failure = checkFailure(file, toneFileFailureText(result.check));
        // When the file could not be read at all, the read's own reason is appended instead of the
        // check's detail; the parenthesised detail is added only when it is not empty.
        const std::string& detail = bytes.ok() ? result.detail : bytes.detail;
        if (!detail.empty()) {
            failure += " (" + detail + ")";
        }
    }
    // The result is returned whether or not it was accepted, so callers test accepted() rather
    // than relying on `failure` alone.
    return result;
}

ProjectFileReadResult readProjectFile(const CliOutput& io, const std::string& file,
                                      std::string& failure) {
    auto bytes = readWholeFile(file);
    auto result = bytes.ok() ? checkProjectFile(bytes.bytes) : unreadableProjectFile();
    logLines(io, result.consoleLines);
    if (result.accepted()) {
        // The bytes are moved into the result only when accepted, so a refused project carries no
        // image. `bytes` is not used after this.
        result.image = std::move(bytes.bytes);
    } else {
        failure = checkFailure(file, projectFileFailureText(result.check));
        const std::string& detail = bytes.ok() ? result.detail : bytes.detail;
        if (!detail.empty()) {
            failure += " (" + detail + ")";
        }
    }
    return result;
}

bool writeUserFile(const CliOutput& io, const std::string& file,
                   std::span<const std::uint8_t> bytes, const char* consoleLine,
                   std::string& failure) {
    // Success prints nothing; `consoleLine` is printed only on failure, just before `failure` is
    // set.
    const auto written = writeFileAtomically(file, bytes);
    if (written.ok()) {
        return true;
    }
    io.console(consoleLine);
    failure = "cannot write " + file + ": " + written.detail;
    return false;
}

} // namespace vimbal::cli
