// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/file_import.h"
#include "library/library.h"
#include "library/sha256.h"
#include "library_fixtures.h"
#include "model/tone_image.h"

#include <csignal>
#include <map>
#include <set>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

using namespace vimbal;
using namespace vimbal::library;
using namespace vimbal::testing;

namespace fs = std::filesystem;

namespace {

// Opens the library, creating it if needed. A failure is recorded as a test failure and null is
// returned.
std::unique_ptr<Library> openLibrary(const fs::path& file) {
    auto opened = Library::open(file);
    EXPECT_TRUE(opened.library) << opened.error;
    return std::move(opened.library);
}

// "inst Snare 2 1": kind, name, sightings and tones with the same sound, for each tone.
std::vector<std::string> listing(Library& library, ToneQuery query = {}) {
    // Sorting by kind puts every Inst tone before every Effect tone, so the expected listings can
    // be written in that order.
    query.sort = SortColumn::Kind;
    std::vector<std::string> lines;
    for (const ToneRow& r : library.rows(query, 0, 1000)) {
        lines.push_back(std::string(kindName(r.kind)) + " " + r.name + " " +
                        std::to_string(r.sources) + " " + std::to_string(r.sameSound));
    }
    return lines;
}

TEST(Sha256, MatchesTheStandardVectors) {
    const std::string abc = "abc";
    EXPECT_EQ(sha256Hex({reinterpret_cast<const std::uint8_t*>(abc.data()), abc.size()}),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    EXPECT_EQ(sha256Hex({reinterpret_cast<const std::uint8_t*>(two.data()), two.size()}),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // 1000 bytes, padded, fill 16 of SHA-256's 64-byte blocks, since 1000 + 1 + 8 rounds up to
    // 1024.
    const std::vector<std::uint8_t> thousand(1000, 'a'); // several blocks
    EXPECT_EQ(sha256Hex(thousand),
              "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

// ---- recognition and de-duplication --------------------------------------------------------

struct DedupCase {
    const char* name;
    std::vector<std::pair<std::string, Bytes>> files;
    std::vector<std::string> listing; // after importing them all
    std::size_t lastFileNew;          // new tones of the last file alone
};

class LibraryDedup : public ::testing::TestWithParam<DedupCase> {};

// Each file is imported on its own, and `last` keeps only the final import's counts. lastFileNew
// therefore counts what that last file added.
TEST_P(LibraryDedup, StoresEachToneOnceAndLinksTheSameSound) {
    ScratchFolder dir;
    auto library = openLibrary(dir / "lib.sqlite");
    const auto& files = GetParam().files;
    ImportCounts last;
    for (const auto& [name, bytes] : files) {
        writeBytes(dir / "in" / name, bytes);
        last = importPaths(*library, {dir / "in" / name}).counts;
    }
    EXPECT_EQ(listing(*library), GetParam().listing);
    EXPECT_EQ(last.newTones(), GetParam().lastFileNew);
}

std::string tailedName() {
    // The explicit length keeps all 11 bytes, including the embedded zero and the "e Drum" after
    // it. Built from the literal alone, the string would stop at "Kick".
    return std::string("Kick\0e Drum", 11);
}

// Sightings count every slot. In ToneFileAndProjectSlot, Snare is seen once in the tone file plus
// 40 times in the project, which makes 41. Room is seen once plus in all 80 Effect slots, which
// makes 81. Tones with the same values but different names stay separate and are each counted as
// having one same-sound partner.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryDedup,
    ::testing::Values(
        DedupCase{"SameToneInTwoFiles",
                  {{"a.prm", toneFile(inst("Snare", 1), effect("Room", 1))},
                   {"b.prm", toneFile(inst("Snare", 1), effect("Room", 1))}},
                  {"inst Snare 2 0", "effect Room 2 0"},
                  0},
        DedupCase{"SameValuesUnderAnotherName",
                  {{"a.prm", toneFile(inst("Snare", 1), effect("Room", 1))},
                   {"b.prm", toneFile(inst("Snare 2", 1), effect("Room", 1))}},
                  {"inst Snare 1 1", "inst Snare 2 1 1", "effect Room 2 0"},
                  1},
        DedupCase{"SameNameOtherValues",
                  {{"a.prm", toneFile(inst("Snare", 1), effect("Room", 1))},
                   {"b.prm", toneFile(inst("Snare", 2), effect("Room", 1))}},
                  {"inst Snare 1 0", "inst Snare 1 0", "effect Room 2 0"},
                  1},
        DedupCase{"ToneFileAndProjectSlot",
                  {{"a.prm", toneFile(inst("Snare", 1), effect("Room", 1))},
                   {"gig.prj", projectFile({inst("Init", 0), inst("Snare", 1)},
                                           {effect("Room", 1)})}},
                  {"inst Init 40 0", "inst Snare 41 0", "effect Room 81 0"},
                  1},
        // What an instrument leaves after a name's zero byte is no part of the tone.
        DedupCase{"NameTailAfterTheZeroByte",
                  {{"a.prm", toneFile(inst("Kick", 1), effect("Room", 1))},
                   {"b.prm", toneFile(inst(tailedName(), 1), effect("Room", 1))}},
                  {"inst Kick 2 0", "effect Room 2 0"},
                  0}),
    [](const auto& info) { return info.param.name; });

// 162 slots are the tone file's 2 plus the project's 160. The 6 new tones are Snare, Room, A, B, C
// and X.
TEST(LibraryImport, ReimportAddsNothing) {
    ScratchFolder dir;
    writeBytes(dir / "in/a.prm", toneFile(inst("Snare", 1), effect("Room", 1)));
    writeBytes(dir / "in/sub/gig.prj",
               projectFile({inst("A", 1), inst("B", 2), inst("C", 3)}, {effect("X", 4)}));
    auto library = openLibrary(dir / "lib.sqlite");
    const auto first = importPaths(*library, {dir / "in"});
    EXPECT_EQ(first.filesRead, 2u);
    EXPECT_EQ(first.counts.slotCount, 162u);
    EXPECT_EQ(first.counts.newTones(), 6u);
    const auto before = listing(*library);

    const auto second = importPaths(*library, {dir / "in"});
    EXPECT_EQ(second.counts.slotCount, 162u);
    EXPECT_EQ(second.counts.newTones(), 0u);
    EXPECT_EQ(second.counts.knownTones(), 6u);
    // A second import of the same files adds no source, so sources() still lists 2.
    EXPECT_FALSE(second.counts.newSource);
    EXPECT_EQ(listing(*library), before);
    EXPECT_EQ(library->sources().size(), 2u);
    EXPECT_EQ(summaryLine(second),
              "2 files read, 0 skipped, 162 tone slots seen, 0 new tones, 6 tones already known");
}

// Only the two files that fail their check count as damaged and get a problem line. The 392-byte
// file and the empty one are skipped without one. The number prefixes set the order the problems
// are expected in.
TEST(LibraryImport, SkipsAndCountsFilesThatAreNotToneOrProjectFiles) {
    ScratchFolder dir;
    auto badSum = toneFile(inst("Snare", 1), effect("Room", 1));
    badSum[100] ^= 1;
    auto badProject = projectFile({inst("A", 1)}, {effect("X", 1)});
    badProject[5000] ^= 1;
    Bytes strange(392, 0x41); // a tone file's size, no identifier
    writeBytes(dir / "in/1-bad-sum.prm", badSum);
    writeBytes(dir / "in/2-bad-project.prj", badProject);
    writeBytes(dir / "in/3-notes.txt", strange);
    writeBytes(dir / "in/4-empty.prm", {});
    writeBytes(dir / "in/5-good.prm", toneFile(inst("Good", 1), effect("Room", 1)));
    auto library = openLibrary(dir / "lib.sqlite");
    const auto summary = importPaths(*library, {dir / "in"});
    EXPECT_EQ(summary.filesRead, 1u);
    EXPECT_EQ(summary.filesSkipped, 4u);
    EXPECT_EQ(summary.filesDamaged, 2u);
    ASSERT_EQ(summary.problems.size(), 2u);
    EXPECT_TRUE(summary.problems[0].starts_with((dir / "in/1-bad-sum.prm").string() + ": "))
        << summary.problems[0];
    EXPECT_TRUE(summary.problems[1].starts_with((dir / "in/2-bad-project.prj").string() + ": "))
        << summary.problems[1];
    EXPECT_EQ(listing(*library), (std::vector<std::string>{"inst Good 1 0", "effect Room 1 0"}));
}

// A kill between any two statements of a file's import: the library passes the integrity check
// and holds exactly the files before that one.
class LibraryKill : public ::testing::TestWithParam<std::size_t> {};

// Each of the four projects holds one distinct Inst and one distinct Effect tone. After the kill
// the library should therefore hold 2 * killAt tones and the sources of files 0 to killAt - 1.
TEST_P(LibraryKill, LeavesExactlyTheFilesBefore) {
    ScratchFolder dir;
    std::vector<fs::path> files;
    for (int k = 0; k < 4; ++k) {
        const fs::path file = dir / ("in/" + std::to_string(k) + ".prj");
        writeBytes(file, projectFile({inst("I" + std::to_string(k), k)},
                                     {effect("E" + std::to_string(k), k)}));
        files.push_back(file);
    }
    const fs::path libraryFile = dir / "lib.sqlite";
    { openLibrary(libraryFile); } // made before, as the user's library would be

    const std::size_t killAt = GetParam();
    // The import runs in a forked child so SIGKILL ends only the child. _exit leaves the child
    // without running the test framework's exit handlers. Codes 3 and 4 mean the open failed, or
    // the import finished without being killed; the assertion below rejects both.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto opened = Library::open(libraryFile);
        if (!opened.library) {
            ::_exit(3);
        }
        FileImportOptions options;
        // beforeCommit gets each file's index, and the kill comes just before that file's commit.
        options.beforeCommit = [killAt](std::size_t index) {
            if (index == killAt) {
                ::raise(SIGKILL);
            }
        };
        importPaths(*opened.library, {dir / "in"}, options);
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    auto library = openLibrary(libraryFile); // runs the integrity check
    ASSERT_TRUE(library);
    std::vector<std::string> sources;
    for (const SourceRow& s : library->sources()) {
        sources.push_back(s.path);
        // Each source kept is a whole project of 160 slots, never part of one.
        EXPECT_EQ(s.slotCount, 160);
    }
    std::vector<std::string> before;
    for (std::size_t k = 0; k < killAt; ++k) {
        before.push_back(files[k].string());
    }
    EXPECT_EQ(sources, before);
    EXPECT_EQ(library->count({}), static_cast<std::int64_t>(2 * killAt));
}

// Killing before file 0 must leave no sources; killing before file 2 must leave files 0 and 1.
INSTANTIATE_TEST_SUITE_P(AtFile, LibraryKill, ::testing::Values(0u, 2u));

// ---- a library that cannot be used ---------------------------------------------------------

struct RefusalCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string errorPart;
};

class LibraryRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Opening must fail with the path and the case's phrase in the message. It must also leave the
// file byte for byte as it was and make no "-wal" file beside it.
TEST_P(LibraryRefusal, IsReportedWithItsPathAndLeftByteIdentical) {
    ScratchFolder dir;
    const fs::path file = dir / "lib.sqlite";
    GetParam().make(file);
    const Bytes before = readBytes(file);
    ASSERT_FALSE(before.empty());
    auto opened = Library::open(file);
    EXPECT_FALSE(opened.library);
    EXPECT_NE(opened.error.find(file.string()), std::string::npos) << opened.error;
    EXPECT_NE(opened.error.find(GetParam().errorPart), std::string::npos) << opened.error;
    EXPECT_EQ(readBytes(file), before);
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));
}

// Uses SQLite directly to make files the library code did not write.
void makeSqlite(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// A library with tones, then bytes of an index page overwritten.
void makeDamagedLibrary(const fs::path& file) {
    {
        // 80 Inst tones and one Effect tone make the file grow past five 4096-byte pages.
        auto library = openLibrary(file);
        std::vector<ProjectToneData> insts;
        for (int k = 0; k < 80; ++k) {
            insts.push_back(inst("Tone " + std::to_string(k), k));
        }
        library->importProject({SourceKind::ProjectFile, "/x.prj", 1, 0},
                               projectFile(insts, {effect("E", 1)}));
    }
    Bytes bytes = readBytes(file);
    // The loop below steps by 4096, so it assumes that page size.
    ASSERT_GT(bytes.size(), 5u * 4096);
    // The b-tree page headers of every page after the first (which names the tables).
    for (std::size_t page = 4096; page < bytes.size(); page += 4096) {
        std::fill(bytes.begin() + static_cast<long>(page), bytes.begin() + static_cast<long>(page) + 16,
                  0xA5);
    }
    writeBytes(file, bytes);
}

// NotADatabase is 8192 bytes that are not SQLite. AnotherProgramsDatabase is valid SQLite without
// the library's tables. NewerVersion is a real library whose user_version is then set to 99.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryRefusal,
    ::testing::Values(
        RefusalCase{"NotADatabase",
                    [](const fs::path& f) { writeBytes(f, Bytes(8192, 0x5A)); },
                    "is damaged"},
        RefusalCase{"DamagedPages", makeDamagedLibrary, "move it aside"},
        RefusalCase{"AnotherProgramsDatabase",
                    [](const fs::path& f) { makeSqlite(f, "CREATE TABLE notes(x);"); },
                    "not a tone library"},
        RefusalCase{"NewerVersion",
                    [](const fs::path& f) {
                        { openLibrary(f); }
                        makeSqlite(f, "PRAGMA user_version = 99;");
                    },
                    "newer version"}),
    [](const auto& info) { return info.param.name; });

// The editor opens a library at once and checks it whole on a connection of its own.
TEST(LibraryOpen, TheLaterIntegrityCheckFindsDamagedPagesAndLeavesTheFile) {
    // checkIntegrity() returns an empty string for a sound library. For a damaged one it returns a
    // message with the path and "move it aside", and it does not change the file.
    ScratchFolder dir;
    const fs::path sound = dir / "sound.sqlite";
    { openLibrary(sound)->importFactoryTones(1); }
    EXPECT_EQ(Library::checkIntegrity(sound), "");

    const fs::path file = dir / "lib.sqlite";
    makeDamagedLibrary(file);
    const Bytes before = readBytes(file);
    const std::string problem = Library::checkIntegrity(file);
    EXPECT_NE(problem.find(file.string()), std::string::npos) << problem;
    EXPECT_NE(problem.find("move it aside"), std::string::npos) << problem;
    EXPECT_EQ(readBytes(file), before);
}

TEST(LibraryOpen, MakesItsFolderButOnlyWhenAskedTo) {
    ScratchFolder dir;
    const fs::path file = dir / "a/b/library.sqlite";
    // With false, neither the file nor its missing folders a/b are made.
    auto absent = Library::open(file, false);
    EXPECT_FALSE(absent.library);
    EXPECT_FALSE(fs::exists(file));
    auto made = Library::open(file);
    ASSERT_TRUE(made.library) << made.error;
    EXPECT_TRUE(fs::exists(file));
    // A separate raw connection reads journal_mode, which shows that the library left the file in
    // WAL mode.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// An absolute XDG_DATA_HOME is used as given. A relative one is ignored in favour of
// HOME/.local/share. The variable is restored afterwards, because EXPECT failures do not stop the
// test.
TEST(LibraryOpen, DefaultPathFollowsXdgDataHome) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string keep = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(defaultLibraryPath(), fs::path("/data/home/vimbal-editor/library.sqlite"));
    ::setenv("XDG_DATA_HOME", "relative", 1);
    const char* home = std::getenv("HOME");
    if (home && *home) {
        EXPECT_EQ(defaultLibraryPath(),
                  fs::path(home) / ".local/share/vimbal-editor/library.sqlite");
    }
    if (saved) {
        ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

// ---- finding tones -------------------------------------------------------------------------

class LibraryFind : public ::testing::Test {
  protected:
    // Kick and Kick Copy share seed 2, so they have the same sound. Hall (seed 1) is in two files,
    // giving it 2 sources. Kick is tagged Punchy and made a favourite. ids maps each name to its
    // numeric row id, not its short id.
    void SetUp() override {
        library = openLibrary(dir / "lib.sqlite");
        writeBytes(dir / "in/gig-2025.prm", toneFile(inst("Snare Dry", 1), effect("Hall", 1)));
        writeBytes(dir / "in/studio.prm", toneFile(inst("Kick", 2), effect("Quote\"s", 2)));
        writeBytes(dir / "in/kit.prm", toneFile(inst("Kick Copy", 2), effect("Hall", 1)));
        importPaths(*library, {dir / "in"});
        const auto all = library->rows({}, 0, 100);
        for (const ToneRow& r : all) {
            ids[r.name] = r.id;
        }
        const std::int64_t kick = ids.at("Kick");
        library->addTag(std::span(&kick, 1), "Punchy");
        library->setFavourite(std::span(&kick, 1), true);
    }
    std::vector<std::string> names(const ToneQuery& q) {
        std::vector<std::string> found;
        for (const ToneRow& r : library->rows(q, 0, 100)) {
            found.push_back(r.name);
        }
        // Every query is also checked against count(), so count and rows must agree.
        EXPECT_EQ(library->count(q), static_cast<std::int64_t>(found.size()));
        return found;
    }
    ScratchFolder dir;
    std::unique_ptr<Library> library;
    std::map<std::string, std::int64_t> ids;
};

TEST_F(LibraryFind, MatchesNameAlgorithmTagsAndSourceFileNamesInAnyCase) {
    using Names = std::vector<std::string>;
    auto text = [](std::string t) {
        ToneQuery q;
        q.text = std::move(t);
        return q;
    };
    EXPECT_EQ(names(text("snare")), Names{"Snare Dry"});
    EXPECT_EQ(names(text("KICK")), (Names{"Kick", "Kick Copy"}));
    EXPECT_EQ(names(text("punchy")), Names{"Kick"});             // a tag
    EXPECT_EQ(names(text("delay")), (Names{"Hall", "Quote\"s"})); // the algorithm's name
    EXPECT_EQ(names(text("GIG-2025")), (Names{"Hall", "Snare Dry"}));
    EXPECT_EQ(names(text("e\"s")), Names{"Quote\"s"});
    EXPECT_EQ(names(text("kit")), (Names{"Hall", "Kick Copy"})); // from kit.prm
    // "a" starts no tone's name, so it finds nothing, even though "Hall" contains it.
    EXPECT_EQ(names(text("Ki")), (Names{"Kick", "Kick Copy"}));  // short: the name's start
    EXPECT_EQ(names(text("a")), Names{});
    EXPECT_EQ(names(text("zzz")), Names{});

    // The kind filter narrows a text search: of kit.prm's two tones, only Hall is an Effect tone.
    ToneQuery effects = text("kit");
    effects.kind = ToneKind::Effect;
    EXPECT_EQ(names(effects), Names{"Hall"});
    ToneQuery favourites;
    favourites.favouritesOnly = true;
    EXPECT_EQ(names(favourites), Names{"Kick"});
    ToneQuery tagged;
    tagged.tag = "Punchy";
    EXPECT_EQ(names(tagged), Names{"Kick"});
    ToneQuery perSound;
    perSound.kind = ToneKind::Inst;
    perSound.onePerSound = true;
    EXPECT_EQ(names(perSound), (Names{"Kick Copy", "Snare Dry"})); // kit.prm came first

    const std::int64_t kick = ids.at("Kick");
    library->removeTag(std::span(&kick, 1), "Punchy");
    EXPECT_EQ(names(text("punchy")), Names{});
}

// Three pages of 2 in name order give all five tones, the last page holding one. Hall has 2
// sources, the most of any tone, so it comes first when sorting by sources in descending order.
TEST_F(LibraryFind, PagesFollowTheSortOrder) {
    ToneQuery byName;
    std::vector<std::string> pages;
    for (std::int64_t offset = 0; offset < 6; offset += 2) {
        for (const ToneRow& r : library->rows(byName, offset, 2)) {
            pages.push_back(r.name);
        }
    }
    EXPECT_EQ(pages, (std::vector<std::string>{"Hall", "Kick", "Kick Copy", "Quote\"s",
                                               "Snare Dry"}));
    ToneQuery bySources;
    bySources.sort = SortColumn::Sources;
    bySources.descending = true;
    EXPECT_EQ(library->rows(bySources, 0, 1).at(0).name, "Hall");
}

// A short id is the first 7 hex digits of the SHA-256 of the kind byte followed by the canonical
// tone image. Each one must be unique here and must find its own row.
TEST_F(LibraryFind, ShortIdsAreUniqueHashPrefixesThatFindTheirTone) {
    const auto all = library->rows({}, 0, 100);
    std::set<std::string> seen;
    for (const ToneRow& r : all) {
        EXPECT_EQ(r.shortId.size(), 7u);
        EXPECT_TRUE(seen.insert(r.shortId).second);
        std::string error;
        const auto found = library->find(r.shortId, error);
        ASSERT_TRUE(found) << error;
        EXPECT_EQ(found->row.id, r.id);
        const auto image = canonicalToneImage(found->tone);
        Bytes keyedImage{static_cast<std::uint8_t>(r.kind)};
        keyedImage.insert(keyedImage.end(), image.begin(), image.end());
        EXPECT_TRUE(sha256Hex(keyedImage).starts_with(r.shortId));
    }
    std::string error;
    EXPECT_FALSE(library->find("xyz", error));
    EXPECT_EQ(error, "no tone has the id xyz");
    // An empty id finds nothing.
    EXPECT_FALSE(library->find("", error));
}

// Hall's sightings follow file order. In each tone file, the partner is the other tone of that
// file.
TEST_F(LibraryFind, SourcesKeepSlotsPartnersAndFileOrder) {
    const auto sightings = library->sightings(ids.at("Hall"));
    ASSERT_EQ(sightings.size(), 2u);
    EXPECT_EQ(fs::path(sightings[0].source.path).filename(), "gig-2025.prm");
    EXPECT_EQ(sightings[0].source.kind, SourceKind::ToneFile);
    EXPECT_EQ(sightings[0].partnerId, ids.at("Snare Dry"));
    EXPECT_EQ(sightings[1].partnerId, ids.at("Kick Copy"));

    const fs::path project = dir / "gig.prj";
    writeBytes(project, projectFile({inst("A", 1), inst("B", 2)}, {effect("X", 3)}));
    importPaths(*library, {project});
    const auto sources = library->sources();
    ASSERT_EQ(sources.back().path, project.string());
    // A project lists 160 slot entries: Inst slots 1–80, then Effect slots 1–80. Its slots
    // alternate A and B, so slot 2 holds B, and project slots have no partner.
    const auto contents = library->sourceContents(sources.back().id);
    ASSERT_EQ(contents.size(), 160u);
    EXPECT_EQ(contents[0].kind, ToneKind::Inst);
    EXPECT_EQ(contents[0].slot, 1);
    EXPECT_EQ(library->tone(contents[1].toneId)->row.name, "B");
    EXPECT_EQ(contents[79].slot, 80);
    EXPECT_EQ(contents[80].kind, ToneKind::Effect);
    EXPECT_EQ(contents[80].slot, 1);
    EXPECT_FALSE(contents[0].partnerId);
}

TEST(LibraryTone, ReadsBackTheToneAsImported) {
    ScratchFolder dir;
    auto library = openLibrary(dir / "lib.sqlite");
    const auto tone = effect("Echo", 9);
    // The tone's name is stored as the instrument holds it, so it is compared through
    // displayName().
    library->importTone({SourceKind::Editor, "", 5, 0}, ToneKind::Effect, tone);
    const auto rows = library->rows({}, 0, 10);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].algoName, "Delay");
    const auto stored = library->tone(rows[0].id)->tone;
    EXPECT_EQ(stored.algo, tone.algo);
    EXPECT_EQ(displayName(stored.name), tone.name);
    EXPECT_EQ(stored.pVal, tone.pVal);
    // Removing the tone also empties the contents of the source it came from.
    library->removeTones(std::span(&rows[0].id, 1));
    EXPECT_EQ(library->count({}), 0);
    EXPECT_TRUE(library->sourceContents(library->sources().at(0).id).empty());
}

// Over 2,000 tones a text found in many is searched the other way round (rows in their order,
// each tried): the same tones, counts and pages as the narrow way gives.
class LibraryBroadSearch : public ::testing::Test {
  protected:
    static constexpr int Projects = 26; // 26 * 80 = 2080 Snare and as many Hall tones
    // Each project's 80 Inst and 80 Effect tones get distinct seeds n, so all 2080 of each kind
    // are new. odd.prj adds Kick and Room, which no set file holds.
    void SetUp() override {
        library = openLibrary(dir / "lib.sqlite");
        for (int p = 0; p < Projects; ++p) {
            std::vector<ProjectToneData> insts;
            std::vector<ProjectToneData> effects;
            for (int k = 0; k < 80; ++k) {
                const int n = p * 80 + k;
                insts.push_back(inst("Snare " + std::to_string(n), n));
                effects.push_back(effect("Hall " + std::to_string(n), n));
                snares.push_back("Snare " + std::to_string(n));
            }
            library->importProject(
                {SourceKind::ProjectFile, "/gigs/set-" + std::to_string(p) + ".prj", 1, 0},
                projectFile(insts, effects));
        }
        library->importProject({SourceKind::ProjectFile, "/odd.prj", 1, 0},
                               projectFile({inst("Kick", 5000)}, {effect("Room", 5000)}));
        // The sort is by string, so "Snare 10" sorts before "Snare 2". This is the order the
        // library's name sort is expected to give.
        std::sort(snares.begin(), snares.end());
        kick = library->rows(text("kick"), 0, 1).at(0).id;
    }
    static ToneQuery text(const std::string& t) {
        ToneQuery q;
        q.text = t;
        return q;
    }
    std::vector<std::string> names(const ToneQuery& q, std::int64_t offset, std::int64_t limit) {
        std::vector<std::string> found;
        for (const ToneRow& r : library->rows(q, offset, limit))
            found.push_back(r.name);
        return found;
    }
    ScratchFolder dir;
    std::unique_ptr<Library> library;
    std::vector<std::string> snares; // in name order
    std::int64_t kick = 0;
};

TEST_F(LibraryBroadSearch, FindsTheSameTonesAndCountsThemUpToTheLimit) {
    const std::int64_t all = static_cast<std::int64_t>(snares.size());
    EXPECT_EQ(library->count(text("snare")), all);
    // The second argument caps the count: 1001 is returned even though 2080 tones match.
    EXPECT_EQ(library->count(text("snare"), 1001), 1001);
    // 1 + 10 + 100 + 80 names contain "Snare 2", which makes 191.
    EXPECT_EQ(library->count(text("SNARE 2")), 191); // 2, 20-29, 200-299, 2000-2079
    EXPECT_EQ(names(text("snare"), 0, 3),
              std::vector<std::string>(snares.begin(), snares.begin() + 3));
    EXPECT_EQ(names(text("snare"), all - 2, 10),
              std::vector<std::string>(snares.end() - 2, snares.end()));
    ToneQuery effects = text("snare");
    effects.kind = ToneKind::Effect;
    EXPECT_EQ(library->count(effects), 0);

    // A file name found in most sightings; the tone seen only elsewhere is left out.
    EXPECT_EQ(library->count(text("gigs/set")), 0); // file names, not paths
    // Every set file's Inst and Effect tones match, which makes 2 * 2080. The highest name in
    // descending string order is "Snare 999".
    EXPECT_EQ(library->count(text("set-")), 2 * all);
    ToneQuery fromSets = text("set-");
    fromSets.sort = SortColumn::Name;
    fromSets.descending = true;
    EXPECT_EQ(names(fromSets, 0, 1), std::vector<std::string>{"Snare 999"});
    EXPECT_EQ(library->count(text("odd.prj")), 2);

    // The few sightings of a file of that name join the many tones that hold the text.
    library->importProject({SourceKind::ProjectFile, "/snare-kit.prj", 2, 0},
                           projectFile({inst("Kick", 5000)}, {effect("Room", 5000)}));
    EXPECT_EQ(library->count(text("snare")), all + 2);
    EXPECT_EQ(names(text("snare"), 0, 2), (std::vector<std::string>{"Kick", "Room"}));
}

TEST_F(LibraryBroadSearch, ATagAddedHereOrByAnotherProgramIsFoundAtOnce) {
    EXPECT_EQ(library->count(text("snare")), static_cast<std::int64_t>(snares.size()));
    library->addTag(std::span(&kick, 1), "snare-like");
    EXPECT_EQ(library->count(text("snare")), static_cast<std::int64_t>(snares.size()) + 1);
    EXPECT_EQ(names(text("snare"), 0, 1), std::vector<std::string>{"Kick"});

    // A second connection on the same file removes the tag, and the first connection's next count
    // already reflects it.
    auto other = openLibrary(dir / "lib.sqlite"); // another program on the same file
    other->removeTag(std::span(&kick, 1), "snare-like");
    EXPECT_EQ(library->count(text("snare")), static_cast<std::int64_t>(snares.size()));
}

TEST(LibrarySort, TagsAndSameSoundFollowTagChangesAndRemovals) {
    ScratchFolder dir;
    auto library = openLibrary(dir / "lib.sqlite");
    // A and B share their values; C stands alone.
    library->importProject({SourceKind::ProjectFile, "/p.prj", 1, 0},
                           projectFile({inst("A", 1), inst("B", 1), inst("C", 2)}, {}));
    auto order = [&](SortColumn column, bool descending) {
        ToneQuery q;
        q.kind = ToneKind::Inst;
        q.sort = column;
        q.descending = descending;
        std::string names;
        for (const ToneRow& r : library->rows(q, 0, 10))
            names += r.name + std::to_string(r.sameSound) + " ";
        return names;
    };
    // A and B each have one same-sound partner and C has none. With equal counts, names are
    // ordered in reverse as well.
    EXPECT_EQ(order(SortColumn::SameSound, true), "B1 A1 C0 "); // names turned round too
    std::map<std::string, std::int64_t> id;
    for (const ToneRow& r : library->rows({}, 0, 10))
        id[r.name] = r.id;
    library->addTag(std::span(&id["C"], 1), "b");
    library->addTag(std::span(&id["A"], 1), "z");
    library->addTag(std::span(&id["C"], 1), "a");
    // B has no tags, C has "a b" and A has "z", so in ascending order B sorts first.
    EXPECT_EQ(order(SortColumn::Tags, false), "B1 C0 A1 "); // "", "a b", "z"
    library->removeTag(std::span(&id["C"], 1), "a");
    library->addTag(std::span(&id["B"], 1), "zz");
    // With C left with "b" and B given "zz", descending order is "zz", "z", "b".
    EXPECT_EQ(order(SortColumn::Tags, true), "B1 A1 C0 ");
    library->removeTones(std::span(&id["A"], 1));
    // With A gone, B has no same-sound partner left.
    EXPECT_EQ(order(SortColumn::SameSound, false), "B0 C0 ");
}

TEST(LibraryTone, FactoryTonesAreOneSource) {
    ScratchFolder dir;
    auto library = openLibrary(dir / "lib.sqlite");
    // Factory tones come from one source of kind Factory with 40 slots. The second call adds no
    // new tones.
    const auto counts = library->importFactoryTones(7);
    EXPECT_EQ(counts.slotCount, 40u);
    EXPECT_EQ(library->sources().at(0).kind, SourceKind::Factory);
    EXPECT_EQ(library->count({}), static_cast<std::int64_t>(counts.newTones()));
    EXPECT_EQ(library->importFactoryTones(8).newTones(), 0u);
}

} // namespace
