// SPDX-License-Identifier: GPL-3.0-or-later
// The fault table: every instrument command of the command line against the vimbal-sim program
// under every fault the simulator can show. Each run must exit with its status and one line
// saying what went wrong (or succeed where the fault does not touch the command), keep the
// user's files byte for byte, leave no new or temporary file behind, and return the instrument
// to home mode as the last thing it writes whenever the line stayed up.

#include "cli/cli.h"
#include "cli_run.h"
#include "model/byte_order.h"
#include "model/project_file.h"
#include "model/tone_file.h"
#include "model/tone_image.h"
#include "sim/sim_state.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace vimbal;
using namespace vimbal::cli;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- the vimbal-sim program ----------------------------------------------------------------

class SimProgram {
  public:
    explicit SimProgram(std::vector<std::string> args) {
        int out[2];
        if (::pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // "serving a new one" after a hang-up is not for the test log.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        args.insert(args.begin(), VIMBAL_SIM_PROGRAM);
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, VIMBAL_SIM_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // Kept open until the program ends: it prints a new path after a hang-up.
        out_ = ::fdopen(out[0], "r");
        char line[512] = {};
        if (out_ && std::fgets(line, sizeof line, out_)) {
            path_ = line;
            if (!path_.empty() && path_.back() == '\n') {
                path_.pop_back();
            }
        }
    }
    ~SimProgram() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_) {
            std::fclose(out_);
        }
    }
    const std::string& path() const { return path_; }

    // How the program ended after being asked to stop: its exit status, or minus the signal
    // that had killed it already.
    int stop() {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
    }

  private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
    std::string path_;
};

// ---- files ---------------------------------------------------------------------------------

Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::uint64_t fnv1a(const Bytes& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (const auto b : bytes) {
        h = (h ^ b) * 1099511628211ull;
    }
    return h;
}

// Every file of a folder with the hash of its bytes.
std::map<std::string, std::uint64_t> snapshot(const fs::path& folder) {
    std::map<std::string, std::uint64_t> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] = fnv1a(readBytes(entry.path()));
    }
    return files;
}

class Scratch {
  public:
    explicit Scratch(const std::string& tag) {
        static int next = 0;
        path_ = fs::temp_directory_path() / ("vimbal-fault-table-" + std::to_string(::getpid()) +
                                             "-" + std::to_string(next++) + "-" + tag);
        fs::create_directories(path_);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// The simulator's own project with its selection moved to group D-, entry 4.
Bytes projectToRestore() {
    Bytes image = sim::SimState().projectImage();
    writeU16(image, OFFSET_MGRP, 3);
    writeU16(image, OFFSET_MNUM, 3);
    updateProjectChecksum(image);
    return image;
}

Bytes toneFileToPut() {
    sim::SimState state;
    CurrentToneData tones = state.editBuffers();
    tones.instToneData = state.storedTone(InstProcessor, 5);
    tones.effectToneData = state.storedTone(EffectProcessor, 9);
    return *buildToneFile(tones);
}

// What the user's file held before a backup or a tone-get: any bytes will do.
const Bytes OldBackup(32512, 0x5A);
const Bytes OldToneFile(392, 0xA5);

// ---- the wire ------------------------------------------------------------------------------

// What the instrument received, as words: each command line, "[packet]" for a whole upload
// packet and "[packet cut]" for one the line lost halfway.
std::string wireWords(const Bytes& wire) {
    std::string words;
    auto add = [&](const std::string& word) { words += (words.empty() ? "" : " ") + word; };
    std::size_t at = 0;
    bool packetMayFollow = false;
    while (at < wire.size()) {
        const bool command = wire.size() - at >= 2 && wire[at] == 'v' && wire[at + 1] == 'M';
        if (packetMayFollow && !command && wire.size() - at >= 2) {
            const std::size_t size = 2u + readU16(wire, at);
            add(wire.size() - at >= size ? "[packet]" : "[packet cut]");
            at = std::min(wire.size(), at + size);
            packetMayFollow = false;
            continue;
        }
        const std::string rest(wire.begin() + static_cast<long>(at), wire.end());
        const auto end = rest.find("\r\n");
        if (end == std::string::npos) {
            add("[" + std::to_string(rest.size()) + " stray bytes]");
            break;
        }
        const std::string line = rest.substr(0, end);
        add(line);
        packetMayFollow = line.starts_with("vME7") || line.starts_with("vME9");
        at += end + 2;
    }
    return words;
}

// ---- the table -----------------------------------------------------------------------------

struct Command {
    std::string verb;
    std::string fileName;
    Bytes fileBefore;    // the user's file before the run: the target or the file to send
    std::string request; // the command of the transfer, the prefix the faults aim at
    bool writesFile;     // backup and tone-get replace the file on success
    std::string success; // standard output on success (FILE: the file's path)
    std::string wire;    // the whole dialogue when nothing goes wrong
};

const std::map<std::string, Command>& commands() {
    static const std::map<std::string, Command> table = {
        {"backup",
         {"backup", "old.prj", OldBackup, "vME8", true, "Saved the instrument's project to FILE\n",
          "vMG0 vMG1 vMS1:1 vME8:0,1 vMS1:0"}},
        {"restore",
         {"restore", "mine.prj", projectToRestore(), "vME9", false,
          "Kept the instrument's project as BACKUP\nLoaded FILE into the instrument\n",
          "vMG0 vMG1 vMS1:1 vME8:0,1 vME9:1 [packet] vME0:3,3,1 vMS1:0"}},
        {"tone-get",
         {"tone-get", "old.prm", OldToneFile, "vME6", true, "Saved the edit buffers to FILE\n",
          "vMG0 vMG1 vMS1:1 vME6:0,2,1 vME6:1,2,1 vMS1:0"}},
        {"tone-put",
         {"tone-put", "mine.prm", toneFileToPut(), "vME7", false,
          "Loaded FILE into the edit buffers\n",
          "vMG0 vMG1 vMS1:1 vME7:0,0,1 [packet] vME7:1,0,1 [packet] vMS1:0"}},
    };
    return table;
}

struct Fault {
    std::string name;
    // The simulator's options for a command's transfer request.
    std::vector<std::string> (*options)(const std::string& request);
    bool dropsLine; // the line is gone afterwards: nothing more can be written to it
    bool kills;     // the simulator dies
};

const std::vector<Fault>& faults() {
    static const std::vector<Fault> table = {
        {"Silence",
         [](const std::string& r) {
             return std::vector<std::string>{"--silent", r};
         },
         false, false},
        {"BadStatus",
         [](const std::string& r) {
             return std::vector<std::string>{"--status", r + "=5"};
         },
         false, false},
        {"HangUpMidReply",
         [](const std::string& r) {
             return std::vector<std::string>{"--hang-up", r};
         },
         true, false},
        {"KilledMidTransfer",
         [](const std::string& r) {
             return std::vector<std::string>{"--die-on", r};
         },
         true, true},
        {"WrongMode",
         [](const std::string&) {
             return std::vector<std::string>{"--mode", "4"};
         },
         false, false},
        {"NoVersion", [](const std::string&) { return std::vector<std::string>{"--no-version"}; },
         false, false},
        {"RefusedUpload",
         [](const std::string&) {
             return std::vector<std::string>{"--upload-status", "2"};
         },
         false, false},
        {"BadChecksum",
         [](const std::string&) { return std::vector<std::string>{"--bad-checksum"}; }, false,
         false},
        {"FlippedDownloadBit",
         [](const std::string&) { return std::vector<std::string>{"--flip-download-bit"}; }, false,
         false},
    };
    return table;
}

void PrintTo(const Fault& fault, std::ostream* os) {
    *os << fault.name;
}

// What a run must end in. An empty message means success with the command's usual dialogue.
struct Outcome {
    std::string message; // the one line on standard error, without "vimbal: " (FILE, PORT)
    std::string wire;    // everything the instrument received, in words
};

const std::string Lost = " (the connection to the instrument was lost)";
const std::string NoAnswer =
    "the instrument on PORT does not answer: it is not supported in this version, or it is not "
    "a Vimbal.";
const std::string NotHome = "Please change Vimbal to home mode!!";

const std::map<std::pair<std::string, std::string>, Outcome>& outcomes() {
    const std::string c = "vMG0 vMG1 vMS1:1 ";
    static const std::map<std::pair<std::string, std::string>, Outcome> table = {
        // backup: the download fails or arrives; the old backup stays unless a whole, checked
        // project arrived.
        {{"backup", "Silence"},
         {"the instrument's project could not be read; FILE was not written",
          c + "vME8:0,1 vMS1:0"}},
        // A malformed answer to a query is asked once more, with the documented timing.
        {{"backup", "BadStatus"},
         {"the instrument's project could not be read; FILE was not written",
          c + "vME8:0,1 vME8:0,1 vMS1:0"}},
        {{"backup", "HangUpMidReply"},
         {"the instrument's project could not be read; FILE was not written" + Lost,
          c + "vME8:0,1"}},
        {{"backup", "KilledMidTransfer"},
         {"the instrument's project could not be read; FILE was not written" + Lost,
          c + "vME8:0,1"}},
        {{"backup", "WrongMode"}, {NotHome, "vMG0 vMG1"}},
        {{"backup", "NoVersion"}, {NoAnswer, "vMG0"}},
        {{"backup", "RefusedUpload"}, {}},
        {{"backup", "BadChecksum"}, {}},
        {{"backup", "FlippedDownloadBit"},
         {"the instrument's project failed its check sum; FILE was not written",
          c + "vME8:0,1 vME8:0,1 vMS1:0"}},

        // restore: the project it replaces is kept first; nothing is sent unless that worked,
        // and nothing more unless the instrument takes the upload.
        {{"restore", "Silence"},
         {"the instrument did not answer the upload request", c + "vME8:0,1 vME9:1 vMS1:0"}},
        {{"restore", "BadStatus"},
         {"the instrument refused the upload", c + "vME8:0,1 vME9:1 vMS1:0"}},
        {{"restore", "HangUpMidReply"},
         {"the instrument did not confirm the upload" + Lost, c + "vME8:0,1 vME9:1"}},
        {{"restore", "KilledMidTransfer"},
         {"the instrument did not confirm the upload" + Lost, c + "vME8:0,1 vME9:1 [packet cut]"}},
        {{"restore", "WrongMode"}, {NotHome, "vMG0 vMG1"}},
        {{"restore", "NoVersion"}, {NoAnswer, "vMG0"}},
        {{"restore", "RefusedUpload"},
         {"the instrument reports DATA_SIZE_ERR (the data has the wrong size)",
          c + "vME8:0,1 vME9:1 [packet] vMS1:0"}},
        {{"restore", "BadChecksum"}, {}},
        {{"restore", "FlippedDownloadBit"},
         {"the backup failed: the instrument's project failed its check sum; nothing was sent "
          "(--no-backup replaces the project without a backup)",
          c + "vME8:0,1 vME8:0,1 vMS1:0"}},

        // tone-get: both edit buffers must arrive checked before the file is replaced.
        {{"tone-get", "Silence"},
         {"could not read the Inst edit buffer; FILE was not written", c + "vME6:0,2,1 vMS1:0"}},
        {{"tone-get", "BadStatus"},
         {"could not read the Inst edit buffer; FILE was not written",
          c + "vME6:0,2,1 vME6:0,2,1 vMS1:0"}},
        {{"tone-get", "HangUpMidReply"},
         {"could not read the Inst edit buffer; FILE was not written" + Lost, c + "vME6:0,2,1"}},
        {{"tone-get", "KilledMidTransfer"},
         {"could not read the Inst edit buffer; FILE was not written" + Lost, c + "vME6:0,2,1"}},
        {{"tone-get", "WrongMode"}, {NotHome, "vMG0 vMG1"}},
        {{"tone-get", "NoVersion"}, {NoAnswer, "vMG0"}},
        {{"tone-get", "RefusedUpload"}, {}},
        {{"tone-get", "FlippedDownloadBit"}, {}},
        {{"tone-get", "BadChecksum"},
         {"could not read the Inst edit buffer; FILE was not written",
          c + "vME6:0,2,1 vME6:0,2,1 vMS1:0"}},

        // tone-put: the Inst tone goes first; a failure there sends no Effect tone.
        {{"tone-put", "Silence"},
         {"Inst tone: the instrument did not answer the upload request", c + "vME7:0,0,1 vMS1:0"}},
        {{"tone-put", "BadStatus"},
         {"Inst tone: the instrument refused the upload", c + "vME7:0,0,1 vMS1:0"}},
        {{"tone-put", "HangUpMidReply"},
         {"Inst tone: the instrument did not confirm the upload" + Lost, c + "vME7:0,0,1"}},
        {{"tone-put", "KilledMidTransfer"},
         {"Inst tone: the instrument did not confirm the upload" + Lost,
          c + "vME7:0,0,1 [packet cut]"}},
        {{"tone-put", "WrongMode"}, {NotHome, "vMG0 vMG1"}},
        {{"tone-put", "NoVersion"}, {NoAnswer, "vMG0"}},
        {{"tone-put", "RefusedUpload"},
         {"Inst tone: the instrument reports DATA_SIZE_ERR (the data has the wrong size)",
          c + "vME7:0,0,1 [packet] vMS1:0"}},
        {{"tone-put", "BadChecksum"}, {}},
        {{"tone-put", "FlippedDownloadBit"}, {}},
    };
    return table;
}

std::string withPlaces(std::string text, const std::string& file, const std::string& port,
                       const std::string& backup = {}) {
    for (const auto& [mark, value] :
         {std::pair{std::string("FILE"), file}, {"PORT", port}, {"BACKUP", backup}}) {
        if (const auto at = text.find(mark); at != std::string::npos) {
            text.replace(at, mark.size(), value);
        }
    }
    return text;
}

using vimbal::testing::quickContext;

bool acceptedFile(const std::string& verb, const Bytes& bytes) {
    return verb == "backup" ? checkProjectFile(bytes).accepted() : checkToneFile(bytes).accepted();
}

using Row = std::tuple<std::string, Fault>;

class CliFaultTable : public ::testing::TestWithParam<Row> {};

TEST_P(CliFaultTable, FailsInOneLineKeepsTheFilesAndReturnsHome) {
    const auto& [verb, fault] = GetParam();
    const Command& command = commands().at(verb);
    const auto found = outcomes().find({verb, fault.name});
    ASSERT_NE(found, outcomes().end()) << "no outcome for this row";
    const Outcome& expected = found->second;
    const bool succeeds = expected.message.empty();

    Scratch sim("sim");
    Scratch user("files");
    Scratch backups("backups");
    const fs::path transcript = sim.path() / "received";
    auto options = fault.options(command.request);
    options.insert(options.end(), {"--transcript", transcript.string()});
    SimProgram program(options);
    ASSERT_FALSE(program.path().empty()) << "vimbal-sim did not start";

    const fs::path file = user.path() / command.fileName;
    writeBytes(file, command.fileBefore);
    const auto filesBefore = snapshot(user.path());

    std::ostringstream out;
    std::ostringstream err;
    CliContext context = quickContext();
    context.backupFolder = backups.path();
    if (fault.dropsLine) {
        // The simulator drops the line a moment after its last bytes are taken, up to 0.2 s
        // later when it cannot look into a line held exclusively. The read that is waiting then
        // ends on the drop itself; a shorter timeout would end it first and find silence.
        context.timing.readTimeoutDeciseconds = 10;
    }
    const int status = runVimbal({verb, "--port", program.path(), file.string()}, out, err, context);
    const int simEnd = program.stop();
    const std::string wire = wireWords(readBytes(transcript));

    // A restore that reached its upload kept the project it was about to replace, and said so;
    // nothing else leaves a backup.
    const auto kept = snapshot(backups.path());
    std::string backup;
    if (verb == "restore" && wire.find("vME9") != std::string::npos) {
        ASSERT_EQ(kept.size(), 1u);
        backup = (backups.path() / kept.begin()->first).string();
        EXPECT_TRUE(checkProjectFile(readBytes(backup)).accepted());
    } else {
        EXPECT_TRUE(kept.empty());
    }
    const std::string keptLine =
        backup.empty() ? "" : "Kept the instrument's project as " + backup + "\n";

    // The exit status and its one line.
    if (succeeds) {
        EXPECT_EQ(status, ExitOK);
        EXPECT_EQ(err.str(), "");
        EXPECT_EQ(out.str(), withPlaces(command.success, file.string(), program.path(), backup));
    } else {
        EXPECT_EQ(status, ExitFailure);
        const std::string line = withPlaces(expected.message, file.string(), program.path());
        EXPECT_EQ(err.str(), "vimbal: " + line + "\n");
        EXPECT_EQ(out.str(), keptLine);
    }

    // The user's files: the same names; the same bytes unless a download succeeded.
    const auto filesAfter = snapshot(user.path());
    if (succeeds && command.writesFile) {
        ASSERT_EQ(filesAfter.size(), 1u) << "a temporary file was left behind";
        EXPECT_NE(filesAfter.begin()->second, filesBefore.begin()->second);
        EXPECT_TRUE(acceptedFile(verb, readBytes(file)));
    } else {
        EXPECT_EQ(filesAfter, filesBefore);
    }

    // The dialogue: exactly the expected one; while the line is up it ends in home mode.
    EXPECT_EQ(wire, succeeds ? command.wire : expected.wire);
    if (!fault.dropsLine && wire.find("vMS1:1") != std::string::npos) {
        EXPECT_TRUE(wire.ends_with("vMS1:0")) << wire;
    }
    EXPECT_EQ(simEnd, fault.kills ? -SIGKILL : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CliFaultTable,
    ::testing::Combine(::testing::Values(std::string("backup"), std::string("restore"),
                                         std::string("tone-get"), std::string("tone-put")),
                       ::testing::ValuesIn(faults())),
    [](const auto& info) {
        std::string verb = std::get<0>(info.param);
        std::erase(verb, '-');
        return verb + "_" + std::get<1>(info.param).name;
    });

} // namespace
