#include "model/atomic_file.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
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
