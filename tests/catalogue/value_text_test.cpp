// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/effect_tables.h"
#include "catalogue/inst_map.h"
#include "catalogue/param_binding.h"
#include "catalogue/value_text.h"

#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>

using namespace vimbal;

namespace {

// Worded positions, such as 1 and 27, fall back to the plain number outside their lists; position
// 79 and position -1 give empty text.
TEST(InstValueText, ByPosition) {
    struct Row {
        int position;
        int value;
        const char* text;
    };
    // Position 4 shows tenths (25 as 2.5), position 5 signed hundredths (200 as +2.00), pan
    // positions read 64 as C00 and 0 or 1 as L63; with the high byte set, positions 50, 55 and 60
    // show only the low byte, but position 53 shows the whole number, and a negative value at 71
    // or 72 shows as a ratio.
    const Row rows[] = {
        {0, 0, "C100/E0"},  {12, 100, "C0/E100"}, {26, 9, "C91/E09"},   {0, 101, "101"},
        {0, -1, "-1"},      {1, 22, "T+B Head"},  {13, 31, "31"},       {27, 11, "Jx TxT"},
        {27, -3, "-3"},     {4, 25, "2.5"},       {4, 1, "0.1"},        {31, 160, "16.0"},
        {40, 5, "0.5"},     {5, -50, "-0.50"},    {5, 0, "+0.00"},      {5, 200, "+2.00"},
        {17, 7, "+0.07"},   {39, -25, "-2.5"},    {42, 0, "+0.0"},      {39, 180, "+18.0"},
        {7, 0, "+0"},       {11, -100, "-100"},   {37, -3000, "-3000"}, {37, 8, "+8"},
        {73, 5, "+5"},      {10, 0, "OFF"},       {10, 1, "ON"},        {22, 5, "+4"},
        {35, -3, "-3"},     {10, 2, "+1"},        {22, 101, "+100"},    {50, 0x0240, "C00"},
        {50, 0, "L63"},     {51, 1, "L63"},       {52, 2, "L62"},       {53, 64, "C00"},
        {54, 128, "128"},   {66, 127, "R63"},     {53, 0x0240, "576"},  {55, 0x017F, "127"},
        {56, 0, "0"},       {60, 0x0105, "5"},    {58, 100, "100"},     {65, 127, "127"},
        {71, 440, "440"},   {71, -150, "1.50"},   {72, -5, "0.05"},     {72, -1000, "10.00"},
        {9, 0x0305, "773"}, {21, -5, "-5"},       {77, 3, "3"},         {68, 200, "200"},
        {70, 2, "2"},       {3, 440, "440"},      {3, -6905, "-6905"},  {2, 32, "32"},
        {78, 100, "100"},   {79, 5, ""},          {-1, 5, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(instValueText(r.position, r.value), r.text) << r.position << " " << r.value;
}

// Every 16-bit value is tried from two positions below the range to two past it: text is empty
// exactly when the position is outside it, so no valid pair shows nothing.
TEST(InstValueText, TotalOverEveryPositionAndSixteenBitValue) {
    for (int p = -2; p <= InstPositionCount + 1; ++p) {
        const bool valid = p >= 0 && p < InstPositionCount;
        for (int v = -32768; v <= 32767; ++v) {
            const std::string text = instValueText(p, v);
            // FAIL ends the test at the first mismatch, keeping the log to one line across
            // millions of checks.
            if (valid != !text.empty())
                FAIL() << "position " << p << " value " << v << " gave '" << text << "'";
        }
    }
}

// A negative mix word means mode 1 with the magnitude as slider value.
TEST(InstValueText, PackedMixWordsShowTheirSliderValue) {
    // -40 is slider 40, and at a pan position 64 - 40 reads as L24.
    EXPECT_EQ(instValueText(52, -40), "L24");
    EXPECT_EQ(instValueText(57, -100), "100");
    // A positive word keeps its mode in the high byte, so 0x0105 shows the low byte 5.
    EXPECT_EQ(instValueText(62, 0x0105), "5");
}

// A bracketed third argument appears only for value 1 at positions such as 10 and 35; other values
// there give nothing, and so does the same value at position 46.
TEST(InstValueText, MuteSuffix) {
    EXPECT_EQ(instValueSuffix(10, 1, 50), "(50)");
    EXPECT_EQ(instValueSuffix(35, 1, 0), "(0)");
    EXPECT_EQ(instValueSuffix(22, 2, 50), "");
    EXPECT_EQ(instValueSuffix(22, 0, 50), "");
    EXPECT_EQ(instValueSuffix(46, 1, 50), "");
}

// Ratios at position 18 of algorithm 1 are padded to three places before the colon, and algorithm
// 8 position 0 steps by six, so -29 shows -174; algorithms 0 and 10, position 23 of algorithm 1
// and a negative position give empty text.
TEST(EffectValueText, ByAlgorithmAndPosition) {
    struct Row {
        int algo;
        int position;
        int value;
        const char* text;
    };
    const Row rows[] = {
        {1, 0, 1000, "100.0"},   {1, 0, 21, "2.1"},      {1, 4, 5, "0.05"},
        {1, 10, 4, "SPREAD"},    {1, 10, 5, "5"},        {1, 14, 1, "ON"},
        {1, 15, 1, "MastrIns"},  {1, 16, 0, "OFF"},      {1, 17, -480, "-48.0"},
        {1, 18, 20, "INF:1"},    {1, 18, 18, " 10:1"},   {1, 18, 10, "  2:1"},
        {1, 19, 2, "SOFT2"},     {1, 20, 1234, "123.4"}, {1, 21, 10000, "10000"},
        {1, 22, -240, "-24.0"},  {1, 22, 0, "+0.0"},     {2, 0, 3, "Panning RL"},
        {2, 1, 10000, "1000.0"}, {2, 11, 6, "TIME--"},   {2, 17, 5, "E"},
        {2, 18, 100, "100"},     {3, 0, 5, "6PH XMIX"},  {3, 4, 20, "20"},
        {4, 3, -100, "-100"},    {4, 3, 5, "+5"},        {4, 6, 5, "RATE--"},
        {6, 0, 4, "PEAKING"},    {6, 4, 300, "30.0"},    {7, 21, 64, "C00"},
        {7, 30, 1, "L63"},       {7, 21, 200, "200"},    {7, 32, 100, "1.00"},
        {8, 0, -29, "-174"},     {8, 0, 30, "+180"},     {8, 0, 0, "+0"},
        {8, 1, 2, "LEFT"},       {8, 8, 1, "Turn R"},    {8, 14, 0, "Snd/Rtn"},
        {9, 10, 1, "MastrIns"},  {9, 17, 240, "+24.0"},  {0, 0, 5, ""},
        {10, 0, 5, ""},          {1, 23, 5, ""},         {9, -1, 5, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(effectValueText(r.algo, r.position, r.value), r.text)
            << r.algo << "/" << r.position << " " << r.value;
}

// Values near zero are tried one by one and farther out in steps of 61 to keep the sweep short;
// for an algorithm with no parameters every position must give empty text.
TEST(EffectValueText, TotalOverAlgorithmsPositionsAndValues) {
    for (int algo = -1; algo <= 10; ++algo) {
        const int count = effectParamCount(algo);
        for (int p = -1; p <= 52; ++p) {
            const bool valid = p >= 0 && p < count;
            for (int v = -32768; v <= 32767; v += (v > -400 && v < 400) ? 1 : 61) {
                const std::string text = effectValueText(algo, p, v);
                if (valid != !text.empty())
                    FAIL() << algo << "/" << p << " value " << v << " gave '" << text << "'";
            }
        }
    }
}

// A value between table entries lands on a neighbouring index, as 23 and 24 both give 23, negative
// values give negative indices, and values past the last entry give nothing; Time uses the table
// too, while the other kinds pass the value through.
TEST(Stepper, StepTableKinds) {
    struct Row {
        int kind;
        int value;
        std::optional<int> position;
    };
    const Row rows[] = {
        {ValueKindStepTable, 21, 21},
        {ValueKindStepTable, 23, 23},
        {ValueKindStepTable, 24, 23},
        {ValueKindStepTable, 25, 24},
        {ValueKindStepTable, 26, 25},
        {ValueKindStepTable, -30, -27},
        {ValueKindStepTable, 0, 0},
        {ValueKindStepTable, 1000, 88},
        {ValueKindStepTable, 31500, 148},
        {ValueKindStepTable, 31501, std::nullopt},
        {ValueKindStepTable, -32768, std::nullopt},
        {ValueKindTime, 3000, 107},
        {ValueKindPlain, -7, -7},
        {ValueKindFrequency, 440, 440},
        {ValueKindTune, -6900, -6900},
        {ValueKindPan, 64, 64},
    };
    for (const Row& r : rows)
        EXPECT_EQ(stepperPosition(r.kind, r.value), r.position) << r.kind << " " << r.value;

    // The EffectValueKind overloads agree with the integer kinds: Time goes through the table and
    // Pan passes through.
    EXPECT_EQ(stepperPosition(EffectValueKind::Time, 1000), 88);
    EXPECT_EQ(stepperPosition(EffectValueKind::Pan, 1000), 1000);
    EXPECT_EQ(stepperValue(EffectValueKind::StepTable, 60), 200);
    EXPECT_EQ(stepperValue(ValueKindStepTable, 23), 24);
    EXPECT_EQ(stepperValue(ValueKindStepTable, 88), 1000);
    EXPECT_EQ(stepperValue(ValueKindStepTable, -148), -31500);
    EXPECT_EQ(stepperValue(ValueKindTime, 131), 12000);
    EXPECT_EQ(stepperValue(ValueKindStepTable, 149), std::nullopt);
    EXPECT_EQ(stepperValue(ValueKindStepTable, -149), std::nullopt);
    EXPECT_EQ(stepperValue(ValueKindPlain, -5), -5);
    // Every index maps to a value and back to itself; the dereference relies on each index in this
    // range having a value.
    for (int i = -(StepTableSize - 1); i < StepTableSize; ++i)
        EXPECT_EQ(stepperPosition(ValueKindStepTable, *stepperValue(ValueKindStepTable, i)), i);
}

// The step is measured from the unrounded current frequency: above fifteen hertz it moves a
// semitone, 440 up to about 466.16 or down to about 415.30, and at or below it moves one hertz, so
// 15 asked from 15.5 gives 14.5; asking for the current value does not move.
TEST(FrequencyStep, SemitonesAboveFifteenHertzAndOnesBelow) {
    EXPECT_DOUBLE_EQ(frequencyStep(ValueKindFrequency, 441, 440.0), 466.1637615180899);
    EXPECT_EQ(roundFrequency(frequencyStep(ValueKindFrequency, 441, 440.0)), 466);
    EXPECT_DOUBLE_EQ(frequencyStep(ValueKindTune, 439, 440.0), 415.3046975799451);
    EXPECT_DOUBLE_EQ(frequencyStep(ValueKindFrequency, 440, 440.0), 440.0);
    EXPECT_DOUBLE_EQ(frequencyStep(ValueKindFrequency, 13, 12.0), 13.0);
    EXPECT_DOUBLE_EQ(frequencyStep(ValueKindFrequency, 11, 12.0), 11.0);
    EXPECT_DOUBLE_EQ(frequencyStep(ValueKindFrequency, 15, 15.5), 14.5);
    // Halves round up.
    EXPECT_EQ(roundFrequency(466.5), 467);
}

// The caller keeps the unrounded real, so an octave up and back lands on the start again.
TEST(FrequencyStep, SemitoneStepsReturnToTheStart) {
    for (double start : {440.0, 100.0, 1000.0, 37.0}) {
        double real = start;
        // Asking for one more than the rounded real value is how a single step up is made.
        for (int i = 0; i < 12; ++i)
            real = frequencyStep(ValueKindFrequency, roundFrequency(real) + 1, real);
        EXPECT_EQ(roundFrequency(real), roundFrequency(start * 2)) << start;
        for (int i = 0; i < 12; ++i)
            real = frequencyStep(ValueKindFrequency, roundFrequency(real) - 1, real);
        EXPECT_EQ(roundFrequency(real), roundFrequency(start)) << start;
    }
}

// A code is minus a hundred times the note number plus the cents: 440 Hz is note 69 at 0 cents,
// -6900, and 262 Hz is note 60 at +2, -6002; out-of-range hertz clamp to the lowest or highest
// code.
TEST(Tune, ConversionsBetweenHertzAndNoteCodes) {
    EXPECT_EQ(hzToNoteCode(440), -6900);
    EXPECT_EQ(hzToNoteCode(262), -6002);
    EXPECT_EQ(hzToNoteCode(16), -1162);
    EXPECT_EQ(hzToNoteCode(12544), -12700);
    EXPECT_EQ(hzToNoteCode(0), TuneCodeLowest);
    EXPECT_EQ(hzToNoteCode(-5), TuneCodeLowest);
    EXPECT_EQ(hzToNoteCode(32767), TuneCodeHighest);
    EXPECT_EQ(noteCodeToHz(-6900), 440);
    EXPECT_EQ(noteCodeToHz(-6000), 262);
    EXPECT_EQ(noteCodeToHz(-1150), 16);
    EXPECT_EQ(noteCodeToHz(-12749), 12904);

    // A positive tune is already hertz and passes through, and a negative one is converted and
    // capped at TuneHzMax; tuneInNoteForm converts the other way.
    EXPECT_EQ(tuneInHzForm(-6900), 440);
    EXPECT_EQ(tuneInHzForm(-12749), TuneHzMax);
    EXPECT_EQ(tuneInHzForm(440), 440);
    EXPECT_EQ(tuneInNoteForm(440), -6900);
    EXPECT_EQ(tuneInNoteForm(-6905), -6905);
}

// noteParts keeps cents from -50 to +49, so -6951 is note 70 at -49, while note 328 is past G9 and
// has no name.
TEST(Tune, NotePartsNamesAndCents) {
    struct Row {
        int code;
        NoteParts parts;
        const char* name;
        const char* cents;
    };
    const Row rows[] = {
        {-6900, {69, 0}, "A4 ", "00"},     {-6905, {69, 5}, "A4 ", "+05"},
        {-6951, {70, -49}, "A#4", "-49"},  {-6950, {70, -50}, "A#4", "-50"},
        {-6895, {69, -5}, "A4 ", "-5"},    {-1150, {12, -50}, "C0 ", "-50"},
        {-12749, {127, 49}, "G9 ", "+49"}, {-32768, {328, -32}, "", "-32"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(noteParts(r.code), r.parts);
        EXPECT_EQ(tuneNoteName(r.code), r.name);
        EXPECT_EQ(tuneFieldText(r.code, false), r.cents);
        // tuneCode rebuilds each row's code from its parts.
        EXPECT_EQ(tuneCode(r.parts.note, r.parts.cents), r.code);
    }
    EXPECT_EQ(tuneFieldText(-6900, true), "+00");
    EXPECT_EQ(tuneFieldText(440, false), "440");
    EXPECT_EQ(centsText(-49, true), "-49");
}

TEST(Tune, SteppingCentsAndNotes) {
    // Cents past +49 move to the next note at -50.
    EXPECT_EQ(stepTuneCents(-6049, +1), -6050); // tone 60 at +49 -> tone 61 at -50
    EXPECT_EQ(noteParts(-6050), (NoteParts{61, -50}));
    EXPECT_EQ(stepTuneCents(-6900, -1), -6899);
    // The lowest and highest codes do not move further, and -500, below the lowest note, snaps to
    // -1150.
    EXPECT_EQ(stepTuneCents(-1150, -1), -1150);
    EXPECT_EQ(stepTuneCents(-12749, +1), -12749);
    EXPECT_EQ(stepTuneCents(-500, +1), -1150);
    // A note step moves a hundred and keeps the cents, but clamps at the lowest code.
    EXPECT_EQ(stepTuneNote(-6905, +1), -7005);
    EXPECT_EQ(stepTuneNote(-6905, -1), -6805);
    EXPECT_EQ(stepTuneNote(-1200, -1), -1150);
}

// A minus stands for the octave below 0, so B- is 11, one below C0; A#9 is past note 127 and
// refused.
TEST(Tune, TypedNoteNames) {
    const std::pair<const char*, std::optional<int>> rows[] = {
        {"A4", 69},
        {"C#4", 61},
        {"C0", 12},
        {"G9", 127},
        {"B-", 11},
        {"a4", std::nullopt},
        {"A 4", std::nullopt},
        {"A#9", std::nullopt},
        {"H4", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, note] : rows)
        EXPECT_EQ(noteIndexForName(text), note) << text;
}

// Outside 0 to 127 the plain number is shown.
TEST(Pan, TextAndParsing) {
    EXPECT_EQ(panText(0), "L63");
    EXPECT_EQ(panText(1), "L63");
    EXPECT_EQ(panText(64), "C00");
    EXPECT_EQ(panText(127), "R63");
    EXPECT_EQ(panText(128), "128");
    EXPECT_EQ(panText(-1), "-1");

    // Letters are case-blind and take 1 to 63 each side, with C only as zero: L10 is 64 - 10 = 54;
    // a bare number passes from 1 to 127, and no sign is taken.
    const std::pair<const char*, std::optional<int>> rows[] = {
        {"l10", 54},          {"L10", 54},
        {"C0", 64},           {"c00", 64},
        {"C5", std::nullopt}, {"R64", std::nullopt},
        {"R63", 127},         {"r1", 65},
        {"L63", 1},           {"L0", std::nullopt},
        {"100", 100},         {"1", 1},
        {"0", std::nullopt},  {"128", std::nullopt},
        {"", std::nullopt},   {"C", std::nullopt},
        {"X5", std::nullopt}, {"L-5", std::nullopt},
        {"+5", std::nullopt}, {"L99999999999999999999", std::nullopt},
    };
    for (const auto& [text, value] : rows)
        EXPECT_EQ(parsePan(text), value) << text;
}

// A code is minus the note index times 256 plus the tempo: 2000 tenths becomes index 2 at tempo
// 150, and zero or negative times give index 7 at tempo 240.
TEST(DelayTime, MillisecondsToNoteCodes) {
    const std::pair<int, int> rows[] = {
        {5000, -120},
        {3000, -200},
        {2000, -(2 * 256 + 150)},
        {300, -(7 * 256 + 240)},
        {2500, -240},
        {2499, -(2 * 256 + 120)},
        {1250, -(2 * 256 + 240)},
        {1249, -(4 * 256 + 120)},
        {625, -(4 * 256 + 240)},
        {624, -(7 * 256 + 160)},
        {100000, -60},
        {0, -(7 * 256 + 240)},
        {-5, -(7 * 256 + 240)},
    };
    for (auto [tenths, code] : rows)
        EXPECT_EQ(timeToNoteCode(tenths), code) << tenths;
    // Every time maps to a tempo the note form accepts.
    for (int t = 0; t <= 40000; ++t) {
        const int code = timeToNoteCode(t);
        ASSERT_GE(tempo(code), TempoMin) << t;
        ASSERT_LE(tempo(code), TempoMax) << t;
    }
}

// Code 0 and index 1 at tempo 0 give no time, and timeFieldText shows a positive value as tenths
// but a code as its tempo.
TEST(DelayTime, NoteCodesToMillisecondsAndParts) {
    EXPECT_EQ(noteCodeToTime(-(1 * 256 + 120)), 3750);
    EXPECT_EQ(noteCodeToTime(-120), 5000);
    EXPECT_EQ(noteCodeToTime(-(7 * 256 + 240)), 416);
    EXPECT_EQ(noteCodeToTime(0), std::nullopt);
    EXPECT_EQ(noteCodeToTime(-256), std::nullopt);

    EXPECT_EQ(tempo(-662), 150);
    EXPECT_EQ(noteIndex(-662), 2);
    EXPECT_EQ(noteText(-662), "  8");
    EXPECT_EQ(noteText(-(7 * 256 + 100)), "T16");
    EXPECT_EQ(noteText(-(5 * 256 + 100)), " T4");
    EXPECT_EQ(timeFieldText(5000), "500.0");
    EXPECT_EQ(timeFieldText(-662), "150");

    EXPECT_EQ(withTempo(-662, 120), -(2 * 256 + 120));
    EXPECT_EQ(withNoteIndex(-(2 * 256 + 120), 5), -(5 * 256 + 120));
    EXPECT_EQ(withNoteIndex(-120, 9), -(1 * 256 + 120)); // index keeps three bits
    // Tempo holds at 240 going up and 60 going down, keeping the index.
    EXPECT_EQ(stepTempo(-240, +1), -240);
    EXPECT_EQ(stepTempo(-(2 * 256 + 60), -1), -(2 * 256 + 60));
    EXPECT_EQ(stepTempo(-(2 * 256 + 100), +1), -(2 * 256 + 101));
    EXPECT_EQ(stepTempo(-(2 * 256 + 100), -1), -(2 * 256 + 99));
}

// Indices run 4, .8, 8, .16, 16, T4, T8, T16; 32 and a leading blank are refused.
TEST(DelayTime, TypedNoteValues) {
    const std::pair<const char*, std::optional<int>> rows[] = {
        {"4", 0},  {".8", 1}, {"8", 2},   {".16", 3},           {"16", 4},
        {"T4", 5}, {"T8", 6}, {"T16", 7}, {"32", std::nullopt}, {" 4", std::nullopt},
    };
    for (const auto& [text, index] : rows)
        EXPECT_EQ(noteValueIndexForText(text), index) << text;
}

// A positive reference is hertz, a negative one a note code converted unrounded; a ratio code is
// minus a hundred times the ratio, held from -10 to -1000, so 300 Hz over 200 gives -150, and with
// a zero reference 300 Hz gives the top and 0 Hz the bottom.
TEST(XtraJxRatio, ConversionsAndLimits) {
    EXPECT_DOUBLE_EQ(xtraTuneReference(200), 200.0);
    EXPECT_DOUBLE_EQ(xtraTuneReference(-6900), 440.0);
    EXPECT_NEAR(xtraTuneReference(-6905), 441.2722, 1e-3); // unrounded
    EXPECT_EQ(ratioFromFrequency(200.0, 300), -150);
    EXPECT_EQ(ratioFromFrequency(200.0, 1), -10);
    EXPECT_EQ(ratioFromFrequency(200.0, 12544), -1000);
    EXPECT_EQ(ratioFromFrequency(0.0, 300), -1000);
    EXPECT_EQ(ratioFromFrequency(0.0, 0), -10);
    EXPECT_EQ(frequencyFromRatio(200.0, -150, 71), 300);
    EXPECT_EQ(frequencyFromRatio(440.0, -100, 72), 440);
    EXPECT_EQ(frequencyFromRatio(200.0, -1000, 71), 2000);
    EXPECT_EQ(frequencyFromRatio(20000.0, -1000, 71), 12544);
    // Held within the position's Hz range: FR starts at 16, MR at 1.
    EXPECT_EQ(frequencyFromRatio(100.0, -10, 71), 16);
    EXPECT_EQ(frequencyFromRatio(100.0, -10, 72), 10);
    EXPECT_EQ(frequencyFromRatio(200.0, 10, 71), 16);
    EXPECT_EQ(frequencyFromRatio(200.0, 10, 72), 1);

    EXPECT_EQ(parseRatioEntry("1.5"), -150);
    // 0.129 truncates to -12 rather than rounding to -13.
    EXPECT_EQ(parseRatioEntry("0.129"), -12);
    EXPECT_EQ(parseRatioEntry("-2"), 200); // positive code: refused by the caller's range
    EXPECT_EQ(parseRatioEntry("1,5"), std::nullopt);
}

// Values are scaled by the position's entry scale and truncated: 0.59 at tenfold position 40 gives
// 5, and 440.9 at position 3 gives 440.
TEST(TypedValues, InstEntryScales) {
    struct Row {
        int position;
        const char* text;
        std::optional<long long> value;
    };
    const Row rows[] = {
        {4, "2.55", 25},   {5, "-0.5", -50},     {17, "1.15", 115},        {39, "-18.05", -180},
        {42, "0.1", 1},    {31, "16", 160},      {40, "0.59", 5},          {43, "1", 10},
        {3, "440.9", 440}, {37, "-3000", -3000}, {2, "abc", std::nullopt},
    };
    for (const Row& r : rows)
        EXPECT_EQ(parseInstNumber(r.position, r.text), r.value) << r.position << " " << r.text;
    // Positions outside the two sets read plain units.
    for (int p = 0; p < InstPositionCount; ++p) {
        const std::set<int> tenfold = {4, 31, 39, 40, 42, 43};
        const std::set<int> hundredfold = {5, 17};
        const int expected = tenfold.count(p) ? 10 : hundredfold.count(p) ? 100 : 1;
        EXPECT_EQ(instEntryScale(p), (EntryScale{expected, 1})) << p;
    }
}

// A number of one or more comes back one higher after truncation, ON gives 1, zero, fractions
// below one, mixed case and other text give -101, negatives pass unchanged, and OFFON gives 0
// while xONx gives 1.
TEST(TypedValues, MuteEntry) {
    const std::pair<const char*, long long> rows[] = {
        {"3", 4},     {"1", 2},   {"1.5", 2},  {"0", -101},  {"0.5", -101}, {"-3", -3}, {"ON", 1},
        {"On", -101}, {"OFF", 0}, {"xONx", 1}, {"OFFON", 0}, {"abc", -101}, {"", -101},
    };
    for (const auto& [text, value] : rows)
        EXPECT_EQ(parseMuteEntry(text), value) << text;
}

// The entry scale of every effect position, written out per algorithm, against the scale the
// display rule implies.
TEST(TypedValues, EffectEntryScalesOfEveryAlgorithm) {
    struct Algo {
        int algo;
        std::set<int> tenfold;
        std::set<int> hundredfold;
    };
    // Algorithm 8 position 0, divided by six, is set in the loop rather than in this table.
    const Algo algos[] = {
        {1, {0, 17, 20, 22}, {4}},
        {2, {1, 2, 8, 20, 23, 25}, {4}},
        {3, {1, 13, 16, 18}, {}},
        {4, {15, 18, 20}, {}},
        {5, {16, 19, 21}, {}},
        {6, {4, 14, 17, 19}, {}},
        {7, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 45, 48, 50}, {32}},
        {8, {4, 16, 19, 21}, {}},
        {9, {2, 3, 4, 12, 15, 17}, {}},
    };
    for (const Algo& a : algos) {
        // Asserted so that an algorithm with no parameters cannot pass with nothing checked.
        ASSERT_GT(effectParamCount(a.algo), 0);
        for (int p = 0; p < effectParamCount(a.algo); ++p) {
            EntryScale expected{1, 1};
            if (a.tenfold.count(p))
                expected = {10, 1};
            else if (a.hundredfold.count(p))
                expected = {100, 1};
            else if (a.algo == 8 && p == 0)
                expected = {1, 6};
            EXPECT_EQ(effectEntryScale(a.algo, p), expected) << a.algo << "/" << p;
        }
    }
    // -100 at a sixth truncates to -16, and 0.055 at the hundredfold position 32 of algorithm 7
    // gives 5.
    EXPECT_EQ(parseEffectNumber(8, 0, "-100"), -16);
    EXPECT_EQ(parseEffectNumber(8, 0, "180"), 30);
    EXPECT_EQ(parseEffectNumber(1, 0, "2.15"), 21);
    EXPECT_EQ(parseEffectNumber(7, 32, "0.055"), 5);
    // Algorithm 0 has no parameters and falls back to units.
    EXPECT_EQ(effectEntryScale(0, 0), (EntryScale{1, 1}));
}

TEST(Labels, GroupNamesAndToneNumbers) {
    const char* names[] = {"A-", "B-", "C-", "D-", "A'", "B'", "C'", "D'"};
    for (int g = 0; g < 8; ++g)
        EXPECT_EQ(groupName(g), names[g]);
    // Groups outside 0 to 7 give empty text.
    EXPECT_EQ(groupName(-1), "");
    EXPECT_EQ(groupName(8), "");
    // As the group editor names them, and an entry of a primed group.
    const char* titles[] = {"A", "B", "C", "D", "A'", "B'", "C'", "D'"};
    for (int g = 0; g < 8; ++g)
        EXPECT_EQ(groupTitle(g), titles[g]);
    EXPECT_EQ(groupTitle(8), "");
    // Entries count from one and pad to two digits, so group 6, entry 11 is C'-12.
    EXPECT_EQ(groupEntryLabel(0, 0), "A-01");
    EXPECT_EQ(groupEntryLabel(6, 11), "C'-12");
    EXPECT_EQ(toneNumberText(0), "01");
    EXPECT_EQ(toneNumberText(79), "80");
}

} // namespace
