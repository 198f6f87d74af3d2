// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial/port_discovery.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace vimbal {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// A small sysfs tree: tty class entries pointing into a device hierarchy, as the kernel lays it
// out for USB serial adapters, an ACM device, a real and a placeholder 8250 port and a console.
class SysfsFixture {
  public:
    // `mkdtemp` replaces the XXXXXX with a unique suffix. `sys_` then mirrors /sys inside that
    // temporary directory, and bus/drivers is created so that driver links have a place to point
    // to.
    SysfsFixture() {
        char name[] = "/tmp/vimbal_sysfs_XXXXXX";
        root_ = mkdtemp(name);
        sys_ = root_ / "sys";
        fs::create_directories(sys_ / "class" / "tty");
        fs::create_directories(sys_ / "bus" / "drivers");
    }
    // Removes the whole temporary tree, symlinks included.
    ~SysfsFixture() { fs::remove_all(root_); }

    fs::path sys() const { return sys_; }

    // A USB device with one interface that carries the tty.
    void usbTty(const std::string& tty, const std::string& usbPort, const std::string& vendor,
                const std::string& product, const std::string& productName) {
        // The USB identity files sit on the USB device directory, two levels above the port the
        // tty's device link points to. Discovery therefore has to walk up from that link to find
        // them.
        const fs::path usb = sys_ / "devices" / "pci0000:00" / "0000:00:14.0" / "usb1" / usbPort;
        const fs::path iface = usb / (usbPort + ":1.0");
        const fs::path port = iface / tty;
        fs::create_directories(port / "tty" / tty);
        write(usb / "idVendor", vendor + "\n");
        write(usb / "idProduct", product + "\n");
        write(usb / "product", productName + "\n");
        // The class entry's device link points at the interface's port directory, not at the USB
        // device.
        classEntry(tty, port);
    }

    // A platform or PnP UART port bound to `driver`, with the UART type the kernel found (0 for
    // none; empty for kernels that do not publish it).
    void uartTty(const std::string& tty, const std::string& device, const std::string& driver,
                 const std::string& type) {
        // The "driver" link names the bound driver. The UART type is written under the class entry
        // only when it is given.
        const fs::path dev = sys_ / "devices" / device;
        fs::create_directories(dev);
        fs::create_directories(sys_ / "bus" / "drivers" / driver);
        fs::create_directory_symlink(sys_ / "bus" / "drivers" / driver, dev / "driver");
        classEntry(tty, dev);
        if (!type.empty()) {
            write(sys_ / "class" / "tty" / tty / "type", type + "\n");
        }
    }

    // A class entry with no device link at all.
    void virtualTty(const std::string& tty) {
        fs::create_directories(sys_ / "class" / "tty" / tty);
    }

  private:
    // The device link is an absolute path into the temporary tree.
    void classEntry(const std::string& tty, const fs::path& device) {
        const fs::path entry = sys_ / "class" / "tty" / tty;
        fs::create_directories(entry);
        fs::create_directory_symlink(device, entry / "device");
    }
    // A temporary ofstream creates or truncates the file, and it is closed again by the end of the
    // statement.
    static void write(const fs::path& file, const std::string& text) {
        std::ofstream(file) << text;
    }

    fs::path root_;
    fs::path sys_;
};

// Of the entries built here, tty0, ttyS0 (UART type 0) and ttyS2 (serial8250 driver, no type)
// never appear among the candidates, while ttyS1 (type 4) and ttyS3 (PCI, no type) do. The two
// bridges carry the same IDs, one in upper case and one in lower case, and both count as bridges.
void populate(SysfsFixture& f, bool withBridge) {
    f.virtualTty("tty0");
    f.usbTty("ttyUSB0", "1-1", "0403", "6001", "FT232R USB UART");
    if (withBridge) {
        f.usbTty("ttyUSB1", "1-2", "10C4", "EA60", "CP2102 USB to UART Bridge Controller");
        f.usbTty("ttyUSB2", "1-3", "10c4", "ea60", "CP2104 USB to UART Bridge Controller");
    }
    f.usbTty("ttyACM0", "1-4", "2341", "0043", "Uno");
    f.uartTty("ttyS0", "platform/serial8250/serial8250:0/serial8250:0.0", "port", "0");
    f.uartTty("ttyS1", "pnp0/00:05/00:05:0/00:05:0.0", "port", "4");
    f.uartTty("ttyS2", "platform/serial8250/tty/ttyS2", "serial8250", "");
    f.uartTty("ttyS3", "pci0000:00/0000:00:16.3", "serial", "");
}

// `requested` is a path asked for by name, `accepted` is the path findSerialPath must return, and
// `extraLines` follow the "Found" lines.
struct DiscoveryCase {
    const char* name;
    bool withBridge;
    std::optional<std::string> requested;
    std::optional<std::string> accepted;
    std::vector<std::string> extraLines; // after the candidates' "Found" lines
};

class Discovery : public ::testing::TestWithParam<DiscoveryCase> {};

// Candidates are logged in name order: ttyACM0, then ttyS1 and ttyS3, then the ttyUSB nodes. With
// no requested path, the first bridge in that order, ttyUSB1, wins. A requested path replaces the
// bridge rule entirely: /dev/null exists outside the tree and is accepted and logged after the
// candidates, while a missing /dev/ttyUSB7 finds nothing even though two bridges are present.
TEST_P(Discovery, ListsEveryCandidateAndAcceptsOnlyTheRule) {
    const DiscoveryCase& c = GetParam();
    SysfsFixture f;
    populate(f, c.withBridge);
    std::vector<std::string> lines;
    // The fields are the sysfs root, the directory that device names are joined to, and the path
    // asked for by name.
    DiscoveryOptions options{f.sys(), "/dev", c.requested};
    const auto path =
        findSerialPath([&](const std::string& line) { lines.push_back(line); }, options);
    EXPECT_EQ(path, c.accepted);

    std::vector<std::string> expected = {"Found /dev/ttyACM0", "Found /dev/ttyS1",
                                         "Found /dev/ttyS3", "Found /dev/ttyUSB0"};
    if (c.withBridge) {
        expected.push_back("Found /dev/ttyUSB1");
        expected.push_back("Found /dev/ttyUSB2");
    }
    expected.insert(expected.end(), c.extraLines.begin(), c.extraLines.end());
    EXPECT_EQ(lines, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, Discovery,
    ::testing::Values(
        DiscoveryCase{"firstBridgeWins", true, std::nullopt, "/dev/ttyUSB1", {}},
        DiscoveryCase{"noBridge", false, std::nullopt, std::nullopt, {"No modems were found."}},
        DiscoveryCase{"namedCandidate", true, "/dev/ttyUSB0", "/dev/ttyUSB0", {}},
        DiscoveryCase{
            "namedNodeOutsideTheTree", false, "/dev/null", "/dev/null", {"Found /dev/null"}},
        DiscoveryCase{
            "namedMissingNode", true, "/dev/ttyUSB7", std::nullopt, {"No modems were found."}}),
    [](const auto& info) { return info.param.name; });

// Index 4 is ttyUSB1 because the list is in name order. Its idProduct file holds "EA60", yet
// `usbProduct` reads "ea60", so the IDs come back in lower case.
TEST(Discovery, CandidatesCarryTheirUsbIdentity) {
    SysfsFixture f;
    populate(f, true);
    const auto list = listSerialCandidates({f.sys(), "/dev", std::nullopt});
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0].path, "/dev/ttyACM0");
    EXPECT_EQ(list[0].usbVendor, "2341");
    EXPECT_FALSE(list[0].isBridge);
    // ttyS1's device link leads to no USB device directory with idVendor, so its vendor is empty.
    EXPECT_EQ(list[1].usbVendor, ""); // the PnP UART is not on USB
    EXPECT_EQ(list[4].path, "/dev/ttyUSB1");
    EXPECT_EQ(list[4].usbProduct, "ea60");
    EXPECT_EQ(list[4].description, "CP2102 USB to UART Bridge Controller");
    EXPECT_TRUE(list[4].isBridge);
}

// A sysfs root that does not exist throws nothing; it simply yields no candidates and the single
// "No modems were found." line.
TEST(Discovery, AnUnreadableTreeFindsNothing) {
    std::vector<std::string> lines;
    const auto path = findSerialPath([&](const std::string& line) { lines.push_back(line); },
                                     {"/nonexistent/sys", "/dev", std::nullopt});
    EXPECT_FALSE(path);
    EXPECT_THAT(lines, ElementsAre("No modems were found."));
}

} // namespace
} // namespace vimbal
