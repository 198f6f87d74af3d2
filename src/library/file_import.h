// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Importing tone and project files, and folders of them, into the library. Files are
// recognised by their checks, not by their names; anything else is skipped and counted.

#include "library.h"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vimbal::library {

enum class FileKind {
    ToneFile,
    ProjectFile,
    Damaged, // carries a tone or project identifier but fails the file's checks
    Other,
};

struct RecognisedFile {
    FileKind kind = FileKind::Other;
    std::string detail; // Damaged: why ("Check Sum is wrong.")
    CurrentToneData tones;             // ToneFile
    std::vector<std::uint8_t> image;   // ProjectFile
};

RecognisedFile recogniseFile(const std::filesystem::path& file);

struct FileImportOptions {
    // Project files directly in this folder are taken as backups of the instrument's project.
    std::filesystem::path backupFolder;
    // After each file: files done and the number of files found.
    std::function<void(std::size_t done, std::size_t total)> progress;
    // Inside the transaction of the file with this index (from 0), before it commits.
    std::function<void(std::size_t index)> beforeCommit;
    // Raised (Ctrl-C): the import stops between two files.
    const std::atomic<bool>* interrupted = nullptr;
};

struct FileImportSummary {
    std::size_t filesRead = 0;
    std::size_t filesSkipped = 0; // neither kind, damaged ones included
    std::size_t filesDamaged = 0;
    ImportCounts counts;
    // One line per damaged file ("FILE: Check Sum is wrong.").
    std::vector<std::string> problems;
    // One line per path given that does not exist or a folder that could not be read.
    std::vector<std::string> pathErrors;
    bool interrupted = false;
};

// The files under `paths` (folders walked recursively, without following links to folders),
// each folder's files in name order.
std::vector<std::filesystem::path> collectFiles(const std::vector<std::filesystem::path>& paths,
                                                std::vector<std::string>& problems);

// Imports every file found under `paths`, one transaction each. A LibraryError (a full disk)
// ends the import; the files before it stay imported.
FileImportSummary importPaths(Library& library, const std::vector<std::filesystem::path>& paths,
                              const FileImportOptions& options = {});

// "12 files read, 3 skipped, 1604 tone slots seen, 230 new tones, 1374 tones already known"
std::string summaryLine(const FileImportSummary& summary);

} // namespace vimbal::library
