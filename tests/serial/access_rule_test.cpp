// SPDX-License-Identifier: GPL-3.0-or-later
// The sentences that explain a port that cannot be opened, and finding the udev rule in force.

#include "serial/access_rule.h"

#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace vimbal {
namespace {

namespace fs = std::filesystem;

// Each case pairs an open failure with whether a rule file is passed, and gives the exact sentence
// expected for /dev/ttyUSB0 with errno EACCES.
struct ReasonCase {
    const char* name;
    OpenFailure failure;
    bool ruleInstalled;
    const char* expected;
};

class OpenFailureText : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(OpenFailureText, SaysWhatTheUserCanDo) {
    const ReasonCase& c = GetParam();
    // The sentence expected with a rule names only the rule's file name, 70-vimbal.rules, not the
    // folder it sits in.
    const std::optional<fs::path> rule =
        c.ruleInstalled ? std::optional<fs::path>("/usr/lib/udev/rules.d/70-vimbal.rules")
                        : std::nullopt;
    // The same EACCES is passed for every case, so here the sentence depends only on the failure
    // kind and on the rule. OpenFailure::None gives an empty string.
    EXPECT_EQ(describeOpenFailure(c.failure, "/dev/ttyUSB0", EACCES, rule), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, OpenFailureText,
    ::testing::Values(
        ReasonCase{"PermissionWithRule", OpenFailure::PermissionDenied, true,
                   "No permission for /dev/ttyUSB0: the udev rule 70-vimbal.rules is installed; "
                   "unplug the instrument and plug it in again."},
        ReasonCase{"PermissionWithoutRule", OpenFailure::PermissionDenied, false,
                   "No permission for /dev/ttyUSB0: add your user to the dialout group (sudo "
                   "usermod -aG dialout $USER) and log in again."},
        ReasonCase{"Busy", OpenFailure::Busy, false,
                   "/dev/ttyUSB0 is busy: another program holds the port."},
        ReasonCase{"Gone", OpenFailure::NoSuchDevice, true,
                   "/dev/ttyUSB0 is gone: the instrument was unplugged. Plug it in again."},
        ReasonCase{"None", OpenFailure::None, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpenFailureText, AnotherErrorGivesTheSystemsWords) {
    // For Other, the sentence uses the system's message for the errno, here EIO's "Input/output
    // error", and ends with a full stop.
    EXPECT_EQ(describeOpenFailure(OpenFailure::Other, "/dev/ttyUSB0", EIO, std::nullopt),
              "Cannot open /dev/ttyUSB0: Input/output error.");
}

// Two rules folders as udev ranks them: the administrator's first, then the system's.
class AccessRuleDirs : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder name carries the process id, so test processes running at once do not share
        // it. Anything left from an earlier run is removed first.
        root = fs::temp_directory_path() / ("vimbal-rules-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(etc());
        fs::create_directories(usr());
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path etc() const { return root / "etc"; }
    fs::path usr() const { return root / "usr"; }
    // The etc folder comes before the usr folder, which is the order findAccessRule must rank them
    // in.
    std::vector<fs::path> dirs() const { return {etc(), usr()}; }
    static void write(const fs::path& file, const std::string& text) {
        std::ofstream(file) << text;
    }
    fs::path root;
};

TEST_F(AccessRuleDirs, FindsTheRuleWhereTheFirstFolderHoldsIt) {
    // With neither folder holding the rule, none is found. Once usr holds it, that file is found,
    // and a copy in etc then takes precedence.
    EXPECT_EQ(findAccessRule(dirs()), std::nullopt);
    write(usr() / accessRuleName(), "TAG+=\"uaccess\"\n");
    EXPECT_EQ(findAccessRule(dirs()), usr() / accessRuleName());
    write(etc() / accessRuleName(), "TAG+=\"uaccess\"\n");
    EXPECT_EQ(findAccessRule(dirs()), etc() / accessRuleName());
    // Another file in the folders is not our rule.
    fs::remove(etc() / accessRuleName());
    fs::remove(usr() / accessRuleName());
    // A file with the same content but another name is not found, so the match is made by file
    // name.
    write(usr() / "99-other.rules", "TAG+=\"uaccess\"\n");
    EXPECT_EQ(findAccessRule(dirs()), std::nullopt);
}

TEST_F(AccessRuleDirs, AnAdministratorsMaskHidesTheSystemsRule) {
    write(usr() / accessRuleName(), "TAG+=\"uaccess\"\n");
    // Both a symlink to /dev/null and an empty file of the same name in etc hide the rule in usr.
    fs::create_symlink("/dev/null", etc() / accessRuleName());
    EXPECT_EQ(findAccessRule(dirs()), std::nullopt);
    fs::remove(etc() / accessRuleName());
    write(etc() / accessRuleName(), "");
    EXPECT_EQ(findAccessRule(dirs()), std::nullopt);
}

TEST(SerialLink, ARefusedOpenNamesTheRuleOnlyWhenItIsInstalled) {
    // As root the permission bits do not stop an open; a kernel attribute without a writer does.
    const fs::path dir = fs::temp_directory_path() / ("vimbal-perm-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path node = dir / "ttyUSB0";
    std::ofstream(node) << "";
    fs::permissions(node, fs::perms::none);
    // If the file stays readable and writable with no permission bits, the test falls back to a
    // kernel attribute that has no writer. If that does not refuse the open either, the test is
    // skipped.
    if (::access(node.c_str(), R_OK | W_OK) == 0)
        node = "/sys/kernel/uevent_seqnum";
    SerialLink link = openSerialLink(node.string(), {});
    if (link.openFailure() != OpenFailure::PermissionDenied) {
        fs::remove_all(dir);
        GTEST_SKIP() << "no node here refuses this user";
    }
    // With no rules folders, the reason points to the dialout group. With a folder holding the
    // rule file, the same link's reason names the rule instead.
    EXPECT_NE(link.openFailureReason({}).find("dialout group"), std::string::npos);
    const fs::path rules = dir / "rules";
    fs::create_directories(rules);
    std::ofstream(rules / accessRuleName()) << "TAG+=\"uaccess\"\n";
    EXPECT_NE(link.openFailureReason({rules}).find("udev rule " + accessRuleName()),
              std::string::npos);
    fs::remove_all(dir);
}

} // namespace
} // namespace vimbal
