// SPDX-License-Identifier: GPL-3.0-or-later
#include "reply_parsers.h"

#include "serial/command_exchange.h"

#include <charconv>
#include <limits>

namespace vimbal {

namespace {

// Parses into a long long and only then checks T's range, so "70000" is refused for int16 rather
// than wrapped. from_chars takes no blank or plus sign, and ptr != last refuses trailing text such
// as "12a".
template <typename T> std::optional<T> parseWhole(std::string_view text) {
    long long v = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    if (text.empty()) {
        return std::nullopt;
    }
    const auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || ptr != last || v < std::numeric_limits<T>::min() ||
        v > std::numeric_limits<T>::max()) {
        return std::nullopt;
    }
    return static_cast<T>(v);
}

// Always gives at least one part: an empty text gives one empty part, "a,,b" gives "a", "", "b",
// and a trailing separator gives an empty last part.
std::vector<std::string_view> split(std::string_view text, std::string_view sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + sep.size();
    }
}

// Adds the low and the high byte of the value's 16-bit two's-complement pattern, with the sum
// wrapping at 65536; -1 (0xFFFF) adds 0xFF + 0xFF = 510.
void addBytes(std::uint16_t& sum, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    sum = static_cast<std::uint16_t>(sum + (u & 0xFF) + (u >> 8));
}

} // namespace

std::optional<std::int16_t> parseInt16(std::string_view text) {
    return parseWhole<std::int16_t>(text);
}
std::optional<std::uint16_t> parseUInt16(std::string_view text) {
    return parseWhole<std::uint16_t>(text);
}
std::optional<int> parseInt(std::string_view text) {
    return parseWhole<int>(text);
}

// split always gives at least one part, so pop_back never meets an empty vector. "a\r\nb\r\n"
// gives "a", "b", but "a\r\nb" gives only "a": a line without its CR LF is dropped.
std::vector<std::string> replyLines(std::string_view reply) {
    auto parts = split(reply, "\r\n");
    parts.pop_back();
    return {parts.begin(), parts.end()};
}

std::optional<int> parseModeReply(std::string_view reply) {
    return parseInt(stripCrLf(reply));
}

// "3,5,x,7\r\n" becomes "3,5,x,7" and gives 3, 5; the 7 after the bad part is not read.
std::vector<int> parseIntList(std::string_view reply) {
    const std::string text = stripCrLf(reply);
    std::vector<int> out;
    for (const auto part : split(text, ",")) {
        const auto v = parseInt(part);
        if (!v) {
            break;
        }
        out.push_back(*v);
    }
    return out;
}

// Parts after the fifth are ignored.
std::optional<std::array<std::int16_t, 5>> parseCurrentGroupToneNum(std::string_view reply) {
    const std::string text = stripCrLf(reply);
    const auto parts = split(text, ",");
    if (parts.size() < 5) {
        return std::nullopt;
    }
    std::array<std::int16_t, 5> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto v = parseInt16(parts[i]);
        if (!v) {
            return std::nullopt;
        }
        out[i] = *v;
    }
    return out;
}

// split always gives a first part, so parts[0] exists. "A\r\nB\r\n" loses its empty tail and sets
// both names (true); "A\r\n" sets only instName and leaves effectName as it was (false).
bool applyCurrentToneName(std::string_view reply, ToneName& target) {
    auto parts = split(reply, "\r\n");
    if (parts.size() > 1 && parts.back().empty()) {
        parts.pop_back();
    }
    target.instName = std::string(parts[0]);
    if (parts.size() > 1) {
        target.effectName = std::string(parts[1]);
    }
    return parts.size() > 1;
}

// gMax keeps its old value when no "Gmax" line parses. An entry line "3,7" adds 3 and 7 together,
// so the two arrays stay the same length; fields after the second are ignored.
void applyGroupListReply(std::string_view reply, ProjectGrpList& target) {
    target.instNum.clear();
    target.effectNum.clear();
    for (const auto& line : replyLines(reply)) {
        const auto colon = split(line, ":");
        if (colon[0] == "Gmax") {
            if (colon.size() > 1) {
                if (const auto v = parseInt16(colon[1])) {
                    target.gMax = *v;
                }
            }
            continue;
        }
        const auto pair = split(line, ",");
        if (pair.size() < 2) {
            continue;
        }
        const auto inst = parseInt16(pair[0]);
        const auto effect = parseInt16(pair[1]);
        if (!inst || !effect) {
            continue;
        }
        target.instNum.push_back(*inst);
        target.effectNum.push_back(*effect);
    }
}

bool editBuffReplyComplete(std::string_view received) {
    return replyLines(received).size() >= 5;
}

// Without a final CR LF the last line is still arriving, so it cannot be complete.
bool groupListReplyComplete(std::string_view received) {
    if (!received.ends_with("\r\n")) {
        return false;
    }
    const auto lines = replyLines(received);
    // A status in place of the list (a refusal) is the whole answer.
    if (lines.size() == 1 && parseInt16(lines.front())) {
        return true;
    }
    for (const auto& line : lines) {
        const auto colon = split(line, ":");
        if (colon[0] == "Gmax") {
            const auto gMax = colon.size() > 1 ? parseInt16(colon[1]) : std::nullopt;
            // The Gmax line is not an entry: "Gmax:2" with two entry lines is three lines, and 3 -
            // 1 >= 2. A Gmax that is not a number announces no count to wait for.
            return !gMax || static_cast<long>(lines.size()) - 1 >= *gMax;
        }
    }
    // No Gmax line yet: keep reading.
    return false;
}

// Counts finished lines by their CR LF; with count 80 it is complete at the 80th.
bool toneNameReplyComplete(std::string_view received, int count) {
    int lines = 0;
    for (std::size_t at = received.find("\r\n"); at != std::string_view::npos;
         at = received.find("\r\n", at + 2)) {
        if (++lines >= count) {
            return true;
        }
    }
    return false;
}

std::size_t projectPacketSize(std::span<const std::uint8_t> received) {
    if (received.size() < 2) {
        return 0;
    }
    // Little-endian length plus the two bytes of the field itself: 0x10, 0x02 give 0x0210 = 528,
    // so 530 bytes in all.
    return 2 + (static_cast<std::size_t>(received[0]) | static_cast<std::size_t>(received[1]) << 8);
}

std::optional<std::vector<std::string>> parseToneNameReply(std::string_view reply, char letter,
                                                           int count) {
    const auto lines = replyLines(reply);
    if (static_cast<int>(lines.size()) != count) {
        return std::nullopt;
    }
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        // Numbers start at 1 and take two digits up to 99: k = 0 gives "I01:", k = 9 gives "I10:".
        const std::size_t number = k + 1;
        std::string entry(1, letter);
        if (number < 10) {
            entry += '0';
        }
        entry += std::to_string(number);
        entry += ':';
        entry += lines[k];
        out.push_back(std::move(entry));
    }
    return out;
}

// Lines are algo, name, pNum, the comma list of values and the sum; lines past the fifth are
// ignored.
std::optional<EditBuffReply> parseEditBuffReply(const std::vector<std::string>& lines) {
    if (lines.size() < 5) {
        return std::nullopt;
    }
    EditBuffReply r;
    const auto algo = parseInt16(lines[0]);
    const auto pNum = parseInt16(lines[2]);
    const auto received = parseUInt16(lines[4]);
    if (!algo || !pNum || !received) {
        return std::nullopt;
    }
    r.algo = *algo;
    r.name = lines[1];
    r.pNum = *pNum;
    r.receivedSum = *received;

    // The sum takes algo's two bytes, each byte of the name, pNum's two bytes and each value's two
    // bytes, wrapping at 65536. Both sums are only recorded here, not compared.
    std::uint16_t sum = 0;
    addBytes(sum, r.algo);
    for (const unsigned char c : r.name) {
        sum = static_cast<std::uint16_t>(sum + c);
    }
    addBytes(sum, r.pNum);
    auto pieces = split(lines[3], ",");
    // Drops what follows the last comma, so the list must end with ','; a value after the last
    // comma is left out of both the values and the sum.
    pieces.pop_back();
    for (const auto piece : pieces) {
        const auto v = parseInt16(piece);
        if (!v) {
            return std::nullopt;
        }
        addBytes(sum, *v);
        r.values.push_back(*v);
    }
    r.computedSum = sum;
    return r;
}

std::optional<int> parseFinalStatus(std::string_view reply) {
    return parseInt(stripCrLf(reply));
}

} // namespace vimbal
