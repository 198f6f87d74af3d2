// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/atomic_file.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vimbal;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

class AtomicFile : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/vimbal-atomic-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    void put(const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    std::string contents(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Every entry of the folder, to see that no temporary file is left behind.
    std::vector<std::string> entries() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

const Bytes Payload = {'n', 'e', 'w', 0, 0xFF};

TEST_F(AtomicFile, CreatesANewFileWithTheUsualPermissions) {
    const auto target = dir_ / "tone.prm";
    const auto r = writeFileAtomically(target, Payload);
    ASSERT_TRUE(r.ok()) << r.detail;
    EXPECT_EQ(contents(target), std::string("new\0\xFF", 5));
    EXPECT_EQ(entries(), std::vector<std::string>{"tone.prm"});
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(fs::status(target).permissions(), static_cast<fs::perms>(0666 & ~mask));
}

TEST_F(AtomicFile, ReplacesAFileAndKeepsItsPermissions) {
    const auto target = dir_ / "song.prj";
    put(target, "old contents that are longer");
    fs::permissions(target, static_cast<fs::perms>(0640));
    ASSERT_TRUE(writeFileAtomically(target, Payload).ok());
    EXPECT_EQ(contents(target), std::string("new\0\xFF", 5));
    EXPECT_EQ(fs::status(target).permissions(), static_cast<fs::perms>(0640));
    EXPECT_EQ(entries(), std::vector<std::string>{"song.prj"});
}

TEST_F(AtomicFile, WriteThroughASymbolicLinkReplacesTheLinkedFile) {
    fs::create_directory(dir_ / "real");
    put(dir_ / "real" / "a.prm", "old");
    fs::create_symlink(dir_ / "real" / "a.prm", dir_ / "link.prm");
    ASSERT_TRUE(writeFileAtomically(dir_ / "link.prm", Payload).ok());
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.prm"));
    EXPECT_EQ(contents(dir_ / "real" / "a.prm"), std::string("new\0\xFF", 5));
}

// A dangling link is followed as a plain write follows it: the file it names is created and
// the link stays a link.
TEST_F(AtomicFile, WriteThroughADanglingLinkCreatesTheNamedFile) {
    fs::create_directory(dir_ / "real");
    fs::create_symlink("real/new.prm", dir_ / "link.prm");
    const auto r = writeFileAtomically(dir_ / "link.prm", Payload);
    ASSERT_TRUE(r.ok()) << r.detail;
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.prm"));
    EXPECT_EQ(contents(dir_ / "real" / "new.prm"), std::string("new\0\xFF", 5));
    EXPECT_EQ(entries(), (std::vector<std::string>{"link.prm", "real"}));

    // A link into a folder that does not exist fails as a plain write would, link untouched.
    fs::create_symlink("missing/x.prm", dir_ / "nowhere.prm");
    EXPECT_EQ(writeFileAtomically(dir_ / "nowhere.prm", Payload).error, FileError::OpenFailed);
    EXPECT_TRUE(fs::is_symlink(dir_ / "nowhere.prm"));
}

// A file nobody may write is not replaced through the rename, although the folder allows it.
// Root writes such a file with a plain write, but a file without any write bit is read-only
// on purpose, so the rule holds for root as well.
TEST_F(AtomicFile, ReadOnlyTargetIsRefusedAndKept) {
    const auto target = dir_ / "locked.prm";
    put(target, "original");
    fs::permissions(target, static_cast<fs::perms>(0444));
    fs::create_symlink("locked.prm", dir_ / "link.prm");
    for (const char* name : {"locked.prm", "link.prm"}) {
        const auto r = writeFileAtomically(dir_ / name, Payload);
        EXPECT_EQ(r.error, FileError::OpenFailed) << name;
        EXPECT_EQ(r.detail, std::strerror(EACCES)) << name;
    }
    EXPECT_EQ(contents(target), "original");
    EXPECT_EQ(fs::status(target).permissions(), static_cast<fs::perms>(0444));
    EXPECT_EQ(entries(), (std::vector<std::string>{"link.prm", "locked.prm"}));

    // One write bit is enough (a group-writable file is the group's to change).
    fs::permissions(target, static_cast<fs::perms>(0464));
    EXPECT_TRUE(writeFileAtomically(target, Payload).ok());
}

// A named pipe is no file: reading it must not wait for a writer, and writing must not replace
// it with a regular file.
TEST_F(AtomicFile, NamedPipeIsRefusedWithoutWaiting) {
    const auto fifo = dir_ / "pipe.prm";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    auto read = std::async(std::launch::async, [&] { return readWholeFile(fifo); });
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Release the blocked reader so the test can end.
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        FAIL() << "reading a named pipe waited for a writer";
    }
    const auto r = read.get();
    EXPECT_EQ(r.error, FileError::OpenFailed);
    EXPECT_EQ(r.detail, "not a regular file");

    const auto w = writeFileAtomically(fifo, Payload);
    EXPECT_EQ(w.error, FileError::OpenFailed);
    EXPECT_EQ(w.detail, "not a regular file");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(entries(), std::vector<std::string>{"pipe.prm"});
}

// Under a file-size limit the process survives the write, which fails as a write error, and
// the temporary file is gone. Runs in a child so the limit and the signal stay there.
TEST_F(AtomicFile, FileSizeLimitIsAWriteErrorNotTheEndOfTheProgram) {
    const auto target = dir_ / "keep.prj";
    put(target, "original");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL); // as a freshly started program has it
        ignoreFileSizeSignal();
        rlimit small{};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 100;
        ::setrlimit(RLIMIT_FSIZE, &small);
        const auto r = writeFileAtomically(target, Bytes(5000, 0x42));
        ::_exit(r.error == FileError::WriteFailed && r.detail == std::strerror(EFBIG) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(contents(target), "original");
    EXPECT_EQ(entries(), std::vector<std::string>{"keep.prj"});
}

TEST_F(AtomicFile, FailedWriteLeavesTheOriginalAndNoTemporary) {
    const auto target = dir_ / "keep.prj";
    put(target, "original");
    // A file-size limit makes the write itself fail part-way, even for root.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto r = writeFileAtomically(target, Bytes(5000, 0x42));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(r.error, FileError::WriteFailed);
    EXPECT_FALSE(r.detail.empty());
    EXPECT_EQ(contents(target), "original");
    EXPECT_EQ(entries(), std::vector<std::string>{"keep.prj"});
}

TEST_F(AtomicFile, FailedRenameRemovesTheTemporary) {
    // A non-empty folder cannot be replaced by a file.
    fs::create_directories(dir_ / "taken" / "inside");
    const auto r = writeFileAtomically(dir_ / "taken", Payload);
    EXPECT_EQ(r.error, FileError::RenameFailed);
    EXPECT_EQ(entries(), std::vector<std::string>{"taken"});
    EXPECT_TRUE(fs::is_directory(dir_ / "taken" / "inside"));
}

TEST_F(AtomicFile, MissingFolderIsAnOpenFailure) {
    const auto r = writeFileAtomically(dir_ / "nowhere" / "x.prm", Payload);
    EXPECT_EQ(r.error, FileError::OpenFailed);
    EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
}

TEST_F(AtomicFile, ReadsWholeFilesWithinTheLimit) {
    put(dir_ / "ten", "0123456789");
    put(dir_ / "empty", "");
    struct Case {
        const char* name;
        fs::path path;
        std::size_t limit;
        FileError error;
        std::string bytes;
    };
    const Case cases[] = {
        {"at the limit", dir_ / "ten", 10, FileError::None, "0123456789"},
        {"over the limit", dir_ / "ten", 9, FileError::TooLarge, ""},
        {"empty file", dir_ / "empty", 10, FileError::None, ""},
        {"missing", dir_ / "absent", 10, FileError::NotFound, ""},
        {"a folder", dir_, 10, FileError::OpenFailed, ""},
    };
    for (const auto& c : cases) {
        const auto r = readWholeFile(c.path, c.limit);
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), c.bytes) << c.name;
    }
}

TEST_F(AtomicFile, WrittenBytesReadBackUnchanged) {
    Bytes big(40000);
    for (std::size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<std::uint8_t>(i * 31 + 7);
    }
    ASSERT_TRUE(writeFileAtomically(dir_ / "big", big).ok());
    const auto r = readWholeFile(dir_ / "big");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.bytes, big);
}

} // namespace
