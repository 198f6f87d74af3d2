// SPDX-License-Identifier: GPL-3.0-or-later
// Connect on a port that cannot be opened: the message line says why, in words the user can act
// on, and the window stays as it was (or, for an unplugged bridge, waits for it to come back).

#include "gui_harness.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace vimbal::test {
namespace {

namespace fs = std::filesystem;

TEST(OpenFailure, APortHeldByAnotherProgramIsBusy) {
    GuiHarness h;
    h.start();
    SerialLink holder = openSerialLink(h.sim.path(), {}, shortLinkTiming());
    ASSERT_TRUE(holder.isOpen());

    EXPECT_FALSE(h.connect());
    EXPECT_EQ(h.text("TextFieldInfo"),
              QString::fromStdString(h.sim.path()) + " is busy: another program holds the port.");
    EXPECT_TRUE(h.logged("Error opening serial port."));
    EXPECT_TRUE(h.ui().ButtonConnect->isEnabled()) << "Connect again once the port is free";
    EXPECT_FALSE(h.vc->session().isSerialConnected());

    closeSerialLink(holder);
    EXPECT_TRUE(h.connect());
}

TEST(OpenFailure, AnUnpluggedBridgeIsGoneAndConnectWaitsForItToComeBack) {
    GuiHarness h;
    ASSERT_TRUE(h.sim.start()) << h.sim.lastError();
    // The port as the desktop names it: a link that disappears when the bridge is unplugged.
    const fs::path port = QString(h.settingsDir.filePath("ttyUSB0")).toStdString();
    fs::create_symlink(h.sim.path(), port);
    h.missingPath = port.string();
    h.start(false);
    ASSERT_TRUE(h.waitFor([&] { return h.ui().ButtonConnect->isEnabled(); }));

    fs::remove(port);
    h.ui().ButtonConnect->click();
    EXPECT_EQ(h.text("TextFieldInfo"),
              QString::fromStdString(port.string()) +
                  " is gone: the instrument was unplugged. Plug it in again.");
    EXPECT_FALSE(h.vc->session().isSerialConnected());
    EXPECT_FALSE(h.ui().ButtonConnect->isEnabled());
    EXPECT_TRUE(h.vc->connectTimer()->isActive()) << "the port search runs again";

    fs::create_symlink(h.sim.path(), port);
    EXPECT_TRUE(h.connect());
}

// A node that refuses this user: a file without permissions, or, as root, whom the permission
// bits do not stop, a kernel attribute without a writer. Empty when nothing here refuses.
std::string refusedNode(const QTemporaryDir& dir) {
    std::string node = QString(dir.filePath("ttyUSB0")).toStdString();
    std::ofstream(node) << "";
    fs::permissions(node, fs::perms::none);
    if (::access(node.c_str(), R_OK | W_OK) == 0)
        node = "/sys/kernel/uevent_seqnum";
    if (openSerialLink(node, {}).openFailure() != OpenFailure::PermissionDenied)
        return {};
    return node;
}

std::string dialoutAdvice(const std::string& node) {
    return "No permission for " + node +
           ": add your user to the dialout group (sudo usermod -aG dialout $USER) and log in "
           "again.";
}

TEST(OpenFailure, ARefusedPortNamesTheUdevRuleOrTheDialoutGroup) {
    GuiHarness h;
    const std::string node = refusedNode(h.settingsDir);
    if (node.empty())
        GTEST_SKIP() << "no node here refuses this user";
    h.missingPath = node;
    h.start(false);

    EXPECT_FALSE(h.connect());
    EXPECT_EQ(h.text("TextFieldInfo"), QString::fromStdString(dialoutAdvice(node)));
    EXPECT_TRUE(h.ui().ButtonConnect->isEnabled());

    // With the rule in force the advice is to plug the instrument in again.
    const fs::path rules = QString(h.settingsDir.filePath("rules.d")).toStdString();
    fs::create_directories(rules);
    std::ofstream(rules / accessRuleName()) << "TAG+=\"uaccess\"\n";
    h.udevRuleDirs = {rules};
    h.start(false);
    EXPECT_FALSE(h.connect());
    EXPECT_EQ(h.text("TextFieldInfo"),
              QString::fromStdString("No permission for " + node + ": the udev rule " +
                                     accessRuleName() +
                                     " is installed; unplug the instrument and plug it in again."));
}

// The port search finds a port it may not open: the message line names the reason at once, before
// Connect is pressed, and keeps it while Connect waits.
TEST(OpenFailure, ThePortSearchNamesARefusalBeforeConnect) {
    QTemporaryDir dir;
    const std::string node = refusedNode(dir);
    if (node.empty())
        GTEST_SKIP() << "no node here refuses this user";
    const fs::path rules = QString(dir.filePath("rules.d")).toStdString();
    fs::create_directories(rules);
    std::ofstream(rules / accessRuleName()) << "TAG+=\"uaccess\"\n";
    struct Case {
        const char* name;
        std::vector<std::filesystem::path> ruleDirs;
        std::string note;
    };
    for (const Case& c : {Case{"without the udev rule", {}, dialoutAdvice(node)},
                          Case{"with the udev rule",
                               {rules},
                               "No permission for " + node + ": the udev rule " + accessRuleName() +
                                   " is installed; unplug the instrument and plug it in again."}}) {
        SCOPED_TRACE(c.name);
        GuiHarness h;
        h.missingPath = node;
        h.udevRuleDirs = c.ruleDirs;
        h.start(false);
        EXPECT_EQ(h.text("TextFieldInfo"), QString::fromStdString(c.note));
        EXPECT_TRUE(h.logged(node + " does not open: " + std::strerror(EACCES)));
        ASSERT_TRUE(h.waitFor([&] { return h.ui().ButtonConnect->isEnabled(); }));
        EXPECT_EQ(h.text("TextFieldInfo"), QString::fromStdString(c.note));
    }
}

} // namespace
} // namespace vimbal::test
