// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tone library: every Inst and Effect tone the user has had, each stored once, with every
// place it was seen (its sources), tags and favourites. One SQLite file shared by the editor
// and the command line; two programs may use it at once.
//
// Failures of SQLite after the library is open (a full disk, a lock held too long) throw
// LibraryError; every import is one transaction, so a failed or killed import leaves the
// library as it was before that import.

#include "model/records.h"
#include "sqlite_db.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace vimbal::library {

enum class ToneKind { Inst = 0, Effect = 1 };

// Where tones were seen.
enum class SourceKind {
    ToneFile = 0,    // path; slot 1, the Inst and Effect tone partners of each other
    ProjectFile = 1, // path; slots 1-80
    Instrument = 2,  // the instrument's project, when it was downloaded
    Backup = 3,      // a backup of the instrument's project (path)
    Factory = 4,     // the factory tones
    Editor = 5,      // added by the user from the editor ("Add current tone")
};

const char* kindName(ToneKind kind);     // "inst", "effect"
const char* sourceKindName(SourceKind kind); // "tone file", "project file", ...

struct SourceDescription {
    SourceKind kind = SourceKind::ToneFile;
    std::string path;       // empty for the instrument, the factory tones and the editor
    std::int64_t time = 0;  // when the tones were seen (seconds since 1970)
    std::int64_t modified = 0; // the file's modification time, 0 when none
};

// What one import (or several, added up) found.
struct ImportCounts {
    std::size_t slotCount = 0;        // tone slots seen
    std::set<std::int64_t> added;     // tones the library did not hold
    std::set<std::int64_t> held;      // tones it held before (added ones left out)
    bool newSource = false; // false when the same content from the same place was known
    std::size_t newTones() const { return added.size(); }
    std::size_t knownTones() const { return held.size(); }
    ImportCounts& operator+=(const ImportCounts& other);
};

// $XDG_DATA_HOME/vimbal-editor/library.sqlite (~/.local/share when unset or not absolute);
// empty when neither it nor HOME is usable.
std::filesystem::path defaultLibraryPath();

// The image a tone is known by: algorithm, name and values as the current layout stores them,
// without the slot padding, and the name's bytes after its first zero byte (what an
// instrument leaves behind when it shortens a name in place) cleared.
std::vector<std::uint8_t> canonicalToneImage(const ProjectToneData& tone);

enum class SortColumn { Name, Kind, Algorithm, Sources, Favourite, Added, Tags, SameSound, Id };

struct ToneQuery {
    // Three characters or more are found anywhere in the name, the algorithm name, the tags
    // and the file names of the sources; one or two at the start of the name. Without regard
    // to (ASCII) case; empty matches every tone.
    std::string text;
    std::optional<ToneKind> kind;
    std::optional<int> algo;
    bool favouritesOnly = false;
    std::string tag;         // only tones with this tag; empty: any
    bool onePerSound = false; // of tones with the same sound, only the first stored
    SortColumn sort = SortColumn::Name;
    bool descending = false;
};

struct ToneRow {
    std::int64_t id = 0;
    std::string shortId;
    ToneKind kind = ToneKind::Inst;
    std::string name; // as a person reads it (displayName)
    int algo = 0;
    std::string algoName;
    std::int64_t sources = 0;  // sightings: every slot of every source that held it
    bool favourite = false;
    std::vector<std::string> tags;
    std::int64_t sameSound = 0; // other tones with the same values under another name
};

struct StoredTone {
    ToneRow row;
    ProjectToneData tone; // read back from the stored image
};

struct SourceRow {
    std::int64_t id = 0;
    SourceKind kind = SourceKind::ToneFile;
    std::string path;
    std::int64_t firstSeen = 0;
    std::int64_t lastSeen = 0;
    std::int64_t modified = 0;
    std::int64_t slotCount = 0; // tone slots it held
};

// One place a tone was seen.
struct Sighting {
    SourceRow source;
    ToneKind kind = ToneKind::Inst;
    int slot = 0;                // 1-80 in a project, 1 in a tone file
    std::int64_t toneId = 0;
    std::optional<std::int64_t> partnerId; // the other tone of its pair
};

struct OpenResult {
    std::unique_ptr<class Library> library;
    // "cannot open the library FILE: REASON" or "the library FILE is damaged (...); move it
    // aside ..." when it could not be used.
    std::string error;
};

// Called inside an import's transaction once its tones are stored, before it commits.
using BeforeCommit = std::function<void()>;

// How a query finds the tones that hold its text (see whereClause in library.cpp).
enum class TextPlan { Gather, Marked, MarkedAndSources };

enum class IntegrityCheck {
    OnOpen,
    Later, // the caller runs checkIntegrity() (on a large library it takes a while)
};

class Library {
  public:
    // Opens the library at `file`, making it (and its folder) when it does not exist and
    // `create` is set. A file that cannot be opened, is no library of this program, comes from
    // a newer version or fails SQLite's integrity check is refused and left as it is.
    static OpenResult open(const std::filesystem::path& file, bool create = true,
                           IntegrityCheck check = IntegrityCheck::OnOpen);
    // SQLite's integrity check of the library at `file` over a connection of its own, so that
    // it can run while the library is in use: empty when it passes, else what open() says of a
    // damaged library.
    static std::string checkIntegrity(const std::filesystem::path& file);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Each import is one transaction and one source. Importing the same content from the same
    // place again adds nothing (the source's last-seen time moves).
    ImportCounts importTonePair(const SourceDescription& source, const CurrentToneData& tones,
                                const BeforeCommit& beforeCommit = {});
    ImportCounts importTone(const SourceDescription& source, ToneKind kind,
                            const ProjectToneData& tone);
    // A project image that passed checkProjectFile (32512 bytes).
    ImportCounts importProject(const SourceDescription& source,
                               std::span<const std::uint8_t> image,
                               const BeforeCommit& beforeCommit = {});
    ImportCounts importFactoryTones(std::int64_t time);

    // For a table that fetches rows as they are shown. The count goes no further than `limit`
    // when one is given: a text found in half of a large library is counted only on request.
    std::int64_t count(const ToneQuery& query, std::optional<std::int64_t> limit = std::nullopt);
    std::vector<ToneRow> rows(const ToneQuery& query, std::int64_t offset, std::int64_t limit);

    // A tone by its short id (or a longer prefix of its hash). Empty with the reason in
    // `error` ("no tone has the id X", "the id X names several tones").
    std::optional<StoredTone> find(const std::string& id, std::string& error);
    std::optional<StoredTone> tone(std::int64_t id);

    void setFavourite(std::span<const std::int64_t> ids, bool favourite);
    void addTag(std::span<const std::int64_t> ids, const std::string& tag);
    void removeTag(std::span<const std::int64_t> ids, const std::string& tag);
    // Every tag in use, in order.
    std::vector<std::string> tags();
    // Removes tones from the library (never from a file); their sightings go with them.
    void removeTones(std::span<const std::int64_t> ids);

    std::vector<Sighting> sightings(std::int64_t toneId);
    // Every source, oldest first, and what came in with one, in file order.
    std::vector<SourceRow> sources();
    std::vector<Sighting> sourceContents(std::int64_t sourceId);

  private:
    explicit Library(std::filesystem::path path);
    struct Slot {
        ToneKind kind;
        int slot;
        const ProjectToneData* tone;
        int partner = -1; // index of the partner slot in the same import
    };
    ImportCounts importSlots(const SourceDescription& source, std::span<const std::uint8_t> content,
                             const std::vector<Slot>& seen, const BeforeCommit& beforeCommit);
    std::int64_t storeTone(ToneKind kind, const ProjectToneData& tone, bool& added);
    // How a query finds the tones that hold `text`; for a text found in many, the tones it
    // marks for text_match().
    TextPlan textPlan(const std::string& text);
    void refreshSearchText(std::int64_t toneId);
    std::vector<ToneRow> selectRows(const std::string& where, const std::vector<std::string>& texts,
                                    const std::string& tail);

    // Statements an import runs for every slot, prepared once.
    Statement& cached(std::unique_ptr<Statement>& slot, std::string_view sql);

    std::filesystem::path path_;
    Database db_;
    std::unique_ptr<Statement> findTone_, prefixTaken_, insertTone_, insertText_, insertSighting_,
        addSeen_, countSound_, addSameSound_;
    // The last text asked for, whether it is broad, and the tone ids marked for it.
    // Marks are read again after a change: one of this connection (writes_) or another's.
    std::string markedText_;
    std::int64_t markedVersion_ = 0;
    std::uint64_t writes_ = 0, markedWrites_ = 0;
    TextPlan markedPlan_ = TextPlan::Gather;
    std::vector<bool> marked_;
};

} // namespace vimbal::library
