// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding the instrument's serial bridge on Linux. Candidates are the tty devices under
// <sysRoot>/class/tty that have hardware behind them (USB serial, ACM, and real UART ports);
// the ttyS placeholders the 8250 driver registers without a UART behind them are not candidates.
// The bridge is the first candidate whose USB device is a CP210x USB-to-UART bridge (vendor 10c4,
// product ea60).

#include "console.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vimbal {

inline constexpr const char* BridgeUsbVendor = "10c4";
inline constexpr const char* BridgeUsbProduct = "ea60";

struct SerialCandidate {
    std::string path;        // device node, e.g. /dev/ttyUSB0
    std::string usbVendor;   // lower-case hex, empty when not on USB
    std::string usbProduct;  // lower-case hex, empty when not on USB
    std::string description; // USB product string when known
    bool isBridge = false;
};

struct DiscoveryOptions {
    std::filesystem::path sysRoot = "/sys";
    std::filesystem::path devRoot = "/dev";
    // A port named by the user (--port PATH, or the simulator's path in demo mode): then this
    // exact path is the one path accepted, whatever the candidates are.
    std::optional<std::string> requestedPath;
};

// Lists the candidates in name order. Empty when the tty class cannot be read.
std::vector<SerialCandidate> listSerialCandidates(const DiscoveryOptions& options = {});

// One search: prints "Found <path>" for every candidate (and for a requested path that exists
// but is not among them), and returns the accepted path. Prints "No modems were found." and
// returns nothing when no path is accepted.
std::optional<std::string> findSerialPath(const ConsoleSink& console,
                                          const DiscoveryOptions& options = {});

} // namespace vimbal
