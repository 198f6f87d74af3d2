// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument randomizer's draws and its simple and graded rules.

#include "scripted_random.h"
#include "catalogue/inst_randomizer_rules.h"

#include <cstdint>
#include <deque>
#include <gtest/gtest.h>

namespace vimbal::test {
namespace {


// drawR keeps the low 31 bits of a 64-bit draw. For example, 0x0000000180000005 has low 32 bits
// 0x80000005, whose top bit is dropped, leaving 5.
TEST(RandomDraws, RMasksTheLow32BitsTo31) {
    struct Case {
        std::uint64_t draw;
        std::int64_t r;
    } cases[] = {{0, 0},
                 {0xffffffffffffffffULL, 2147483647},
                 {0x0000000180000005ULL, 5},
                 {0x123456787fffffffULL, 2147483647}};
    for (const Case& c : cases) {
        ScriptedRandom s({c.draw});
        EXPECT_EQ(drawR(s), c.r) << std::hex << c.draw;
    }
}

TEST(RandomDraws, UniformRejectsTheBiasedTopAndStaysInRange) {
    // 2^64 leaves a remainder of 1 modulo 3, so the very top value must be drawn again.
    ScriptedRandom top({0xffffffffffffffffULL, 4});
    // After the top value is rejected, 4 is taken, giving 10 + 4 mod 3 = 11. A left() of 0 shows
    // that exactly two draws were used.
    EXPECT_EQ(drawUniform(top, 10, 12), 11);
    EXPECT_EQ(top.left(), 0u);
    // Just below the cut the value is taken.
    ScriptedRandom below({0xfffffffffffffffeULL});
    EXPECT_EQ(drawUniform(below, 10, 12), 10 + static_cast<int>(0xfffffffffffffffeULL % 3));
    ScriptedRandom negative({7});
    // The range -100..200 holds 301 values, so a draw of 7 gives -100 + 7 mod 301 = -93.
    EXPECT_EQ(drawUniform(negative, -100, 200), -93);
    // With a real source only the range can be checked, over 200 draws.
    SecureRandomSource secure;
    for (int i = 0; i < 200; ++i) {
        const int v = drawUniform(secure, -3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
    }
}

// Builds a PARAM_MAX-long value list that is zero everywhere except at the given position/value
// pairs.
std::vector<std::int16_t> instValues(std::initializer_list<std::pair<int, int>> set) {
    std::vector<std::int16_t> v(PARAM_MAX, 0);
    for (auto [p, x] : set)
        v[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(x);
    return v;
}

// At rate 0 Main's graded values stay as they were, but each still draws a value, recorded in
// w.Rnd. The fixed values are still set: In to 50, positions 10 and 11 to 0, and a zero Main level
// to 70.
TEST(InstRandomizerGraded, RateZeroKeepsMainValuesButSetsTheFixedOnesAndDrawsRnd) {
    auto v = instValues(
        {{0, 10}, {1, 5}, {2, 7}, {3, 440}, {4, 9}, {5, -51}, {9, 3}, {10, 1}, {11, 2}, {55, 0}});
    const auto before = v;
    // There are ten draws: one each for positions 1, 2, 3 and 4..8, then two for the scale.
    ScriptedRandom s({100, 100, 100, 100, 100, 100, 100, 100, 100, 100});
    RandomizerWork w;
    randomizeInst(v, SEL_MAIN_PRM, RND_LEV_COMPL, 0, s, w);
    EXPECT_EQ(s.left(), 0u);
    EXPECT_EQ(v[0], 50);
    EXPECT_EQ(v[10], 0);
    EXPECT_EQ(v[11], 0);
    EXPECT_EQ(v[55], 70); // a silent Main gets a level
    for (int p : {1, 2, 3, 4, 5, 9})
        EXPECT_EQ(v[p], before[p]) << p;
    // Random values: choice 0..30, linear 1..32, tune note 100 (C8 = 5274 Hz), scale mode 9 / 10.
    EXPECT_EQ(w.Rnd[1], 100 % 31);
    EXPECT_EQ(w.Rnd[2], 1 + 100 % 32);
    EXPECT_EQ(w.Rnd[3], 5274);
    // The first scale draw picks the scale, 100 mod 30 = 10, and the second picks the mode, 100
    // mod 13 = 9, packed as mode × 256 + scale.
    EXPECT_EQ(w.Rnd[9], 9 * 256 + 10);
    // w.Org holds the value as it was before randomizing.
    EXPECT_EQ(w.Org[5], -51);
}

// Each case starts from zeros, sets one position and scripts the draws so that one graded rule
// gives a known result.
TEST(InstRandomizerGraded, RulesAtRates) {
    struct Case {
        const char* what;
        int target;
        int rate;
        std::vector<std::pair<int, int>> start;
        std::deque<std::uint64_t> draws;
        int position;
        int expected;
    };
    // Main draws: 1, 2, 3, 4..8, 9 (two).
    auto mainDraws = [](std::uint64_t r1, std::uint64_t r2, std::uint64_t r3, std::uint64_t r5) {
        return std::deque<std::uint64_t>{r1, r2, r3, 0, r5, 0, 0, 0, 0, 0};
    };
    // Going halfway from 7 toward the drawn 1 + 4 mod 32 = 5 gives 6. From -51 toward the minimum
    // -100 gives -75.5, truncated to -75. 622 is near √(440 × 880), halfway in pitch. -3450 is
    // halfway between -5700 and -1200. Scale draws 31 and 14 give scale 31 mod 30 = 1 and mode 14
    // mod 13 = 1.
    const Case cases[] = {
        {"choice at 100 is the draw", SEL_MAIN_PRM, 100, {{1, 5}}, mainDraws(12, 0, 0, 0), 1, 12},
        {"choice at 1 is the draw", SEL_MAIN_PRM, 1, {{1, 5}}, mainDraws(12, 0, 0, 0), 1, 12},
        {"linear halfway", SEL_MAIN_PRM, 50, {{2, 7}}, mainDraws(0, 4, 0, 0), 2, 6},
        {"linear truncates toward zero",
         SEL_MAIN_PRM,
         50,
         {{5, -51}},
         mainDraws(0, 0, 0, 0),
         5,
         -75},
        {"tune in Hz moves geometrically",
         SEL_MAIN_PRM,
         50,
         {{3, 440}},
         mainDraws(0, 0, 69, 0),
         3,
         622},
        {"tune in Hz at 100 is the note's frequency",
         SEL_MAIN_PRM,
         100,
         {{3, 440}},
         mainDraws(0, 0, 45, 0),
         3,
         220},
        {"tune as note code moves linearly",
         SEL_MAIN_PRM,
         50,
         {{3, -5700}},
         mainDraws(0, 0, 0, 0),
         3,
         -3450},
        {"scale at 100 packs mode and scale",
         SEL_MAIN_PRM,
         100,
         {{9, 3}},
         {0, 0, 0, 0, 0, 0, 0, 0, 31, 14},
         9,
         1 * 256 + 1},
        {"Main level 5 stays", SEL_MAIN_PRM, 50, {{55, 5}}, mainDraws(0, 0, 0, 0), 55, 5},
    };
    for (const Case& c : cases) {
        auto v = instValues({});
        for (auto [p, x] : c.start)
            v[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(x);
        ScriptedRandom s(c.draws);
        RandomizerWork w;
        randomizeInst(v, c.target, RND_LEV_COMPL, c.rate, s, w);
        EXPECT_EQ(v[c.position], c.expected) << c.what;
    }
}

// Sub draws in order: 13, 14, 15, 16, 17..20, 21 (two), 24, 25 (only when Delay is at least 1).
TEST(InstRandomizerGraded, SubTimeAndTap) {
    auto v = instValues({{16, 100}, {24, 0}, {25, 6}, {56, 0}});
    // There are ten draws: 13..15, 16, 17..20, two for 21, then 24. Because Delay 24 comes out 0,
    // position 25 takes no draw.
    ScriptedRandom s({0, 0, 0, /*16: step index 1 = 1*/ 0, 0, 0, 0, 0, 0, 0, /*24*/ 0});
    RandomizerWork w;
    randomizeInst(v, SEL_SUB_PRM, RND_LEV_COMPL, 50, s, w);
    EXPECT_EQ(s.left(), 0u);
    EXPECT_EQ(v[12], 50);
    EXPECT_EQ(v[16], 10);    // 100 x (1 / 100)^0.5
    EXPECT_EQ(w.Rnd[25], 0); // no delay: the tap draws 0
    // With no delay the tap's random value is 0, so rate 50 moves 6 halfway down to 3.
    EXPECT_EQ(v[25], 3);
    EXPECT_EQ(v[56], 70);

    auto withDelay = instValues({{24, 100}, {25, 0}});
    // At rate 100 the delay takes its draw outright, 200. Because that is at least 1, the tap
    // draws too: 17 mod 9 = 8.
    ScriptedRandom t({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, /*24*/ 200, /*25*/ 17});
    randomizeInst(withDelay, SEL_SUB_PRM, RND_LEV_COMPL, 100, t, w);
    EXPECT_EQ(withDelay[24], 200);
    EXPECT_EQ(withDelay[25], 17 % 9);
}

// Xtra draws: 27, 28, 29, 30..34, 36, 37, 67, 68, 69, 70, 71, 72, 73, 75, 76, 77 (two).
TEST(InstRandomizerGraded, XtraJxFrequencyAndLevels) {
    auto v = instValues({{36, 10}, {71, -150}, {72, 0}, {74, 3}, {57, 9}});
    // There are 21 draws in the Xtra order listed above; index 17 is position 75's level draw.
    std::deque<std::uint64_t> draws(21, 0);
    draws[17] = 2147483647; // level 75: 2147483647 mod 101 = 33
    ScriptedRandom s(draws);
    RandomizerWork w;
    randomizeInst(v, SEL_XTRA_PRM, RND_LEV_COMPL, 0, s, w);
    EXPECT_EQ(s.left(), 0u);
    // The fixed values apply even at rate 0: 26 becomes 50, 74 goes from 3 to 100, and the nonzero
    // Main level at 57 is kept.
    EXPECT_EQ(v[26], 50);
    EXPECT_EQ(v[74], 100);
    EXPECT_EQ(v[57], 9);
    EXPECT_EQ(v[71], -150);    // rate 0 keeps a ratio
    EXPECT_EQ(w.Rnd[71], -10); // ratio 0.10: step index 10
    EXPECT_EQ(v[72], 0);       // no graded result from 0 Hz: kept
    EXPECT_EQ(w.Rnd[75], 33);

    auto up = instValues({{71, -150}});
    std::deque<std::uint64_t> d2(20, 0); // Xtra Delay 0: the tap draws nothing
    d2[13] = 78;                         // step index 88 = 1000: ratio 10.00
    ScriptedRandom s2(d2);
    randomizeInst(up, SEL_XTRA_PRM, RND_LEV_COMPL, 100, s2, w);
    // At rate 100 the ratio takes the drawn step outright and is stored in its negative ratio
    // form, so 10.00 becomes -1000.
    EXPECT_EQ(up[71], -1000);
}

// At the simple level each value is drawn uniformly over its position's range whatever the rate.
// Position 12 is set to 50, 22 and 23 are cleared, and tap 25 is zeroed when Delay 24 comes out 0.
TEST(InstRandomizerSimple, SubDrawsOverTheRangeAndAZeroDelayZeroesTheTap) {
    auto v = instValues({{12, 3}, {22, 1}, {23, 1}, {25, 7}, {56, 5}});
    // 13..21 take 1000 each, 24 draws 0.
    ScriptedRandom s({1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 0});
    RandomizerWork w;
    randomizeInst(v, SEL_SUB_PRM, RND_LEV_SIMPLE, 50, s, w);
    EXPECT_EQ(s.left(), 0u);
    EXPECT_EQ(v[12], 50);
    EXPECT_EQ(v[22], 0);
    EXPECT_EQ(v[23], 0);
    EXPECT_EQ(v[13], 1000 % 31);
    // This works out to 16 + 1000 mod 12529 = 1016.
    EXPECT_EQ(v[15], 16 + 1000 % (12544 - 16 + 1)); // a tune in Hz
    EXPECT_EQ(v[16], 1 + 1000 % 3000);
    // This works out to -26 + 1000 mod 53 = -26 + 46 = 20.
    EXPECT_EQ(v[21], -26 + 1000 % 53); // scale words may come out negative
    EXPECT_EQ(v[24], 0);
    EXPECT_EQ(v[25], 0);
    EXPECT_EQ(v[56], 5);
}

// All three engines run in Main, Sub, Xtra order from one source. A left() of 0 shows the counts
// add up to exactly 40, and every zero level becomes 70.
TEST(InstRandomizerSimple, AllEnginesInOrder) {
    auto v = instValues({});
    // Main 9, Sub 11, Xtra 20 draws of 1: every delay comes out 1, so every tap draws too.
    ScriptedRandom s(std::deque<std::uint64_t>(40, 1));
    RandomizerWork w;
    randomizeInst(v, SEL_M_S_X_PRM, RND_LEV_SIMPLE, 50, s, w);
    EXPECT_EQ(s.left(), 0u);
    EXPECT_EQ(v[37], -2999); // the Xtra DTap's delay form, just above its range minimum
    EXPECT_EQ(v[74], 100);
    for (int p : {55, 56, 57})
        EXPECT_EQ(v[p], 70) << p;
}

} // namespace
} // namespace vimbal::test
