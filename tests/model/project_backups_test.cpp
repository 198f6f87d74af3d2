// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/project_backups.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace vimbal {
namespace {

namespace fs = std::filesystem;

// Each test works under its own root named with the process id and test name; folder is not
// created here, so saving must create it.
class BackupFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("vimbal-backups-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        folder = root / "vimbal-editor" / "backups";
    }
    void TearDown() override { fs::remove_all(root); }

    // Writes size bytes of 'x'; the default of one byte is enough for a file that should only
    // exist.
    static void touch(const fs::path& p, std::size_t size = 1) {
        std::ofstream(p, std::ios::binary) << std::string(size, 'x');
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path root;
    fs::path folder;
};

// Builds a time point from local calendar fields; tm_isdst of -1 lets mktime decide on daylight
// saving, so the expected names follow the local clock.
std::chrono::system_clock::time_point localTime(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// Both saves fall in the same second: the second gets the suffix -2 instead of replacing the
// first, and is listed first as the newer one.
TEST_F(BackupFolder, SavesUnderTheLocalTimeAndNeverOverwritesABackupOfTheSameSecond) {
    const std::vector<std::uint8_t> first{1, 2, 3};
    const std::vector<std::uint8_t> second{4, 5};
    const auto when = localTime(2026, 12, 13, 17, 5, 12);
    const auto a = saveProjectBackup(folder, first, when);
    const auto b = saveProjectBackup(folder, second, when);
    ASSERT_TRUE(a.ok) << a.detail;
    ASSERT_TRUE(b.ok) << b.detail;
    EXPECT_EQ(a.path, folder / "20261213-170512.prj");
    EXPECT_EQ(b.path, folder / "20261213-170512-2.prj");
    EXPECT_EQ(fs::file_size(a.path), 3u);
    EXPECT_EQ(fs::file_size(b.path), 2u);
    const auto listed = listBackups(folder);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].path, b.path); // newest first
    EXPECT_FALSE(listed[0].sound);
}

// The names run from 20260101 to 20260418, 102 backups; one more save makes 103, so with
// KeptBackups of 100 the three oldest must go.
TEST_F(BackupFolder, KeepsTheNewestHundredAndLeavesOtherFilesAlone) {
    fs::create_directories(folder);
    for (int i = 0; i < 102; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "2026%02d%02d-120000.prj", 1 + i / 28, 1 + i % 28);
        touch(folder / name);
    }
    // These two names do not have the backup form, so pruning must neither count nor remove them.
    touch(folder / "mine.prj");
    touch(folder / "20261213-170512.txt");
    const auto saved =
        saveProjectBackup(folder, std::vector<std::uint8_t>{7}, localTime(2026, 12, 13, 18, 0, 0));
    ASSERT_TRUE(saved.ok) << saved.detail;
    const auto all = names();
    EXPECT_EQ(all.size(), 102u); // 100 backups and the two other files
    EXPECT_EQ(listBackups(folder).size(), KeptBackups);
    // The three oldest went.
    for (const char* gone : {"20260101-120000.prj", "20260102-120000.prj", "20260103-120000.prj"})
        EXPECT_FALSE(fs::exists(folder / gone)) << gone;
    EXPECT_TRUE(fs::exists(folder / "20260104-120000.prj"));
    EXPECT_TRUE(fs::exists(folder / "mine.prj"));
    EXPECT_TRUE(fs::exists(folder / "20261213-170512.txt"));
    EXPECT_TRUE(fs::exists(saved.path));
}

// The existing backups are dated 2030 and the new one 2026; with only two kept the new backup must
// still survive, so a 2030 one goes.
TEST_F(BackupFolder, TheNewBackupSurvivesPruningEvenWhenTheClockWentBack) {
    fs::create_directories(folder);
    touch(folder / "20300101-000000.prj");
    touch(folder / "20300102-000000.prj");
    const auto saved =
        saveProjectBackup(folder, std::vector<std::uint8_t>{7}, localTime(2026, 1, 1, 0, 0, 0), 2);
    ASSERT_TRUE(saved.ok);
    EXPECT_TRUE(fs::exists(saved.path));
    EXPECT_EQ(listBackups(folder).size(), 2u);
}

// A plain file named vimbal-editor stands where the folder path needs a directory.
TEST_F(BackupFolder, AFolderThatCannotBeMadeIsAFailureWithTheReason) {
    fs::create_directories(root);
    touch(root / "vimbal-editor"); // a file where the folder should go
    const auto saved =
        saveProjectBackup(folder, std::vector<std::uint8_t>{1}, std::chrono::system_clock::now());
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.detail.find("cannot create"), std::string::npos) << saved.detail;
}

// Only what the program itself writes is pruned: not a name of another form, not a symbolic
// link named like a backup (nor the file it points to), not a folder.
TEST_F(BackupFolder, PruningRemovesOnlyRegularFilesNamedExactlyAsWritten) {
    // Keeping one backup out of 000003, 000003-2 and 000004 must remove both 000003 files, so -2
    // counts as newer than its base but older than the next second.
    fs::create_directories(folder);
    fs::create_directories(root / "elsewhere");
    touch(root / "elsewhere" / "precious.prj");
    // Each name breaks the written form once: suffix digits, a leading zero, month 13, day 32,
    // hour 24, a doubled or upper-case extension.
    const char* others[] = {"20200101-000000-007.prj", "20200101-000000-1.prj",
                            "20200101-000000-02.prj",  "20201301-000000.prj",
                            "20200132-000000.prj",     "20200101-240000.prj",
                            "20200101-000000.prj.prj", "20200101-000000.PRJ"};
    for (const char* name : others)
        touch(folder / name);
    fs::create_symlink(root / "elsewhere" / "precious.prj", folder / "20200101-000001.prj");
    fs::create_directory(folder / "20200101-000002.prj");
    touch(folder / "20200101-000003.prj");
    touch(folder / "20200101-000003-2.prj");
    touch(folder / "20200101-000004.prj");
    pruneBackups(folder, 1);
    for (const char* name : others)
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_TRUE(fs::is_symlink(folder / "20200101-000001.prj"));
    EXPECT_TRUE(fs::exists(root / "elsewhere" / "precious.prj"));
    EXPECT_TRUE(fs::is_directory(folder / "20200101-000002.prj"));
    EXPECT_FALSE(fs::exists(folder / "20200101-000003.prj"));
    EXPECT_FALSE(fs::exists(folder / "20200101-000003-2.prj"));
    EXPECT_TRUE(fs::exists(folder / "20200101-000004.prj"));
    const auto listed = listBackups(folder);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].path, folder / "20200101-000004.prj");
}

// The size listed is the file's, also for a file far too large to read.
TEST_F(BackupFolder, ListsTheSizeOfTheFileNotTheBytesRead) {
    fs::create_directories(folder);
    const fs::path big = folder / "20260101-000000.prj";
    touch(big, 0);
    // A one-gibibyte size is reported from the file itself, not from reading it.
    fs::resize_file(big, std::uintmax_t(1) << 30); // sparse: no disk space needed
    const auto listed = listBackups(folder);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].size, std::uintmax_t(1) << 30);
    EXPECT_FALSE(listed[0].sound);
}

// The folder is a link to a path that does not exist; saving must fail with the same message and
// must not create the missing target.
TEST_F(BackupFolder, ADanglingLinkInPlaceOfTheFolderIsSaidToBeOne) {
    fs::create_directories(folder.parent_path());
    fs::create_directory_symlink(root / "unplugged-disk" / "backups", folder);
    const std::string expected = folder.string() + " is a symbolic link to " +
                                 (root / "unplugged-disk" / "backups").string() +
                                 ", which does not exist";
    EXPECT_EQ(backupFolderProblem(folder), expected);
    const auto saved =
        saveProjectBackup(folder, std::vector<std::uint8_t>{1}, std::chrono::system_clock::now());
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.detail, expected);
    EXPECT_FALSE(fs::exists(root / "unplugged-disk"));
    // A link to a folder that exists is a folder like any other.
    fs::create_directories(root / "unplugged-disk" / "backups");
    // Once the target exists the problem text is empty and saving goes through the link.
    EXPECT_EQ(backupFolderProblem(folder), "");
    EXPECT_TRUE(
        saveProjectBackup(folder, std::vector<std::uint8_t>{1}, std::chrono::system_clock::now())
            .ok);
}

TEST(BackupFolderLocation, FollowsXdgDataHomeAndFallsBackToHome) {
    // Both variables are saved first so they can be restored, or removed if they were unset, after
    // the test.
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const std::string keepData = oldData ? oldData : "";
    const char* oldHome = std::getenv("HOME");
    const std::string keepHome = oldHome ? oldHome : "";
    ::setenv("XDG_DATA_HOME", "/data/x", 1);
    EXPECT_EQ(defaultBackupFolder(), fs::path("/data/x/vimbal-editor/backups"));
    ::setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    ::setenv("HOME", "/home/u", 1);
    // A relative XDG_DATA_HOME is ignored and the folder falls back to .local/share under HOME.
    EXPECT_EQ(defaultBackupFolder(), fs::path("/home/u/.local/share/vimbal-editor/backups"));
    if (oldData)
        ::setenv("XDG_DATA_HOME", keepData.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    if (oldHome)
        ::setenv("HOME", keepHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

} // namespace
} // namespace vimbal
