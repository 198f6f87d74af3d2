// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Faults the simulated instrument can be told to show, so that the editor's error paths can be
// exercised without the hardware.

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace vimbal::sim {

struct SimFaults {
    // Commands left unanswered, matched as prefixes of the received line ("vMG8", "vMGE:1").
    std::set<std::string> silentOn;
    // Status text sent instead of the normal reply, by command prefix ("vME0" -> "5").
    std::map<std::string, std::string> statusOn;
    // Final status of every binary upload, instead of the result of checking the packet.
    std::optional<int> uploadFinalStatus;
    // A binary upload is handled as usual, but no final status is sent back.
    bool noFinalStatus = false;
    // The edit-buffer text reply carries a checksum one higher than the right one.
    bool corruptEditBuffChecksum = false;
    // The project download has one bit flipped in a literal byte of its compressed stream (in
    // the first Inst tone's name or just after it): it still decodes to a whole image, which
    // only the image's own checks find damaged.
    bool flipDownloadBit = false;
    // Replies to commands with these prefixes stop halfway and the line is dropped.
    std::set<std::string> hangUpOn;
    // The simulator dies halfway through the transfer that follows a command with one of these
    // prefixes: halfway through its reply, or halfway through the packet of an accepted upload.
    // SimOptions::die says how; without it the line is dropped as by a hang-up.
    std::set<std::string> dieOn;
    // "E" commands are refused with status 1 unless the instrument is in edit mode.
    bool requireEditMode = false;
    // How long the instrument waits for (the rest of) an announced upload packet before
    // answering TIMEOUT.
    std::chrono::milliseconds uploadTimeout{1000};
};

} // namespace vimbal::sim
