// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Copies of the instrument's project taken before anything replaces it: one project file per
// backup, named after the local time it was taken (YYYYMMDD-HHMMSS.prj), the newest 100 kept.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace vimbal {

inline constexpr std::size_t KeptBackups = 100;

// $XDG_DATA_HOME/vimbal-editor, or ~/.local/share/vimbal-editor when the variable is unset or
// not an absolute path. Empty when neither it nor HOME is usable.
std::filesystem::path editorDataFolder();
// The backups folder in it (empty when it is).
std::filesystem::path defaultBackupFolder();

struct BackupEntry {
    std::filesystem::path path;
    std::string stamp; // "20261213-170512", with "-2", "-3" ... for more in the same second
    std::uintmax_t size = 0;
    // The project's first Inst and Effect tone names; empty when the file is not a sound project.
    std::string firstInstName;
    std::string firstEffectName;
    bool sound = false; // passes the project file check
};

// A folder that is a symbolic link to nothing: "FOLDER is a symbolic link to TARGET, which does
// not exist". Empty otherwise (a missing folder is made when the first backup is taken).
std::string backupFolderProblem(const std::filesystem::path& folder);

// The backups in `folder`, newest first: regular files whose names are exactly those the
// program writes; other files and symbolic links are left out. `size` is the file's size.
std::vector<BackupEntry> listBackups(const std::filesystem::path& folder);

struct BackupSaveResult {
    bool ok = false;
    std::filesystem::path path; // the new backup
    std::string detail;         // why it failed
};

// Creates the folder when needed and writes `image` atomically under the name of `when` (local
// time); a name already taken in that second gets "-2", "-3" ... Then removes the oldest backups
// beyond `keep`. The image is written as given: it is the project as the instrument held it.
BackupSaveResult saveProjectBackup(const std::filesystem::path& folder,
                                   std::span<const std::uint8_t> image,
                                   std::chrono::system_clock::time_point when,
                                   std::size_t keep = KeptBackups);

// Removes the oldest backups beyond `keep`; other files, and symbolic links named like backups,
// are never touched.
void pruneBackups(const std::filesystem::path& folder, std::size_t keep = KeptBackups);

} // namespace vimbal
