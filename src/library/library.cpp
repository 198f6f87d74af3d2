// SPDX-License-Identifier: GPL-3.0-or-later
#include "library.h"

#include "catalogue/effect_tables.h"
#include "catalogue/factory_tones.h"
#include "model/project_backups.h"
#include "model/project_file.h"
#include "model/tone_image.h"
#include "sha256.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sqlite3.h>
#include <variant>

namespace vimbal::library {

namespace fs = std::filesystem;

namespace {

// "VBLB": set in every library this program makes, so that another program's database is
// never taken for one.
constexpr std::int64_t ApplicationId = 0x56424C42;
// Shortest short id given. storeTone lengthens it one character at a time until no stored hash
// begins with it.
constexpr std::size_t ShortIdLength = 7;

// Migrations, oldest first: entry N brings a library from user_version N to N + 1.
constexpr const char* Migrations[] = {
    R"sql(
CREATE TABLE tones(
    id INTEGER PRIMARY KEY,
    hash TEXT NOT NULL UNIQUE,          -- SHA-256 of the kind and the canonical image
    short_id TEXT NOT NULL,             -- a prefix of hash, unique when it was given
    kind INTEGER NOT NULL CHECK (kind IN (0, 1)),
    algo INTEGER NOT NULL,
    name TEXT NOT NULL,                 -- as a person reads it
    algo_name TEXT NOT NULL,
    image BLOB NOT NULL,
    sound INTEGER NOT NULL,             -- the same for the same kind and values, any name
    seen INTEGER NOT NULL DEFAULT 0,    -- number of sightings
    favourite INTEGER NOT NULL DEFAULT 0,
    added INTEGER NOT NULL
);
CREATE INDEX tones_name ON tones(name COLLATE NOCASE, id);
CREATE INDEX tones_sound ON tones(sound, id);
CREATE TABLE sources(
    id INTEGER PRIMARY KEY,
    kind INTEGER NOT NULL,
    path TEXT NOT NULL,
    file_name TEXT NOT NULL,
    content TEXT NOT NULL,              -- SHA-256 of the tones as they were imported
    first_seen INTEGER NOT NULL,
    last_seen INTEGER NOT NULL,
    modified INTEGER NOT NULL,
    UNIQUE (kind, path, content)
);
CREATE TABLE sightings(
    source_id INTEGER NOT NULL REFERENCES sources(id) ON DELETE CASCADE,
    kind INTEGER NOT NULL,
    slot INTEGER NOT NULL,
    tone_id INTEGER NOT NULL REFERENCES tones(id) ON DELETE CASCADE,
    partner_id INTEGER REFERENCES tones(id) ON DELETE SET NULL,
    PRIMARY KEY (source_id, kind, slot)
) WITHOUT ROWID;
CREATE INDEX sightings_tone ON sightings(tone_id);
CREATE INDEX sightings_partner ON sightings(partner_id);
CREATE TABLE tags(
    tone_id INTEGER NOT NULL REFERENCES tones(id) ON DELETE CASCADE,
    tag TEXT NOT NULL,
    PRIMARY KEY (tone_id, tag)
) WITHOUT ROWID;
CREATE INDEX tags_tag ON tags(tag);
-- Name, algorithm name and tags of each tone (rowid = tone id), for substring search.
CREATE VIRTUAL TABLE tone_text USING fts5(text, tokenize = 'trigram');
PRAGMA application_id = 1447185474;
)sql",
    // Sort keys kept in columns, so that a click on the Tags or Same sound header reads an
    // index instead of working out the key for every tone.
    R"sql(
ALTER TABLE tones ADD COLUMN tag_list TEXT NOT NULL DEFAULT '';   -- the tags in order, char(31) between
ALTER TABLE tones ADD COLUMN same_sound INTEGER NOT NULL DEFAULT 0; -- other tones of its sound
UPDATE tones SET same_sound = (SELECT count(*) - 1 FROM tones s WHERE s.sound = tones.sound);
UPDATE tones SET tag_list = coalesce((SELECT group_concat(tag, char(31)) FROM
    (SELECT tag FROM tags WHERE tone_id = tones.id ORDER BY tag)), '');
CREATE INDEX tones_tag_list ON tones(tag_list, name COLLATE NOCASE, id);
CREATE INDEX tones_same_sound ON tones(same_sound, name COLLATE NOCASE, id);
)sql",
};
// Equals the number of migrations, so each library the program writes has a user_version equal to
// the count. Existing entries must keep their place, because a library's version indexes the first
// one it still needs.
constexpr std::int64_t SchemaVersion = std::size(Migrations);
// Keeps the constant in step with the application_id that the first migration writes.
static_assert(ApplicationId == 1447185474);

// The char(31) the SQL puts between tags in tag_list; splitTags splits on it.
constexpr char TagSeparator = '\x1f';

std::int64_t now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Changes only A to Z. Other bytes, including every byte of a multibyte UTF-8 character, are left
// as they are.
std::string asciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). "héllo" is 6 bytes but
// counts 5.
std::size_t utf8Length(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Every Inst tone gets "Inst". An effect algorithm without a known name gets its number, for
// example "algorithm 42".
std::string algorithmName(ToneKind kind, int algo) {
    if (kind == ToneKind::Inst) {
        return "Inst";
    }
    const std::string_view name = effectAlgorithmName(algo);
    return name.empty() ? "algorithm " + std::to_string(algo) : std::string(name);
}

// The kind byte comes first, so an inst and an effect tone with the same image bytes still hash
// apart.
std::vector<std::uint8_t> keyed(ToneKind kind, std::span<const std::uint8_t> image) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(image.size() + 1);
    bytes.push_back(static_cast<std::uint8_t>(kind));
    bytes.insert(bytes.end(), image.begin(), image.end());
    return bytes;
}

// Clears ToneNameBytes bytes starting after the kind byte and two image bytes, hashes the rest,
// and reads the first 8 digest bytes as a big-endian number. Tones that differ only in the cleared
// bytes share a sound. The value may come out negative after the cast.
std::int64_t soundOf(ToneKind kind, std::span<const std::uint8_t> image) {
    auto bytes = keyed(kind, image);
    std::fill(bytes.begin() + 3, bytes.begin() + 3 + ToneNameBytes, 0);
    const auto digest = sha256(bytes);
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value = value << 8 | digest[static_cast<std::size_t>(i)];
    }
    return static_cast<std::int64_t>(value);
}

// An empty string gives no tags. Two separators in a row give an empty tag, and a separator at the
// end adds nothing: "a\x1f" gives just "a".
std::vector<std::string> splitTags(const std::string& joined) {
    std::vector<std::string> tags;
    std::size_t start = 0;
    while (start < joined.size()) {
        std::size_t end = joined.find(TagSeparator, start);
        if (end == std::string::npos) {
            end = joined.size();
        }
        tags.push_back(joined.substr(start, end - start));
        start = end + 1;
    }
    return tags;
}

std::string damagedText(const fs::path& file, const std::string& reason) {
    return "the library " + file.string() + " is damaged (" + reason +
           "); it was left as it is: move it aside to start a new library";
}

using Bound = std::variant<std::int64_t, std::string>;

// Binds in order from position 1, so whereClause must push each value in the same order it writes
// that value's "?".
void bindAll(Statement& st, const std::vector<Bound>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        if (const auto* n = std::get_if<std::int64_t>(&values[i])) {
            st.bind(index, *n);
        } else {
            st.bind(index, std::get<std::string>(values[i]));
        }
    }
}

// Quotes the text as one FTS5 phrase, doubling any quote inside, so query syntax in it is read
// literally: ab"c becomes "ab""c".
std::string ftsPhrase(const std::string& text) {
    std::string phrase = "\"";
    for (char c : text) {
        phrase += c;
        if (c == '"') {
            phrase += '"';
        }
    }
    return phrase + '"';
}

// The WHERE clause of a query, with its values in order. A text found in few tones gathers them
// first, then sorts them. A broad one reads the rows in the sort order and tries each against
// the tones marked for it (the set behind text_match()), and, when the text is in the file names
// of many sightings, against the sources of each.
std::string whereClause(const ToneQuery& q, std::vector<Bound>& values,
                        TextPlan plan = TextPlan::Gather) {
    // Starting from "1" lets every filter append " AND ..." whether or not another came before it.
    std::string where = "1";
    if (q.kind) {
        where += " AND t.kind = ?";
        values.emplace_back(static_cast<std::int64_t>(*q.kind));
    }
    if (q.algo) {
        where += " AND t.algo = ?";
        values.emplace_back(static_cast<std::int64_t>(*q.algo));
    }
    if (q.favouritesOnly) {
        where += " AND t.favourite = 1";
    }
    if (!q.tag.empty()) {
        where += " AND t.id IN (SELECT tone_id FROM tags WHERE tag = ?)";
        values.emplace_back(q.tag);
    }
    if (q.onePerSound) {
        where += " AND t.id = (SELECT min(s.id) FROM tones s WHERE s.sound = t.sound)";
    }
    if (!q.text.empty()) {
        // The length is counted in characters, not bytes, since the trigram index works on
        // characters.
        if (utf8Length(q.text) >= 3) {
            // The trigram index finds any run of three characters or more in the name, the
            // algorithm name and the tags; the few sources are searched directly.
            if (plan == TextPlan::Marked) {
                where += " AND text_match(t.id)";
                return where;
            }
            if (plan == TextPlan::MarkedAndSources) {
                where += " AND (text_match(t.id) OR EXISTS (SELECT 1 FROM sightings g JOIN"
                         " sources s ON s.id = g.source_id WHERE g.tone_id = t.id AND"
                         " instr(lower(s.file_name), ?) > 0))";
            } else {
                where += " AND t.id IN (SELECT rowid FROM tone_text WHERE tone_text MATCH ?"
                         " UNION SELECT tone_id FROM sightings WHERE source_id IN"
                         " (SELECT id FROM sources WHERE instr(lower(file_name), ?) > 0))";
                values.emplace_back(ftsPhrase(q.text));
            }
            // The lowered text for instr(), bound after the phrase in Gather, so the order matches
            // the two "?" in the clause.
            values.emplace_back(asciiLower(q.text));
        } else {
            // One or two characters match nearly every tone anywhere in a name: they find the
            // names that begin with them, through the name index.
            const std::string lower = asciiLower(q.text);
            std::string upper = lower;
            // Bumps the last character to get an exclusive upper bound: "ab" searches names from
            // "ab" up to but not including "ac", in any case.
            upper.back() = static_cast<char>(upper.back() + 1);
            where += " AND t.name >= ? COLLATE NOCASE AND t.name < ? COLLATE NOCASE";
            values.emplace_back(lower);
            values.emplace_back(upper);
        }
    }
    return where;
}

// The id is the last key of every order, so equal keys still have one fixed order and LIMIT/OFFSET
// pages neither repeat nor skip a row.
std::string orderClause(const ToneQuery& q) {
    const char* direction = q.descending ? " DESC" : "";
    const std::string byName = "t.name COLLATE NOCASE";
    switch (q.sort) {
    case SortColumn::Name:
        return byName + direction + ", t.id";
    case SortColumn::Kind:
        return std::string("t.kind") + direction + ", " + byName + ", t.id";
    case SortColumn::Algorithm:
        return std::string("t.algo_name COLLATE NOCASE") + direction + ", " + byName + ", t.id";
    case SortColumn::Sources:
        return std::string("t.seen") + direction + ", " + byName + ", t.id";
    case SortColumn::Favourite:
        return std::string("t.favourite") + direction + ", " + byName + ", t.id";
    case SortColumn::Added:
        return std::string("t.id") + direction;
    // Read from one index either way: descending turns the names round too, so that a library
    // where nearly every tone shares one key (no tags, no twin) is not sorted whole by name.
    case SortColumn::Tags:
        return std::string("t.tag_list") + direction + ", " + byName + direction + ", t.id" +
               direction;
    case SortColumn::SameSound:
        return std::string("t.same_sound") + direction + ", " + byName + direction + ", t.id" +
               direction;
    case SortColumn::Id:
        return std::string("t.short_id") + direction + ", t.id";
    }
    // Reached only for a value outside the listed columns.
    return byName;
}

// Column positions here must match the indexes that readRow reads.
constexpr const char* RowColumns =
    "SELECT t.id, t.short_id, t.kind, t.name, t.algo, t.algo_name, t.seen, t.favourite,"
    " t.tag_list, t.same_sound FROM tones t";

ToneRow readRow(const Statement& st) {
    ToneRow row;
    row.id = st.integer(0);
    row.shortId = st.text(1);
    row.kind = static_cast<ToneKind>(st.integer(2));
    row.name = st.text(3);
    row.algo = static_cast<int>(st.integer(4));
    row.algoName = st.text(5);
    row.sources = st.integer(6);
    row.favourite = st.integer(7) != 0;
    row.tags = splitTags(st.text(8));
    row.sameSound = st.integer(9);
    return row;
}

// Columns 0 to 6 are the source as readSource reads them, with its slot count from a subquery;
// columns 7 to 10 are the sighting itself.
constexpr const char* SightingColumns =
    "SELECT s.id, s.kind, s.path, s.first_seen, s.last_seen, s.modified,"
    " (SELECT count(*) FROM sightings c WHERE c.source_id = s.id),"
    " g.kind, g.slot, g.tone_id, g.partner_id"
    " FROM sightings g JOIN sources s ON s.id = g.source_id";

SourceRow readSource(const Statement& st) {
    SourceRow source;
    source.id = st.integer(0);
    source.kind = static_cast<SourceKind>(st.integer(1));
    source.path = st.text(2);
    source.firstSeen = st.integer(3);
    source.lastSeen = st.integer(4);
    source.modified = st.integer(5);
    source.slotCount = st.integer(6);
    return source;
}

Sighting readSighting(const Statement& st) {
    Sighting sighting;
    sighting.source = readSource(st);
    sighting.kind = static_cast<ToneKind>(st.integer(7));
    sighting.slot = static_cast<int>(st.integer(8));
    sighting.toneId = st.integer(9);
    // NULL when the slot had no partner, or when the partner tone was removed (ON DELETE SET
    // NULL).
    if (!st.isNull(10)) {
        sighting.partnerId = st.integer(10);
    }
    return sighting;
}

// text_match(ID): whether the tone is marked in the set given as the function's data.
void textMatch(sqlite3_context* context, int, sqlite3_value** argv) {
    // The set is the Library's marked_, given when the function is registered in open.
    const auto* marked = static_cast<const std::vector<bool>*>(sqlite3_user_data(context));
    const sqlite3_int64 id = sqlite3_value_int64(argv[0]);
    // An id that is negative or beyond the set counts as unmarked.
    sqlite3_result_int(context, id >= 0 && static_cast<std::size_t>(id) < marked->size() &&
                                    (*marked)[static_cast<std::size_t>(id)]);
}

// Steps through every row but keeps only the first. A lone "ok" gives an empty string; otherwise
// the first problem reported is returned.
std::string integrityProblem(Database& db) {
    auto check = db.prepare("PRAGMA integrity_check");
    std::string first;
    while (check.step()) {
        if (first.empty()) {
            first = check.text(0);
        }
    }
    return first == "ok" ? std::string() : first;
}

} // namespace

const char* kindName(ToneKind kind) {
    return kind == ToneKind::Inst ? "inst" : "effect";
}

const char* sourceKindName(SourceKind kind) {
    switch (kind) {
    case SourceKind::ToneFile:
        return "tone file";
    case SourceKind::ProjectFile:
        return "project file";
    case SourceKind::Instrument:
        return "instrument";
    case SourceKind::Backup:
        return "backup";
    case SourceKind::Factory:
        return "factory tones";
    case SourceKind::Editor:
        return "editor";
    }
    // Reached only for a value outside the enumeration.
    return "unknown";
}

ImportCounts& ImportCounts::operator+=(const ImportCounts& other) {
    slotCount += other.slotCount;
    // A tone is added in the sum if it was added in either part.
    added.insert(other.added.begin(), other.added.end());
    // Held ids are taken only when not already added, so a tone new in one import and known in a
    // later one counts once, as added.
    for (const std::int64_t id : other.held) {
        if (!added.contains(id)) {
            held.insert(id);
        }
    }
    newSource = newSource || other.newSource;
    return *this;
}

fs::path defaultLibraryPath() {
    const fs::path data = editorDataFolder();
    // An empty data folder gives an empty path rather than a bare file name.
    return data.empty() ? data : data / "library.sqlite";
}

std::vector<std::uint8_t> canonicalToneImage(const ProjectToneData& tone) {
    ProjectToneData copy = tone;
    // Cuts the name at its first NUL, so bytes after it do not change the image or its hash:
    // "Lead\0xy" stores the same as "Lead".
    const auto zero = copy.name.find('\0');
    if (zero != std::string::npos) {
        copy.name.resize(zero);
    }
    return toneImage(copy);
}

Library::Library(fs::path path) : path_(std::move(path)) {}

// Every cached statement is listed here; one added to cached() must be reset here too.
Library::~Library() {
    // Statements first: the connection closes only when none is left.
    findTone_.reset();
    prefixTaken_.reset();
    insertTone_.reset();
    insertText_.reset();
    insertSighting_.reset();
    addSeen_.reset();
    countSound_.reset();
    addSameSound_.reset();
}

// Prepared on first use and reused afterwards. Callers reset it after stepping, so the next bind
// starts from a fresh statement.
Statement& Library::cached(std::unique_ptr<Statement>& slot, std::string_view sql) {
    if (!slot) {
        slot = std::make_unique<Statement>(db_.handle(), sql);
    }
    return *slot;
}

// Checks the path, then opens it and registers text_match. An existing file gets read-only checks
// before anything is written; then the connection settings are applied and an outdated library is
// migrated. Any refusal returns an error with no library.
OpenResult Library::open(const fs::path& file, bool create, IntegrityCheck check) {
    OpenResult result;
    const std::string name = file.string();
    std::error_code ec;
    const auto status = fs::status(file, ec);
    const bool exists = fs::exists(status);
    if (!exists) {
        if (!create) {
            result.error = "there is no library at " + name +
                           " (\"vimbal library import\" makes one)";
            return result;
        }
        // A bare file name has no parent, so nothing is made and the current folder is used.
        if (file.has_parent_path()) {
            fs::create_directories(file.parent_path(), ec);
            if (ec) {
                result.error = "cannot make the folder of the library " + name + ": " +
                               ec.message();
                return result;
            }
        }
    } else if (!fs::is_regular_file(status)) {
        result.error = "cannot open the library " + name + ": not a regular file";
        return result;
    }

    // The Library exists before the connection opens, so text_match can be registered with a
    // pointer to its marked_.
    std::unique_ptr<Library> library(new Library(file));
    Database& db = library->db_;
    std::string reason;
    // Creation is asked for only when the file is not there.
    if (!db.open(name, !exists, reason)) {
        result.error = "cannot open the library " + name + ": " + reason;
        return result;
    }
    // Waits up to 5000 ms for a lock held by another connection before giving up busy.
    sqlite3_busy_timeout(db.handle(), 5000);
    // SQLITE_DIRECTONLY keeps the function out of triggers and views stored in the file, so only
    // this program's own statements can call it.
    if (sqlite3_create_function_v2(db.handle(), "text_match", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                                   &library->marked_, textMatch, nullptr, nullptr,
                                   nullptr) != SQLITE_OK) {
        result.error = "cannot open the library " + name + ": " + db.errorMessage();
        return result;
    }
    try {
        if (exists) {
            // Read-only checks first: nothing is written to a file that is not a sound library.
            // (A damaged header or schema fails here even when the full check comes later.)
            if (check == IntegrityCheck::OnOpen) {
                if (const std::string problem = integrityProblem(db); !problem.empty()) {
                    result.error = damagedText(file, problem);
                    return result;
                }
            }
            auto id = db.prepare("PRAGMA application_id");
            id.step();
            const std::int64_t appId = id.integer(0);
            auto tables = db.prepare("SELECT count(*) FROM sqlite_schema");
            tables.step();
            // Accepts this program's id, or id 0 with an empty schema (a new, empty database).
            // Another program's database, even one with id 0 but tables, is refused.
            if (appId != ApplicationId && (appId != 0 || tables.integer(0) != 0)) {
                result.error = "cannot open the library " + name +
                               ": it is not a tone library of this program; it was left as it is";
                return result;
            }
            auto version = db.prepare("PRAGMA user_version");
            version.step();
            if (version.integer(0) > SchemaVersion) {
                result.error = "cannot open the library " + name +
                               ": a newer version of this program made it; it was left as it is";
                return result;
            }
        }
        // Needed on every connection: removing tones relies on ON DELETE CASCADE and SET NULL for
        // sightings and tags.
        db.exec("PRAGMA foreign_keys = ON");
        db.exec("PRAGMA journal_mode = WAL");
        db.exec("PRAGMA synchronous = NORMAL");
        // Imports insert into indexes of random hashes: keep their pages in memory.
        db.exec("PRAGMA cache_size = -32768");
        // Checkpoint after 128 MiB rather than 4: an index page that many files of an import
        // change is then copied back to the library once, not after every other file. The
        // log is cut back to 32 MiB after each checkpoint.
        db.exec("PRAGMA wal_autocheckpoint = 32768");
        db.exec("PRAGMA journal_size_limit = 33554432");
        // Nothing in a tone library is secret: spare the writes that zero freed space.
        db.exec("PRAGMA secure_delete = OFF");
        // A library that is up to date is not written to on opening: one that the later check
        // finds damaged is left as it was.
        auto version = db.prepare("PRAGMA user_version");
        version.step();
        const bool outdated = version.integer(0) < SchemaVersion;
        // Reset so the same statement can be stepped again inside the migration transaction.
        version.reset();
        if (outdated) {
            // With the check left for later, a library about to be written by a migration is
            // checked in full first.
            if (exists && check == IntegrityCheck::Later) {
                if (const std::string problem = integrityProblem(db); !problem.empty()) {
                    result.error = damagedText(file, problem);
                    return result;
                }
            }
            // All migrations and the new version commit together, so a failed step leaves the
            // library at its old version.
            Transaction migration(db);
            version.step(); // again, now that no other program can be migrating it
            // Starts at the stored version: a library at version 1 runs only the second migration.
            for (std::int64_t v = version.integer(0); v < SchemaVersion; ++v) {
                db.exec(Migrations[v]);
            }
            version.reset();
            db.exec("PRAGMA user_version = " + std::to_string(SchemaVersion));
            migration.commit();
        }
    } catch (const LibraryError& e) {
        // Not-a-database and corrupt errors are reported as a damaged library, left untouched;
        // other errors are reported plainly.
        if (e.code() == SQLITE_NOTADB || e.code() == SQLITE_CORRUPT) {
            result.error = damagedText(file, e.what());
        } else {
            result.error = "cannot open the library " + name + ": " + e.what();
        }
        return result;
    }
    result.library = std::move(library);
    return result;
}

// Opens the existing file without creating it and runs the full check on a connection of its own.
// An empty string means the library is sound.
std::string Library::checkIntegrity(const fs::path& file) {
    const std::string name = file.string();
    Database db;
    std::string reason;
    if (!db.open(name, false, reason, true)) {
        return "cannot open the library " + name + ": " + reason;
    }
    sqlite3_busy_timeout(db.handle(), 5000);
    try {
        if (const std::string problem = integrityProblem(db); !problem.empty()) {
            return damagedText(file, problem);
        }
    } catch (const LibraryError& e) {
        if (e.code() == SQLITE_NOTADB || e.code() == SQLITE_CORRUPT) {
            return damagedText(file, e.what());
        }
        return "cannot open the library " + name + ": " + e.what();
    }
    return {};
}

// Returns the id of the tone with this kind and canonical image. A known hash returns at once with
// `added` false. Otherwise it gives the new tone its short id and same-sound count, inserts it,
// and indexes its text.
std::int64_t Library::storeTone(ToneKind kind, const ProjectToneData& tone, bool& added) {
    const auto image = canonicalToneImage(tone);
    const auto key = keyed(kind, image);
    const std::string hash = sha256Hex(key);
    added = false;
    Statement& known = cached(findTone_, "SELECT id FROM tones WHERE hash = ?");
    known.bind(1, hash);
    if (known.step()) {
        const std::int64_t id = known.integer(0);
        known.reset();
        return id;
    }
    known.reset();
    // The shortest prefix (from ShortIdLength) that no stored hash begins with.
    Statement& taken = cached(
        prefixTaken_, "SELECT 1 FROM tones WHERE hash >= ?1 AND hash < ?1 || 'g' LIMIT 1");
    // For example, if a stored hash already begins with the first 7 characters, 8 are tried, and
    // so on. The range test works because every hex digit sorts below 'g'.
    std::size_t length = ShortIdLength;
    for (; length < hash.size(); ++length) {
        taken.reset();
        taken.bind(1, std::string_view(hash).substr(0, length));
        if (!taken.step()) {
            break;
        }
    }
    taken.reset();
    const std::string algoName = algorithmName(kind, tone.algo);
    const std::string name = displayName(tone.name);
    const std::int64_t sound = soundOf(kind, image);
    Statement& twins = cached(countSound_, "SELECT count(*) FROM tones WHERE sound = ?");
    twins.bind(1, sound);
    twins.step();
    // Existing tones of the same sound: the new tone gets this count, and each of them gains one.
    // With two twins at 1, a third makes all three 2.
    const std::int64_t sameSound = twins.integer(0);
    twins.reset();
    if (sameSound > 0) {
        Statement& more =
            cached(addSameSound_, "UPDATE tones SET same_sound = same_sound + 1 WHERE sound = ?");
        more.bind(1, sound);
        more.run();
    }
    Statement& insert = cached(
        insertTone_, "INSERT INTO tones(hash, short_id, kind, algo, name, algo_name, image, sound, "
                     "added, same_sound) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, hash)
        .bind(2, std::string_view(hash).substr(0, length))
        .bind(3, static_cast<std::int64_t>(kind))
        .bind(4, static_cast<std::int64_t>(tone.algo))
        .bind(5, name)
        .bind(6, algoName)
        .bindBlob(7, image)
        .bind(8, sound)
        .bind(9, now())
        .bind(10, sameSound);
    insert.run();
    const std::int64_t id = db_.lastInsertId();
    Statement& text = cached(insertText_, "INSERT INTO tone_text(rowid, text) VALUES (?, ?)");
    // The search row shares the tone's id as rowid and holds the name and algorithm name on
    // separate lines; tags join it only through refreshSearchText.
    text.bind(1, id).bind(2, name + "\n" + algoName);
    text.run();
    added = true;
    return id;
}

// Rebuilds the tone's tag_list and its search row from its current tags. For an id with no tone it
// changes nothing.
void Library::refreshSearchText(std::int64_t toneId) {
    auto st = db_.prepare(
        "SELECT t.name || char(10) || t.algo_name || coalesce((SELECT char(10) || "
        "group_concat(tag, char(10)) FROM tags WHERE tone_id = t.id), '') FROM tones t "
        "WHERE t.id = ?");
    st.bind(1, toneId);
    if (!st.step()) {
        return;
    }
    const std::string text = st.text(0);
    auto list = db_.prepare("UPDATE tones SET tag_list = coalesce((SELECT group_concat(tag, "
                            "char(31)) FROM (SELECT tag FROM tags WHERE tone_id = ?1 ORDER BY "
                            "tag)), '') WHERE id = ?1");
    list.bind(1, toneId);
    list.run();
    // The search row is deleted and inserted again rather than updated in place.
    auto del = db_.prepare("DELETE FROM tone_text WHERE rowid = ?");
    del.bind(1, toneId);
    del.run();
    auto ins = db_.prepare("INSERT INTO tone_text(rowid, text) VALUES (?, ?)");
    ins.bind(1, toneId).bind(2, text);
    ins.run();
}

ImportCounts Library::importSlots(const SourceDescription& source,
                                  std::span<const std::uint8_t> content,
                                  const std::vector<Slot>& slots,
                                  const BeforeCommit& beforeCommit) {
    ImportCounts counts;
    Transaction transaction(db_);
    ++writes_;
    // A source is known by kind, path and this hash. The same path with other content becomes a
    // new source; the same content again only moves last_seen.
    const std::string contentHash = sha256Hex(content);
    std::int64_t sourceId = 0;
    {
        auto find = db_.prepare("SELECT id FROM sources WHERE kind = ? AND path = ? AND content = ?");
        find.bind(1, static_cast<std::int64_t>(source.kind)).bind(2, source.path).bind(3, contentHash);
        if (find.step()) {
            sourceId = find.integer(0);
            // max() keeps last_seen from going back when an older time is imported.
            auto seen = db_.prepare("UPDATE sources SET last_seen = max(last_seen, ?) WHERE id = ?");
            seen.bind(1, source.time).bind(2, sourceId);
            seen.run();
        } else {
            auto insert = db_.prepare(
                "INSERT INTO sources(kind, path, file_name, content, first_seen, last_seen, "
                "modified) VALUES (?, ?, ?, ?, ?, ?, ?)");
            insert.bind(1, static_cast<std::int64_t>(source.kind))
                .bind(2, source.path)
                .bind(3, fs::path(source.path).filename().string())
                .bind(4, contentHash)
                .bind(5, source.time)
                .bind(6, source.time)
                .bind(7, source.modified);
            insert.run();
            sourceId = db_.lastInsertId();
            counts.newSource = true;
        }
    }

    std::vector<std::int64_t> ids(slots.size());
    std::set<std::int64_t> added;
    std::set<std::int64_t> known;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // A project often holds a tone in many slots: look it up once.
        const auto same = std::find_if(slots.begin(), slots.begin() + static_cast<long>(i),
                                       [&](const Slot& s) {
                                           return s.kind == slots[i].kind &&
                                                  *s.tone == *slots[i].tone;
                                       });
        if (same != slots.begin() + static_cast<long>(i)) {
            ids[i] = ids[static_cast<std::size_t>(same - slots.begin())];
            continue;
        }
        bool isNew = false;
        ids[i] = storeTone(slots[i].kind, *slots[i].tone, isNew);
        (isNew ? added : known).insert(ids[i]);
    }
    // Two slots with different data can reach the same stored tone (names differing after a NUL).
    // When the first adds it and the second finds it known, it still counts only as added.
    for (const std::int64_t id : added) {
        known.erase(id);
    }
    // The key (source, kind, slot) makes a re-import of the same source insert nothing.
    // sqlite3_changes is 1 only for a new sighting, so `seen` grows only for those.
    Statement& sight =
        cached(insertSighting_, "INSERT OR IGNORE INTO sightings(source_id, kind, slot, tone_id, "
                                "partner_id) VALUES (?, ?, ?, ?, ?)");
    std::map<std::int64_t, std::int64_t> newSightings;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        sight.bind(1, sourceId)
            .bind(2, static_cast<std::int64_t>(slots[i].kind))
            .bind(3, static_cast<std::int64_t>(slots[i].slot))
            .bind(4, ids[i]);
        if (slots[i].partner >= 0) {
            // `partner` is an index into `slots`, turned here into that slot's tone id.
            sight.bind(5, ids[static_cast<std::size_t>(slots[i].partner)]);
        } else {
            sight.bindNull(5);
        }
        sight.run();
        if (sqlite3_changes(db_.handle()) == 1) {
            ++newSightings[ids[i]];
        }
    }
    Statement& seen = cached(addSeen_, "UPDATE tones SET seen = seen + ? WHERE id = ?");
    for (const auto& [id, n] : newSightings) {
        seen.bind(1, n).bind(2, id);
        seen.run();
    }
    // Runs after every write of this file and before the commit.
    if (beforeCommit) {
        beforeCommit();
    }
    transaction.commit();
    // The counts are filled only once the commit has gone through.
    counts.slotCount = slots.size();
    counts.added = std::move(added);
    counts.held = std::move(known);
    return counts;
}

namespace {

// Appends kind, slot, the image length as two bytes low first, then the image: a 300-byte image
// gives 0x2C, 0x01. These bytes are hashed to identify a source, so changing the layout would make
// re-imports look like new sources.
void appendContent(std::vector<std::uint8_t>& content, ToneKind kind, int slot,
                   const ProjectToneData& tone) {
    const auto image = canonicalToneImage(tone);
    content.push_back(static_cast<std::uint8_t>(kind));
    content.push_back(static_cast<std::uint8_t>(slot));
    content.push_back(static_cast<std::uint8_t>(image.size() & 0xFF));
    content.push_back(static_cast<std::uint8_t>(image.size() >> 8));
    content.insert(content.end(), image.begin(), image.end());
}

} // namespace

ImportCounts Library::importTonePair(const SourceDescription& source, const CurrentToneData& tones,
                                     const BeforeCommit& beforeCommit) {
    // One inst and one effect in slot 1, each naming the other's index in `slots` as its partner.
    std::vector<Slot> slots = {{ToneKind::Inst, 1, &tones.instToneData, 1},
                               {ToneKind::Effect, 1, &tones.effectToneData, 0}};
    std::vector<std::uint8_t> content;
    for (const Slot& s : slots) {
        appendContent(content, s.kind, s.slot, *s.tone);
    }
    return importSlots(source, content, slots, beforeCommit);
}

ImportCounts Library::importTone(const SourceDescription& source, ToneKind kind,
                                 const ProjectToneData& tone) {
    // A single tone in slot 1, with no hook.
    std::vector<Slot> slots = {{kind, 1, &tone}};
    std::vector<std::uint8_t> content;
    appendContent(content, kind, 1, tone);
    return importSlots(source, content, slots, {});
}

ImportCounts Library::importProject(const SourceDescription& source,
                                    std::span<const std::uint8_t> image,
                                    const BeforeCommit& beforeCommit) {
    // The project's slots are numbered from 1 in list order, inst first and then effect, and carry
    // no partners.
    const auto list = toneAreaToList(projectToneArea(image));
    if (!list) {
        // Thrown before any transaction starts, so nothing is written.
        throw LibraryError("the project image holds a slot that is not a tone");
    }
    std::vector<Slot> slots;
    std::vector<std::uint8_t> content;
    for (std::size_t i = 0; i < list->instToneData.size(); ++i) {
        slots.push_back({ToneKind::Inst, static_cast<int>(i) + 1, &list->instToneData[i]});
        appendContent(content, ToneKind::Inst, static_cast<int>(i) + 1, list->instToneData[i]);
    }
    for (std::size_t i = 0; i < list->effectToneData.size(); ++i) {
        slots.push_back({ToneKind::Effect, static_cast<int>(i) + 1, &list->effectToneData[i]});
        appendContent(content, ToneKind::Effect, static_cast<int>(i) + 1, list->effectToneData[i]);
    }
    return importSlots(source, content, slots, beforeCommit);
}

ImportCounts Library::importFactoryTones(std::int64_t time) {
    // The tones are converted into local vectors first; the slots point into them, so the vectors
    // are not changed after the pointers are taken.
    std::vector<ProjectToneData> inst;
    std::vector<ProjectToneData> effect;
    for (const auto& t : factoryInstTones()) {
        inst.push_back(toProjectTone(t));
    }
    for (const auto& t : factoryEffectTones()) {
        effect.push_back(toProjectTone(t));
    }
    std::vector<Slot> slots;
    std::vector<std::uint8_t> content;
    for (std::size_t i = 0; i < inst.size(); ++i) {
        slots.push_back({ToneKind::Inst, static_cast<int>(i) + 1, &inst[i]});
        appendContent(content, ToneKind::Inst, static_cast<int>(i) + 1, inst[i]);
    }
    for (std::size_t i = 0; i < effect.size(); ++i) {
        slots.push_back({ToneKind::Effect, static_cast<int>(i) + 1, &effect[i]});
        appendContent(content, ToneKind::Effect, static_cast<int>(i) + 1, effect[i]);
    }
    // The factory source has an empty path and a modification time of 0.
    SourceDescription source{SourceKind::Factory, "", time, 0};
    return importSlots(source, content, slots, {});
}

// Chooses how whereClause searches a text and fills marked_ to match. The result is reused while
// the text, data_version (writes by other connections) and writes_ (this connection's writes) are
// all unchanged.
TextPlan Library::textPlan(const std::string& text) {
    if (utf8Length(text) < 3) {
        return TextPlan::Gather;
    }
    auto version = db_.prepare("PRAGMA data_version");
    version.step();
    if (text == markedText_ && version.integer(0) == markedVersion_ && writes_ == markedWrites_) {
        return markedPlan_;
    }
    // Cleared first and set again only at the end, so a throw part way never leaves a half-filled
    // set that looks current.
    markedText_.clear();
    markedVersion_ = version.integer(0);
    markedWrites_ = writes_;
    // Counted no further than needed to tell a broad text from a narrow one.
    constexpr std::int64_t Broad = 2000;
    auto inText = db_.prepare("SELECT count(*) FROM (SELECT 1 FROM tone_text WHERE tone_text "
                              "MATCH ? LIMIT ?)");
    inText.bind(1, ftsPhrase(text)).bind(2, Broad);
    inText.step();
    auto inSources = db_.prepare(
        "SELECT count(*) FROM (SELECT 1 FROM sightings WHERE source_id IN (SELECT id FROM "
        "sources WHERE instr(lower(file_name), ?) > 0) LIMIT ?)");
    inSources.bind(1, asciiLower(text)).bind(2, Broad);
    inSources.step();
    // For example, 2500 sightings whose file names hold the text give MarkedAndSources; otherwise
    // 2000 or more tones in the search text give Marked; anything fewer gives Gather.
    const bool broadSources = inSources.integer(0) >= Broad;
    markedPlan_ = broadSources ? TextPlan::MarkedAndSources
                  : inText.integer(0) >= Broad ? TextPlan::Marked
                                              : TextPlan::Gather;
    marked_.clear();
    // With broad sources only the search text is marked, and whereClause tests sources row by row.
    // Otherwise the few matching sightings' tones are marked too, so text_match alone answers.
    if (markedPlan_ != TextPlan::Gather) {
        // The tones whose own text holds it, and those of the few sightings whose file does.
        auto ids = db_.prepare(broadSources
                                   ? "SELECT rowid FROM tone_text WHERE tone_text MATCH ?1"
                                   : "SELECT rowid FROM tone_text WHERE tone_text MATCH ?1 UNION "
                                     "ALL SELECT tone_id FROM sightings WHERE source_id IN "
                                     "(SELECT id FROM sources WHERE instr(lower(file_name), ?2) > 0)");
        ids.bind(1, ftsPhrase(text));
        if (!broadSources) {
            ids.bind(2, asciiLower(text));
        }
        while (ids.step()) {
            const auto id = static_cast<std::size_t>(ids.integer(0));
            if (id >= marked_.size()) {
                // Grows to at least double, so ids arriving in rising order do not resize the set
                // each time.
                marked_.resize(std::max(id + 1, marked_.size() * 2), false);
            }
            marked_[id] = true;
        }
    }
    markedText_ = text;
    return markedPlan_;
}

// Without a limit the plan is always Gather, and the cached plan and marks are left alone.
std::int64_t Library::count(const ToneQuery& query, std::optional<std::int64_t> limit) {
    std::vector<Bound> values;
    // Counting them all, gathering the tones that hold the text is the quicker way.
    const std::string where =
        whereClause(query, values, limit ? textPlan(query.text) : TextPlan::Gather);
    std::string sql = "SELECT count(*) FROM tones t WHERE " + where;
    if (limit) {
        // Wrapped so counting stops after `limit` rows.
        sql = "SELECT count(*) FROM (SELECT 1 FROM tones t WHERE " + where + " LIMIT ?)";
        values.emplace_back(*limit);
    }
    auto st = db_.prepare(sql);
    bindAll(st, values);
    st.step();
    return st.integer(0);
}

std::vector<ToneRow> Library::rows(const ToneQuery& query, std::int64_t offset,
                                   std::int64_t limit) {
    std::vector<Bound> values;
    const std::string sql = std::string(RowColumns) + " WHERE " +
                            whereClause(query, values, textPlan(query.text)) +
                            " ORDER BY " + orderClause(query) + " LIMIT ? OFFSET ?";
    values.emplace_back(limit);
    values.emplace_back(offset);
    auto st = db_.prepare(sql);
    bindAll(st, values);
    std::vector<ToneRow> result;
    while (st.step()) {
        result.push_back(readRow(st));
    }
    return result;
}

std::optional<StoredTone> Library::tone(std::int64_t id) {
    auto st = db_.prepare(std::string(RowColumns) + " WHERE t.id = ?");
    st.bind(1, id);
    if (!st.step()) {
        return std::nullopt;
    }
    StoredTone stored;
    stored.row = readRow(st);
    auto image = db_.prepare("SELECT image FROM tones WHERE id = ?");
    image.bind(1, id);
    image.step();
    std::vector<std::uint8_t> slot(image.blob(0).begin(), image.blob(0).end());
    // Zero-padded to at least DspPatchSize bytes before parsing; a longer image is kept whole.
    slot.resize(std::max<std::size_t>(slot.size(), DspPatchSize), 0);
    const auto parsed = parseToneImage(slot);
    if (!parsed) {
        throw LibraryError("the stored image of tone " + stored.row.shortId + " is not a tone");
    }
    stored.tone = *parsed;
    return stored;
}

std::optional<StoredTone> Library::find(const std::string& id, std::string& error) {
    const std::string lower = asciiLower(id);
    // An empty id, or one with any character other than a hex digit, cannot name a tone.
    if (lower.empty() || lower.find_first_not_of("0123456789abcdef") != std::string::npos) {
        error = "no tone has the id " + id;
        return std::nullopt;
    }
    // A short id is a prefix of its hash: the hash index finds it.
    auto exact = db_.prepare(
        "SELECT id FROM tones WHERE hash >= ?1 AND hash < ?1 || 'g' AND short_id = ?1");
    exact.bind(1, lower);
    if (exact.step()) {
        return tone(exact.integer(0));
    }
    // Two rows are enough to tell one match from several.
    auto prefix = db_.prepare("SELECT id FROM tones WHERE hash >= ?1 AND hash < ?1 || 'g' LIMIT 2");
    prefix.bind(1, lower);
    std::vector<std::int64_t> found;
    while (prefix.step()) {
        found.push_back(prefix.integer(0));
    }
    if (found.empty()) {
        error = "no tone has the id " + id;
        return std::nullopt;
    }
    if (found.size() > 1) {
        error = "the id " + id + " names several tones; give more of it";
        return std::nullopt;
    }
    return tone(found[0]);
}

void Library::setFavourite(std::span<const std::int64_t> ids, bool favourite) {
    Transaction transaction(db_);
    ++writes_;
    auto st = db_.prepare("UPDATE tones SET favourite = ? WHERE id = ?");
    for (const std::int64_t id : ids) {
        // An id with no tone updates nothing, without an error.
        st.bind(1, favourite ? 1 : 0).bind(2, id);
        st.run();
    }
    transaction.commit();
}

void Library::addTag(std::span<const std::int64_t> ids, const std::string& tag) {
    if (tag.empty()) {
        return;
    }
    Transaction transaction(db_);
    ++writes_;
    // The SELECT inserts only for ids that have a tone, and OR IGNORE skips a tag the tone already
    // has.
    auto st = db_.prepare("INSERT OR IGNORE INTO tags(tone_id, tag) "
                          "SELECT id, ? FROM tones WHERE id = ?");
    for (const std::int64_t id : ids) {
        st.bind(1, tag).bind(2, id);
        st.run();
        // The search text is rebuilt for each id, even when nothing was inserted.
        refreshSearchText(id);
    }
    transaction.commit();
}

std::vector<std::string> Library::tags() {
    auto st = db_.prepare("SELECT DISTINCT tag FROM tags ORDER BY tag");
    std::vector<std::string> result;
    while (st.step()) {
        result.push_back(st.text(0));
    }
    return result;
}

void Library::removeTag(std::span<const std::int64_t> ids, const std::string& tag) {
    Transaction transaction(db_);
    ++writes_;
    auto st = db_.prepare("DELETE FROM tags WHERE tone_id = ? AND tag = ?");
    for (const std::int64_t id : ids) {
        st.bind(1, id).bind(2, tag);
        st.run();
        refreshSearchText(id);
    }
    transaction.commit();
}

void Library::removeTones(std::span<const std::int64_t> ids) {
    Transaction transaction(db_);
    ++writes_;
    // The search row is deleted by hand, since only the ordinary tables follow the foreign keys;
    // the cascades remove sightings and tags, and partners become NULL.
    auto text = db_.prepare("DELETE FROM tone_text WHERE rowid = ?");
    auto st = db_.prepare("DELETE FROM tones WHERE id = ? RETURNING sound");
    auto twins = db_.prepare("UPDATE tones SET same_sound = same_sound - 1 WHERE sound = ?");
    for (const std::int64_t id : ids) {
        text.bind(1, id);
        text.run();
        st.bind(1, id);
        std::optional<std::int64_t> sound;
        // Stepped to the end so the delete completes. RETURNING gives the sound only when a row
        // was deleted, so a missing id leaves the twins' counts alone.
        while (st.step()) {
            sound = st.integer(0);
        }
        st.reset();
        if (sound) {
            twins.bind(1, *sound);
            twins.run();
        }
    }
    transaction.commit();
}

std::vector<Sighting> Library::sightings(std::int64_t toneId) {
    auto st = db_.prepare(std::string(SightingColumns) +
                          " WHERE g.tone_id = ? ORDER BY s.first_seen, s.id, g.kind, g.slot");
    st.bind(1, toneId);
    std::vector<Sighting> result;
    while (st.step()) {
        result.push_back(readSighting(st));
    }
    return result;
}

std::vector<SourceRow> Library::sources() {
    auto st = db_.prepare("SELECT s.id, s.kind, s.path, s.first_seen, s.last_seen, s.modified,"
                          " (SELECT count(*) FROM sightings c WHERE c.source_id = s.id)"
                          " FROM sources s ORDER BY s.first_seen, s.id");
    std::vector<SourceRow> result;
    while (st.step()) {
        result.push_back(readSource(st));
    }
    return result;
}

std::vector<Sighting> Library::sourceContents(std::int64_t sourceId) {
    // The slots of one source in kind and then slot order.
    auto st = db_.prepare(std::string(SightingColumns) +
                          " WHERE g.source_id = ? ORDER BY g.kind, g.slot");
    st.bind(1, sourceId);
    std::vector<Sighting> result;
    while (st.step()) {
        result.push_back(readSighting(st));
    }
    return result;
}

} // namespace vimbal::library
