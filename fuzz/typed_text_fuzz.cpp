// SPDX-License-Identifier: GPL-3.0-or-later
// What the user types into a value field: normalising, then numbers, pans, note names, note
// values, ratios and tempo. Every number reader must accept exactly the texts its field's
// pattern accepts and read them exactly.

#include "catalogue/text_entry.h"
#include "catalogue/value_text.h"
#include "fuzz_check.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using namespace vimbal;

namespace {

// The exact value of a decimal text with the scale applied, truncated toward zero and held
// within +-ParseNumberLimit; computed digit by digit in 128 bits. Empty when the text has too
// many digits for this reference (the saturation is checked separately).
std::optional<long long> referenceNumber(std::string_view text, EntryScale scale) {
    const bool negative = text.starts_with('-');
    if (text.starts_with('-') || text.starts_with('+')) {
        text.remove_prefix(1);
    }
    const auto dot = text.find('.');
    std::string_view whole = text.substr(0, dot);
    const std::string_view fraction =
        dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    while (whole.size() > 1 && whole.front() == '0') {
        whole.remove_prefix(1);
    }
    if (whole.size() > 9) {
        return negative ? -ParseNumberLimit : ParseNumberLimit;
    }
    if (fraction.size() > 18) {
        return std::nullopt;
    }
    __int128 numerator = 0;
    __int128 denominator = 1;
    for (const char c : whole) {
        numerator = numerator * 10 + (c - '0');
    }
    for (const char c : fraction) {
        numerator = numerator * 10 + (c - '0');
        denominator *= 10;
    }
    __int128 magnitude = numerator * scale.multiply / (denominator * scale.divide);
    if (magnitude > ParseNumberLimit) {
        magnitude = ParseNumberLimit;
    }
    const auto m = static_cast<long long>(magnitude);
    return negative ? -m : m;
}

void checkText(const std::string& text, EntryScale scale, int position) {
    const bool number = matchesWhole(text, pattern::Number);
    const bool integer = matchesWhole(text, pattern::SignedInteger);

    const auto n = parseNumber(text, scale);
    FUZZ_CHECK(n.has_value() == number);
    if (n) {
        const auto expected = referenceNumber(text, scale);
        FUZZ_CHECK(!expected || *n == *expected);
    }
    const auto i = parseInteger(text);
    FUZZ_CHECK(i.has_value() == integer);
    if (i) {
        FUZZ_CHECK(*i == *parseNumber(text));
    }
    FUZZ_CHECK(parseRatioEntry(text).has_value() == number);
    const auto inst = parseInstNumber(position % 79, text);
    FUZZ_CHECK(inst.has_value() == number);
    if (inst) {
        const auto expected = referenceNumber(text, instEntryScale(position % 79));
        FUZZ_CHECK(!expected || *inst == *expected);
    }
    FUZZ_CHECK(parseEffectNumber(position % 9, position % 30, text).has_value() == number);

    // Tempo fields take digits only, read as an integer.
    if (matchesWhole(text, pattern::Digits)) {
        FUZZ_CHECK(integer);
    }
    if (const auto pan = parsePan(text)) {
        FUZZ_CHECK(matchesWhole(text, pattern::Pan));
        FUZZ_CHECK(*pan >= 1 && *pan <= 127);
        FUZZ_CHECK(parsePan(panText(*pan)) == pan);
    }
    if (noteIndexForName(text)) {
        FUZZ_CHECK(matchesWhole(text, pattern::NoteName) || text.find('-') != std::string::npos);
    }
    if (const auto index = noteValueIndexForText(text)) {
        FUZZ_CHECK(matchesWhole(text, pattern::NoteValue));
        FUZZ_CHECK(*index >= 0 && *index < NoteValueCount);
    }
    const long long mute = parseMuteEntry(text);
    FUZZ_CHECK(mute == MuteEntryInvalid || mute == 0 || mute == 1 || number);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || size > 64) {
        return 0; // a typed value; long texts only slow the regular expressions down
    }
    static constexpr std::array<int, 6> Divides = {1, 2, 3, 6, 10, 100};
    const EntryScale scale{
        .multiply = std::array{1, 10, 100, 1000, 10000}[data[0] % 5],
        .divide = Divides[(data[0] / 5) % Divides.size()],
    };
    const int position = data[1];
    const std::string raw(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string typed = normalizeTypedText(raw);
    FUZZ_CHECK(normalizeTypedText(typed) == typed);
    checkText(raw, scale, position);
    if (typed != raw) {
        checkText(typed, scale, position);
    }
    return 0;
}
