// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/value_text.h"

#include "catalogue/effect_tables.h"
#include "catalogue/inst_map.h"
#include "catalogue/param_binding.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace vimbal {

namespace {

// The table is strictly ascending, which the lower_bound in stepperPosition relies on. The first
// 23 entries equal their index, so small values step one by one.
constexpr std::array<int, StepTableSize> kStepTable = {
    0,     1,     2,     3,     4,     5,     6,     7,     8,     9,     10,    11,    12,
    13,    14,    15,    16,    17,    18,    19,    20,    21,    22,    24,    25,    27,
    28,    30,    32,    33,    36,    38,    40,    42,    45,    47,    50,    53,    56,
    60,    63,    67,    71,    75,    80,    84,    90,    94,    100,   106,   112,   120,
    125,   133,   140,   150,   160,   170,   180,   190,   200,   210,   224,   237,   250,
    266,   280,   300,   315,   335,   355,   376,   400,   422,   450,   473,   500,   530,
    560,   600,   630,   670,   710,   750,   800,   840,   900,   944,   1000,  1060,  1120,
    1200,  1250,  1330,  1400,  1500,  1600,  1700,  1800,  1900,  2000,  2100,  2240,  2370,
    2500,  2660,  2800,  3000,  3150,  3350,  3550,  3760,  4000,  4220,  4500,  4730,  5000,
    5300,  5600,  6000,  6300,  6700,  7100,  7500,  8000,  8400,  9000,  9440,  10000, 10600,
    11200, 12000, 12500, 13300, 14000, 15000, 16000, 17000, 18000, 19000, 20000, 21000, 22400,
    23700, 25000, 26600, 28000, 30000, 31500};

// Each entry lasts 6 / factor quarter notes, so "  4" (factor 6) is one quarter and "T16" (factor
// 36) a sixth of one. timeToNoteCode picks only indices 0, 2, 4 and 7.
constexpr std::array<NoteValue, NoteValueCount> kNoteValues = {{{"  4", 6},
                                                                {" .8", 8},
                                                                {"  8", 12},
                                                                {".16", 16},
                                                                {" 16", 24},
                                                                {" T4", 9},
                                                                {" T8", 18},
                                                                {"T16", 36}}};

constexpr double kSemitone = 1.0594630943592953; // 2^(1/12)
constexpr double kLog10Of2 = 0.3010299956639812;
// 600000 tenths of a ms is one minute, a quarter note's length at 1 bpm. The extra 6 lets division
// by a factor give the note's length: 3600000 / 6 / 120 = 5000 tenths (500 ms) for a quarter at
// 120 bpm.
constexpr int kQuarterAtOneBpm = 600000 * 6; // tenths of a ms, times the tempo factor

// "%d"
std::string integerText(long long v) {
    return std::to_string(v);
}

// "%+d"
std::string signedText(long long v) {
    return v >= 0 ? "+" + std::to_string(v) : std::to_string(v);
}

// "%02d"
std::string twoDigitText(long long v) {
    // The width counts the sign, as with "%02d": 5 gives "05" but -5 stays "-5".
    std::string s = std::to_string(v);
    const std::size_t digitsAt = v < 0 ? 1 : 0;
    while (s.size() < 2)
        s.insert(digitsAt, 1, '0');
    return s;
}

// "%.Nf" or "%+.Nf", always with a dot.
std::string fixedText(double x, int precision, bool plusSign) {
    // to_chars ignores the locale, so the separator is always a dot, and a conversion error gives
    // an empty text. The plus goes on any value without the sign bit, so 0.0 reads "+0.0".
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, precision);
    std::string s(buf, res.ec == std::errc{} ? res.ptr : buf);
    if (plusSign && !std::signbit(x))
        s.insert(0, 1, '+');
    return s;
}

std::string itemOrNumber(const std::vector<std::string>& list, long long v) {
    if (auto item = listItem(list, v))
        return *item;
    return integerText(v);
}

// 0 is off and 1 is on. From 2 up the value shows one lower with a sign, so 3 reads "+2", and
// negative values show as the raw number. parseMuteEntry reverses this mapping.
std::string muteText(int v) {
    if (v == 0)
        return "OFF";
    if (v == 1)
        return "ON";
    if (v >= 2)
        return signedText(static_cast<long long>(v) - 1);
    return integerText(v);
}

// Integer part of a real, kept within int.
int truncatedInt(double x) {
    // NaN becomes 0 and anything outside int saturates, so the final cast only ever sees a
    // representable value.
    if (std::isnan(x))
        return 0;
    if (x >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (x <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(x);
}

int magnitudeOf(int v) {
    // -INT_MIN does not fit in int, so INT_MIN maps to INT_MAX. Both lie far beyond the step
    // table, so the lookup result is the same.
    return v == INT_MIN ? INT_MAX : (v < 0 ? -v : v);
}

bool usesStepTable(int valueKind) {
    return valueKind == ValueKindStepTable || valueKind == ValueKindTime;
}

// Tune codes grow more negative as pitch rises, so the lowest pitch is the largest number: -1100
// becomes -1150 and -13000 becomes -12749.
int clampTuneCode(int code) {
    if (code > TuneCodeLowest)
        return TuneCodeLowest;
    if (code < TuneCodeHighest)
        return TuneCodeHighest;
    return code;
}

// Only ' ' is dropped, matching the blank padding of the list items.
std::string withoutBlanks(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ')
            out += c;
    return out;
}

} // namespace

// ---- Display texts ---------------------------------------------------------------------

std::string instValueText(int position, int value) {
    // Widened so that negating or scaling the value cannot overflow int.
    const long long v = value;
    switch (position) {
    case 0:
    case 12:
    case 26:
        return itemOrNumber(balanceTexts(), v);
    case 1:
    case 13:
        return itemOrNumber(overtoneNames(), v);
    case 27:
        return itemOrNumber(xtraTypeNames(), v);
    case 4:
    case 31:
    case 40:
    case 43:
        // Tenths with one decimal: 55 shows "5.5". instEntryScale reads typed text back with the
        // factor 10.
        return fixedText(v * 0.1, 1, false);
    case 5:
    case 17:
        // Hundredths with a sign: 5 shows "+0.05".
        return fixedText(v * 0.01, 2, true);
    case 39:
    case 42:
        return fixedText(v * 0.1, 1, true);
    case 7:
    case 8:
    case 11:
    case 19:
    case 20:
    case 23:
    case 33:
    case 34:
    case 37:
    case 73:
        return signedText(v);
    case 10:
    case 22:
    case 35:
        return muteText(value);
    case 50:
    case 51:
    case 52:
        // These rows hold a packed mix; only its value part is shown, as a pan name.
        return panText(unpackMix(value).value);
    case 53:
    case 54:
    case 66:
        return panText(value);
    case 71:
    case 72:
        // A negative value is a ratio code shown as the ratio, so -150 reads "1.50"; zero and
        // above are shown in Hz.
        return v >= 0 ? integerText(v) : fixedText(-v * 0.01, 2, false);
    default:
        break;
    }
    if (isPackedMix(position)) // levels and sends: the slider value without the mode
        return integerText(unpackMix(value).value);
    // Any other known position shows the raw number; positions outside the Inst range give an
    // empty text.
    if (position >= 0 && position < InstPositionCount)
        return integerText(v);
    return {};
}

std::string instValueSuffix(int position, int value, int muteSens) {
    // Only a mute that is on (1) gets the sensitivity suffix, so "ON" is followed by "(50)".
    if (isMute(position) && value == 1)
        return "(" + integerText(muteSens) + ")";
    return {};
}

std::string effectValueText(int algo, int position, int value) {
    // No text rule means the algorithm has no value at this position, giving an empty text.
    const auto rule = effectTextRule(algo, position);
    if (!rule)
        return {};
    const long long v = value;
    switch (*rule) {
    case EffectTextRule::Integer:
        return integerText(v);
    case EffectTextRule::Tenths:
        return fixedText(v * 0.1, 1, false);
    case EffectTextRule::Hundredths:
        return fixedText(v * 0.01, 2, false);
    case EffectTextRule::SignedTenths:
        return fixedText(v * 0.1, 1, true);
    case EffectTextRule::SignedInteger:
        return signedText(v);
    case EffectTextRule::SignedTimesSix:
        // The display is six times the raw value, so 3 reads "+18"; effectEntryScale divides typed
        // text by 6 to come back.
        return signedText(v * 6);
    case EffectTextRule::PanName:
        return panText(value);
    case EffectTextRule::Items:
        return itemOrNumber(effectTextItems(algo, position), v);
    }
    // Reached only for a rule value outside the enumerators handled above.
    return integerText(v);
}

// ---- Step table and steppers -------------------------------------------------------------

const std::array<int, StepTableSize>& stepTable() {
    return kStepTable;
}

// 23 is not in the table, so lower_bound finds 24 at index 23, giving position 23; -23 gives -23.
// A magnitude above 31500 has no position.
std::optional<int> stepperPosition(int valueKind, int value) {
    if (!usesStepTable(valueKind))
        return value;
    const int magnitude = magnitudeOf(value);
    const auto it = std::lower_bound(kStepTable.begin(), kStepTable.end(), magnitude);
    if (it == kStepTable.end())
        return std::nullopt;
    const int index = static_cast<int>(it - kStepTable.begin());
    return value < 0 ? -index : index;
}

// The inverse lookup: position -23 gives -24. Because stepperPosition rounds up to the next entry,
// stepperValue(stepperPosition(v)) can differ from v.
std::optional<int> stepperValue(int valueKind, int position) {
    if (!usesStepTable(valueKind))
        return position;
    const int index = magnitudeOf(position);
    if (index >= StepTableSize)
        return std::nullopt;
    const int entry = kStepTable[static_cast<std::size_t>(index)];
    return position < 0 ? -entry : entry;
}

// Only the direction of the move matters: newStepperValue is compared with the remembered real
// frequency. The step size depends on whether the new value is above 15. From 440.0, any larger
// value gives about 466.16; from 12.0, a value of 13 gives 13.0.
double frequencyStep(int valueKind, int newStepperValue, double previousReal) {
    if (valueKind != ValueKindFrequency && valueKind != ValueKindTune)
        return newStepperValue;
    const double n = newStepperValue;
    if (newStepperValue > 15) {
        if (n > previousReal)
            return previousReal * kSemitone;
        if (n < previousReal)
            return previousReal / kSemitone;
        return previousReal;
    }
    if (n > previousReal)
        return previousReal + 1.0;
    if (n < previousReal)
        return previousReal - 1.0;
    return previousReal;
}

// Adding 0.5 before truncation rounds half up for positive reals: 466.16 gives 466 and 466.5 gives
// 467.
int roundFrequency(double real) {
    return truncatedInt(real + 0.5);
}

// ---- Tune --------------------------------------------------------------------------------

int hzToNoteCode(int hz) {
    // Hz below 1 are read as 1 so log10 gets a positive argument. The log ratio gives cents above
    // A4; 6900 shifts to note 69 and 0.5 rounds before truncation. So 440 Hz gives 6900.5,
    // truncated to code -6900.
    const double f = hz < 1 ? 1.0 : static_cast<double>(hz);
    const double cents = 1200.0 * std::log10(f / 440.0) / kLog10Of2 + 6900.5;
    const double limited = std::clamp(cents, static_cast<double>(-TuneCodeLowest),
                                      static_cast<double>(-TuneCodeHighest));
    return -truncatedInt(limited);
}

int noteCodeToHz(int code) {
    // The inverse of hzToNoteCode, rounded half up: -6900 gives 440 and -8100 gives 880.
    const double exponent = (-static_cast<double>(code) - 6900.0) / 1200.0;
    return truncatedInt(440.0 * std::pow(2.0, exponent) + 0.5);
}

NoteParts noteParts(int code) {
    const long long c = code;
    // For a tune code -c is positive, so this division floors and the +50 centres the cents. So
    // -6905 gives note 69 and 5, -6949 gives 69 and 49, and -6950 gives 70 and -50. Cents stay
    // within -50..49.
    const long long note = (50 - c) / 100;
    return {static_cast<int>(note), static_cast<int>(-c - note * 100)};
}

int tuneInHzForm(int value) {
    // A Hz value (0 or more) passes through; a note code is converted and held within 16..12544.
    return value >= 0 ? value : std::clamp(noteCodeToHz(value), TuneHzMin, TuneHzMax);
}

int tuneInNoteForm(int value) {
    return value < 0 ? value : hzToNoteCode(value);
}

int tuneCode(int note, int cents) {
    return -(note * 100 + cents);
}

std::string tuneNoteName(int code) {
    // A note outside the name list gives an empty name.
    return listItem(noteNames(), noteParts(code).note).value_or(std::string{});
}

std::string centsText(int cents, bool plusOnZero) {
    // Cents 5 give "+05"; 0 gives "00", or "+00" with plusOnZero; -49 gives "-49".
    const bool plus = cents > 0 || (plusOnZero && cents == 0);
    return (plus ? "+" : "") + twoDigitText(cents);
}

int stepTuneCents(int code, int direction) {
    // A higher pitch is a more negative code, so direction > 0 subtracts; long long keeps the sum
    // from overflowing. -6949 stepped up gives -6950, which noteParts reads as note 70 at -50
    // cents.
    const long long next = static_cast<long long>(code) + (direction > 0 ? -1 : 1);
    return clampTuneCode(static_cast<int>(std::clamp<long long>(next, INT_MIN, INT_MAX)));
}

int stepTuneNote(int code, int direction) {
    // Whole hundreds keep the cents: -6905 stepped up gives -7005, note 70 at 5 cents.
    const long long next = static_cast<long long>(code) + (direction > 0 ? -100 : 100);
    return clampTuneCode(static_cast<int>(std::clamp<long long>(next, INT_MIN, INT_MAX)));
}

// The first item that equals the text once its blanks are removed wins; there is no case folding.
std::optional<int> noteIndexForName(std::string_view text) {
    const auto& names = noteNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (withoutBlanks(names[i]) == text)
            return static_cast<int>(i);
    return std::nullopt;
}

std::string tuneFieldText(int value, bool plusOnZero) {
    // A value of 0 or above is Hz; a note code shows only its cents.
    if (value >= 0)
        return integerText(value);
    return centsText(noteParts(value).cents, plusOnZero);
}

// ---- Pans --------------------------------------------------------------------------------

std::string panText(int value) {
    return itemOrNumber(panNames(), value);
}

std::optional<int> parsePan(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    // Clearing bit 0x20 turns 'c', 'l' and 'r' into upper case; digits become control characters
    // and match no side.
    const char side = static_cast<char>(text.front() & ~0x20); // ASCII upper case
    const bool hasSide = side == 'C' || side == 'L' || side == 'R';
    const std::string_view number = hasSide ? text.substr(1) : text;
    if (number.empty() ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // The digit check above makes the text match parseInteger's pattern, so a value is present.
    // Huge digit runs saturate and fail the range checks below.
    const long long n = *parseInteger(number);
    if (!hasSide)
        return (n >= 1 && n <= 127) ? std::optional<int>(static_cast<int>(n)) : std::nullopt;
    // The centre is written only as "C0" (64). Sides take 1..63, so "L10" is 54 and "R5" is 69.
    if (side == 'C')
        return n == 0 ? std::optional<int>(64) : std::nullopt;
    if (n < 1 || n > 63)
        return std::nullopt;
    return side == 'L' ? 64 - static_cast<int>(n) : 64 + static_cast<int>(n);
}

// ---- Delay times -------------------------------------------------------------------------

const std::array<NoteValue, NoteValueCount>& noteValues() {
    return kNoteValues;
}

int tempo(int code) {
    // The negated code packs the tempo in its low byte and the note value index in bits 8 to 10.
    // Widening first keeps -INT_MIN in range.
    return static_cast<int>((-static_cast<long long>(code)) & 0xFF);
}

int noteIndex(int code) {
    return static_cast<int>(((-static_cast<long long>(code)) >> 8) & 7);
}

int timeToNoteCode(int tenthsMs) {
    // Delays are capped at 10000 tenths, and each range picks a note value that keeps the tempo
    // within 60..240. 5000 tenths uses the quarter: 3600000 / 6 / 5000 = 120, code -120. 1000
    // tenths uses " 16": 150 bpm, code -(4 × 256 + 150) = -1174. Below 625 "T16" is used, with the
    // length raised to at least 416.
    int d = std::min(tenthsMs, 10000);
    int index = 7;
    if (d > 2499)
        index = 0;
    else if (d > 1249)
        index = 2;
    else if (d > 624)
        index = 4;
    else
        d = std::max(d, 416);
    const int factor = kNoteValues[static_cast<std::size_t>(index)].factor;
    const int bpm = (kQuarterAtOneBpm / factor / d) & 0xFF;
    return -(index * 256 + bpm);
}

std::optional<int> noteCodeToTime(int code) {
    const int bpm = tempo(code);
    // A tempo of 0 would divide by zero, so it has no time.
    if (bpm == 0)
        return std::nullopt;
    // Code -120 is a quarter at 120 bpm: 3600000 / 6 / 120 = 5000 tenths.
    return kQuarterAtOneBpm / kNoteValues[static_cast<std::size_t>(noteIndex(code))].factor / bpm;
}

std::string noteText(int code) {
    // noteIndex masks to 0..7, so the lookup stays within the eight entries.
    return std::string(kNoteValues[static_cast<std::size_t>(noteIndex(code))].text);
}

int withTempo(int code, int bpm) {
    // The masks keep the note bits and the tempo byte apart: -376 (index 1, tempo 120) with bpm
    // 150 becomes -406.
    return -(((noteIndex(code) * 256) & 0x7FF) | (bpm & 0xFF));
}

int withNoteIndex(int code, int index) {
    // The same packing, with a new note value index and the old tempo.
    return -(((index * 256) & 0x7FF) | (tempo(code) & 0xFF));
}

int stepTempo(int code, int direction) {
    // The moved tempo is clamped to 60..240, so a code holding a tempo outside that range jumps to
    // the nearest limit.
    const int next = std::clamp(tempo(code) + (direction > 0 ? 1 : -1), TempoMin, TempoMax);
    return withTempo(code, next);
}

std::optional<int> noteValueIndexForText(std::string_view text) {
    // Blank padding is removed before the exact comparison, so ".8" matches " .8" and "T4" matches
    // " T4".
    for (std::size_t i = 0; i < kNoteValues.size(); ++i)
        if (withoutBlanks(kNoteValues[i].text) == text)
            return static_cast<int>(i);
    return std::nullopt;
}

std::string timeFieldText(int value) {
    // Milliseconds with one decimal from tenths: 1234 reads "123.4". A note code shows only its
    // tempo.
    if (value >= 0)
        return fixedText(value * 0.1, 1, false);
    return integerText(tempo(value));
}

// ---- Xtra Jx ratio form ------------------------------------------------------------------

double xtraTuneReference(int xtraTuneValue) {
    // A positive value is already Hz. 0 and below are read as a note code, converted like
    // noteCodeToHz but without rounding, so -6900 gives exactly 440.0.
    if (xtraTuneValue > 0)
        return xtraTuneValue;
    return 440.0 * std::pow(2.0, (-static_cast<double>(xtraTuneValue) - 6900.0) / 1200.0);
}

int ratioFromFrequency(double reference, int hz) {
    // The ratio is kept in hundredths and rounded half up: reference 440 and 660 Hz give 150.5,
    // truncated to 150, code -150.
    const double r = static_cast<double>(hz) / reference * 100.0 + 0.5;
    // NaN (no usable reference) falls to the lowest ratio.
    const double limited = !(r >= 10.0) ? 10.0 : std::min(r, 1000.0);
    return -truncatedInt(limited);
}

int frequencyFromRatio(double reference, int ratioCode, int position) {
    // Reference 440 and code -150 give 660.5, truncated to 660 Hz, then clamped to the position's
    // own range.
    const int hz = truncatedInt(reference * (-static_cast<double>(ratioCode)) / 100.0 + 0.5);
    return std::clamp(hz, instMinimum(position), instMaximum(position));
}

std::optional<long long> parseRatioEntry(std::string_view text) {
    // Two decimals are kept and the rest is truncated: "1.5" gives 150 and "0.999" gives 99, each
    // negated into a code.
    const auto hundredths = parseNumber(text, {100, 1});
    if (!hundredths)
        return std::nullopt;
    return -*hundredths;
}

// ---- Typed values ------------------------------------------------------------------------

EntryScale instEntryScale(int position) {
    // Positions shown in tenths or hundredths by instValueText read typed text back with the same
    // factor, so "5.5" at position 4 becomes 55.
    switch (position) {
    case 4:
    case 31:
    case 39:
    case 40:
    case 42:
    case 43:
        return {10, 1};
    case 5:
    case 17:
        return {100, 1};
    default:
        return {};
    }
}

EntryScale effectEntryScale(int algo, int position) {
    const auto rule = effectTextRule(algo, position);
    if (!rule)
        return {};
    // This mirrors effectValueText: tenths and hundredths are multiplied back and the times-six
    // rule is divided by 6, so typed "-100" becomes -16.
    switch (*rule) {
    case EffectTextRule::Tenths:
    case EffectTextRule::SignedTenths:
        return {10, 1};
    case EffectTextRule::Hundredths:
        return {100, 1};
    case EffectTextRule::SignedTimesSix:
        return {1, 6};
    default:
        return {};
    }
}

std::optional<long long> parseInstNumber(int position, std::string_view text) {
    return parseNumber(text, instEntryScale(position));
}

std::optional<long long> parseEffectNumber(int algo, int position, std::string_view text) {
    return parseNumber(text, effectEntryScale(algo, position));
}

long long parseMuteEntry(std::string_view text) {
    // This reverses muteText: typed 2 becomes 3, which muteText shows as "+2". Typed 0 matches no
    // shown number and is rejected.
    if (const auto n = parseNumber(text)) {
        if (*n == 0)
            return MuteEntryInvalid;
        return *n >= 1 ? *n + 1 : *n;
    }
    // The searches are case-sensitive and "OFF" is tried first, so text holding both words gives
    // 0; "ON(50)" gives 1.
    if (text.find("OFF") != std::string_view::npos)
        return 0;
    if (text.find("ON") != std::string_view::npos)
        return 1;
    return MuteEntryInvalid;
}

// ---- Labels ------------------------------------------------------------------------------

std::string groupName(int group) {
    // Groups 0..3 take a dash and 4..7 a prime, sharing the letters A..D.
    if (group < 0 || group >= 8)
        return {};
    const char letter = static_cast<char>('A' + group % 4);
    return std::string(1, letter) + (group < 4 ? "-" : "'");
}

std::string groupTitle(int group) {
    const std::string name = groupName(group);
    // Only the dash is dropped, so "A-" becomes "A" while "A'" keeps its prime.
    return name.ends_with('-') ? name.substr(0, name.size() - 1) : name;
}

std::string groupEntryLabel(int group, int entry) {
    // Group 6, entry 11 gives "C'-12".
    return groupTitle(group) + "-" + toneNumberText(entry);
}

std::string toneNumberText(int zeroBased) {
    // Widened before adding 1 so that INT_MAX does not overflow.
    return twoDigitText(static_cast<long long>(zeroBased) + 1);
}

} // namespace vimbal
