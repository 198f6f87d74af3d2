// SPDX-License-Identifier: GPL-3.0-or-later
// Connect on a port that cannot be opened: the message line says why, in words the user can act
// on, and the window stays as it was (or, for an unplugged bridge, waits for it to come back).

#include "gui_harness.h"

#include <QFile>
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

TEST(OpenFailure, ARefusedPortNamesTheUdevRuleOrTheDialoutGroup) {
    // As root the permission bits do not stop an open; a kernel attribute without a writer does.
    GuiHarness h;
    std::string node = QString(h.settingsDir.filePath("ttyUSB0")).toStdString();
    std::ofstream(node) << "";
    fs::permissions(node, fs::perms::none);
    if (::access(node.c_str(), R_OK | W_OK) == 0)
        node = "/sys/kernel/uevent_seqnum";
    if (openSerialLink(node, {}).openFailure() != OpenFailure::PermissionDenied)
        GTEST_SKIP() << "no node here refuses this user";
    h.missingPath = node;
    h.start(false);

    EXPECT_FALSE(h.connect());
    EXPECT_EQ(h.text("TextFieldInfo"),
              QString::fromStdString("No permission for " + node +
                                     ": add your user to the dialout group (sudo usermod -aG "
                                     "dialout $USER) and log in again."));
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

} // namespace
} // namespace vimbal::test
