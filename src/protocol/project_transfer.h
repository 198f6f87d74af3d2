#pragma once
// The project's group and tone-name lists, and the whole project moved in compressed form.

#include "edit_buffer_transfer.h"
#include "model/records.h"
#include "serial/command_exchange.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vimbal {

inline constexpr std::size_t ProjectTransferBufferSize = 32768;

// Fills `target` (gMax and the entry arrays); kept as it was when there is no reply, and then
// false. A refusal (a status instead of the list) is an answer that fills nothing; only a list
// that arrives incomplete is asked for again.
bool GetProjectGroupList(SerialLink& link, int group, ProjectGrpList& target);

// Appends the 80 Inst and 80 Effect names ("I01:name" ...). The caller empties the list first.
void GetProjectToneName(SerialLink& link, ProjectToneNameList& list);

// Downloads and decodes the project into `buffer` (resized to 32768 zero bytes first). Returns
// the decoded size (32512 for a valid project), 0 when the download failed or was unusable or
// `progress` stopped it. Unless the timing is strict, a reply that arrives short or damaged is
// asked for once more with strict timing.
std::size_t ExtGetProject(SerialLink& link, std::vector<std::uint8_t>& buffer, bool flag,
                          const TransferProgress& progress = {});

// Compresses a project image into the packet sent after "vME9".
std::vector<std::uint8_t> buildProjectPacket(std::span<const std::uint8_t> image);

// `progress` follows the packet's bytes; there is no stopping once the packet has started.
UploadOutcome ExtSetProject(SerialLink& link, std::span<const std::uint8_t> packet, bool flag,
                            const TransferProgress& progress = {});

} // namespace vimbal
