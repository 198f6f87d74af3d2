// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument's text replies: mode and final status, meter levels, the current selection,
// the current tone names, a group list, the stored tone names and an edit buffer. The first
// byte picks the parser, the rest is the reply. Each parser must take exactly the replies of
// its shape, and a reply it refuses must leave the records as they were.

#include "fuzz_check.h"
#include "protocol/edit_buffer_transfer.h"
#include "protocol/reply_parsers.h"
#include "serial/command_exchange.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace vimbal;

namespace {

// Reference reading of a whole decimal number: an optional minus, digits, within [lo, hi].
std::optional<long long> decimal(std::string_view text, long long lo, long long hi) {
    // A plus sign, spaces and a lone minus are refused. The loop stops once v passes hi + 1, so v
    // never exceeds about ten times hi and cannot overflow; hi + 1 itself must pass, because it is
    // the magnitude of lo. For int16, "-32768" reaches 32768, is negated to -32768 and is
    // accepted, while "32768" also passes the loop but fails the range check.
    const bool negative = text.starts_with('-');
    if (negative) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    long long v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        v = v * 10 + (c - '0');
        if (v > hi + 1) {
            return std::nullopt; // far out of range; stop before overflowing
        }
    }
    v = negative ? -v : v;
    if (v < lo || v > hi) {
        return std::nullopt;
    }
    return v;
}

std::optional<long long> intText(std::string_view t) {
    return decimal(t, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}
// Accepts -32768 to 32767.
std::optional<long long> int16Text(std::string_view t) {
    return decimal(t, std::numeric_limits<std::int16_t>::min(),
                   std::numeric_limits<std::int16_t>::max());
}

// Empty pieces are kept and at least one piece is always returned: "a,,b" gives {"a", "", "b"} and
// "" gives {""}. The pieces are views into text, so callers keep that string alive while they use
// them.
std::vector<std::string_view> pieces(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    while (true) {
        const auto at = text.find(sep);
        out.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return out;
        }
        text.remove_prefix(at + 1);
    }
}

// The mode reader must agree with the reference on the reply without CR/LF, and the final status
// reader must give exactly the same result as the mode reader.
void statusReply(std::string_view reply) {
    const std::string text = stripCrLf(reply);
    const auto expected = intText(text);
    const auto mode = parseModeReply(reply);
    FUZZ_CHECK(mode.has_value() == expected.has_value());
    FUZZ_CHECK(!mode || *mode == *expected);
    FUZZ_CHECK(parseFinalStatus(reply) == mode);
}

// Each parsed level must equal the reference reading of the comma part at the same index.
void levelsReply(std::string_view reply) {
    const std::string text = stripCrLf(reply);
    const auto parts = pieces(text, ',');
    const std::vector<int> levels = parseIntList(reply);
    FUZZ_CHECK(levels.size() <= parts.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        FUZZ_CHECK(intText(parts[i]) == levels[i]);
    }
    // The list stops at the first part that is not a number, and only there.
    FUZZ_CHECK(levels.size() == parts.size() || !intText(parts[levels.size()]));
}

// The reply is valid only if its first five comma parts are all 16-bit numbers; any parts after
// the fifth are not checked.
void currentToneReply(std::string_view reply) {
    const std::string text = stripCrLf(reply);
    const auto parts = pieces(text, ',');
    bool expected = parts.size() >= 5;
    for (std::size_t i = 0; expected && i < 5; ++i) {
        expected = int16Text(parts[i]).has_value();
    }
    const auto numbers = parseCurrentGroupToneNum(reply);
    FUZZ_CHECK(numbers.has_value() == expected);
    for (std::size_t i = 0; numbers && i < 5; ++i) {
        FUZZ_CHECK(int16Text(parts[i]) == (*numbers)[i]);
    }
}

// The marker names show whether the reply changed anything. The instrument name must be a prefix
// of the reply, and the effect name can change only if the reply contains a line break.
void toneNamesReply(std::string_view reply) {
    ToneName names{"old inst", "old effect"};
    applyCurrentToneName(reply, names);
    FUZZ_CHECK(names.instName.find("\r\n") == std::string::npos);
    FUZZ_CHECK(names.effectName.find("\r\n") == std::string::npos);
    FUZZ_CHECK(reply.starts_with(names.instName));
    if (names.effectName != "old effect") {
        FUZZ_CHECK(reply.find("\r\n") != std::string_view::npos);
    }
}

// The group starts with a marker gMax and one entry in each list. entryLines counts the non-Gmax
// lines whose first two comma parts are both 16-bit numbers, so requiring instNum to match that
// count means the preset entry is replaced, not appended to.
void groupListReply(std::string_view reply) {
    ProjectGrpList group;
    group.gMax = 1234;
    group.instNum = {7};
    group.effectNum = {9};
    applyGroupListReply(reply, group);
    FUZZ_CHECK(group.instNum.size() == group.effectNum.size());
    const auto lines = replyLines(reply);
    std::size_t entryLines = 0;
    bool gMaxSeen = false;
    for (const auto& line : lines) {
        const auto colon = pieces(line, ':');
        if (colon[0] == "Gmax") {
            gMaxSeen = gMaxSeen || (colon.size() > 1 && int16Text(colon[1]));
            continue;
        }
        const auto pair = pieces(line, ',');
        // The bool adds 0 or 1.
        entryLines += pair.size() >= 2 && int16Text(pair[0]) && int16Text(pair[1]);
    }
    FUZZ_CHECK(group.instNum.size() == entryLines);
    FUZZ_CHECK(gMaxSeen || group.gMax == 1234);
    if (groupListReplyComplete(reply)) {
        FUZZ_CHECK(reply.ends_with("\r\n"));
    }
}

// Names come back exactly when the reply has count lines. Each entry is the letter, two more
// characters and a colon, then that line's text.
void storedNamesReply(std::string_view reply, char letter, int count) {
    const auto names = parseToneNameReply(reply, letter, count);
    const auto lines = replyLines(reply);
    FUZZ_CHECK(names.has_value() == (static_cast<int>(lines.size()) == count));
    for (std::size_t k = 0; names && k < names->size(); ++k) {
        const std::string& entry = (*names)[k];
        FUZZ_CHECK(entry.size() >= 4 && entry[0] == letter && entry[3] == ':');
        FUZZ_CHECK(std::string_view(entry).substr(4) == lines[k]);
    }
}

// The target starts with non-default values, so a refused reply that wrote any field would fail
// the equality check. The result of editBuffReplyComplete is discarded; it is called only so that
// it runs on every input.
void editBufferReply(std::string_view reply) {
    const auto lines = replyLines(reply);
    ProjectToneData target;
    target.algo = 3;
    target.name = "Kept";
    target.pNum = 2;
    target.pVal = {1, 2};
    target.isChanged = {true, false};
    const ProjectToneData before = target;
    const bool accepted = checkSumAndSetPatchData(lines, target, [](const std::string&) {});
    editBuffReplyComplete(reply);
    if (!accepted) {
        FUZZ_CHECK(target == before);
        return;
    }
    const auto parsed = parseEditBuffReply(lines);
    FUZZ_CHECK(parsed.has_value());
    FUZZ_CHECK(parsed->receivedSum == parsed->computedSum);
    // An accepted reply sets pNum to the parameter count and makes both per-parameter lists that
    // long.
    FUZZ_CHECK(target.pNum >= 0 && static_cast<std::size_t>(target.pNum) == target.pVal.size());
    FUZZ_CHECK(target.isChanged.size() == target.pVal.size());
    FUZZ_CHECK(target.name == lines[1]);
}

} // namespace

// Empty input is skipped because there is no selector byte. The selector is data[0] % 8, so any
// first byte of 7 or above that leaves remainder 7, such as 15, reaches the edit buffer case
// through default.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The reply view excludes the selector byte.
    const std::string_view reply(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 8) {
    case 0:
        statusReply(reply);
        break;
    case 1:
        levelsReply(reply);
        break;
    case 2:
        currentToneReply(reply);
        break;
    case 3:
        toneNamesReply(reply);
        break;
    case 4:
        groupListReply(reply);
        break;
    case 5:
        storedNamesReply(reply, 'I', 80);
        break;
    case 6:
        storedNamesReply(reply, 'E', 3);
        break;
    default:
        editBufferReply(reply);
        break;
    }
    return 0;
}
