// SPDX-License-Identifier: GPL-3.0-or-later
#include "../library/library_fixtures.h"
#include "cli/cli.h"
#include "cli_run.h"
#include "library/library.h"
#include "protocol/edit_buffer_transfer.h"
#include "sim/sim_instrument.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>

using namespace vimbal;
using namespace vimbal::cli;
using namespace vimbal::testing;

namespace fs = std::filesystem;

namespace {

using Outcome = CliRun;

// Starts from quickContext() and changes only whether progress is drawn as on a terminal. The
// default of false keeps stderr free of the progress bar, so most tests can compare it exactly.
Outcome vimbalCli(const std::vector<std::string>& args, bool terminal = false) {
    CliContext context = quickContext();
    context.progressTerminal = terminal;
    return vimbal::testing::vimbalCli(args, context);
}

// A library made by `vimbal library import` from two tone files, a project and two files it
// skips.
class CliLibrary : public ::testing::Test {
  protected:
    // The input folder ends up with two valid tone files (one in a subfolder), a text file and a
    // tone file with one bit flipped. Importing the folder therefore reads 2 files and skips 2.
    // That gives 4 tone slots, and since Room (seed 1) is in both files there are 3 new tones.
    void SetUp() override {
        writeBytes(dir / "in/snare.prm", toneFile(inst("Snare", 1), effect("Room", 1)));
        writeBytes(dir / "in/gig/kit.prm", toneFile(inst("Kick", 2), effect("Room", 1)));
        writeBytes(dir / "in/gig/notes.txt", Bytes(400, 'x'));
        auto damaged = toneFile(inst("Broken", 3), effect("Room", 3));
        // Flipping one bit of byte 50 makes the file fail its check, so the import reports it as
        // damaged rather than skipping it silently.
        damaged[50] ^= 1;
        writeBytes(dir / "in/gig/broken.prm", damaged);
        import = vimbalCli({"--library", library.string(), "library", "import", (dir / "in").string()});
        // The false argument opens without creating. The assertion therefore also proves that the
        // import above made the library file.
        auto opened = vimbal::library::Library::open(library, false);
        ASSERT_TRUE(opened.library) << opened.error;
        // Offset 0 and limit 100 cover all three tones. Their short ids are what the listing and
        // export cases print and pass.
        for (const auto& r : opened.library->rows({}, 0, 100)) {
            ids[r.name] = r.shortId;
        }
    }
    // `text` with every {Name} replaced by that tone's short id.
    std::string withIds(std::string text) const {
        // Each replacement searches again from the start of the text, so every occurrence of a key
        // is replaced, not only the first. For example "…\t{Kick}\n" becomes "…\t" followed by
        // Kick's short id and "\n".
        for (const auto& [name, id] : ids) {
            const std::string key = "{" + name + "}";
            for (auto at = text.find(key); at != std::string::npos; at = text.find(key)) {
                text.replace(at, key.size(), id);
            }
        }
        return text;
    }
    // Puts the global --library option and the "library" command in front of the given subcommand
    // and its arguments.
    Outcome library_(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--library", library.string(), "library"});
        return vimbalCli(args);
    }
    ScratchFolder dir{"cli-library"};
    fs::path library = dir / "lib.sqlite";
    // The outcome of the import done in SetUp, kept so a test can check its summary and messages.
    Outcome import;
    // Maps tone name to short id. Names are unique in this fixture, so no entry is overwritten.
    std::map<std::string, std::string> ids;
};

TEST_F(CliLibrary, ImportEndsWithOneSummaryLineAndNamesDamagedFiles) {
    EXPECT_EQ(import.status, ExitOK) << import.err;
    // Room is in both files: new once, and not "already known" when the second file has it.
    EXPECT_EQ(import.out, "2 files read, 2 skipped, 4 tone slots seen, 3 new tones, "
                          "0 tones already known\n");
    EXPECT_TRUE(import.err.starts_with("vimbal: " + (dir / "in/gig/broken.prm").string() + ": "))
        << import.err;
    // Only the damaged file gets a line on stderr; the text file is skipped without one.
    EXPECT_EQ(std::count(import.err.begin(), import.err.end(), '\n'), 1);

    // The same folder again: every tone is already known. Under --quiet the damaged file's line is
    // no longer printed, so stderr stays empty.
    const auto again = library_({"import", "--quiet", (dir / "in").string()});
    EXPECT_EQ(again.status, ExitOK);
    EXPECT_EQ(again.out, "2 files read, 2 skipped, 4 tone slots seen, 0 new tones, "
                         "3 tones already known\n");
    EXPECT_EQ(again.err, "");
}

// One existing file and one missing path. The existing file is still imported and counted, yet the
// run exits with ExitFailure because of the missing path. Its 2 tones are "already known" because
// SetUp imported the same file.
TEST_F(CliLibrary, ImportDrawsAProgressBarOnATerminalAndNamesMissingPaths) {
    const std::vector<std::string> args = {"--library", library.string(), "library", "import",
                                           (dir / "in/snare.prm").string(),
                                           (dir / "nowhere").string()};
    const auto shown = vimbalCli(args, true);
    EXPECT_EQ(shown.status, ExitFailure);
    EXPECT_EQ(shown.out, "1 files read, 0 skipped, 2 tone slots seen, 0 new tones, "
                         "2 tones already known\n");
    // On a terminal the bar is redrawn with a carriage return. At 100% it shows 30 '#' marks and
    // the file count; the missing path's message follows after a newline.
    EXPECT_TRUE(shown.err.starts_with("\rImporting  [##############################] 100%  "
                                      "1 of 1 files"))
        << ::testing::PrintToString(shown.err);
    EXPECT_TRUE(shown.err.ends_with("\nvimbal: " + (dir / "nowhere").string() +
                                    ": no such file or folder\n"))
        << shown.err;

    auto quiet = args;
    // --quiet goes before --library, as a global option. With it, stderr holds only the error line
    // and no progress bar, even on a terminal.
    quiet.insert(quiet.begin(), "--quiet");
    const auto plain = vimbalCli(quiet, true);
    EXPECT_EQ(plain.status, ExitFailure);
    EXPECT_EQ(plain.err, "vimbal: " + (dir / "nowhere").string() + ": no such file or folder\n");
}

struct ListCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    // Expected stdout. Each {Name} is swapped for that tone's short id by withIds() before
    // comparing.
    std::string out; // {Name} stands for the tone's id
    std::string err;
};

// Each case runs on the library that CliLibrary's SetUp imported.
class CliLibraryList : public CliLibrary, public ::testing::WithParamInterface<ListCase> {};

TEST_P(CliLibraryList, PrintsOneLinePerTone) {
    const auto run = library_(GetParam().args);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_EQ(run.out, withIds(GetParam().out));
    EXPECT_EQ(run.err, GetParam().err);
}

// Inst tones come before Effect tones, and by name within a kind. Room's fourth column is 2
// because both files hold it. The aligned table prints '-' where the TSV has 0 or an empty field.
// Finding by "kit.prm" returns both tones of that file, and a search with no match exits with
// ExitFailure and no stdout.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliLibraryList,
    ::testing::Values(
        ListCase{"ListTsv",
                 {"list", "--tsv"},
                 ExitOK,
                 "inst\tKick\tInst\t1\t0\t\t{Kick}\n"
                 "inst\tSnare\tInst\t1\t0\t\t{Snare}\n"
                 "effect\tRoom\tDelay\t2\t0\t\t{Room}\n",
                 ""},
        ListCase{"ListAligned",
                 {"list"},
                 ExitOK,
                 "inst    Kick   Inst   1  -  -  {Kick}\n"
                 "inst    Snare  Inst   1  -  -  {Snare}\n"
                 "effect  Room   Delay  2  -  -  {Room}\n",
                 ""},
        ListCase{"ListOfAKind", {"list", "--kind", "effect", "--tsv"}, ExitOK,
                 "effect\tRoom\tDelay\t2\t0\t\t{Room}\n", ""},
        ListCase{"FindAnyCase", {"find", "ICK", "--tsv"}, ExitOK,
                 "inst\tKick\tInst\t1\t0\t\t{Kick}\n", ""},
        ListCase{"FindBySourceFileName", {"find", "kit.prm", "--tsv"}, ExitOK,
                 "inst\tKick\tInst\t1\t0\t\t{Kick}\neffect\tRoom\tDelay\t2\t0\t\t{Room}\n", ""},
        ListCase{"FindOfAKind", {"find", "--kind=inst", "kit", "--tsv"}, ExitOK,
                 "inst\tKick\tInst\t1\t0\t\t{Kick}\n", ""},
        ListCase{"FindNothing", {"find", "zzz"}, ExitFailure, "",
                 "vimbal: no tone matches \"zzz\"\n"}),
    [](const auto& info) { return info.param.name; });

// The exported file must equal the bytes that toneFile() builds from the same two tones.
TEST_F(CliLibrary, ExportWritesTheTwoTonesAsAToneFile) {
    const fs::path file = dir / "out.prm";
    const auto run = library_({"export", ids.at("Kick"), ids.at("Room"), file.string()});
    ASSERT_EQ(run.status, ExitOK) << run.err;
    EXPECT_EQ(run.out, "Saved \"Kick\" and \"Room\" to " + file.string() + "\n");
    EXPECT_EQ(readBytes(file), toneFile(inst("Kick", 2), effect("Room", 1)));

    // The first id has to name an Inst tone and the second an Effect tone. Swapping them is
    // refused.
    const auto swapped = library_({"export", ids.at("Room"), ids.at("Kick"), file.string()});
    EXPECT_EQ(swapped.status, ExitFailure);
    EXPECT_EQ(swapped.err, "vimbal: " + ids.at("Room") +
                               " is an Effect tone; the first id names the Inst tone\n");
    const auto unknown = library_({"export", "0000000", ids.at("Room"), file.string()});
    EXPECT_EQ(unknown.status, ExitFailure);
    EXPECT_EQ(unknown.err, "vimbal: no tone has the id 0000000\n");
    // Neither failed export touched the file written by the first run.
    EXPECT_EQ(readBytes(file), toneFile(inst("Kick", 2), effect("Room", 1)));
}

// Putting a tone is wrapped in the same opening commands (vMG0, vMG1, vMS1:1) and closing vMS1:0
// as the groups command. In between are one vME7 line and the upload packet that
// editBuffUploadPacket() builds for the tone.
TEST_F(CliLibrary, PutUploadsTheToneIntoItsEditBuffer) {
    vimbal::sim::SimOptions options;
    vimbal::sim::SimInstrument sim(options);
    ASSERT_TRUE(sim.start()) << sim.lastError();
    const auto run = library_({"put", "--port", sim.path(), ids.at("Room")});
    ASSERT_EQ(run.status, ExitOK) << run.err;
    EXPECT_EQ(run.out, "Loaded Effect tone \"Room\" (" + ids.at("Room") +
                           ") into the edit buffer\n");
    const auto room = effect("Room", 1);
    // Only the Effect edit buffer's values are compared with Room's.
    EXPECT_EQ(sim.editBuffers().effectToneData.pVal, room.pVal);
    const auto packet = editBuffUploadPacket(room);
    EXPECT_EQ(sim.transcriptText(), "vMG0\r\nvMG1\r\nvMS1:1\r\nvME7:1,0,1\r\n" +
                                        std::string(packet.begin(), packet.end()) + "vMS1:0\r\n");

    // The transcript is cleared so the search below sees only the second upload. For the Inst
    // tone, the vME7 line's first field is 0 instead of 1.
    sim.clearTranscript();
    const auto instRun = library_({"put", "--port", sim.path(), ids.at("Snare")});
    ASSERT_EQ(instRun.status, ExitOK) << instRun.err;
    EXPECT_EQ(sim.editBuffers().instToneData.pVal, inst("Snare", 1).pVal);
    EXPECT_NE(sim.transcriptText().find("vME7:0,0,1\r\n"), std::string::npos);
}

// The file is not a database, so list and import both fail with nothing on stdout. Their message
// names the file and says to move it aside, and the bytes stay as they were.
TEST(CliLibraryFile, ADamagedLibraryIsRefusedAndLeftAsItIs) {
    ScratchFolder dir{"cli-library"};
    const fs::path file = dir / "lib.sqlite";
    const Bytes garbage(4096, 0x17);
    writeBytes(file, garbage);
    const Outcome list = vimbalCli({"--library", file.string(), "library", "list"});
    const Outcome import =
        vimbalCli({"--library", file.string(), "library", "import", dir.path().string()});
    for (const Outcome& run : {list, import}) {
        EXPECT_EQ(run.status, ExitFailure);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(file.string()), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("move it aside"), std::string::npos) << run.err;
    }
    EXPECT_EQ(readBytes(file), garbage);
    // A library path that does not exist: list says how to make one and does not create the file.
    const fs::path missing = dir / "none.sqlite";
    const auto absent = vimbalCli({"--library", missing.string(), "library", "list"});
    EXPECT_EQ(absent.status, ExitFailure);
    EXPECT_EQ(absent.err, "vimbal: there is no library at " + missing.string() +
                              " (\"vimbal library import\" makes one)\n");
    EXPECT_FALSE(fs::exists(missing));
}


} // namespace
