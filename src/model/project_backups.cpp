// SPDX-License-Identifier: GPL-3.0-or-later
#include "project_backups.h"

#include "atomic_file.h"
#include "project_file.h"
#include "tone_image.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <system_error>

namespace vimbal {

namespace {

namespace fs = std::filesystem;

// Length of the slice handed to parseToneImage when a backup's tone slot is read for its name.
constexpr std::size_t SlotSize = 192;

// A backup file name split into its 15-character stamp and its same-second number, which together
// give the listing and pruning order.
struct BackupName {
    std::string stamp;   // YYYYMMDD-HHMMSS
    unsigned number = 1; // 1 for the plain name, 2, 3 ... for the suffixed ones
};

// An empty string counts as not all digits, so a missing field fails the name check instead of
// passing it.
bool allDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The two-digit field at `at` lies within first..last.
bool fieldWithin(std::string_view s, std::size_t at, int first, int last) {
    // Callers check both characters with allDigits first, so each one is '0'..'9'; for "20261213"
    // at 4 the value is 12.
    const int value = (s[at] - '0') * 10 + (s[at + 1] - '0');
    return value >= first && value <= last;
}

// Exactly a name fileNameFor writes: "YYYYMMDD-HHMMSS.prj" from strftime, or with "-N" for
// N = 2, 3 ... in plain decimal. Anything else ("-007", "-1", month 13) is some other file.
std::optional<BackupName> parseBackupName(const std::string& name) {
    // 19 is the shortest valid name: 15 characters of stamp plus ".prj".
    if (name.size() < 19 || !name.ends_with(".prj")) {
        return std::nullopt;
    }
    const std::string_view base(name.data(), name.size() - 4);
    // Fixed layout: eight digits, '-', six digits; a suffix, if any, comes after position 15.
    if (!allDigits(base.substr(0, 8)) || base[8] != '-' || !allDigits(base.substr(9, 6))) {
        return std::nullopt;
    }
    // Checks month, day, hour, minute and second in that order; the day is 1..31 whatever the
    // month, and the second may be 60.
    if (!fieldWithin(base, 4, 1, 12) || !fieldWithin(base, 6, 1, 31) ||
        !fieldWithin(base, 9, 0, 23) || !fieldWithin(base, 11, 0, 59) ||
        !fieldWithin(base, 13, 0, 60)) {
        return std::nullopt;
    }
    // The number stays 1 unless a valid suffix follows.
    BackupName parsed{std::string(base.substr(0, 15))};
    if (base.size() == 15) {
        return parsed;
    }
    const std::string_view suffix = base.substr(15);
    // The suffix is '-' and 1 to 5 digits without a leading zero, so stoul below gets at most
    // 99999 and cannot overflow.
    if (suffix.size() < 2 || suffix.size() > 6 || suffix[0] != '-' || suffix[1] == '0' ||
        !allDigits(suffix.substr(1))) {
        return std::nullopt;
    }
    parsed.number = static_cast<unsigned>(std::stoul(std::string(suffix.substr(1))));
    // "-1" is well formed but fileNameFor never writes it, so it is treated as some other file.
    if (parsed.number < 2) {
        return std::nullopt;
    }
    return parsed;
}

std::string fileNameFor(const std::string& stamp, unsigned number) {
    // The inverse of parseBackupName: number 1 gives the plain name and 2 or more gives "-N".
    return number < 2 ? stamp + ".prj" : stamp + "-" + std::to_string(number) + ".prj";
}

std::string localStamp(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    // localtime_r fills a local copy, so no shared static struct is touched; the stamp is always
    // 15 characters for four-digit years.
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

struct Named {
    fs::path path;
    BackupName name;
    // 0 when file_size fails, instead of dropping the entry.
    std::uintmax_t size = 0;
};

// Backups in the folder, oldest first: regular files only, so a symbolic link named like a
// backup is neither listed nor ever removed (removing it could not free what it points to).
std::vector<Named> backupFiles(const fs::path& folder) {
    std::vector<Named> found;
    std::error_code ec;
    // A missing or unopenable folder, or any iteration error, simply ends the scan with what was
    // found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // symlink_status does not follow links; when it fails, the status is not a regular file
        // and the entry is skipped.
        if (!fs::is_regular_file(it->symlink_status(typeError))) {
            continue;
        }
        if (auto name = parseBackupName(it->path().filename().string())) {
            std::error_code sizeError;
            const std::uintmax_t size = it->file_size(sizeError);
            found.push_back({it->path(), std::move(*name), sizeError ? 0 : size});
        }
    }
    // Stamps are fixed-width digits, so string order is time order; ties go by number, so "-10"
    // sorts after "-9".
    std::sort(found.begin(), found.end(), [](const Named& a, const Named& b) {
        return a.name.stamp != b.name.stamp ? a.name.stamp < b.name.stamp
                                            : a.name.number < b.name.number;
    });
    return found;
}

// Removes the oldest backups beyond `keep`, never `spare` (the one just taken, whatever the
// clock said when it was named).
void prune(const fs::path& folder, std::size_t keep, const fs::path& spare) {
    auto files = backupFiles(folder);
    // Taking the spare out of the candidates means it survives even when its stamp sorts before
    // older files, as after the clock was set back.
    std::erase_if(files, [&](const Named& n) { return n.path == spare; });
    // The spare takes one of the `keep` places: keep 100 leaves 99 others, and keep 0 removes
    // every other backup but still spares the new one.
    const std::size_t others = spare.empty() ? keep : (keep == 0 ? 0 : keep - 1);
    // Removes from the oldest end until `others` remain: with 105 candidates and 99 kept, files
    // 0..5 go; failed removals are ignored.
    for (std::size_t i = 0; i + others < files.size(); ++i) {
        std::error_code ec;
        fs::remove(files[i].path, ec);
    }
}

std::string slotName(std::span<const std::uint8_t> image, std::size_t offset) {
    const auto tone = parseToneImage(image.subspan(offset, SlotSize));
    // An empty string when the slot does not parse as a tone.
    return tone ? displayName(tone->name) : std::string();
}

} // namespace

std::string backupFolderProblem(const fs::path& folder) {
    std::error_code ec;
    const fs::file_status own = fs::symlink_status(folder, ec);
    // Only a symbolic link can be a problem here; a failing symlink_status also yields an empty
    // answer.
    if (!fs::is_symlink(own)) {
        return {};
    }
    // Used only for the message; on error the target is empty.
    const fs::path target = fs::read_symlink(folder, ec);
    std::error_code followError;
    // fs::status follows the link, so a dangling link does not exist.
    if (!fs::exists(fs::status(folder, followError))) {
        return folder.string() + " is a symbolic link to " + target.string() +
               ", which does not exist";
    }
    return {};
}

fs::path editorDataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    fs::path base;
    // A relative XDG_DATA_HOME is ignored and the HOME fallback is used.
    if (data && *data && fs::path(data).is_absolute()) {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            return {};
        }
        base = fs::path(home) / ".local" / "share";
    }
    return base / "vimbal-editor";
}

fs::path defaultBackupFolder() {
    const fs::path data = editorDataFolder();
    // An empty data folder stays empty, which saveProjectBackup reports as "no folder for
    // backups".
    return data.empty() ? data : data / "backups";
}

std::vector<BackupEntry> listBackups(const fs::path& folder) {
    std::vector<BackupEntry> entries;
    const auto files = backupFiles(folder);
    // backupFiles gives oldest first; walking it backwards gives newest first.
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        BackupEntry entry;
        entry.path = it->path;
        entry.stamp = it->path.filename().string();
        // Drops ".prj", so the stamp keeps any "-N" suffix.
        entry.stamp.resize(entry.stamp.size() - 4);
        // The file's own size: a file too large to read is not "0 bytes".
        entry.size = it->size;
        // Every listed backup is read whole to check it and to fetch the two tone names.
        const FileReadResult bytes = readWholeFile(it->path);
        // checkProjectTransfer accepts only full-size images, so slotName's subspans lie inside
        // the file; tone readability is not checked here.
        if (bytes.ok() && checkProjectTransfer(bytes.bytes).accepted()) {
            entry.sound = true;
            entry.firstInstName = slotName(bytes.bytes, OFFSET_TONEDATA_HEAD);
            entry.firstEffectName = slotName(bytes.bytes, OFFSET_EFFECT_TONEDATA);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

BackupSaveResult saveProjectBackup(const fs::path& folder, std::span<const std::uint8_t> image,
                                   std::chrono::system_clock::time_point when, std::size_t keep) {
    BackupSaveResult result;
    if (folder.empty()) {
        result.detail = "no folder for backups (neither XDG_DATA_HOME nor HOME is set)";
        return result;
    }
    if (image.empty()) {
        result.detail = "nothing to back up";
        return result;
    }
    if (const std::string problem = backupFolderProblem(folder); !problem.empty()) {
        result.detail = problem;
        return result;
    }
    std::error_code ec;
    // Succeeds without error when the folder already exists.
    fs::create_directories(folder, ec);
    if (ec) {
        result.detail = "cannot create " + folder.string() + ": " + ec.message();
        return result;
    }
    const std::string stamp = localStamp(when);
    unsigned number = 1;
    // Probes "-2", "-3" ... until a name is free; if exists fails, the loop stops and the write
    // reports any problem.
    while (fs::exists(folder / fileNameFor(stamp, number), ec)) {
        ++number;
    }
    const fs::path path = folder / fileNameFor(stamp, number);
    const FileWriteResult written = writeFileAtomically(path, image);
    if (!written.ok()) {
        result.detail = "cannot write " + path.string() + ": " + written.detail;
        return result;
    }
    result.ok = true;
    result.path = path;
    // Pruning runs only after a successful write, and its failures are not reported.
    prune(folder, keep, path);
    return result;
}

void pruneBackups(const fs::path& folder, std::size_t keep) {
    // An empty spare makes `keep` count every backup.
    prune(folder, keep, {});
}

} // namespace vimbal
