// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_import.h"

#include "model/atomic_file.h"
#include "model/project_file.h"
#include "model/tone_file.h"

#include <algorithm>
#include <chrono>

namespace vimbal::library {

namespace fs = std::filesystem;

namespace {

// File times run on their own clock. to_sys maps them onto system_clock, so they share an epoch
// with the import time taken in importPaths, and the cast then truncates to whole seconds.
std::int64_t secondsOf(fs::file_time_type time) {
    const auto system = fs::file_time_type::clock::to_sys(time);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

// Same text choice as the command line's check failure, but without the file name in front;
// recogniseFile's caller adds the name.
std::string failureText(const FileFailureText& text, const std::string& detail) {
    std::string line = text.user.empty() ? text.console : text.user;
    if (!detail.empty()) {
        line += " (" + detail + ")";
    }
    return line;
}

// Resolves links and "." or ".." where the path exists. If that fails, the lexical form is used,
// so a comparison still has something to compare. The backup folder and each project's parent both
// go through this, so they compare alike.
fs::path normalFolder(const fs::path& folder) {
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(folder, ec);
    return ec ? folder.lexically_normal() : canonical;
}

} // namespace

RecognisedFile recogniseFile(const fs::path& file) {
    RecognisedFile result;
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    // A file whose size cannot be read, or that is smaller than a tone file or above the read
    // limit, stays Other without being opened.
    if (ec || size < ToneFileSize || size > DefaultReadLimit) {
        return result;
    }
    auto bytes = readWholeFile(file);
    if (!bytes.ok()) {
        return result;
    }
    // The project identifier is tried first, and only on files of at least a project image's size.
    // A file carrying it that fails the project check is Damaged and is never retried as a tone
    // file.
    if (bytes.bytes.size() >= ProjectImageSize &&
        isProjectIdentifier(projectIdentifier(bytes.bytes))) {
        const auto check = checkProjectFile(bytes.bytes);
        if (check.accepted()) {
            result.kind = FileKind::ProjectFile;
            result.image = std::move(bytes.bytes);
        } else {
            result.kind = FileKind::Damaged;
            result.detail = failureText(projectFileFailureText(check.check), check.detail);
        }
        return result;
    }
    const auto check = checkToneFile(bytes.bytes);
    if (check.accepted()) {
        result.kind = FileKind::ToneFile;
        result.tones = check.tones;
    } else if (check.check != ToneFileCheck::BadIdentifier) {
        result.kind = FileKind::Damaged;
        result.detail = failureText(toneFileFailureText(check.check), check.detail);
    }
    return result;
}

std::vector<fs::path> collectFiles(const std::vector<fs::path>& paths,
                                   std::vector<std::string>& problems) {
    std::vector<fs::path> files;
    for (const fs::path& path : paths) {
        std::error_code ec;
        const auto status = fs::status(path, ec);
        // With an error code, a path whose status cannot be read counts as missing and is reported
        // rather than thrown.
        if (!fs::exists(status)) {
            problems.push_back(path.string() + ": no such file or folder");
            continue;
        }
        if (!fs::is_directory(status)) {
            // Anything that is not a folder is taken as given and made absolute; whether it is a
            // regular file is left to recogniseFile.
            files.push_back(fs::absolute(path, ec).lexically_normal());
            continue;
        }
        std::vector<fs::path> found;
        // An error ends the walk of this folder. The files found before it are still sorted and
        // kept, and the error goes to `problems`.
        for (auto it = fs::recursive_directory_iterator(
                 path, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            // A separate error code, so an entry whose type cannot be read is skipped without
            // stopping the walk.
            std::error_code typeError;
            if (it->is_regular_file(typeError)) {
                found.push_back(fs::absolute(it->path(), typeError).lexically_normal());
            }
        }
        if (ec) {
            problems.push_back(path.string() + ": " + ec.message());
        }
        // Sorted within each folder only: the paths themselves keep the order they were given in.
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

FileImportSummary importPaths(Library& library, const std::vector<fs::path>& paths,
                              const FileImportOptions& options) {
    FileImportSummary summary;
    const auto files = collectFiles(paths, summary.pathErrors);
    const fs::path backups = options.backupFolder.empty() ? fs::path()
                                                          : normalFolder(options.backupFolder);
    // Taken once, so every file of one import shares the same import time.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Checked before each file, so an interruption stops the import between files and never
        // inside one file's transaction.
        if (options.interrupted && options.interrupted->load()) {
            summary.interrupted = true;
            break;
        }
        const fs::path& file = files[i];
        RecognisedFile recognised = recogniseFile(file);
        std::error_code ec;
        const auto modified = fs::last_write_time(file, ec);
        // The modification time is 0 when it cannot be read.
        SourceDescription source{SourceKind::ToneFile, file.string(), now,
                                 ec ? 0 : secondsOf(modified)};
        // Binds this file's index into the caller's hook. With no hook it stays empty, so
        // importSlots skips it.
        const BeforeCommit hook = options.beforeCommit
                                      ? BeforeCommit([&options, i] { options.beforeCommit(i); })
                                      : BeforeCommit();
        switch (recognised.kind) {
        case FileKind::ToneFile:
            summary.counts += library.importTonePair(source, recognised.tones, hook);
            ++summary.filesRead;
            break;
        case FileKind::ProjectFile:
            // Only a project whose own folder is the backup folder counts as a backup; one in a
            // subfolder of it is an ordinary project file.
            source.kind = !backups.empty() && normalFolder(file.parent_path()) == backups
                              ? SourceKind::Backup
                              : SourceKind::ProjectFile;
            summary.counts += library.importProject(source, recognised.image, hook);
            ++summary.filesRead;
            break;
        case FileKind::Damaged:
            summary.problems.push_back(file.string() + ": " + recognised.detail);
            ++summary.filesDamaged;
            ++summary.filesSkipped;
            break;
        case FileKind::Other:
            ++summary.filesSkipped;
            break;
        }
        // Called after every file, skipped ones included. For the third of ten files it gets (3,
        // 10).
        if (options.progress) {
            options.progress(i + 1, files.size());
        }
    }
    return summary;
}

// Damaged files are already inside the skipped count, and path errors do not appear in the line.
std::string summaryLine(const FileImportSummary& s) {
    return std::to_string(s.filesRead) + " files read, " + std::to_string(s.filesSkipped) +
           " skipped, " + std::to_string(s.counts.slotCount) + " tone slots seen, " +
           std::to_string(s.counts.newTones()) + " new tones, " +
           std::to_string(s.counts.knownTones()) + " tones already known";
}

} // namespace vimbal::library
