// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pure parsers for the instrument's text replies. None of them throws or fails hard: a reply of
// the wrong shape gives an empty result and the caller keeps its records as they were.

#include "model/records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vimbal {

// Whole-string decimal numbers ("-3", "41"); no blanks, no plus sign.
std::optional<std::int16_t> parseInt16(std::string_view text);
std::optional<std::uint16_t> parseUInt16(std::string_view text);
std::optional<int> parseInt(std::string_view text);

// Splits at CR LF and drops the last piece (what follows the final CR LF).
std::vector<std::string> replyLines(std::string_view reply);

// GetMode: the number after removing CR LF; empty when it is not a number.
std::optional<int> parseModeReply(std::string_view reply);

// GetPeakLevel / GetGetPressure: comma list, stopping at the first part that is not a number.
std::vector<int> parseIntList(std::string_view reply);

// GetCurrentGroupToneNum: mGrp, mNum, mMax, instNum, effectNum. Empty unless the first five
// parts are all numbers.
std::optional<std::array<std::int16_t, 5>> parseCurrentGroupToneNum(std::string_view reply);

// GetCurrentToneName: first line Inst name, second (when present) Effect name. True when both
// were there.
bool applyCurrentToneName(std::string_view reply, ToneName& target);

// GetProjectGroupList: fills instNum/effectNum from the entry lines and gMax from the "Gmax:"
// line; lines that do not parse are skipped. The entry arrays are emptied first.
void applyGroupListReply(std::string_view reply, ProjectGrpList& target);

// Whether the text received so far holds the whole reply, so that reading can stop before the
// line goes quiet. An edit buffer is complete with its five lines; a group list with its Gmax
// line and as many entry lines as that announces (or a Gmax that is not a number), or with the
// one status line that refuses it.
bool editBuffReplyComplete(std::string_view received);
bool groupListReplyComplete(std::string_view received);
// A tone-name list is complete with its `count` lines.
bool toneNameReplyComplete(std::string_view received, int count);
// A project packet: the two-byte length field and that many bytes (0 while the field is not in).
std::size_t projectPacketSize(std::span<const std::uint8_t> received);

// GetProjectToneName: exactly `count` lines, each prefixed "<letter><NN>:"; empty otherwise.
std::optional<std::vector<std::string>> parseToneNameReply(std::string_view reply, char letter,
                                                           int count);

// One tone as read from an edit buffer, with the received and the computed checksum.
struct EditBuffReply {
    std::int16_t algo = 0;
    std::string name;
    std::int16_t pNum = 0;
    std::vector<std::int16_t> values;
    std::uint16_t receivedSum = 0;
    std::uint16_t computedSum = 0;
};
// Empty when there are fewer than five lines or a number does not parse.
std::optional<EditBuffReply> parseEditBuffReply(const std::vector<std::string>& lines);

// Final status of an upload; empty when not a number.
std::optional<int> parseFinalStatus(std::string_view reply);

} // namespace vimbal
