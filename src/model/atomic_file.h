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
};

// Largest file the editor reads: far above a project file, small enough to refuse stray files.
inline constexpr std::size_t DefaultReadLimit = 1 << 20;

// Reads a whole regular file; files larger than `maxBytes` are refused with TooLarge.
FileReadResult readWholeFile(const std::filesystem::path& path,
                             std::size_t maxBytes = DefaultReadLimit);

// Replaces (or creates) `path` with `bytes`. A symbolic link is followed, so the file it names
// is replaced. An existing file keeps its permission bits; a new one gets 0666 less the umask.
FileWriteResult writeFileAtomically(const std::filesystem::path& path,
                                    std::span<const std::uint8_t> bytes);

const char* fileErrorText(FileError error);

} // namespace vimbal
