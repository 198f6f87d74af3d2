// SPDX-License-Identifier: GPL-3.0-or-later
// The effect randomizer's per-algorithm rules.

#include "scripted_random.h"
#include "catalogue/effect_randomizer_rules.h"
#include "catalogue/effect_tables.h"

#include <cstdint>
#include <deque>
#include <gtest/gtest.h>

namespace vimbal::test {
namespace {


// All four selectors are off, which the tests use as the default for every time row.
const NoteFormSelectors allMs{false, false, false, false};

// Holds the randomized values, the work buffer and the count of scripted draws left unused. A left
// of 0 shows that the code consumed exactly the draws each test scripts.
struct Result {
    std::vector<std::int16_t> v;
    RandomizerWork w;
    std::size_t left = 0;
};

// Builds a zeroed tone sized to the algorithm's value count and writes the given (position, value)
// pairs. It then runs randomizeEffect with a scripted source that hands out the draws in order.
// Every call is expected to return true.
Result randomized(int algo, std::vector<std::pair<int, int>> start, int target, int level, int rate,
                  std::deque<std::uint64_t> draws, NoteFormSelectors note = allMs) {
    Result r;
    r.v.assign(static_cast<std::size_t>(effectParamCount(algo)), 0);
    for (auto [p, x] : start)
        r.v[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(x);
    r.w = RandomizerWork(r.v.size());
    ScriptedRandom s(std::move(draws));
    EXPECT_TRUE(randomizeEffect(algo, r.v, target, level, rate, note, s, r.w));
    r.left = s.left();
    return r;
}

TEST(EffectRandomizerRules, DelayLeftTimeInNoteFormIsKept) {
    // The left time's row sits on selector 1 in note form.
    const auto binding = effectBinding(EffectAlgoDelay, 1);
    ASSERT_TRUE(binding);
    ASSERT_EQ(timeSelectorForSlot(EffectAlgoDelay, binding->slot), 1);
    const NoteFormSelectors leftNote{false, true, false, false};
    // simple: 0, 2, 3, 4, 8, 9 draw; 1 is skipped
    const Result simple = randomized(EffectAlgoDelay, {{1, -5}, {2, 300}}, 0, RND_LEV_SIMPLE, 50,
                                     {1, 99, 0, 0, 0, 0}, leftNote);
    // Six draws cover the six drawn positions listed above, so none is left for position 1, which
    // keeps its -5.
    EXPECT_EQ(simple.left, 0u);
    EXPECT_EQ(simple.v[1], -5);
    EXPECT_EQ(simple.v[2], 1 + 99);
    // graded: a negative time is left alone without a draw
    const Result graded = randomized(EffectAlgoDelay, {{1, -5}, {2, 100}}, 0, RND_LEV_COMPL, 100,
                                     {3, 127, 0, 0, 0, 0});
    EXPECT_EQ(graded.left, 0u);
    EXPECT_EQ(graded.v[1], -5);
    EXPECT_EQ(graded.v[2], 10000); // step index 128
    // These positions start at 0 and get draws of 0, yet end at 100, 70, 100 and 1. So their
    // result is not the raw draw.
    for (auto [p, x] : {std::pair{5, 100}, {6, 70}, {7, 100}, {15, 1}})
        EXPECT_EQ(graded.v[p], x) << p;
}

// Each case runs at graded level with target 0 and a start value. The scripted draw list has the
// length that algorithm consumes, following the per-algorithm draw lists in the comments.
TEST(EffectRandomizerRules, GradedGeometricRowsStayOnTheirSpans) {
    struct Case {
        const char* what;
        int algo;
        std::vector<std::pair<int, int>> start;
        int rate;
        std::deque<std::uint64_t> draws;
        int position;
        int expected;
    } cases[] = {
        // Chorus draws: 0, 1, 2, 3, 4, 5
        {"Chorus Wet HPF low end", EffectAlgoChorus, {{4, 100}}, 100, {0, 0, 0, 0, 0, 0}, 4, 20},
        {"Chorus Wet HPF top", EffectAlgoChorus, {{4, 100}}, 100, {0, 0, 0, 0, 56, 0}, 4, 500},
        {"Chorus Wet HPF wraps", EffectAlgoChorus, {{4, 100}}, 100, {0, 0, 0, 0, 57, 0}, 4, 20},
        {"Chorus LPF top", EffectAlgoChorus, {{5, 5000}}, 100, {0, 0, 0, 0, 0, 52}, 5, 20000},
        {"Chorus halfway", EffectAlgoChorus, {{4, 20}}, 50, {0, 0, 0, 0, 56, 0}, 4, 100},
        // SpaceR draws: 0, 1, 2, then 4 only when positive, 5
        {"SpaceR delay 0 kept", EffectAlgoSpaceR, {{4, 0}}, 100, {0, 0, 0, 0}, 4, 0},
        {"SpaceR delay moves", EffectAlgoSpaceR, {{4, 10}}, 100, {0, 0, 0, 130, 0}, 4, 12000},
        {"Reverb time rate 0",
         EffectAlgoReverb,
         {{0, 450}},
         0,
         std::deque<std::uint64_t>(7, 5),
         0,
         450},
    };
    // Worked cases. The Chorus HPF maps draw 0 to 20 and draw 56 to 500, while 57 wraps back to
    // 20, so the draw is taken modulo 57. At rate 50, a start of 20 and a top target of 500 land
    // on 100 = sqrt(20 × 500), the geometric midpoint. SpaceR's delay of 0 takes no draw and
    // stays. Reverb at rate 0 keeps 450 while still consuming all seven draws.
    for (const Case& c : cases) {
        const Result r = randomized(c.algo, c.start, 0, RND_LEV_COMPL, c.rate, c.draws);
        EXPECT_EQ(r.left, 0u) << c.what;
        EXPECT_EQ(r.v[c.position], c.expected) << c.what;
    }
}

// With R = 0x7fffffff, each level position 11..20 gets 2147483647 mod 101 = 33, even though the
// level range reaches 127.
TEST(EffectRandomizerRules, MultiTapTargets) {
    const int algo = EffectAlgoMultiTapDelay;
    // Graded levels draw R mod 101 even though the range is 0..127.
    const Result levels = randomized(algo, {}, SEL_LEV_PRM, RND_LEV_COMPL, 100,
                                     std::deque<std::uint64_t>(10, 0x7fffffff));
    EXPECT_EQ(levels.left, 0u);
    for (int p = 11; p <= 20; ++p)
        EXPECT_EQ(levels.v[p], 2147483647 % 101) << p;
    for (auto [p, x] : {std::pair{33, 100}, {34, 70}, {35, 100}, {40, 1}})
        EXPECT_EQ(levels.v[p], x) << p;
    EXPECT_EQ(levels.v[0], 0); // times untouched

    // Times then pans; taps 0..9 follow selector 1, the feedback time selector 2.
    const NoteFormSelectors firstNote{false, true, false, false};
    // The script has one draw for the feedback time at position 10, then ten for the pans. The tap
    // times 0..9 take none because selector 1 is in note form, so position 0 keeps its 77.
    std::deque<std::uint64_t> draws(1 + 10, 4); // feedback time, then pans
    const Result timesPans =
        randomized(algo, {{0, 77}}, SEL_TIME_PAN, RND_LEV_SIMPLE, 50, draws, firstNote);
    EXPECT_EQ(timesPans.left, 0u);
    EXPECT_EQ(timesPans.v[0], 77);
    // The feedback time takes the draw 4 as it is, while the pan at 21 gets 4 + 1 and the levels
    // stay 0.
    EXPECT_EQ(timesPans.v[10], 4);
    EXPECT_EQ(timesPans.v[21], 1 + 4);
    EXPECT_EQ(timesPans.v[11], 0);

    // Graded pans: (R mod 127) + 1; feedback and damping linear.
    const Result pans = randomized(algo, {{21, 64}}, SEL_PAN_PRM, RND_LEV_COMPL, 50,
                                   std::deque<std::uint64_t>(10, 126));
    // At rate 50, draw 126 gives the pan (126 mod 127) + 1 = 127. The value moves halfway from 64:
    // (64 + 127) / 2 = 95.
    EXPECT_EQ(pans.v[21], (64 + 127) / 2);
    const Result fb =
        randomized(algo, {{31, 40}, {32, 40}}, SEL_FB_HFD, RND_LEV_COMPL, 100, {60, 0});
    // At rate 100, the feedback takes its draw of 60. The damping draw of 0 ends at 5, the bottom
    // of the Multi-Tap damping range 5..100 listed in the table tests.
    EXPECT_EQ(fb.v[31], 60);
    EXPECT_EQ(fb.v[32], 5);
}

// Algorithms 0 and 10 lie outside 1..9. randomizeEffect returns false for both and the values stay
// equal to the copy.
TEST(EffectRandomizerRules, UnknownAlgorithmChangesNothing) {
    std::vector<std::int16_t> v(30, 3);
    const auto before = v;
    RandomizerWork w(v.size());
    ScriptedRandom s({});
    EXPECT_FALSE(randomizeEffect(0, v, 0, RND_LEV_SIMPLE, 50, allMs, s, w));
    EXPECT_FALSE(randomizeEffect(10, v, 0, RND_LEV_COMPL, 50, allMs, s, w));
    EXPECT_EQ(v, before);
}

} // namespace
} // namespace vimbal::test
