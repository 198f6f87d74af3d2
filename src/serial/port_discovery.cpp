// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_discovery.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace vimbal {

namespace fs = std::filesystem;

namespace {

// A missing file reads as empty. Lower-casing ASCII lets hex ids compare with "10c4" and "ea60".
std::string readAttribute(const fs::path& file) {
    std::ifstream in(file);
    std::string value;
    std::getline(in, value);
    while (!value.empty() &&
           (value.back() == '\n' || value.back() == '\r' || value.back() == ' ')) {
        value.pop_back();
    }
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return value;
}

// Unlike readAttribute, the line is kept as read, with no trimming or change of case.
std::string readText(const fs::path& file) {
    std::ifstream in(file);
    std::string value;
    std::getline(in, value);
    return value;
}

// The 8250 driver registers placeholder ttyS ports whether or not a UART exists. Their "type"
// attribute is 0 (no UART found); without that attribute, a port bound to serial8250 itself is
// taken for a placeholder.
bool isLegacyPlaceholder(const fs::path& classEntry, const fs::path& device) {
    std::error_code ec;
    // An error while checking is handled as a missing type attribute; any type other than "0"
    // counts as a real UART.
    if (fs::exists(classEntry / "type", ec)) {
        return readAttribute(classEntry / "type") == "0";
    }
    const fs::path driver = fs::read_symlink(device / "driver", ec);
    // A driver link that cannot be read also counts as a placeholder.
    return ec || driver.filename() == "serial8250";
}

// Walks up from the tty's device towards the root until a USB device (idVendor/idProduct).
void fillUsbIdentity(const fs::path& device, const fs::path& sysRoot, SerialCandidate& c) {
    std::error_code ec;
    // canonical resolves the sysfs symlinks, so parent_path walks the real device tree; a device
    // that cannot be resolved leaves the USB fields empty.
    fs::path at = fs::canonical(device, ec);
    if (ec) {
        return;
    }
    const fs::path root = fs::canonical(sysRoot, ec);
    // The walk stops after 12 levels, at sysRoot or at the filesystem root; a tty with no USB
    // ancestor keeps empty ids and is never a bridge.
    for (int depth = 0; depth < 12 && !at.empty() && at != root && at != at.root_path(); ++depth) {
        if (fs::exists(at / "idVendor", ec) && fs::exists(at / "idProduct", ec)) {
            c.usbVendor = readAttribute(at / "idVendor");
            c.usbProduct = readAttribute(at / "idProduct");
            // The product string may be missing, leaving the description empty.
            c.description = readText(at / "product");
            return;
        }
        at = at.parent_path();
    }
}

} // namespace

std::vector<SerialCandidate> listSerialCandidates(const DiscoveryOptions& options) {
    std::vector<SerialCandidate> out;
    std::error_code ec;
    const fs::path classDir = options.sysRoot / "class" / "tty";
    fs::directory_iterator it(classDir, ec);
    if (ec) {
        return out;
    }
    std::vector<std::string> names;
    for (const auto& entry : it) {
        names.push_back(entry.path().filename().string());
    }
    // Byte-wise order puts ttyACM before ttyS before ttyUSB, and ttyS10 before ttyS2.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        const fs::path device = classDir / name / "device";
        if (!fs::exists(device, ec)) {
            continue; // virtual terminals, ptys: no hardware behind them
        }
        // Only ttyS names are checked for placeholders; USB and ACM ports are always kept.
        const bool usb = name.starts_with("ttyUSB") || name.starts_with("ttyACM");
        if (!usb && name.starts_with("ttyS") && isLegacyPlaceholder(classDir / name, device)) {
            continue;
        }
        SerialCandidate c;
        // The node path is built from devRoot and the sysfs name; it is not checked to exist.
        c.path = (options.devRoot / name).string();
        fillUsbIdentity(device, options.sysRoot, c);
        // Both ids must match, compared in lower case.
        c.isBridge = c.usbVendor == BridgeUsbVendor && c.usbProduct == BridgeUsbProduct;
        out.push_back(std::move(c));
    }
    return out;
}

std::optional<std::string> findSerialPath(const ConsoleSink& console,
                                          const DiscoveryOptions& options) {
    const auto candidates = listSerialCandidates(options);
    std::optional<std::string> accepted;
    for (const auto& c : candidates) {
        // Every candidate is logged, even after one is accepted; only the first match is kept.
        console("Found " + c.path);
        if (accepted) {
            continue;
        }
        // With a requested path, only exact string equality counts and bridges are ignored.
        // Example: requested "/dev/ttyUSB1" among a bridge at ttyUSB0 and ttyUSB1 accepts ttyUSB1.
        if (options.requestedPath ? c.path == *options.requestedPath : c.isBridge) {
            accepted = c.path;
        }
    }
    if (!accepted && options.requestedPath) {
        // A port named by the user need not be a USB device (a pseudo-terminal, a symlink).
        std::error_code ec;
        // A requested path that does not exist gives no path at all, even when a bridge was
        // listed.
        if (fs::exists(*options.requestedPath, ec)) {
            console("Found " + *options.requestedPath);
            accepted = options.requestedPath;
        }
    }
    if (!accepted) {
        console("No modems were found.");
    }
    return accepted;
}

} // namespace vimbal
