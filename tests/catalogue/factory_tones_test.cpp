// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/factory_tones.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace vimbal;

namespace {

// Checks the Inst library against its selector list in order, and checks what every entry shares:
// algorithm 0, exactly 79 values with pNum agreeing, and a name of at most 12 characters.
TEST(FactoryTones, InstLibraryNamesInSelectorOrder) {
    const std::vector<std::string> expected = {
        "Snare Drum",  "Bass Drum",    "X-WoodAttack", "XMetalAttack", "X-TR CLAP",
        "X-TR COWBEL", "X-TR CLAVES",  "X-TR HIHAT",   "X-VibraSlap",  "X-Applause",
        "X-ThunderS.", "X-JX Jingle1", "X-JX Jingle2", "X-Am Vibrato", "X-C Tremolo",
        "X-RingMod",   "X-Bell",       "X-Car horn",   "X-CrossAlarm", "Dry"};
    const auto& tones = factoryInstTones();
    // Both sizes are asserted first, so a length mismatch stops the test before the loop can index
    // past either vector.
    ASSERT_EQ(tones.size(), static_cast<std::size_t>(NumOfInstFactoryTone));
    ASSERT_EQ(tones.size(), expected.size());
    for (std::size_t i = 0; i < tones.size(); ++i) {
        // SCOPED_TRACE tags each failure inside the loop with the expected tone name, so a bad
        // entry shows up by name rather than by index.
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(tones[i].name, expected[i]);
        EXPECT_EQ(tones[i].algo, 0);
        EXPECT_EQ(tones[i].pNum, 79);
        EXPECT_EQ(tones[i].pVal.size(), 79u);
        EXPECT_LE(tones[i].name.size(), 12u);
        // Every factory Inst tone has Main Mute on.
        ASSERT_GT(tones[i].pVal.size(), 10u);
        // Position 10 is the Main Mute control in the Inst map, so every factory Inst preset
        // starts with that value at 1.
        EXPECT_EQ(tones[i].pVal[10], 1);
    }
}

// Effect entries differ in algorithm and value count; the named reverb presets reuse algorithm 1
// with 23 values, and the last two reuse algorithms 8 and 9.
TEST(FactoryTones, EffectLibraryNamesAlgorithmsAndCounts) {
    struct Row {
        const char* name;
        int algo;
        int pNum;
    };
    const std::vector<Row> expected = {
        {"Reverb", 1, 23},       {"Delay", 2, 26},        {"Chorus", 3, 19},
        {"Flanger", 4, 21},      {"Phaser", 5, 22},       {"Wah", 6, 20},
        {"M.Tap Delay", 7, 51},  {"SpaceR", 8, 22},       {"SpaceZ", 9, 18},
        {"Natural Rev", 1, 23},  {"Short Reverb", 1, 23}, {"Mid Reverb", 1, 23},
        {"Long Reverb", 1, 23},  {"Long Rev HDF", 1, 23}, {"Infinite Rev", 1, 23},
        {"Cave Reverb", 1, 23},  {"Er Ambience1", 1, 23}, {"Er Ambience2", 1, 23},
        {"SpaceRevoDly", 8, 22}, {"SpaceZPanDly", 9, 18}};
    const auto& tones = factoryEffectTones();
    ASSERT_EQ(tones.size(), static_cast<std::size_t>(NumOfEffectFactoryTone));
    ASSERT_EQ(tones.size(), expected.size());
    for (std::size_t i = 0; i < tones.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(tones[i].name, expected[i].name);
        EXPECT_EQ(tones[i].algo, expected[i].algo);
        EXPECT_EQ(tones[i].pNum, expected[i].pNum);
        // This is an ASSERT rather than an EXPECT because the next line takes the last seven
        // values, which needs at least seven to exist.
        ASSERT_EQ(tones[i].pVal.size(), static_cast<std::size_t>(expected[i].pNum));
        // Every Effect factory tone ends with the same compressor block.
        const std::vector<std::int16_t> comp(tones[i].pVal.end() - 7, tones[i].pVal.end());
        // The compressor block is always the final seven values, whatever the count. For example,
        // it is values 16..22 of a 23-value reverb and 44..50 of the 51-value M.Tap Delay.
        EXPECT_EQ(comp, (std::vector<std::int16_t>{0, -120, 10, 1, 50, 300, 0}));
    }
}

// Whole value lists of a few tones, typed by hand, catch a shifted or dropped value.
TEST(FactoryTones, SampleToneValuesExact) {
    const auto& inst = factoryInstTones();
    const auto& fx = factoryEffectTones();
    ASSERT_EQ(inst.size(), 20u);
    ASSERT_EQ(fx.size(), 20u);
    // inst[0] is Snare Drum, checked across all 79 values in order.
    EXPECT_EQ(inst[0].pVal,
              (std::vector<std::int16_t>{
                  0,   4,   4,  120, 12, -79, 41,  5,    0,    0,    1,   0,   100,  7,   16,  120,
                  300, 0,   50, 15,  0,  0,   0,   0,    0,    1,    50,  1,   7500, 200, 0,   10,
                  50,  70,  0,  1,   10, 1,   100, 0,    10,   5000, 0,   10,  500,  500, 30,  100,
                  50,  4,   64, 64,  64, 64,  64,  95,   80,   100,  0,   0,   100,  100, 100, 100,
                  100, 100, 64, 0,   0,  50,  1,   -100, -150, 0,    100, 100, 0,    0,   0}));
    // fx[6] is M.Tap Delay with 51 values, the last seven being the shared compressor block.
    EXPECT_EQ(fx[6].pVal,
              (std::vector<std::int16_t>{
                  0,   500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 4000, 100, 100,
                  100, 100, 100,  100,  100,  100,  100,  100,  1,    16,   32,   48,  64,
                  80,  96,  112,  127,  64,   0,    70,   100,  100,  100,  0,    50,  100,
                  100, 1,   0,    0,    70,   0,    -120, 10,   1,    50,   300,  0}));
    // fx[19] is SpaceZPanDly with 18 values; only its first eleven precede the compressor block.
    EXPECT_EQ(fx[19].pVal, (std::vector<std::int16_t>{10, 1, 2500, 5000, 5000, 70, 100, 100, 0, 1,
                                                      1, 0, -120, 10, 1, 50, 300, 0}));
}

// These are single values that set one Inst preset apart from the rest. Positions follow the Inst
// map: 37 is Xtra DTap, 27 Xtra Type, 77 Xtra SC and 46 Mute Sens.
TEST(FactoryTones, DistinguishingValuesOfInstTones) {
    struct Row {
        int tone; // zero-based library index
        int position;
        int value;
    };
    // Packed scale words carry the mode in the high byte, so 1798 = 7 × 256 + 6 and 1797 = 7 × 256
    // + 5.
    const std::vector<Row> rows = {
        {0, 46, 30},     // Snare Drum mute sensitivity
        {8, 37, -100},   // X-VibraSlap Xtra as delay
        {9, 37, -33},    // X-Applause
        {10, 37, -3},    // X-ThunderS.
        {16, 37, -8},    // X-Bell
        {11, 27, 17},    // X-JX Jingle1 Jx sound
        {12, 27, 16},    // X-JX Jingle2
        {11, 71, 7040},  // Jingle1 Jx frequency
        {12, 72, -58},   // Jingle2 Jx ratio
        {13, 28, -8100}, // X-Am Vibrato tune note code
        {14, 28, -8400}, // X-C Tremolo
        {13, 77, 1798},  // mode 7, scale 6
        {14, 77, 1797},  // mode 7, scale 5
        {19, 44, 20000}, // Dry centre low-pass open
        {19, 45, 20},    // Dry edge high-pass open
    };
    const auto& tones = factoryInstTones();
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "tone " << r.tone << " position " << r.position);
        // Both bounds checks come before the read, so a mistyped row fails cleanly instead of
        // indexing outside the library or a value list.
        ASSERT_LT(static_cast<std::size_t>(r.tone), tones.size());
        ASSERT_LT(static_cast<std::size_t>(r.position), tones[r.tone].pVal.size());
        EXPECT_EQ(tones[r.tone].pVal[r.position], r.value);
    }
}

// Taps 1..9 pan from left to right; the tenth sits in the centre.
TEST(FactoryTones, MultiTapSpacesTapsFiftyMsApartWithRisingPans) {
    // at() throws if the library is shorter than seven entries, instead of reading past it.
    const auto& tap = factoryEffectTones().at(6);
    ASSERT_EQ(tap.name, "M.Tap Delay");
    ASSERT_GE(tap.pVal.size(), 31u);
    for (int i = 0; i < 10; ++i) {
        // Tap times step by 500, giving values 0, 500, …, 4500 at positions 0..9.
        EXPECT_EQ(tap.pVal[i], i * 500) << "tap time " << i;
        if (i > 0 && i < 9) {
            // For i = 1..8 this compares position 21 + i with 20 + i, so pans at positions 21..29
            // must rise strictly, as 1, 16, 32, …, 127 do in this preset.
            EXPECT_GT(tap.pVal[21 + i], tap.pVal[20 + i]) << "tap pan " << i;
        }
    }
    // Position 30 is the tenth tap's pan; 64 is the centre of 0..127, and pan name 64 is "C00".
    EXPECT_EQ(tap.pVal[30], 64);
}

// Converting a factory tone to project data copies its algorithm, name, count and values, and
// starts every change flag off.
TEST(FactoryTones, ToProjectToneCopiesValuesAndClearsFlags) {
    for (const auto* lib : {&factoryInstTones(), &factoryEffectTones()}) {
        for (const auto& f : *lib) {
            SCOPED_TRACE(f.name);
            const ProjectToneData t = toProjectTone(f);
            EXPECT_EQ(t.algo, f.algo);
            EXPECT_EQ(t.name, f.name);
            EXPECT_EQ(t.pNum, f.pNum);
            EXPECT_EQ(t.pVal, f.pVal);
            // There is one per-value flag for each value, plus 3 scale flags and 11 mix flags,
            // matching the ranges of scChangedIndex and mixChangedIndex.
            EXPECT_EQ(t.isChanged, std::vector<bool>(static_cast<std::size_t>(f.pNum), false));
            EXPECT_EQ(t.isSCChanged, std::vector<bool>(3, false));
            EXPECT_EQ(t.isMixChanged, std::vector<bool>(11, false));
        }
    }
}

} // namespace
