// SPDX-License-Identifier: GPL-3.0-or-later
// The vimbal-sim program: it prints the path it serves, answers there, and ends cleanly on
// SIGTERM, taking its link away.

#include "model/lzss.h"
#include "pty_client.h"
#include "sim/sim_project.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Program {
    pid_t pid = -1;
    FILE* out = nullptr;

    explicit Program(std::vector<std::string> args) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::vector<char*> argv;
        args.insert(args.begin(), VIMBAL_SIM_PROGRAM);
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid, VIMBAL_SIM_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        out = ::fdopen(pipeFds[0], "r");
    }
    ~Program() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (out) {
            std::fclose(out);
        }
    }
    std::string firstLine() {
        char line[512] = {};
        if (!std::fgets(line, sizeof line, out)) {
            return {};
        }
        std::string s = line;
        if (!s.empty() && s.back() == '\n') {
            s.pop_back();
        }
        return s;
    }
    int wait() {
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

} // namespace

TEST(SimProgram, ServesItsLinkUntilTerminated) {
    const auto link = std::filesystem::temp_directory_path() /
                      ("vimbal-sim-program-" + std::to_string(::getpid()));
    Program program({"--link", link.string(), "--mode", "9"});
    ASSERT_GT(program.pid, 0);
    ASSERT_EQ(program.firstLine(), link.string());
    {
        PtyClient client(link.string());
        ASSERT_TRUE(client.isOpen());
        EXPECT_EQ(client.exchange("vMG1\r\n"), "9\r\n");
    }
    ::kill(program.pid, SIGTERM);
    EXPECT_EQ(program.wait(), 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

// A hang-up drops the line as a pulled cable would; the program then offers a fresh line at the
// same link, so the instrument can be "plugged in" again without restarting the simulator. The
// instrument is back in its starting mode there, or no editor could connect to it again.
TEST(SimProgram, ServesAFreshLineAfterAHangUp) {
    const auto link = std::filesystem::temp_directory_path() /
                      ("vimbal-sim-hangup-" + std::to_string(::getpid()));
    Program program({"--link", link.string(), "--hang-up", "vMG0"});
    ASSERT_GT(program.pid, 0);
    ASSERT_EQ(program.firstLine(), link.string());
    {
        PtyClient client(link.string());
        ASSERT_TRUE(client.isOpen());
        ASSERT_EQ(client.exchange("vMS1:1\r\n"), "0\r\n");
        client.send("vMG0\r\n");
        bool failed = false;
        client.readBytes(&failed, std::chrono::milliseconds(1000));
        EXPECT_TRUE(failed);
    }
    std::string answer;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (answer.empty() && std::chrono::steady_clock::now() < until) {
        PtyClient again(link.string());
        if (again.isOpen()) {
            answer = again.exchange("vMG1\r\n");
        } else {
            ::usleep(50000);
        }
    }
    EXPECT_EQ(answer, "0\r\n");
    ::kill(program.pid, SIGTERM);
    EXPECT_EQ(program.wait(), 0);
}

// An editor that quits without switching the instrument back (or is killed) must not lock the
// next one out with a busy instrument: the simulator has no home button to press, so it goes
// home by itself once nobody holds the line any more.
TEST(SimProgram, GoesHomeWhenTheLineIsClosedInEditMode) {
    const auto link = std::filesystem::temp_directory_path() /
                      ("vimbal-sim-closed-" + std::to_string(::getpid()));
    Program program({"--link", link.string()});
    ASSERT_GT(program.pid, 0);
    ASSERT_EQ(program.firstLine(), link.string());
    {
        PtyClient client(link.string());
        ASSERT_TRUE(client.isOpen());
        ASSERT_EQ(client.exchange("vMS1:1\r\n"), "0\r\n");
        ASSERT_EQ(client.exchange("vMG1\r\n"), "1\r\n");
    }
    std::string answer;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (answer != "0\r\n" && std::chrono::steady_clock::now() < until) {
        ::usleep(50000);
        PtyClient again(link.string());
        ASSERT_TRUE(again.isOpen());
        answer = again.exchange("vMG1\r\n");
    }
    EXPECT_EQ(answer, "0\r\n");
    ::kill(program.pid, SIGTERM);
    EXPECT_EQ(program.wait(), 0);
}

TEST(SimProgram, BadOptionIsAUsageError) {
    Program program({"--mode", "nine"});
    ASSERT_GT(program.pid, 0);
    EXPECT_EQ(program.firstLine(), "");
    EXPECT_EQ(program.wait(), 2);
}

TEST(SimProgram, FlipDownloadBitDamagesTheDownload) {
    Program program({"--flip-download-bit"});
    ASSERT_GT(program.pid, 0);
    const std::string path = program.firstLine();
    ASSERT_FALSE(path.empty());
    PtyClient client(path);
    ASSERT_TRUE(client.isOpen());
    client.send("vME8:0,1\r\n");
    const auto packet = client.readBytes();
    ASSERT_GT(packet.size(), 14u);
    const auto image = vimbal::lzssDecompress(std::span(packet).subspan(2), 32768);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->size(), 32512u);
    const auto stored = vimbal::sim::initialProjectImage();
    std::size_t differing = 0;
    for (std::size_t i = 0; i < image->size(); ++i) {
        differing += (*image)[i] != stored[i];
    }
    EXPECT_EQ(differing, 1u);
    ::kill(program.pid, SIGTERM);
    EXPECT_EQ(program.wait(), 0);
}
