// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/text_entry.h"

#include <cstdint>

namespace vimbal {

namespace {

// Decodes one UTF-8 sequence at `i`; returns its length, or 0 when it is not valid.
std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    if (i + len > s.size())
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Only the shortest form of a scalar value is valid; an overlong form must not turn into
    // an ASCII digit or a blank.
    static constexpr char32_t kShortestFrom[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kShortestFrom[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

bool isBlank(char32_t cp) {
    switch (cp) {
    case U' ':
    case U'\t':
    case U'\n':
    case U'\v':
    case U'\f':
    case U'\r':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return cp >= 0x2000 && cp <= 0x200A;
    }
}

} // namespace

std::string toHalfWidth(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t len = decodeUtf8(text, i, cp);
        if (len == 0) {
            out += text[i++];
            continue;
        }
        if (cp >= 0xFF01 && cp <= 0xFF5E)
            out += static_cast<char>(cp - 0xFF01 + 0x21);
        else if (cp == 0x3000)
            out += ' ';
        else
            out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

std::string trimWhiteSpace(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    // Leading blanks.
    while (begin < end) {
        char32_t cp = 0;
        const std::size_t len = decodeUtf8(text, begin, cp);
        if (len == 0 || !isBlank(cp))
            break;
        begin += len;
    }
    // Trailing blanks: step back to the start of the last sequence each time.
    while (end > begin) {
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        char32_t cp = 0;
        const std::size_t len = decodeUtf8(text, start, cp);
        if (len == 0 || start + len != end || !isBlank(cp))
            break;
        end = start;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string normalizeTypedText(std::string_view text) {
    return trimWhiteSpace(toHalfWidth(text));
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Skips the characters of a class from `at`; returns where the run ends.
template <class Pred> std::size_t skipRun(std::string_view text, std::size_t at, Pred inClass) {
    while (at < text.size() && inClass(text[at]))
        ++at;
    return at;
}

// One optional character of `set` at `at`.
std::size_t skipOptional(std::string_view text, std::size_t at, std::string_view set) {
    return at < text.size() && set.find(text[at]) != std::string_view::npos ? at + 1 : at;
}

// A non-empty digit run from `at` that reaches the end of the text.
bool digitsToEnd(std::string_view text, std::size_t at) {
    return at < text.size() && skipRun(text, at, isDigit) == text.size();
}

} // namespace

bool matchesWhole(std::string_view text, TextPattern pattern) {
    switch (pattern) {
    case TextPattern::Digits:
        return digitsToEnd(text, 0);
    case TextPattern::SignedInteger:
        return digitsToEnd(text, skipOptional(text, 0, "+-"));
    case TextPattern::Number: {
        const std::size_t whole = skipOptional(text, 0, "+-");
        const std::size_t end = skipRun(text, whole, isDigit);
        if (end == whole)
            return false;
        return end == text.size() || (text[end] == '.' && digitsToEnd(text, end + 1));
    }
    case TextPattern::Pan:
        return digitsToEnd(text, skipOptional(text, 0, "CLRclr"));
    case TextPattern::NoteName: {
        const std::size_t letters = skipRun(text, 0, [](char c) { return c >= 'A' && c <= 'Z'; });
        return letters > 0 && digitsToEnd(text, skipOptional(text, letters, "#"));
    }
    case TextPattern::NoteValue:
        return digitsToEnd(text, skipOptional(text, 0, ".T"));
    }
    return false;
}

namespace {

// Sign, integer digits and fraction digits of text that has the shape of pattern::Number
// (or SignedInteger when no fraction is allowed).
struct DecimalParts {
    bool negative = false;
    std::string_view whole;
    std::string_view fraction;
};

bool isDigits(std::string_view s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::optional<DecimalParts> splitDecimal(std::string_view text, bool allowFraction) {
    DecimalParts parts;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        parts.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::size_t dot = text.find('.');
    parts.whole = text.substr(0, dot);
    if (dot != std::string_view::npos) {
        if (!allowFraction)
            return std::nullopt;
        parts.fraction = text.substr(dot + 1);
        if (!isDigits(parts.fraction))
            return std::nullopt;
    }
    if (!isDigits(parts.whole))
        return std::nullopt;
    return parts;
}

long long scaled(const DecimalParts& parts, EntryScale scale) {
    if (scale.multiply <= 0 || scale.divide <= 0)
        return 0;
    std::string_view whole = parts.whole;
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);
    long long magnitude = 0;
    if (whole.size() > 9) {
        magnitude = ParseNumberLimit;
    } else {
        // Work in units of 10^-4 so that the scaling is exact: with a power-of-ten multiplier
        // up to 10000, later digits cannot change the truncated result.
        constexpr int kFractionDigits = 4;
        long long units = 0;
        for (char c : whole)
            units = units * 10 + (c - '0');
        for (int k = 0; k < kFractionDigits; ++k) {
            const std::size_t ks = static_cast<std::size_t>(k);
            units = units * 10 + (ks < parts.fraction.size() ? parts.fraction[ks] - '0' : 0);
        }
        magnitude = units * scale.multiply / 10000 / scale.divide;
        if (magnitude > ParseNumberLimit)
            magnitude = ParseNumberLimit;
    }
    return parts.negative ? -magnitude : magnitude;
}

} // namespace

std::optional<long long> parseNumber(std::string_view text, EntryScale scale) {
    const auto parts = splitDecimal(text, true);
    if (!parts)
        return std::nullopt;
    return scaled(*parts, scale);
}

std::optional<long long> parseInteger(std::string_view text) {
    const auto parts = splitDecimal(text, false);
    if (!parts)
        return std::nullopt;
    return scaled(*parts, {});
}

} // namespace vimbal
