// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"
#include "cli_run.h"
#include "model/lzss.h"
#include "sim/project_stream.h"
#include "sim/sim_instrument.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <numeric>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

using namespace vimbal;
using namespace vimbal::cli;
using vimbal::sim::SimFaults;
using vimbal::sim::SimInstrument;
using vimbal::sim::SimOptions;

namespace fs = std::filesystem;

namespace {

using Run = vimbal::testing::CliRun;
using vimbal::testing::quickContext;
using vimbal::testing::vimbalCli;

// Each instance makes its own folder under the system temporary folder and removes it with
// everything in it when it goes out of scope. The process id keeps runs of different processes
// apart, and the counter keeps instances within one run apart.
class TempDir {
  public:
    TempDir() {
        // The name joins the process id with a counter that only grows. The second folder made by
        // process 4242 is "vimbal-cli-test-4242-1", so a folder from an earlier test is never
        // reused.
        path_ = fs::temp_directory_path() /
                ("vimbal-cli-test-" + std::to_string(::getpid()) + "-" + std::to_string(next_++));
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The error_code form of remove_all reports failure through ec instead of throwing, so the
        // destructor never throws, even if a test left a file it cannot remove.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // Only builds a path inside the folder. Nothing is created, so a test can name a file it
    // expects the command not to write and then check that it does not exist.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    // The test's private folder. Tests count its entries to prove that no temporary file was left
    // behind.
    fs::path path_;
    // Shared by every TempDir in the process and increased once per construction.
    static inline int next_ = 0;
};

// Reads the whole file as bytes. A file that cannot be opened gives an empty vector, and tests
// compare that against what they wrote.
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates or truncates the file and writes the bytes as they are. An empty vector leaves an empty
// file.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Appends the low 16 bits little-endian. A negative value comes out in two's complement: -79 is
// written as 0xB1 then 0xFF.
void put16(std::vector<std::uint8_t>& out, int v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// Overwrites four bytes that already exist, lowest byte first. The caller must have sized the
// vector so that at + 4 is within it, because nothing is appended.
void put32At(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// A plain byte sum, taken as each byte's unsigned value added into a 32-bit total. The tone files
// and project images store this sum as their check sum.
std::uint32_t sumBefore(const std::vector<std::uint8_t>& bytes, std::size_t end) {
    return std::accumulate(bytes.begin(), bytes.begin() + static_cast<long>(end), std::uint32_t{0});
}

// A 192-byte stored tone slot laid out by hand.
std::vector<std::uint8_t> slot(int algo, const std::string& name, const std::vector<int>& values) {
    // Layout of a slot: 2-byte algorithm, name bytes padded with zeros to offset 22, 2-byte value
    // count, then 2 bytes per value, then zeros up to 192. A slot can hold at most (192 - 24) / 2
    // = 84 values.
    std::vector<std::uint8_t> out;
    put16(out, algo);
    out.insert(out.end(), name.begin(), name.end());
    // Cuts or pads the name to the 20 bytes between offsets 2 and 22. A name without a zero byte
    // fills all 20.
    out.resize(22, 0);
    put16(out, static_cast<int>(values.size()));
    for (int v : values) {
        put16(out, v);
    }
    // With the fixture's 79 values the data ends at 24 + 2 × 79 = 182, so the last 10 bytes stay
    // zero.
    out.resize(192, 0);
    return out;
}

// 79 Inst values, mostly zero. Only the entries the show tests look for get values that produce
// distinctive text.
std::vector<int> fixtureInstValues() {
    std::vector<int> v(79, 0);
    v[5] = -79;    // "%+.2f" of v x 0.01
    v[10] = 1;     // Main Mute on, shown with the mute sensitivity
    v[46] = 30;    // mute sensitivity
    v[50] = 0x240; // packed pan: mode 2, pan 64 ("C00")
    v[55] = 0x264; // packed level: mode 2, level 100
    return v;
}

const std::vector<int> DelayValues = {0,   2500, 3000, 70, 80, 100, 50, 100,  10, 0, 180, 0,   50,
                                      100, 100,  1,    0,  0,  70,  0,  -120, 10, 1, 50,  300, 0};

// Identifier 0x20190117, Inst slot, Effect slot, byteSum32 of the 388 bytes before it.
std::vector<std::uint8_t> toneFileBytes(std::uint32_t id = 0x20190117) {
    // File layout: the identifier at 0, the Inst slot at 4, the Effect slot at 196, the check sum
    // at 388, 392 bytes in all.
    std::vector<std::uint8_t> file(4, 0);
    put32At(file, 0, id);
    const auto inst = slot(0, "Fixture", fixtureInstValues());
    const auto effect = slot(2, "Delay", DelayValues);
    file.insert(file.end(), inst.begin(), inst.end());
    file.insert(file.end(), effect.begin(), effect.end());
    // 4 + 192 + 192 = 388 bytes of content. Four more zero bytes make room for the sum.
    file.resize(392, 0);
    // The sum must be stored after every content byte is in place. Any later edit must store it
    // again, as toneFileWithNameByte does.
    put32At(file, 388, sumBefore(file, 388));
    return file;
}

// The sum covers the first 32508 bytes of a project image and is stored in the last 4 of its 32512
// bytes. Call it after every edit, or show and restore refuse the image as damaged.
void seal(std::vector<std::uint8_t>& image) {
    put32At(image, 32508, sumBefore(image, 32508));
}

// Starts a simulated instrument for one test. Each test gets its own device path, transcript and
// mode, and they end with the object.
struct Instrument {
    explicit Instrument(int mode = 0, SimFaults faults = {}) : sim(options(mode, faults)) {
        // A failed start is recorded, and the test goes on to fail on its first command.
        EXPECT_TRUE(sim.start()) << sim.lastError();
    }
    static SimOptions options(int mode, SimFaults faults) {
        SimOptions o;
        o.initialMode = mode;
        // Every instrument, whatever faults the test passed in, waits at most 300 ms for an
        // upload, so tests with failing uploads stay short.
        faults.uploadTimeout = std::chrono::milliseconds(300);
        o.faults = std::move(faults);
        return o;
    }
    SimInstrument sim;
};

} // namespace

// ---- usage ---------------------------------------------------------------------------------

struct UsageCase {
    // The suffix gtest uses in the test's name.
    const char* name;
    std::vector<std::string> args;
    // Only this start of standard error is checked, because a usage text may follow it.
    std::string errStart;
};

// Each case must exit with ExitUsage and write nothing to standard output.
class CliUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliUsage, BadUsageExitsWithTwo) {
    // Runs with quickContext, so no case can reach a real port or the user's folders even if its
    // parsing were wrong.
    const auto run = vimbalCli(GetParam().args);
    EXPECT_EQ(run.status, ExitUsage);
    EXPECT_TRUE(run.err.starts_with(GetParam().errStart)) << run.err;
    EXPECT_EQ(run.out, "");
}

// Covers: missing or extra FILE arguments, options given to a command that does not take them, an
// option without its value, an unknown file extension, and the library subcommands' own argument
// rules.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliUsage,
    ::testing::Values(
        UsageCase{"NoCommand", {}, "vimbal: no command given\nusage: vimbal"},
        UsageCase{"UnknownCommand", {"dump", "x.prj"}, "vimbal: unknown command dump\n"},
        UsageCase{
            "UnknownOption", {"backup", "--fast", "x.prj"}, "vimbal: unknown option --fast\n"},
        UsageCase{"MissingFile", {"backup"}, "vimbal: backup needs exactly one FILE\n"},
        UsageCase{
            "TwoFiles", {"restore", "a.prj", "b.prj"}, "vimbal: restore needs exactly one FILE\n"},
        UsageCase{"PortsTakesNoFile", {"ports", "x"}, "vimbal: ports takes no FILE\n"},
        UsageCase{"ShowTakesNoPort",
                  {"show", "--port", "/dev/ttyUSB0", "x.prm"},
                  "vimbal: show takes no --port\n"},
        UsageCase{
            "PortWithoutPath", {"backup", "x.prj", "--port"}, "vimbal: --port needs a PATH\n"},
        UsageCase{
            "TsvOnlyForShow", {"backup", "--tsv", "x.prj"}, "vimbal: backup takes no --tsv\n"},
        UsageCase{"TsvOnlyForToneFiles",
                  {"show", "--tsv", "x.prj"},
                  "vimbal: --tsv is for tone files (.prm)\n"},
        UsageCase{"NoBackupOnlyForRestore",
                  {"backup", "--no-backup", "x.prj"},
                  "vimbal: backup takes no --no-backup\n"},
        UsageCase{"StrictTimingOnlyWithTheInstrument",
                  {"show", "--strict-timing", "x.prj"},
                  "vimbal: show takes no --strict-timing\n"},
        UsageCase{"UnknownFileType",
                  {"show", "notes.txt"},
                  "vimbal: notes.txt: unknown file type, expected .prm or .prj\n"},
        // The library command's own usage.
        UsageCase{"LibraryNoCommand", {"library"}, "vimbal: library needs a COMMAND\n"},
        UsageCase{"LibraryUnknownCommand", {"library", "sync"},
                  "vimbal: unknown library command sync\n"},
        UsageCase{"LibraryImportWithoutPath", {"library", "import"},
                  "vimbal: library import needs at least one PATH\n"},
        UsageCase{"LibraryFindWithoutText", {"library", "find", "--tsv"},
                  "vimbal: library find needs exactly one TEXT\n"},
        UsageCase{"LibraryBadKind", {"library", "list", "--kind", "drum"},
                  "vimbal: --kind is inst or effect\n"},
        UsageCase{"LibraryKindOnlyForFindAndList", {"library", "put", "--kind", "inst", "abc"},
                  "vimbal: library put takes no --kind\n"},
        UsageCase{"LibraryPortOnlyForPut", {"library", "list", "--port", "/dev/ttyUSB0"},
                  "vimbal: library list takes no --port\n"},
        UsageCase{"LibraryExportNeedsThree", {"library", "export", "a", "b"},
                  "vimbal: library export needs INST_ID EFFECT_ID FILE.prm\n"},
        UsageCase{"LibraryLibraryOnlyForTheLibrary", {"--library", "x", "ports"},
                  "vimbal: --library is for the library command\n"},
        UsageCase{"LibraryLibraryWithoutFile", {"library", "list", "--library"},
                  "vimbal: --library needs a FILE\n"}),
    [](const auto& info) { return info.param.name; });

// Help that was asked for is a success, so it goes to standard output and not to standard error.
TEST(Cli, HelpOfACommandGoesToStandardOutput) {
    const auto run = vimbalCli({"tone-put", "--help"});
    EXPECT_EQ(run.status, ExitOK);
    EXPECT_TRUE(run.out.starts_with("usage: vimbal tone-put [--port PATH] FILE.prm\n")) << run.out;
    EXPECT_EQ(run.err, "");
}

// ---- show ----------------------------------------------------------------------------------

TEST(CliShow, TsvListsEveryValueWithItsText) {
    // A tone file written by hand, so that every expected value below can be traced back to
    // fixtureInstValues or DelayValues.
    TempDir dir;
    const auto file = dir.file("fixture.prm");
    writeFile(file, toneFileBytes());
    const auto run = vimbalCli({"show", "--tsv", file});
    ASSERT_EQ(run.status, ExitOK) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // One line per stored value: 79 Inst values and then the 26 Effect values.
    ASSERT_EQ(lines.size(), 79u + 26u);
    // The packed values show up raw and as text. 576 = 0x240 becomes "C00", 612 = 0x264 becomes
    // "100", and -79 × 0.01 becomes "-0.79". Value 22 is zero and shows as "OFF".
    for (const auto& expected :
         {"I\t5\t-79\t-0.79", "I\t10\t1\tON(30)", "I\t22\t0\tOFF", "I\t50\t576\tC00",
          "I\t55\t612\t100", "E\t2\t1\t2500\tTime L\t250.0\tms",
          "E\t2\t2\t3000\tTime R\t300.0\tms"}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    }
    EXPECT_EQ(lines[0].substr(0, 4), "I\t0\t");
    EXPECT_EQ(lines[79].substr(0, 6), "E\t2\t0\t");
}

// The upper-case ".PRM" is still taken as a tone file, so the extension must be matched without
// regard to case.
TEST(CliShow, PersonReadableToneNamesTheParameters) {
    TempDir dir;
    const auto file = dir.file("fixture.PRM");
    writeFile(file, toneFileBytes(0x20161213)); // the older identifier is accepted too
    const auto run = vimbalCli({"show", file});
    ASSERT_EQ(run.status, ExitOK) << run.err;
    EXPECT_TRUE(run.out.starts_with("Inst tone: Fixture\n")) << run.out;
    EXPECT_NE(run.out.find("\nEffect tone: Delay (algorithm 2 Delay)\n"), std::string::npos);
    // The readable form right-aligns the index in 4 columns and pads the parameter name to a fixed
    // width.
    EXPECT_NE(run.out.find("  10  Main Mute           ON(30)\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("   1  Time L              250.0 ms\n"), std::string::npos);
}

// One file that show must refuse, and the reason that must follow "vimbal: FILE: ".
struct ShowFailure {
    const char* name;
    std::string fileName;
    // An empty vector means the file does not exist.
    std::vector<std::uint8_t> bytes; // empty: the file does not exist
    std::string reason;
};

class CliShowFailure : public ::testing::TestWithParam<ShowFailure> {};

// A refused file writes only one line to standard error, with the path given, and nothing to
// standard output.
TEST_P(CliShowFailure, RefusesWithTheEditorsText) {
    TempDir dir;
    const auto file = dir.file(GetParam().fileName);
    // The file is not written when the case has no bytes, which gives the missing-file cases.
    if (!GetParam().bytes.empty()) {
        writeFile(file, GetParam().bytes);
    }
    const auto run = vimbalCli({"show", file});
    EXPECT_EQ(run.status, ExitFailure);
    EXPECT_EQ(run.err, "vimbal: " + file + ": " + GetParam().reason + "\n");
    EXPECT_EQ(run.out, "");
}

// Flipping the lowest bit moves the byte sum by exactly one, so the stored sum no longer matches.
std::vector<std::uint8_t> changedAt(std::vector<std::uint8_t> bytes, std::size_t at) {
    bytes[at] ^= 0x01;
    return bytes;
}

// Cuts the file to the given size. Cutting the 392-byte tone file to 391 makes it one byte too
// short.
std::vector<std::uint8_t> truncated(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// The simulator's project with one slot damaged behind a valid sum.
std::vector<std::uint8_t> projectWithDamagedSlot(std::size_t at, std::uint8_t value) {
    // Only the simulator's default image is used. A SimInstrument that was never started is enough
    // to get it.
    auto image = SimInstrument().projectImage();
    image[at] = value;
    // Storing the sum again makes the sum valid, so only the slot's own check can find the damage.
    seal(image);
    return image;
}

// Inst tone 8 claims 300 values (pNum 0x012C).
std::vector<std::uint8_t> projectWith300Values() {
    // 64 + 192 × 7 is Inst tone 8, and its count field starts 22 bytes in. Low byte 0x2C and high
    // byte 0x01 give 300, more than the 84 a slot can hold.
    auto image = projectWithDamagedSlot(64 + 192 * 7 + 22, 0x2C);
    image[64 + 192 * 7 + 23] = 0x01;
    // The helper already sealed once. The second count byte changed after that, so the sum is
    // stored again.
    seal(image);
    return image;
}

// Changes one byte of a valid tone file and stores a new sum, so the file still passes the sum
// check. Callers aim it at a name or count byte.
std::vector<std::uint8_t> toneFileWithNameByte(std::size_t at, std::uint8_t value) {
    auto file = toneFileBytes();
    file[at] = value;
    // Stored at 388, the same spot toneFileBytes uses.
    put32At(file, 388, sumBefore(file, 388));
    return file;
}

// The cases are a missing file, a project identifier in a tone file, a file one byte short, a
// flipped bit, a 392-byte tone file given as a project, and a count that does not fit a slot. For
// the last, 196 + 22 is the Effect count: 85 values need 24 + 170 = 194 bytes, past 192.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliShowFailure,
    ::testing::Values(ShowFailure{"ToneMissing",
                                  "none.prm",
                                  {},
                                  "Read Tone Binary File Error!! (No such file or directory)"},
                      ShowFailure{"ToneProjectId", "p.prm", toneFileBytes(0x20170508),
                                  "[Error] Tone ID is invalid."},
                      ShowFailure{"ToneShort", "s.prm", truncated(toneFileBytes(), 391),
                                  "[Error] Data file is too short."},
                      ShowFailure{"ToneOneByteChanged", "c.prm", changedAt(toneFileBytes(), 100),
                                  "[Error] Check Sum is wrong."},
                      ShowFailure{"ProjectGivenAToneFile", "t.prj", toneFileBytes(),
                                  "[Error] Data file is too short."},
                      ShowFailure{"ProjectMissing",
                                  "none.prj",
                                  {},
                                  "Read Project Binary File Error!! (No such file or directory)"},
                      // A valid sum over a slot that holds no tone: named as what it is.
                      ShowFailure{"ProjectSlotWith300Values", "v.prj", projectWith300Values(),
                                  "[Error] A tone in the file cannot be read. (Inst tone 08 "
                                  "claims 300 values; a tone holds 0 to 84)"},
                      ShowFailure{"ToneSlotWith85Values", "t.prm",
                                  toneFileWithNameByte(196 + 22, 85),
                                  "[Error] A tone in the file cannot be read. (the Effect tone "
                                  "claims 85 values; a tone holds 0 to 84)"}),
    [](const auto& info) { return info.param.name; });

// A name's bytes are content, never damage: shown up to the first zero byte, with what could
// disturb the terminal (a line break, bytes that are no UTF-8) shown as U+FFFD.
TEST(CliShow, NamesAreShownUpToTheirZeroByteAndSafely) {
    // UTF-8 encoding of U+FFFD, the character shown in place of any byte that could disturb the
    // terminal.
    const std::string R = "\xEF\xBF\xBD";
    TempDir dir;
    // 15424 + 192 × 79 + 2 is the first name byte of Effect tone 80. 15424 is 64 + 192 × 80, so
    // the Effect slots follow the 80 Inst slots. 0xFF is no UTF-8, so the name shows as U+FFFD
    // followed by "paceZPanDly-4".
    auto project = projectWithDamagedSlot(15424 + 192 * 79 + 2, 0xFF); // "SpaceZPanDly-4"
    // A length-counted constructor is needed: the zero byte inside would end a literal read as a C
    // string. The 11 bytes cover "Snare Drum" and one padding byte.
    const std::string tail("Kick\0e Drum", 11);
    // 64 + 2 is the first name byte of Inst tone 1. Display must stop at the zero, leaving "Kick".
    std::copy(tail.begin(), tail.end(), project.begin() + 64 + 2); // over "Snare Drum"
    // Both edits are done before the sum is stored.
    seal(project);
    writeFile(dir.file("u.prj"), project);
    const auto shownProject = vimbalCli({"show", dir.file("u.prj")});
    ASSERT_EQ(shownProject.status, ExitOK) << shownProject.err;
    EXPECT_NE(shownProject.out.find("\n  I01 Kick\n"), std::string::npos) << shownProject.out;
    EXPECT_NE(shownProject.out.find("\n  E80 " + R + "paceZPanDly-4\n"), std::string::npos);

    // 4 + 2 + 2 is the third name byte of the Inst slot, the "x" of "Fixture". A line break must
    // come out as U+FFFD and not as a new line.
    auto tone = toneFileWithNameByte(4 + 2 + 2, '\n'); // "Fi\nture"
    // 196 + 2 + 1 is the second name byte of the Effect slot. After it, only "D" is shown.
    tone[196 + 2 + 1] = 0;                              // "D\0lay"
    // The sum stored by the helper covered only the first edit, so it is stored again.
    put32At(tone, 388, sumBefore(tone, 388));
    writeFile(dir.file("n.prm"), tone);
    const auto shownTone = vimbalCli({"show", dir.file("n.prm")});
    ASSERT_EQ(shownTone.status, ExitOK) << shownTone.err;
    EXPECT_TRUE(shownTone.out.starts_with("Inst tone: Fi" + R + "ture\n")) << shownTone.out;
    EXPECT_NE(shownTone.out.find("\nEffect tone: D ("), std::string::npos) << shownTone.out;
}

TEST(CliShow, ProjectListsNamesGroupsAndSelection) {
    // A running instrument is used only for its project image. No command is sent to it.
    Instrument instrument;
    auto image = instrument.sim.projectImage();
    // The current-selection bytes. The entry is stored counting from zero, so 11 is shown as entry
    // 12.
    image[32064] = 6; // current group C', entry 12
    image[32066] = 11;
    // Both selection bytes count in the sum, so it is stored again after they change.
    seal(image);
    TempDir dir;
    const auto file = dir.file("p.prj");
    writeFile(file, image);
    const auto run = vimbalCli({"show", file});
    ASSERT_EQ(run.status, ExitOK) << run.err;
    // Group 7 (D') of the simulator's project holds one entry: Inst 70, Effect 49.
    for (const auto& expected :
         {"(identifier 0x20170508)", "\n  I01 Snare Drum\n", "\n  I80 Dry-4\n",
          "\n  E80 SpaceZPanDly-4\n", "\n  D'  1 entry\n    01  I71 X-ThunderS.-4",
          "E50 Natural Rev-3\n", "\nCurrent: group C', entry 12\n"}) {
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected;
    }
}

// ---- ports ---------------------------------------------------------------------------------

TEST(CliPorts, ListsHardwarePortsAndMarksTheBridge) {
    // A fake sysfs tree: each tty under class/tty has a "device" link into a USB device folder.
    // Only the ports listed below may be reported.
    TempDir dir;
    const fs::path root = dir.file("sys");
    auto usbDevice = [&](const std::string& tty, const std::string& usb, const char* vendor,
                         const char* product, const char* description) {
        // The USB device folder holds idVendor, idProduct and product. The tty's device link
        // points at its "1.0" subfolder, one level below those files.
        const fs::path device = root / "devices" / usb;
        fs::create_directories(device / "1.0");
        std::ofstream(device / "idVendor") << vendor << "\n";
        std::ofstream(device / "idProduct") << product << "\n";
        std::ofstream(device / "product") << description << "\n";
        fs::create_directories(root / "class" / "tty" / tty);
        // The link target is absolute and inside the temporary folder, so it resolves whatever
        // sysRoot the discovery is given.
        fs::create_directory_symlink(device / "1.0", root / "class" / "tty" / tty / "device");
    };
    usbDevice("ttyUSB0", "usb1", "10c4", "EA60", "CP2102 USB to UART Bridge Controller");
    usbDevice("ttyACM0", "usb2", "2341", "0043", "Arduino Uno");
    // A device folder with nothing behind it. The expected output shows it is left out.
    fs::create_directories(root / "class" / "tty" / "ttyS0" / "device"); // no driver: placeholder
    // No device link at all, so it is left out too.
    fs::create_directories(root / "class" / "tty" / "tty1");             // virtual console

    // Only the sysfs root changes. The short waits of quickContext are kept.
    auto context = quickContext();
    context.discovery.sysRoot = root;
    const auto run = vimbalCli({"ports"}, context);
    // Ports are listed sorted by path, with vendor and product ids in lower case ("EA60" becomes
    // "ea60"). The mark "[bridge]" appears only on the second device.
    EXPECT_EQ(run.status, ExitOK);
    EXPECT_EQ(run.out, "/dev/ttyACM0  2341:0043  Arduino Uno\n"
                       "/dev/ttyUSB0  10c4:ea60  CP2102 USB to UART Bridge Controller  [bridge]\n");
    // The default context points at a sysfs root that does not exist, which must read as an empty
    // list and not as an error.
    EXPECT_EQ(vimbalCli({"ports"}).out, "No modems were found.\n");
}

// ---- the instrument commands ---------------------------------------------------------------

TEST(CliInstrument, BackupSavesTheProjectAndLeavesHomeMode) {
    // Mode 0 is the home mode the commands start from and return to.
    Instrument instrument;
    TempDir dir;
    const auto file = dir.file("backup.prj");
    const auto run = vimbalCli({"backup", "--port", instrument.sim.path(), file});
    // The backup writes nothing on standard error. With progressTerminal false no bar is drawn
    // either.
    ASSERT_EQ(run.status, ExitOK) << run.err;
    EXPECT_EQ(run.err, "");
    // The saved file must match the simulator's image byte for byte.
    EXPECT_EQ(readFile(file), instrument.sim.projectImage());
    // The requests in order: vMG0 connects (the version question), vMG1 asks for the mode, vMS1:1
    // enters edit mode, vME8:0,1 downloads the project, and vMS1:0 returns home.
    EXPECT_EQ(instrument.sim.transcriptText(), "vMG0\r\nvMG1\r\nvMS1:1\r\nvME8:0,1\r\nvMS1:0\r\n");
    EXPECT_EQ(instrument.sim.mode(), 0);
}

// Lists a folder sorted by path. A folder that does not exist gives an empty list, because the
// error_code form does not throw.
std::vector<fs::path> backupsIn(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ec;
    // With the error_code form, a failed open leaves an end iterator, so the loop runs zero times.
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        found.push_back(e.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// A restore first keeps the instrument's current project in the backup folder, then uploads the
// file and selects the file's current entry.
TEST(CliInstrument, RestoreUploadsTheFileAndSelectsItsEntry) {
    Instrument instrument;
    TempDir backups;
    auto context = quickContext();
    // A folder that does not exist yet, so the test also shows that the restore creates it.
    context.backupFolder = backups.file("kept");
    // The image the restore must keep, taken before anything is uploaded.
    const auto before = instrument.sim.projectImage();
    auto image = instrument.sim.projectImage();
    const std::string name = "Restored";
    // Name bytes 2 to 21 of Inst tone 6 (index 5) are cleared first, so no byte of the old name is
    // left after the shorter "Restored".
    std::fill(image.begin() + 64 + 5 * 192 + 2, image.begin() + 64 + 5 * 192 + 22, 0);
    std::copy(name.begin(), name.end(), image.begin() + 64 + 5 * 192 + 2);
    // Group byte 3 and entry byte 3 (entry 4, counted from zero). They come back in the selection
    // request vME0:3,3,1 at the end of the transcript.
    image[32064] = 3; // group D-, entry 4
    image[32066] = 3;
    seal(image);
    TempDir dir;
    const auto file = dir.file("restore.prj");
    writeFile(file, image);

    // The "--port=PATH" form must work as well as "--port PATH".
    const auto run = vimbalCli({"restore", "--port=" + instrument.sim.path(), file}, context);
    ASSERT_EQ(run.status, ExitOK) << run.err;
    EXPECT_EQ(instrument.sim.projectImage(), image);
    // The project it replaced was kept first, byte for byte.
    const auto kept = backupsIn(context.backupFolder);
    // Exactly one kept file, named by the command. Its name is read back from the folder.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFile(kept[0].string()), before);
    EXPECT_EQ(run.out, "Kept the instrument's project as " + kept[0].string() + "\nLoaded " + file +
                           " into the instrument\n");
    EXPECT_EQ(instrument.sim.storedTone(InstProcessor, 5).name, "Restored");
    const auto info = instrument.sim.currentInfo();
    EXPECT_EQ(info.mGrp, 3);
    EXPECT_EQ(info.mNum, 3);

    const std::string wire = instrument.sim.transcriptText();
    // vME8 is the backup download, and vME9:1 starts the upload.
    const std::string head = "vMG0\r\nvMG1\r\nvMS1:1\r\nvME8:0,1\r\nvME9:1\r\n";
    const std::string tail = "vME0:3,3,1\r\nvMS1:0\r\n";
    ASSERT_TRUE(wire.starts_with(head)) << wire.substr(0, 40);
    ASSERT_TRUE(wire.ends_with(tail));
    // Between them: the length field and the compressed image, which decodes to the file.
    const std::string packet = wire.substr(head.size(), wire.size() - head.size() - tail.size());
    ASSERT_GT(packet.size(), 2u);
    const std::vector<std::uint8_t> bytes(packet.begin(), packet.end());
    // The length is little-endian and counts only the bytes after itself.
    EXPECT_EQ(static_cast<std::size_t>(bytes[0] | (bytes[1] << 8)), bytes.size() - 2);
    // Decompressing with a limit of 32768 bytes must give back exactly the 32512-byte file.
    EXPECT_EQ(lzssDecompress(std::span(bytes).subspan(2), 32768), image);
}

// With --no-backup, no vME8 comes before the upload request, and the backup folder is never made.
TEST(CliInstrument, RestoreWithoutBackupSendsAtOnce) {
    Instrument instrument;
    TempDir dir;
    auto context = quickContext();
    context.backupFolder = dir.file("kept");
    const auto file = dir.file("p.prj");
    // An unchanged copy of the simulator's project makes a valid file to restore.
    writeFile(file, instrument.sim.projectImage());
    const auto run = vimbalCli({"restore", "--no-backup", "--port", instrument.sim.path(), file},
                               context);
    ASSERT_EQ(run.status, ExitOK) << run.err;
    EXPECT_TRUE(instrument.sim.transcriptText().starts_with("vMG0\r\nvMG1\r\nvMS1:1\r\nvME9:1\r\n"));
    EXPECT_FALSE(fs::exists(context.backupFolder));
}

// On a terminal the download draws a bar on standard error; never with --quiet or elsewhere.
TEST(CliInstrument, BackupDrawsAProgressBarOnlyOnATerminalWithoutQuiet) {
    // Whether standard error counts as a terminal, whether --quiet is given, and whether a bar is
    // expected.
    struct Case {
        bool terminal;
        bool quiet;
        bool bar;
    };
    // Only the first case expects a bar: a terminal and no --quiet.
    for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        Instrument instrument;
        TempDir dir;
        auto context = quickContext();
        context.progressTerminal = c.terminal;
        std::vector<std::string> args{"backup", "--port", instrument.sim.path(), dir.file("b.prj")};
        if (c.quiet) {
            // --quiet is a global option given before the command name.
            args.insert(args.begin(), "--quiet");
        }
        const auto run = vimbalCli(args, context);
        ASSERT_EQ(run.status, ExitOK) << run.err;
        if (c.bar) {
            // The bar counts bytes of the download packet, not of the decoded image, so its total
            // comes from the simulator's packet for the same image.
            const std::size_t packet = sim::projectPacket(instrument.sim.projectImage()).size();
            // A carriage return at the start lets each update overwrite the one before on the same
            // line.
            EXPECT_TRUE(run.err.starts_with("\rDownloading the project  [")) << run.err;
            EXPECT_NE(run.err.find("100%  " + std::to_string(packet) + " of " +
                                   std::to_string(packet) + " bytes"),
                      std::string::npos)
                << run.err;
            // The bar ends with a line break so later output starts on a new line.
            EXPECT_TRUE(run.err.ends_with("\n"));
        } else {
            EXPECT_EQ(run.err, "");
        }
    }
}

// Only names in the backup form are listed, newest first. A second backup made in the same second
// gets a "-2" suffix and sorts ahead of the first. A file that is not a project is still listed,
// with its size.
TEST(CliBackups, ListsTheBackupsNewestFirstWithTheirFirstToneNames) {
    TempDir dir;
    auto context = quickContext();
    context.backupFolder = dir.file("backups");
    // A backup folder that does not exist reads as "No backups", not as an error.
    EXPECT_EQ(vimbalCli({"backups"}, context).out,
              "No backups in " + context.backupFolder.string() + "\n");

    fs::create_directories(context.backupFolder);
    const auto project = SimInstrument().projectImage();
    writeFile((context.backupFolder / "20261201-080000.prj").string(), project);
    // Three bytes give a line with the size and "(not a sound project file)" and no tone names.
    writeFile((context.backupFolder / "20261213-170512.prj").string(), {1, 2, 3});
    writeFile((context.backupFolder / "20261213-170512-2.prj").string(), project);
    // A name not in the timestamp form is skipped although its content is a valid project.
    writeFile((context.backupFolder / "notes.prj").string(), project); // not a backup name
    const auto run = vimbalCli({"backups"}, context);
    ASSERT_EQ(run.status, ExitOK) << run.err;
    EXPECT_EQ(run.out, "Backups in " + context.backupFolder.string() +
                           ", newest first:\n"
                           "20261213-170512-2.prj  2026-12-13 17:05:12  32512 bytes  Inst \"Snare "
                           "Drum\"  Effect \"Reverb\"\n"
                           "20261213-170512.prj  2026-12-13 17:05:12  3 bytes  (not a sound project "
                           "file)\n"
                           "20261201-080000.prj  2026-12-01 08:00:00  32512 bytes  Inst \"Snare "
                           "Drum\"  Effect \"Reverb\"\n");
}

// The size comes from the file system, so a 1 GiB sparse file is listed without being read. A link
// to a missing folder is reported as an error.
TEST(CliBackups, ShowsTheFileSizeAndSaysWhenTheFolderLinkDangles) {
    TempDir dir;
    auto context = quickContext();
    context.backupFolder = dir.file("backups");
    fs::create_directories(context.backupFolder);
    const fs::path big = context.backupFolder / "20260101-000000.prj";
    writeFile(big.string(), {});
    // 1 << 30 = 1073741824 bytes, far larger than any project, so it is listed as not a project.
    fs::resize_file(big, std::uintmax_t(1) << 30); // sparse
    const auto listed = vimbalCli({"backups"}, context);
    ASSERT_EQ(listed.status, ExitOK) << listed.err;
    EXPECT_NE(listed.out.find("20260101-000000.prj  2026-01-01 00:00:00  1073741824 bytes  "
                              "(not a sound project file)\n"),
              std::string::npos)
        << listed.out;

    context.backupFolder = dir.file("link");
    // The link points at a path that never exists, so the folder is neither empty nor missing but
    // dangling.
    fs::create_directory_symlink(dir.file("gone"), context.backupFolder);
    const auto dangling = vimbalCli({"backups"}, context);
    EXPECT_EQ(dangling.status, ExitFailure);
    EXPECT_EQ(dangling.err, "vimbal: " + context.backupFolder.string() +
                                " is a symbolic link to " + dir.file("gone") +
                                ", which does not exist\n");
    EXPECT_EQ(dangling.out, "");
}

// vME6 reads one edit buffer. The first number picks Inst (0) or Effect (1), and the written file
// takes the same 392-byte form as toneFileBytes.
TEST(CliInstrument, ToneGetWritesBothEditBuffers) {
    Instrument instrument;
    TempDir dir;
    const auto file = dir.file("pair.prm");
    const auto run = vimbalCli({"tone-get", "--port", instrument.sim.path(), file});
    ASSERT_EQ(run.status, ExitOK) << run.err;
    EXPECT_EQ(instrument.sim.transcriptText(),
              "vMG0\r\nvMG1\r\nvMS1:1\r\nvME6:0,2,1\r\nvME6:1,2,1\r\nvMS1:0\r\n");
    // The starting pair is the factory "Snare Drum" and "Reverb".
    const auto bytes = readFile(file);
    ASSERT_EQ(bytes.size(), 392u);
    // The identifier 0x20190117, lowest byte first.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4),
              (std::vector<std::uint8_t>{0x17, 0x01, 0x19, 0x20}));
    EXPECT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 16), "Snare Drum");
    // The Inst count byte at 4 + 22 is 79. The Effect slot at 196 starts with algorithm 1.
    EXPECT_EQ(bytes[4 + 22], 79);
    EXPECT_EQ(bytes[196], 1);
    EXPECT_EQ(std::string(bytes.begin() + 198, bytes.begin() + 204), "Reverb");
    EXPECT_EQ(bytes[196 + 22], 23);
    EXPECT_EQ(bytes[196 + 24], 21); // Reverb Time 2.1 s
    std::uint32_t stored = 0;
    // Rebuilds the little-endian sum from the last four bytes and checks it against the sum of the
    // 388 bytes before it.
    for (int i = 3; i >= 0; --i) {
        stored = (stored << 8) | bytes[388 + i];
    }
    EXPECT_EQ(stored, sumBefore(bytes, 388));
}

// The values are checked through the simulator's edit buffers, so both slots must arrive whole and
// in order.
TEST(CliInstrument, TonePutUploadsBothTones) {
    Instrument instrument;
    TempDir dir;
    const auto file = dir.file("fixture.prm");
    writeFile(file, toneFileBytes());
    const auto run = vimbalCli({"tone-put", "--port", instrument.sim.path(), file});
    ASSERT_EQ(run.status, ExitOK) << run.err;

    const auto buffers = instrument.sim.editBuffers();
    EXPECT_EQ(buffers.instToneData.name, "Fixture");
    EXPECT_EQ(std::vector<int>(buffers.instToneData.pVal.begin(), buffers.instToneData.pVal.end()),
              fixtureInstValues());
    EXPECT_EQ(buffers.effectToneData.name, "Delay");
    EXPECT_EQ(
        std::vector<int>(buffers.effectToneData.pVal.begin(), buffers.effectToneData.pVal.end()),
        DelayValues);

    // Request, 186-byte Inst packet, request, 80-byte Effect packet, home mode.
    const std::string wire = instrument.sim.transcriptText();
    // vME7:0 starts the Inst upload and vME7:1 the Effect upload. The packet itself follows each
    // request.
    const std::string head = "vMG0\r\nvMG1\r\nvMS1:1\r\nvME7:0,0,1\r\n";
    ASSERT_TRUE(wire.starts_with(head));
    // 0xB8 is the 184-byte Inst payload, 2 bytes more than 24 + 2 × 79 = 182, so the packet with
    // its length takes 186 bytes.
    EXPECT_EQ(wire.substr(head.size(), 2), std::string("\xB8\x00", 2)); // 184
    EXPECT_EQ(wire.substr(head.size() + 186, 12), "vME7:1,0,1\r\n");
    // 0x4E is 78 bytes, 2 more than 24 + 2 × 26 = 76, so the Effect packet takes 80 bytes and home
    // mode follows right after it.
    EXPECT_EQ(wire.substr(head.size() + 198, 2), std::string("\x4E\x00", 2)); // 78
    EXPECT_EQ(wire.substr(head.size() + 198 + 80), "vMS1:0\r\n");
}

// Bytes after a name's first zero byte are what an instrument left when it shortened the name in
// place: a backup keeps them, and a tone file with any name bytes goes to the instrument whole.
TEST(CliInstrument, NameBytesAfterTheZeroByteAreKeptBothWays) {
    // The bytes after a name's zero must reach the backup file. A name byte that only shows as
    // U+FFFD must reach the instrument unchanged.
    Instrument instrument;
    auto held = instrument.sim.projectImage();
    const std::string name("Kick\0e Drum", 11);
    std::copy(name.begin(), name.end(), held.begin() + 64 + 192 * 5 + 2);
    // The image is sealed before loading it, so the simulator holds a project with a valid sum.
    seal(held);
    ASSERT_TRUE(instrument.sim.loadProjectImage(held));
    TempDir dir;
    const auto backup = vimbalCli({"backup", "--port", instrument.sim.path(), dir.file("b.prj")});
    ASSERT_EQ(backup.status, ExitOK) << backup.err;
    // The zero byte shortens only the displayed name: the backup keeps the trailing bytes.
    EXPECT_EQ(readFile(dir.file("b.prj")), held);
    EXPECT_EQ(instrument.sim.transcriptText(), "vMG0\r\nvMG1\r\nvMS1:1\r\nvME8:0,1\r\nvMS1:0\r\n");

    // Clearing the transcript lets the second command's requests be checked from their start.
    instrument.sim.clearTranscript();
    const auto tone = toneFileWithNameByte(4 + 2 + 2, '\r'); // "Fi\rture"
    writeFile(dir.file("n.prm"), tone);
    const auto put = vimbalCli({"tone-put", "--port", instrument.sim.path(), dir.file("n.prm")});
    ASSERT_EQ(put.status, ExitOK) << put.err;
    const std::string head = "vMG0\r\nvMG1\r\nvMS1:1\r\nvME7:0,0,1\r\n";
    const std::string wire = instrument.sim.transcriptText();
    ASSERT_TRUE(wire.starts_with(head));
    // Past the 2-byte length and the 2-byte algorithm come the 20 name bytes, which must equal
    // file bytes 6 to 25, carriage return included.
    EXPECT_EQ(wire.substr(head.size() + 2 + 2, 20), std::string(tone.begin() + 6, tone.begin() + 26));
}

TEST(CliInstrument, ModeNineIsSwitchedHomeThenToEdit) {
    // An instrument that starts in mode 9 is switched home (vMS1:0) before edit mode is asked for.
    Instrument instrument(9);
    TempDir dir;
    const auto run = vimbalCli({"tone-get", "--port", instrument.sim.path(), dir.file("a.prm")});
    ASSERT_EQ(run.status, ExitOK) << run.err;
    EXPECT_TRUE(
        instrument.sim.transcriptText().starts_with("vMG0\r\nvMG1\r\nvMS1:0\r\nvMS1:1\r\nvME6:0"));
}

// A command that must fail before touching anything: its one error line, everything the instrument
// received, and the target file left as it was.
struct RefusalCase {
    const char* name;
    // The test appends "--port PATH FILE", so the command's own options come before them.
    std::vector<std::string> command; // FILE and --port are appended
    int mode;
    SimFaults faults;
    std::string fileName;
    std::vector<std::uint8_t> existing; // the file's bytes before the command (empty: none)
    // FILE and PORT are replaced by the real paths, once each, at their first place.
    std::string error;                  // the whole of standard error
    std::string wire;                   // everything the instrument received
};

class CliRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Every refusal returns the instrument home as the transcript shows, writes one line, and leaves
// neither a new file nor a temporary one.
TEST_P(CliRefusal, FailsWithOneLineAndTouchesNothing) {
    const auto& c = GetParam();
    Instrument instrument(c.mode, c.faults);
    TempDir dir;
    const auto file = dir.file(c.fileName);
    if (!c.existing.empty()) {
        writeFile(file, c.existing);
    }
    auto args = c.command;
    // The port comes after the command's options and before the FILE argument, which comes last.
    args.insert(args.end(), {"--port", instrument.sim.path(), file});
    const auto run = vimbalCli(args);
    EXPECT_EQ(run.status, ExitFailure);
    std::string expected = c.error;
    // Only the first FILE and the first PORT in the text are replaced.
    for (const auto& [mark, text] :
         {std::pair<std::string, std::string>{"FILE", file}, {"PORT", instrument.sim.path()}}) {
        const auto at = expected.find(mark);
        if (at != std::string::npos) {
            // A file that did not exist must still be missing. One that did must be unchanged.
            expected.replace(at, mark.size(), text);
        }
    }
    EXPECT_EQ(run.err, expected);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(instrument.sim.transcriptText(), c.wire);
    if (c.existing.empty()) {
        EXPECT_FALSE(fs::exists(file));
    } else {
        EXPECT_EQ(readFile(file), c.existing);
    }
    // The folder must be empty exactly when the case started with no file. Any extra entry is a
    // temporary file that was not removed.
    EXPECT_EQ(fs::directory_iterator(fs::path(file).parent_path()) == fs::directory_iterator(),
              c.existing.empty())
        << "a temporary file was left behind";
}

// Lets a case build its faults with a capture-less lambda inside a braced initializer.
SimFaults faultsWith(void (*change)(SimFaults&)) {
    SimFaults faults;
    change(faults);
    return faults;
}

// 32512 bytes, the size of a project image, all 0x5A. An overwrite, even with a valid project,
// would show in the comparison.
const std::vector<std::uint8_t> OldBackup(32512, 0x5A);

// The rule these cases check: each failing case gets exactly one line on standard error, and the
// transcript stops at vMS1:0 (return home) unless the line was dropped, or no request is sent at
// all when the file fails its own check before connecting.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliRefusal,
    ::testing::Values(
        RefusalCase{"BusyInstrument",
                    {"backup"},
                    4,
                    {},
                    "a.prj",
                    {},
                    "vimbal: Please change Vimbal to home mode!!\n",
                    "vMG0\r\nvMG1\r\n"},
        RefusalCase{"NoModeAnswer",
                    {"tone-get"},
                    0,
                    faultsWith([](SimFaults& f) { f.silentOn = {"vMG1"}; }),
                    "a.prm",
                    {},
                    "vimbal: Please change Vimbal to home mode!!\n",
                    "vMG0\r\nvMG1\r\n"},
        // A line dropped while connecting is named as the cause, not the instrument's mode.
        RefusalCase{"LineDroppedAskingTheMode",
                    {"backup"},
                    0,
                    faultsWith([](SimFaults& f) { f.hangUpOn = {"vMG1"}; }),
                    "a.prj",
                    {},
                    "vimbal: the connection to the instrument on PORT was lost while "
                    "connecting\n",
                    "vMG0\r\nvMG1\r\n"},
        RefusalCase{"LineDroppedAskingTheVersion",
                    {"tone-get"},
                    0,
                    faultsWith([](SimFaults& f) { f.hangUpOn = {"vMG0"}; }),
                    "a.prm",
                    {},
                    "vimbal: the connection to the instrument on PORT was lost while "
                    "connecting\n",
                    "vMG0\r\n"},
        RefusalCase{"EditModeRefused",
                    {"backup"},
                    0,
                    faultsWith([](SimFaults& f) {
                        // The key is only the start of the request it answers, and the simulator
                        // replies with status "5" to the edit-mode request.
                        f.statusOn = {{"vMS1:1", "5"}};
                    }),
                    "a.prj",
                    {},
                    "vimbal: the instrument did not switch to edit mode\n",
                    "vMG0\r\nvMG1\r\nvMS1:1\r\nvMS1:0\r\n"},
        RefusalCase{"NoVersion",
                    {"backup"},
                    0,
                    faultsWith([](SimFaults& f) { f.silentOn = {"vMG0"}; }),
                    "a.prj",
                    {},
                    "vimbal: the instrument on PORT does not answer: it is not supported in this "
                    "version, or it is not a Vimbal.\n",
                    "vMG0\r\n"},
        RefusalCase{"DownloadSilent",
                    {"backup"},
                    0,
                    faultsWith([](SimFaults& f) { f.silentOn = {"vME8"}; }),
                    "old.prj",
                    OldBackup,
                    "vimbal: the instrument's project could not be read; FILE was not written\n",
                    "vMG0\r\nvMG1\r\nvMS1:1\r\nvME8:0,1\r\nvMS1:0\r\n"},
        RefusalCase{"DownloadCutShort",
                    {"backup"},
                    0,
                    faultsWith([](SimFaults& f) { f.hangUpOn = {"vME8"}; }),
                    "new.prj",
                    {},
                    "vimbal: the instrument's project could not be read; FILE was not written "
                    "(the connection to the instrument was lost)\n",
                    "vMG0\r\nvMG1\r\nvMS1:1\r\nvME8:0,1\r\n"},
        RefusalCase{"LineDroppedBeforeTheUpload",
                    {"tone-put"},
                    0,
                    faultsWith([](SimFaults& f) { f.hangUpOn = {"vME7"}; }),
                    "t.prm",
                    toneFileBytes(),
                    "vimbal: Inst tone: the instrument did not confirm the upload (the connection "
                    "to the instrument was lost)\n",
                    "vMG0\r\nvMG1\r\nvMS1:1\r\nvME7:0,0,1\r\n"},
        RefusalCase{"EditBufferChecksum",
                    {"tone-get"},
                    0,
                    faultsWith([](SimFaults& f) { f.corruptEditBuffChecksum = true; }),
                    "a.prm",
                    {},
                    "vimbal: could not read the Inst edit buffer; FILE was not written\n",
                    // asked once more with strict timing
                    "vMG0\r\nvMG1\r\nvMS1:1\r\nvME6:0,2,1\r\nvME6:0,2,1\r\nvMS1:0\r\n"},
        RefusalCase{"BadToneFileSendsNothing",
                    {"tone-put"},
                    0,
                    {},
                    "bad.prm",
                    changedAt(toneFileBytes(), 300),
                    "vimbal: FILE: [Error] Check Sum is wrong.\n",
                    ""},
        // The download decodes to a whole image, but its sum finds the flipped bit.
        RefusalCase{"DownloadWithAFlippedBit",
                    {"backup"},
                    0,
                    faultsWith([](SimFaults& f) { f.flipDownloadBit = true; }),
                    "old.prj",
                    OldBackup,
                    "vimbal: the instrument's project failed its check sum; FILE was not written\n",
                    // a damaged download is asked for once more, with the documented timing
                    "vMG0\r\nvMG1\r\nvMS1:1\r\nvME8:0,1\r\nvME8:0,1\r\nvMS1:0\r\n"},
        RefusalCase{"DamagedSlotIsNotRestored",
                    {"restore"},
                    0,
                    {},
                    "v.prj",
                    projectWith300Values(),
                    "vimbal: FILE: [Error] A tone in the file cannot be read. (Inst tone 08 claims "
                    "300 values; a tone holds 0 to 84)\n",
                    ""},
        RefusalCase{"ToneFileGivenToRestore",
                    {"restore"},
                    0,
                    {},
                    "t.prj",
                    toneFileBytes(),
                    "vimbal: FILE: [Error] Data file is too short.\n",
                    ""},
        RefusalCase{
            "RestoreWhoseBackupFails",
            {"restore"},
            0,
            faultsWith([](SimFaults& f) { f.silentOn = {"vME8"}; }),
            "ok.prj",
            [] {
                // A fresh simulator's image is a valid project, so the restore fails only because
                // its backup fails.
                SimInstrument sim;
                return sim.projectImage();
            }(),
            "vimbal: the backup failed: the instrument's project could not be read; nothing "
            "was sent (--no-backup replaces the project without a backup)\n",
            "vMG0\r\nvMG1\r\nvMS1:1\r\nvME8:0,1\r\nvMS1:0\r\n"},
        RefusalCase{"ProjectUploadRefused",
                    {"restore", "--quiet"},
                    0,
                    faultsWith([](SimFaults& f) {
                        // "vME9" names the upload request by its start. The full request sent is
                        // vME9:1.
                        f.statusOn = {{"vME9", "4"}};
                    }),
                    "ok.prj",
                    [] {
                        SimInstrument sim;
                        return sim.projectImage();
                    }(),
                    "vimbal: the instrument refused the upload\n",
                    "vMG0\r\nvMG1\r\nvMS1:1\r\nvME8:0,1\r\nvME9:1\r\nvMS1:0\r\n"}),
    [](const auto& info) { return info.param.name; });

// One failing final status from a tone upload: the code the simulator returns, the console line
// --verbose must show, and the message of the single error line.
struct UploadStatusCase {
    const char* name;
    int status;
    std::string consoleLine;
    std::string error;
};

class CliUploadStatus : public ::testing::TestWithParam<UploadStatusCase> {};

// Run twice on fresh instruments. Without --verbose, standard error holds only the failure line.
// With it, the instrument's console line comes earlier and the failure line is still last.
TEST_P(CliUploadStatus, RejectedUploadFailsAndVerboseShowsTheConsoleLine) {
    SimFaults faults;
    // The status the simulator ends the Inst upload with. The cases give 1, 2 and 3.
    faults.uploadFinalStatus = GetParam().status;
    TempDir dir;
    const auto file = dir.file("fixture.prm");
    writeFile(file, toneFileBytes());
    for (const bool verbose : {false, true}) {
        // Created inside the loop, so the second run starts with a clean transcript and home mode.
        Instrument instrument(0, faults);
        std::vector<std::string> args = {"tone-put", "--port", instrument.sim.path(), file};
        if (verbose) {
            // --verbose is given before the command name, like --quiet.
            args.insert(args.begin(), "--verbose");
        }
        const auto run = vimbalCli(args);
        EXPECT_EQ(run.status, ExitFailure);
        const std::string failure = "vimbal: Inst tone: " + GetParam().error + "\n";
        if (verbose) {
            EXPECT_NE(run.err.find(GetParam().consoleLine + "\n"), std::string::npos) << run.err;
            EXPECT_TRUE(run.err.ends_with(failure)) << run.err;
        } else {
            EXPECT_EQ(run.err, failure);
        }
        // Even after the upload fails, the last request returns the instrument to home mode.
        EXPECT_TRUE(instrument.sim.transcriptText().ends_with("vMS1:0\r\n"));
        EXPECT_EQ(instrument.sim.mode(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, CliUploadStatus,
    ::testing::Values(
        UploadStatusCase{"Timeout", 1, "[ERR: ExtSetEditBuff returns TIMEOUT",
                         "the instrument reports TIMEOUT (the data did not arrive in time)"},
        UploadStatusCase{"DataSize", 2, "[ERR: ExtSetEditBuff returns DATA_SIZE_ERR",
                         "the instrument reports DATA_SIZE_ERR (the data has the wrong size)"},
        UploadStatusCase{"CheckSum", 3, "[ERR: ExtSetEditBuff returns CHECK_SUM_ERR",
                         "the instrument reports CHECK_SUM_ERR (the data arrived damaged)"}),
    [](const auto& info) { return info.param.name; });

// The download succeeds, but the target's folder is missing. The command returns home and reports
// the write error, and the folder is not created.
TEST(CliInstrument, UnwritableTargetFailsWithTheReasonAfterReturningHome) {
    for (const auto& [command, name, lastRequest] :
         {std::tuple{"backup", "backup.prj", "vME8:0,1\r\n"},
          std::tuple{"tone-get", "tone.prm", "vME6:1,2,1\r\n"}}) {
        Instrument instrument;
        TempDir dir;
        const auto file = dir.file(std::string("missing-folder/") + name);
        const auto run = vimbalCli({command, "--port", instrument.sim.path(), file});
        EXPECT_EQ(run.status, ExitFailure);
        EXPECT_EQ(run.err, "vimbal: cannot write " + file + ": No such file or directory\n");
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(
            instrument.sim.transcriptText().ends_with(std::string(lastRequest) + "vMS1:0\r\n"));
        EXPECT_FALSE(fs::exists(fs::path(file).parent_path()));
    }
}

// The Inst tone went in, the Effect tone did not: the user learns what the edit buffers hold.
TEST(CliInstrument, TonePutWithTheEffectRefusedSaysOnlyTheInstToneWasLoaded) {
    SimFaults faults;
    // A refusal only on the Effect upload, "vME7:1", after the Inst upload went through.
    faults.statusOn = {{"vME7:1", "4"}};
    Instrument instrument(0, faults);
    TempDir dir;
    const auto file = dir.file("fixture.prm");
    writeFile(file, toneFileBytes());
    const auto run = vimbalCli({"tone-put", "--port", instrument.sim.path(), file});
    EXPECT_EQ(run.status, ExitFailure);
    EXPECT_EQ(run.err, "vimbal: Effect tone: the instrument refused the upload; only the Inst "
                       "tone was loaded\n");
    EXPECT_EQ(run.out, "");
    // The Inst buffer already holds the file's tone, which is why the message says only the Inst
    // tone was loaded.
    EXPECT_EQ(instrument.sim.editBuffers().instToneData.name, "Fixture");
    EXPECT_TRUE(instrument.sim.transcriptText().ends_with("vME7:1,0,1\r\nvMS1:0\r\n"));
}

// tone-get writes where a plain write would: through a dangling link to the file it names, and
// not over a file nobody may write (refused even for root, as its mode says so).
TEST(CliInstrument, ToneGetFollowsADanglingLinkAndRefusesAReadOnlyFile) {
    // Writes the tone file as a plain open would: a dangling link gets its target created, and a
    // file with mode 0444 is refused even for root.
    Instrument instrument;
    TempDir dir;
    const auto link = dir.file("link.prm");
    // A relative link target, resolved in the link's folder, so the command must write
    // dir/target.prm.
    fs::create_symlink("target.prm", link);
    auto run = vimbalCli({"tone-get", "--port", instrument.sim.path(), link});
    ASSERT_EQ(run.status, ExitOK) << run.err;
    // The link must stay a link, not be replaced by the new file.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(dir.file("target.prm")).size(), 392u);

    const auto locked = dir.file("locked.prm");
    writeFile(locked, toneFileBytes());
    // Read-only for everyone. The command must refuse because of the mode and not just because the
    // open fails.
    fs::permissions(locked, static_cast<fs::perms>(0444));
    run = vimbalCli({"tone-get", "--port", instrument.sim.path(), locked});
    EXPECT_EQ(run.status, ExitFailure);
    EXPECT_EQ(run.err, "vimbal: cannot write " + locked + ": Permission denied\n");
    EXPECT_EQ(readFile(locked), toneFileBytes());
    // link.prm, target.prm and locked.prm: three entries, so no temporary file was left.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("")), fs::directory_iterator()), 3);
}

// A named pipe given as a file is refused at once instead of waiting for a writer.
TEST(CliInstrument, NamedPipeIsNotARegularFile) {
    // Read commands and tone-get must refuse a FIFO, and the FIFO must still exist afterwards.
    struct Case {
        std::string command;
        std::string name;
        std::string reason;
    };
    const Case cases[] = {
        {"show", "p.prm", "Read Tone Binary File Error!! (not a regular file)"},
        {"tone-put", "p.prm", "Read Tone Binary File Error!! (not a regular file)"},
        {"restore", "p.prj", "Read Project Binary File Error!! (not a regular file)"},
        {"tone-get", "p.prm", "cannot write FILE: not a regular file"},
    };
    // One instrument serves every case. Commands that fail before connecting send it nothing.
    Instrument instrument;
    for (const auto& c : cases) {
        TempDir dir;
        const auto fifo = dir.file(c.name);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        std::vector<std::string> args = {c.command, fifo};
        if (c.command != "show") {
            // Commands other than show need a port, placed before the FIFO argument.
            args.insert(args.begin() + 1, {"--port", instrument.sim.path()});
        }
        // The command runs on another thread, so an open that blocks on the FIFO shows up as a
        // timeout and does not hang the test.
        auto done = std::async(std::launch::async, [&] { return vimbalCli(args); });
        if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Opening the write end without blocking tries to let a command stuck opening the pipe
            // return, so the thread can end before the test fails.
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); // let it go
            if (fd >= 0) {
                ::close(fd);
            }
            FAIL() << c.command << " waited on a named pipe";
        }
        const auto run = done.get();
        std::string reason = c.reason;
        // Only tone-get's reason names the path, and it already starts with "cannot write FILE".
        if (const auto at = reason.find("FILE"); at != std::string::npos) {
            reason.replace(at, 4, fifo);
        }
        EXPECT_EQ(run.status, ExitFailure) << c.command;
        // Read errors carry "FIFO: " in front of the reason. "cannot write" messages already
        // contain the path.
        EXPECT_EQ(run.err,
                  "vimbal: " + (reason.starts_with("cannot") ? "" : fifo + ": ") + reason + "\n")
            << c.command;
        EXPECT_TRUE(fs::is_fifo(fifo)) << c.command;
    }
}

// Under a file-size limit (ulimit -f) the program is not ended by SIGXFSZ: the write fails,
// the temporary file is removed and the user is told. Runs the real program in a child.
TEST(CliProgram, FileSizeLimitIsAWriteError) {
    // The real program runs as a child process, because the file-size limit and SIGXFSZ apply to
    // the whole process.
    Instrument instrument;
    TempDir dir;
    const auto file = dir.file("keep.prm");
    // A valid tone file already sits at the target, and it must survive the failed write.
    writeFile(file, toneFileBytes());
    int errPipe[2];
    ASSERT_EQ(::pipe(errPipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child sends its standard error into the pipe and lowers only its own soft limit.
    if (child == 0) {
        ::dup2(errPipe[1], STDERR_FILENO);
        ::close(errPipe[0]);
        // getrlimit keeps the current hard limit, so only the soft limit is lowered to 100 bytes,
        // below the 392-byte tone file.
        rlimit small{};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 100;
        ::setrlimit(RLIMIT_FSIZE, &small);
        // The default action for SIGXFSZ would end the process, so the program itself must ignore
        // or handle the signal to report the write error.
        std::signal(SIGXFSZ, SIG_DFL);
        // The child opens the simulator's device by its path. execl needs a C string that lives
        // until the call.
        const std::string port = instrument.sim.path();
        ::execl(VIMBAL_PROGRAM, VIMBAL_PROGRAM, "tone-get", "--port", port.c_str(), file.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(errPipe[1]);
    std::string err;
    char chunk[256];
    // Reads until end of file, which comes only after the child exits, because the parent closed
    // its own write end.
    for (ssize_t n; (n = ::read(errPipe[0], chunk, sizeof chunk)) > 0;) {
        err.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(errPipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal did not handle SIGXFSZ and fails here.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), ExitFailure);
    EXPECT_EQ(err, "vimbal: cannot write " + file + ": File too large\n");
    EXPECT_EQ(readFile(file), toneFileBytes());
    // Only keep.prm remains: the temporary file from the failed write was removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("")), fs::directory_iterator()), 1);
    EXPECT_EQ(instrument.sim.mode(), 0);
}

// An interrupt (Ctrl-C) stops a command at the next step: the instrument is still returned to
// home mode, no file is written and nothing more is sent.
struct InterruptCase {
    // A command stopped by an interrupt that was already set: the existing file, if any, and the
    // text after "interrupted; ".
    const char* name;
    std::string command;
    std::vector<std::uint8_t> existing; // the file's bytes before the command (empty: none)
    std::string error;
};

class CliInterrupt : public ::testing::TestWithParam<InterruptCase> {};

// The interrupt flag is set before the command starts, yet the transcript shows it is checked only
// after connecting and entering edit mode, and then vMS1:0 returns home.
TEST_P(CliInterrupt, StopsAfterConnectingAndReturnsHome) {
    const auto& c = GetParam();
    Instrument instrument;
    TempDir dir;
    // backup and restore take .prj files, tone-get and tone-put take .prm files.
    const auto file = dir.file(c.command == "backup" || c.command == "restore" ? "f.prj" : "f.prm");
    if (!c.existing.empty()) {
        writeFile(file, c.existing);
    }
    std::atomic<bool> interrupted{true};
    auto context = quickContext();
    // The context holds a pointer to the flag, which must outlive the command run.
    context.interrupted = &interrupted;
    const auto run = vimbalCli({c.command, "--port", instrument.sim.path(), file}, context);
    EXPECT_EQ(run.status, ExitFailure);
    EXPECT_EQ(run.err, "vimbal: interrupted; " + c.error + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(instrument.sim.transcriptText(), "vMG0\r\nvMG1\r\nvMS1:1\r\nvMS1:0\r\n");
    EXPECT_EQ(instrument.sim.mode(), 0);
    if (c.existing.empty()) {
        EXPECT_FALSE(fs::exists(file));
    } else {
        EXPECT_EQ(readFile(file), c.existing);
    }
}

// Restore and TonePut read a valid file before connecting, so they get one. Backup and ToneGet
// must create nothing.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliInterrupt,
    ::testing::Values(InterruptCase{"Backup", "backup", {}, "nothing was written"},
                      InterruptCase{"ToneGet", "tone-get", {}, "nothing was written"},
                      InterruptCase{"Restore", "restore", SimInstrument().projectImage(),
                                    "nothing was sent"},
                      InterruptCase{"TonePut", "tone-put", toneFileBytes(), "nothing was sent"}),
    [](const auto& info) { return info.param.name; });

// The interrupt comes only after the download request appears, so the command stops mid-download
// and must leave the old file unchanged.
TEST(CliInstrument, InterruptDuringTheDownloadWritesNothing) {
    Instrument instrument;
    TempDir dir;
    const auto file = dir.file("f.prj");
    writeFile(file, OldBackup);
    std::atomic<bool> interrupted{false};
    std::atomic<bool> done{false};
    // Polls the transcript every millisecond until vME8 shows up. The done flag lets the thread
    // exit even if the command ends first.
    std::thread presser([&] {
        while (!done && instrument.sim.transcriptText().find("vME8") == std::string::npos) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        interrupted = true;
    });
    auto context = quickContext();
    context.interrupted = &interrupted;
    const auto run = vimbalCli({"backup", "--port", instrument.sim.path(), file}, context);
    // done is set before join, so the polling loop ends even if vME8 never appeared.
    done = true;
    presser.join();
    EXPECT_EQ(run.status, ExitFailure);
    EXPECT_EQ(run.err, "vimbal: interrupted; nothing was written\n");
    EXPECT_EQ(instrument.sim.transcriptText(), "vMG0\r\nvMG1\r\nvMS1:1\r\nvME8:0,1\r\nvMS1:0\r\n");
    EXPECT_EQ(readFile(file), OldBackup);
}

// With no --port the bridge is searched for under the nonexistent sysfs root of quickContext, so
// the search finds no modems.
TEST(CliInstrument, WithoutAPortTheBridgeIsSearchedFor) {
    TempDir dir;
    const auto run = vimbalCli({"backup", dir.file("a.prj")});
    EXPECT_EQ(run.status, ExitFailure);
    EXPECT_EQ(run.err, "vimbal: No modems were found.\n");
}

// A port given by mistake as an ordinary file (arguments swapped) must not receive commands:
// the first write would overwrite the start of the user's file.
TEST(CliInstrument, PortThatIsNotADeviceIsRefusedUntouched) {
    // An ordinary file given as the port must be refused before anything is written to it, and the
    // backup target must not be created.
    TempDir dir;
    const auto notAPort = dir.file("old-backup.prj");
    writeFile(notAPort, OldBackup);
    const auto target = dir.file("new.prj");
    const auto run = vimbalCli({"backup", "--port", notAPort, target});
    EXPECT_EQ(run.status, ExitFailure);
    EXPECT_EQ(run.err, "vimbal: " + notAPort + " is not a serial device.\n");
    EXPECT_EQ(readFile(notAPort), OldBackup);
    EXPECT_FALSE(fs::exists(target));
}

// A port path that does not exist is reported as an unplugged instrument.
TEST(CliInstrument, UnopenablePortGivesTheReason) {
    TempDir dir;
    const auto run = vimbalCli({"backup", "--port", dir.file("no-such-tty"), dir.file("a.prj")});
    EXPECT_EQ(run.status, ExitFailure);
    EXPECT_EQ(run.err, "vimbal: " + dir.file("no-such-tty") +
                           " is gone: the instrument was unplugged. Plug it in again.\n");
}
