// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole-file reads with a size limit, and writes that replace a file atomically: the bytes go
// to a temporary file in the same folder, are flushed to disk and then renamed over the target,
// so a failed write never leaves an empty or half-written file in place of the user's file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace vimbal {

enum class FileError {
    None,
    NotFound,
    OpenFailed,
    TooLarge,
    ReadFailed,
    WriteFailed,
    SyncFailed,
    RenameFailed,
};

struct FileReadResult {
    FileError error = FileError::None;
    std::vector<std::uint8_t> bytes;
    std::string detail; // the system's error text, empty on success
    bool ok() const { return error == FileError::None; }
};

struct FileWriteResult {
    FileError error = FileError::None;
    std::string detail;
    bool ok() const { return error == FileError::None; }
    explicit operator bool() const { return ok(); }
};

// The detail of a path that names a pipe, device or socket instead of a file.
inline constexpr const char* NotARegularFile = "not a regular file";

// Largest file the editor reads: far above a project file, small enough to refuse stray files.
inline constexpr std::size_t DefaultReadLimit = 1 << 20;

// Reads a whole regular file; files larger than `maxBytes` are refused with TooLarge. Anything
// else (a named pipe, a device) is refused with NotARegularFile at once, without waiting.
FileReadResult readWholeFile(const std::filesystem::path& path,
                             std::size_t maxBytes = DefaultReadLimit);

// Replaces (or creates) `path` with `bytes`. Symbolic links are followed as a plain write
// follows them, so the file they name is replaced, or created when the last link dangles. An
// existing file keeps its permission bits; a new one gets 0666 less the umask. A file the user
// may not write (or that has no write bit at all, even for root) is refused with EACCES's text,
// a pipe, device or socket with NotARegularFile; neither is touched.
FileWriteResult writeFileAtomically(const std::filesystem::path& path,
                                    std::span<const std::uint8_t> bytes);

// Makes a write past the file-size limit (ulimit -f) fail with EFBIG instead of ending the
// process with SIGXFSZ, so that the temporary file is removed and the user is told. Both
// programs call it at start.
void ignoreFileSizeSignal();

const char* fileErrorText(FileError error);

} // namespace vimbal
