// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/text_entry.h"
#include "catalogue/value_text.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace vimbal;

namespace {

// Each row pairs typed text with what normalizeTypedText must return: full-width forms become
// their half-width counterparts, blanks of any width at either end go, and text outside the
// converted range or not well-formed UTF-8 comes back byte for byte.
TEST(TextEntry, NormalisesFullWidthAndTrims) {
    const std::pair<std::string, std::string> rows[] = {
        {"\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x8E\xEF\xBC\x95", "12.5"}, // "１２．５"
        {"\xE3\x80\x80\xEF\xBC\x8B\xEF\xBC\x95 \t", "+5"},            // ideographic space, "＋５"
        {"\xEF\xBC\xA3\xEF\xBC\x83\xEF\xBC\x94", "C#4"},              // "Ｃ＃４"
        {"\xEF\xBD\x8C\xEF\xBC\x91\xEF\xBC\x90", "l10"},              // "ｌ１０"
        {"\xEF\xBC\x81\xEF\xBD\x9E", "!~"},                           // U+FF01, U+FF5E
        {"\xEF\xBD\x9F", "\xEF\xBD\x9F"},                             // U+FF5F is outside the range
        {"\xC2\xA0 42\r\n", "42"},                                    // no-break space and line end
        {"1 2", "1 2"},                                               // inner blanks stay
        {"\xE3\x80\x80", ""},                                         // only blanks
        {"\xFF"
         "7",
         "\xFF"
         "7"}, // invalid UTF-8 passes through
        // Overlong forms are invalid too: not a full-width digit, not a blank to trim.
        {"\xF0\x8F\xBC\x95", "\xF0\x8F\xBC\x95"}, // U+FF15 in four bytes
        {"\xC0\xA0"
         "5",
         "\xC0\xA0"
         "5"},                              // U+0020 in two bytes
        {"5\xE0\x80\xA0", "5\xE0\x80\xA0"}, // U+0020 in three bytes
        {"\xC3\xA9", "\xC3\xA9"},           // other characters stay
        {"", ""},
    };
    // The input is streamed into the failure message, so a failing row shows which bytes it was
    // given.
    for (const auto& [in, out] : rows)
        EXPECT_EQ(normalizeTypedText(in), out) << in;
    // Conversion alone keeps the blanks; trimming alone keeps full-width digits.
    EXPECT_EQ(toHalfWidth("\xE3\x80\x80\xEF\xBC\x91"), " 1");
    // Plain spaces around the full-width digit are still trimmed, so trimming works on the UTF-8
    // text without converting it.
    EXPECT_EQ(trimWhiteSpace(" \xEF\xBC\x91 "), "\xEF\xBC\x91");
}

// matchesWhole anchors at both ends: a trailing newline, a leading letter or a second point makes
// the text fail, and the empty string fails Number.
TEST(TextEntry, PatternsMatchTheWholeText) {
    struct Row {
        const char* text;
        TextPattern regex;
        bool matches;
    };
    // Number needs digits on both sides of a point and takes one optional sign, Digits takes no
    // sign, Pan takes one letter of either case and at least one digit, NoteName is case-sensitive
    // and needs the octave digit, and NoteValue takes a T or a point before the digits, but not
    // both.
    const Row rows[] = {
        {"12", pattern::Number, true},        {"+1.25", pattern::Number, true},
        {"-0.5", pattern::Number, true},      {"12.", pattern::Number, false},
        {".5", pattern::Number, false},       {"1,5", pattern::Number, false},
        {"1 2", pattern::Number, false},      {"12\n", pattern::Number, false},
        {"x12", pattern::Number, false},      {"", pattern::Number, false},
        {"-7", pattern::SignedInteger, true}, {"-7.0", pattern::SignedInteger, false},
        {"120", pattern::Digits, true},       {"+120", pattern::Digits, false},
        {"l10", pattern::Pan, true},          {"C0", pattern::Pan, true},
        {"LL10", pattern::Pan, false},        {"L", pattern::Pan, false},
        {"C#4", pattern::NoteName, true},     {"c#4", pattern::NoteName, false},
        {"A4", pattern::NoteName, true},      {"C-", pattern::NoteName, false},
        {"T16", pattern::NoteValue, true},    {".8", pattern::NoteValue, true},
        {"T.8", pattern::NoteValue, false},   {"T", pattern::NoteValue, false},
        {"A#", pattern::NoteName, false},     {"#4", pattern::NoteName, false},
        {"+", pattern::SignedInteger, false}, {"1.2.3", pattern::Number, false},
    };
    // The pattern prints as a number in the failure message.
    for (const Row& r : rows)
        EXPECT_EQ(matchesWhole(r.text, r.regex), r.matches)
            << r.text << " ~ " << static_cast<int>(r.regex);
}

// parseNumber reads the decimal text exactly, then scales it and truncates toward zero; the
// overlong rows clamp to the limit instead of failing.
TEST(TextEntry, ParseNumberIsExactAndTruncatesTowardZero) {
    struct Row {
        const char* text;
        EntryScale scale;
        std::optional<long long> value;
    };
    // The first member multiplies and the second divides: -100 at sixth is -16.67, truncated to
    // -16, and -5 at sixth is -0.83, which gives 0.
    const EntryScale x1{1, 1}, x10{10, 1}, x100{100, 1}, sixth{1, 6};
    // 4.35 at x100 must give 435, which truncating a binary double would miss; -0.19 at x10 is
    // -1.9 and gives -1, not -2; exponents, commas, a bare sign and leading blanks give nothing.
    const Row rows[] = {
        {"2.55", x10, 25},
        {"-0.5", x100, -50},
        {"4.35", x100, 435}, // 4.35 * 100 is 434.99999999999994 in binary floating point
        {"1.15", x100, 115},
        {"0.3", x10, 3},
        {"-0.19", x10, -1},
        {"1.999999", x1, 1},
        {"-1.999999", x1, -1},
        {"-100", sixth, -16},
        {"-100.99", sixth, -16},
        {"100", sixth, 16},
        {"-5", sixth, 0},
        {"+007", x1, 7},
        {"0", x100, 0},
        {"12.", x1, std::nullopt},
        {"1,5", x10, std::nullopt},
        {"", x1, std::nullopt},
        {"+", x1, std::nullopt},
        {"1e3", x1, std::nullopt},
        {" 5", x1, std::nullopt},
        {"99999999999999999999", x1, ParseNumberLimit},
        {"-99999999999999999999.5", x100, -ParseNumberLimit},
        {"999999999", x100, 99999999900},
    };
    for (const Row& r : rows)
        EXPECT_EQ(parseNumber(r.text, r.scale), r.value) << r.text;

    EXPECT_EQ(parseInteger("-42"), -42);
    // parseInteger refuses any point, even one followed only by zeros.
    EXPECT_EQ(parseInteger("42.0"), std::nullopt);
}

// A field takes 32,767 characters and a paste can bring more: the readers must cope with any
// length without running out of stack.
TEST(TextEntry, LongRunsOfDigitsAreReadWithoutExhaustingTheStack) {
    // At a hundred thousand characters, the run is about three times the field's limit.
    const std::string digits(100'000, '7');
    struct Row {
        const char* what;
        std::string text;
        TextPattern pattern;
        bool matches;
    };
    const Row rows[] = {
        {"digits", digits, pattern::Digits, true},
        {"digits then a letter", digits + "x", pattern::Digits, false},
        {"signed", "-" + digits, pattern::SignedInteger, true},
        {"decimal", "+" + digits + "." + digits, pattern::Number, true},
        {"decimal with a second point", digits + "." + digits + ".", pattern::Number, false},
        {"pan", "L" + digits, pattern::Pan, true},
        {"note name", std::string(50'000, 'A') + "#" + digits, pattern::NoteName, true},
        {"note value", "T" + digits, pattern::NoteValue, true},
        {"note value with a blank", "T" + digits + " ", pattern::NoteValue, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(matchesWhole(r.text, r.pattern), r.matches) << r.what;

    // Normalising keeps the whole run and drops only the single blank at each end.
    EXPECT_EQ(normalizeTypedText(" " + digits + " "), digits);
    // Too long to hold, the number clamps to the limit instead of being refused.
    EXPECT_EQ(parseNumber(digits + "." + digits, {10, 1}), ParseNumberLimit);
    EXPECT_EQ(parseInteger("-" + digits), -ParseNumberLimit);
    // A pan value too large is refused outright rather than clamped.
    EXPECT_EQ(parsePan("R" + digits), std::nullopt);
    // parseRatioEntry negates what it reads, as "1.5" gives -150 below, so the clamped run comes
    // back as minus the limit.
    EXPECT_EQ(parseRatioEntry(digits), -ParseNumberLimit);
    EXPECT_EQ(noteIndexForName(digits), std::nullopt);
    EXPECT_EQ(noteValueIndexForText(digits), std::nullopt);
    // As in the mute rows, where "3" gives 4, a positive number comes back one higher, so the
    // clamped run gives the limit plus one; OFF after the digits gives 0 instead.
    EXPECT_EQ(parseMuteEntry(digits), ParseNumberLimit + 1);
    EXPECT_EQ(parseMuteEntry(digits + "OFF"), 0);
}

} // namespace
