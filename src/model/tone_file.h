// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tone files: one tone pair (the Inst and Effect edit buffers) in 392 bytes: identifier, two
// 192-byte tone slots and a 32-bit byte sum.

#include "atomic_file.h"
#include "records.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vimbal {

inline constexpr std::size_t ToneFileSize = 392;
inline constexpr std::size_t ToneFileInstSlot = 4;
inline constexpr std::size_t ToneFileEffectSlot = 196;
inline constexpr std::size_t ToneFileChecksumAt = 388;

inline constexpr const char* ToneFileWriteErrorLine = "Write Tone Binary File Error!!";
inline constexpr const char* ToneFileIdOkLine = "Read Tone Binary: ID OK.";
inline constexpr const char* ToneFileCSumOkLine = "Read Tone Binary: CSum OK.";

// The 392 bytes of a tone file holding `tones` (identifier 0x20190117). Empty when a tone does
// not fit its 192-byte slot (see storedToneSlot), so no damaged file is ever written.
std::optional<std::vector<std::uint8_t>> buildToneFile(const CurrentToneData& tones);

// Outcome of reading a tone file, in the order the checks run.
enum class ToneFileCheck {
    Accepted,
    Unreadable,       // the file could not be read
    BadIdentifier,    // neither 0x20190117 nor 0x20161213
    TooShort,         // fewer than 392 bytes
    ChecksumMismatch, // stored sum at 388 differs from the sum of all bytes but the last four
    InvalidSlot,      // the sum is right, but a slot cannot be read as a tone
};

struct ToneFileReadResult {
    ToneFileCheck check = ToneFileCheck::Unreadable;
    // Console lines of the checks in the order they are printed, the failure line last.
    std::vector<std::string> consoleLines;
    // InvalidSlot: which tone and why ("the Inst tone claims 300 values; a tone holds 0 to 84");
    // Unreadable: the system's reason ("not a regular file"), when known.
    std::string detail;
    // The two tones (upgraded to the current layout); meaningful only when accepted.
    CurrentToneData tones;
    bool accepted() const { return check == ToneFileCheck::Accepted; }
};

// Runs the checks on a file's bytes.
ToneFileReadResult checkToneFile(std::span<const std::uint8_t> bytes);
// The result for a file that could not be read at all.
ToneFileReadResult unreadableToneFile();

// Console line and user message (empty when the user is told nothing) of a failed check.
struct FileFailureText {
    std::string console;
    std::string user;
};
FileFailureText toneFileFailureText(ToneFileCheck check);

// Reads a file from disk and checks it; a file that cannot be read (or is larger than any file
// the editor reads) gives Unreadable, with the reason in detail.
ToneFileReadResult loadToneFile(const std::filesystem::path& path);
// Writes the tone file of `tones` atomically. A failure (the file untouched) when a tone does
// not fit its slot or the write fails; the caller prints ToneFileWriteErrorLine.
FileWriteResult saveToneFile(const std::filesystem::path& path, const CurrentToneData& tones);

} // namespace vimbal
