// SPDX-License-Identifier: GPL-3.0-or-later
// ports: the serial devices with hardware behind them, the instrument's bridge marked.

#include "cli_commands.h"

namespace vimbal::cli {

int runPorts(const CliOutput& io, const CliContext& context) {
    const auto candidates = listSerialCandidates(context.discovery);
    if (candidates.empty()) {
        io.out << "No modems were found.\n";
        return ExitOK;
    }
    for (const auto& c : candidates) {
        io.out << c.path;
        if (!c.usbVendor.empty()) {
            io.out << "  " << c.usbVendor << ":" << c.usbProduct;
        }
        if (!c.description.empty()) {
            io.out << "  " << c.description;
        }
        if (c.isBridge) {
            io.out << "  [bridge]";
        }
        io.out << "\n";
    }
    return ExitOK;
}

} // namespace vimbal::cli
