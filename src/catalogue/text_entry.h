// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading what the user types: full-width to half-width conversion, trimming, whole-string
// pattern checks and exact decimal reading. Nothing here depends on the process locale.

#include <optional>
#include <string>
#include <string_view>

namespace vimbal {

// Whole-string patterns the editing handlers check typed text against. Each is checked by a
// plain scan, so a pasted run of any length costs no stack.
enum class TextPattern {
    Digits,        // ^[0-9]+$
    SignedInteger, // ^[+-]?[0-9]+$
    Number,        // ^[+-]?[0-9]+([.][0-9]+)?$
    Pan,           // ^[CLRclr]?[0-9]+$
    NoteName,      // ^[A-Z]+[#]?[0-9]+$
    NoteValue,     // ^[.T]?[0-9]+$
};

namespace pattern {
inline constexpr TextPattern Digits = TextPattern::Digits;
inline constexpr TextPattern SignedInteger = TextPattern::SignedInteger;
inline constexpr TextPattern Number = TextPattern::Number;
inline constexpr TextPattern Pan = TextPattern::Pan;
inline constexpr TextPattern NoteName = TextPattern::NoteName;
inline constexpr TextPattern NoteValue = TextPattern::NoteValue;
} // namespace pattern

// UTF-8 in, UTF-8 out: U+FF01..U+FF5E become U+0021..U+007E and U+3000 becomes a blank.
// Bytes that are not valid UTF-8 pass through unchanged.
std::string toHalfWidth(std::string_view text);
// Removes leading and trailing white space (ASCII white space and the Unicode blanks).
std::string trimWhiteSpace(std::string_view text);
// toHalfWidth, then trimWhiteSpace: what every typed value goes through first.
std::string normalizeTypedText(std::string_view text);

// True when the whole text has the pattern's shape.
bool matchesWhole(std::string_view text, TextPattern pattern);

// How a typed number becomes a raw value: multiplied by `multiply` (a power of ten up to
// 10000), divided by `divide`, the result truncated toward zero.
struct EntryScale {
    int multiply = 1;
    int divide = 1;
    bool operator==(const EntryScale&) const = default;
};

// Reads text matching pattern::Number as an exact decimal ("." only), applies the scale and
// truncates toward zero ("2.55" x10 is 25, "-100" /6 is -16). Nothing for any other text.
// Magnitudes beyond what a 16-bit value can hold saturate at +-ParseNumberLimit, so they
// still fail every range check.
inline constexpr long long ParseNumberLimit = 1'000'000'000'000LL;
std::optional<long long> parseNumber(std::string_view text, EntryScale scale = {});

// Reads text matching "^[+-]?[0-9]+$" as an integer, saturating like parseNumber.
std::optional<long long> parseInteger(std::string_view text);

} // namespace vimbal
