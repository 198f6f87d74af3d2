// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The project's group and tone-name lists, and the whole project moved in compressed form.

#include "edit_buffer_transfer.h"
#include "model/project_file.h"
#include "model/records.h"
#include "protocol/reply.h"
#include "serial/command_exchange.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vimbal {

inline constexpr std::size_t ProjectTransferBufferSize = 32768;

// One group's list (gMax and the entry arrays) as the instrument sent it. Refused when a
// status came instead of the list, or a list without its count line: such a reply holds no
// count. Only a list that arrives incomplete is asked for again. Whether the list can be used
// as a group is decided by groupListFromReply (group_list.h).
Reply<ProjectGrpList> GetProjectGroupList(SerialLink& link, int group);

// The 80 Inst and 80 Effect names ("I01:name" ...). Ok only when both lists came back whole;
// otherwise the value still holds the list that did (the other one empty).
Reply<ProjectToneNameList> GetProjectToneName(SerialLink& link);

// The name in a tone-name list entry: everything after its "I01:" prefix (a name may hold
// ':' itself); empty for an entry without ':'.
std::string toneNameOfEntry(std::string_view entry);

// Downloads and decodes the project into `buffer` (resized to 32768 zero bytes first). The
// value is the decoded size (32512 for a valid project). Refused when what arrived is not a
// whole, sound project (the value then says how much of it decoded), NoAnswer when nothing came
// or `progress` stopped it. Unless the timing is strict, a reply that arrives short or damaged
// is asked for once more with strict timing.
Reply<std::size_t> ExtGetProject(SerialLink& link, std::vector<std::uint8_t>& buffer, bool flag,
                                 const TransferProgress& progress = {});

// Whether a downloaded project can be used, and why not: the download's reply, then the image's
// size, identifier and sum. `reason` finishes a sentence that starts with the project ("could
// not be read", "came in with 100 of 32512 bytes", "has an unknown ID", "failed its check
// sum"); empty when the project can be used.
struct ProjectDownloadCheck {
    ProjectFileCheck check = ProjectFileCheck::Unreadable; // Unreadable: nothing usable came
    std::string reason;
    bool usable() const { return check == ProjectFileCheck::Accepted; }
};
ProjectDownloadCheck checkProjectDownload(const Reply<std::size_t>& download,
                                          std::span<const std::uint8_t> buffer);

// Compresses a project image into the packet sent after "vME9".
std::vector<std::uint8_t> buildProjectPacket(std::span<const std::uint8_t> image);

// `progress` follows the packet's bytes; there is no stopping once the packet has started.
UploadReply ExtSetProject(SerialLink& link, std::span<const std::uint8_t> packet, bool flag,
                            const TransferProgress& progress = {});

} // namespace vimbal
