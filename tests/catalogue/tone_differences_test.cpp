// SPDX-License-Identifier: GPL-3.0-or-later
// The values in which an edited tone differs from the stored one, as the Changes view lists
// them. Expected texts are written by hand.

#include "catalogue/effect_tables.h"
#include "catalogue/tone_differences.h"

#include <gtest/gtest.h>

namespace vimbal {
namespace {

// Starts from count zeroed values and sets each listed position, so every position must be below
// count or the write runs past the end of the vector.
ProjectToneData tone(int algo, std::string name, int count,
                     std::initializer_list<std::pair<int, int>> values) {
    std::vector<std::int16_t> v(static_cast<std::size_t>(count), 0);
    for (auto [p, x] : values)
        v[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(x);
    return makeTone(static_cast<std::int16_t>(algo), std::move(name), std::move(v));
}

// One line per row of label, stored text and edited text, so a whole list compares as a single
// string and an empty list gives an empty string.
std::string lines(const std::vector<ToneDifference>& rows) {
    std::string text;
    for (const ToneDifference& r : rows)
        text += r.label + " | " + r.stored + " | " + r.edited + "\n";
    return text;
}

TEST(ToneDifferences, InstValuesAsTheWindowShowsThem) {
    const ProjectToneData stored = tone(0, "Snare", 79, {{3, -6905}, {10, 0}, {46, 50}, {55, 80}});
    // Position 55 carries its mode in the high byte, so 80 + 2 * 256 shows as 80 mode 2; position
    // 46 matches in both tones and is not listed.
    const ProjectToneData edited =
        tone(0, "Snare", 79, {{3, 440}, {10, 1}, {46, 50}, {55, 80 + 2 * 256}, {77, 5}});
    EXPECT_EQ(lines(toneDifferences(InstProcessor, stored, edited)), "Main Tune | A4 +05 | 440\n"
                                                                     "Main Mute | OFF | ON(50)\n"
                                                                     "Main Level | 80 | 80 mode 2\n"
                                                                     "Xtra Scale | OFF | MScale\n");
    // A tone compared with itself lists nothing.
    EXPECT_EQ(lines(toneDifferences(InstProcessor, stored, stored)), "");
}

TEST(ToneDifferences, NameAndTapsOfTheMultiTapDelay) {
    // The tone gets exactly as many values as the effect tables give this algorithm.
    const int count = effectParamCount(EffectAlgoMultiTapDelay);
    const ProjectToneData stored = tone(EffectAlgoMultiTapDelay, "Taps", count, {{13, 90}});
    const ProjectToneData edited = tone(EffectAlgoMultiTapDelay, "Taps 2", count, {{13, 100}});
    EXPECT_EQ(lines(toneDifferences(EffectProcessor, stored, edited)),
              "Effect Name | Taps | Taps 2\n"
              "M.Tap Delay Tap 3 Lev | 90 | 100\n");
}

TEST(ToneDifferences, AnotherAlgorithmListsEveryValueOfTheEditedTone) {
    const ProjectToneData stored =
        tone(EffectAlgoDelay, "Echo", effectParamCount(EffectAlgoDelay), {});
    const ProjectToneData edited =
        tone(EffectAlgoReverb, "Echo", effectParamCount(EffectAlgoReverb), {{0, 25}});
    const auto rows = toneDifferences(EffectProcessor, stored, edited);
    // Asserted first, so reading the first two rows cannot go past the end; only the algorithm row
    // and the first value, shown against a dash, are checked.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(lines({rows[0], rows[1]}), "Effect Algorithm | Delay | Reverb\n"
                                         "Reverb Time | - | 2.5\n");
}

} // namespace
} // namespace vimbal
