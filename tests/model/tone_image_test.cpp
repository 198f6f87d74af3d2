// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/byte_order.h"
#include "model/tone_image.h"

#include <gtest/gtest.h>

using namespace vimbal;

namespace {

// Builds a whole DspPatchSize slot the way the instrument stores it. The algo goes at byte 0 as a
// little-endian u16. The name bytes go from byte 2, so the caller keeps them to 20 bytes or they
// would run into the count. The value count goes at byte 22 and each value at 24 + 2*i. Every byte
// after the last value stays zero, so three values end at byte 30.
std::vector<std::uint8_t> slotWith(std::int16_t algo, const std::string& name,
                                   const std::vector<std::int16_t>& values) {
    std::vector<std::uint8_t> slot(DspPatchSize, 0);
    writeU16(slot, 0, static_cast<std::uint16_t>(algo));
    std::copy(name.begin(), name.end(), slot.begin() + 2);
    writeU16(slot, 22, static_cast<std::uint16_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        writeU16(slot, 24 + 2 * i, static_cast<std::uint16_t>(values[i]));
    }
    return slot;
}

// Gives distinct values, several of them negative (i=0 gives -500, i=1 gives -463, i=14 gives 18),
// so a shifted, swapped or sign-lost value fails the comparison.
std::vector<std::int16_t> counting(int n) {
    std::vector<std::int16_t> v;
    for (int i = 0; i < n; ++i) {
        v.push_back(static_cast<std::int16_t>(i * 37 - 500));
    }
    return v;
}

} // namespace

// The image is 2 algo bytes, 20 name bytes, 2 count bytes and two values: 28 bytes. A value of -2
// is written as 0xFFFE, low byte first.
TEST(ToneImage, LayoutIsLittleEndianWithTwentyByteName) {
    auto tone = makeTone(3, "Abc", {1, -2});
    const std::vector<std::uint8_t> expected = {0x03, 0x00, // algo
                                                'A',  'b',  'c',  0,   0, 0, 0, 0, 0, 0,
                                                0,    0,    0,    0,   0, 0, 0, 0, 0, 0, // name
                                                0x02, 0x00,                              // pNum
                                                0x01, 0x00, 0xFE, 0xFF};                 // values
    EXPECT_EQ(toneImage(tone), expected);
}

// Algo 0 with 79 values is already at its current count, so parsing appends nothing. The image is
// 24 + 2*79 = 182 bytes, every slot byte after it is zero, and toneSlot must give back the whole
// slot including that padding.
TEST(ToneImage, InstSlotRoundTripsToSameBytes) {
    auto slot = slotWith(0, "Snare", counting(79));
    auto tone = parseToneImage(slot);
    ASSERT_TRUE(tone);
    EXPECT_EQ(tone->pNum, 79);
    auto image = toneImage(*tone);
    ASSERT_EQ(image.size(), 182u);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), slot.begin()));
    EXPECT_TRUE(std::all_of(slot.begin() + 182, slot.end(), [](auto b) { return b == 0; }));
    EXPECT_EQ(toneSlot(*tone), slot);
}

// The name keeps all 20 stored bytes, padding included, and only displayName stops at the first
// zero. For algo 1, 23 values need no upgrade, so the image is 24 + 2*23.
TEST(ToneImage, NamePaddingStaysInTheText) {
    auto tone = parseToneImage(slotWith(1, "Wood", counting(23)));
    ASSERT_TRUE(tone);
    EXPECT_EQ(tone->name, std::string("Wood") + std::string(16, '\0'));
    EXPECT_EQ(displayName(tone->name), "Wood");
    auto image = toneImage(*tone);
    EXPECT_EQ(image.size(), 24u + 46u);
}

// pNumRead is the count written in the slot and pNumAfter is the count after parsing; tail holds
// the pNumAfter - pNumRead values the parse appends.
struct UpgradeCase {
    std::int16_t algo;
    int pNumRead;
    std::vector<std::int16_t> tail; // expected values after the original ones
    int pNumAfter;
};

class ToneUpgrade : public ::testing::TestWithParam<UpgradeCase> {};

// The three flag vectors are sized on parse: isChanged follows pVal, while isSCChanged (3) and
// isMixChanged (11) have the same size for every algo. The values read from the slot must stay an
// unchanged prefix.
TEST_P(ToneUpgrade, AppendsTheSharedBlock) {
    const auto& c = GetParam();
    auto original = counting(c.pNumRead);
    auto tone = parseToneImage(slotWith(c.algo, "T", original));
    ASSERT_TRUE(tone);
    EXPECT_EQ(tone->pNum, c.pNumAfter);
    ASSERT_EQ(tone->pVal.size(), static_cast<std::size_t>(c.pNumAfter));
    EXPECT_EQ(tone->isChanged.size(), tone->pVal.size());
    EXPECT_EQ(tone->isSCChanged.size(), 3u);
    EXPECT_EQ(tone->isMixChanged.size(), 11u);
    EXPECT_TRUE(std::equal(original.begin(), original.end(), tone->pVal.begin()));
    std::vector<std::int16_t> tail(tone->pVal.begin() + c.pNumRead, tone->pVal.end());
    EXPECT_EQ(tail, c.tail);
}

// Amb is a 10-value block. Pos is the same block without its third and fourth entries (70, 0),
// which makes it 8 values.
const std::vector<std::int16_t> Amb = {0, 0, 70, 0, -120, 10, 1, 50, 300, 0};
const std::vector<std::int16_t> Pos = {0, 0, -120, 10, 1, 50, 300, 0};

// Each algo here has its own old and current counts. Algo 0 goes from 67 to 79 with a 12-value
// tail, or gets a single 0 at 78. Algos 1, 8 and 9 get Pos, and algos 2 to 7 get Amb, so algo 3
// goes 9 + 10 = 19. Counts already current stay as read, and algo 12 keeps its 5 values.
INSTANTIATE_TEST_SUITE_P(
    Table, ToneUpgrade,
    ::testing::Values(UpgradeCase{0, 67, {0, 0, 50, 1, -100, -150, 0, 100, 100, 0, 0, 0}, 79},
                      UpgradeCase{0, 78, {0}, 79}, UpgradeCase{0, 79, {}, 79},
                      UpgradeCase{1, 15, Pos, 23}, UpgradeCase{1, 23, {}, 23},
                      UpgradeCase{2, 16, Amb, 26}, UpgradeCase{2, 26, {}, 26},
                      UpgradeCase{3, 9, Amb, 19}, UpgradeCase{4, 11, Amb, 21},
                      UpgradeCase{5, 12, Amb, 22}, UpgradeCase{6, 10, Amb, 20},
                      UpgradeCase{7, 41, Amb, 51}, UpgradeCase{7, 51, {}, 51},
                      UpgradeCase{8, 14, Pos, 22}, UpgradeCase{9, 10, Pos, 18},
                      UpgradeCase{9, 18, {}, 18}, UpgradeCase{12, 5, {}, 5}));

// Images shorter than the old layout, or cut inside the shared block, must reach the current
// count in one step: a second upgrade on reload would append the block again after every save.
struct ShortImageCase {
    std::int16_t algo;
    // The count written in the slot; pNumCurrent is the count the first parse must reach.
    int pNumRead;
    int pNumCurrent;
};

class ShortImageUpgrade : public ::testing::TestWithParam<ShortImageCase> {};

// The tone is parsed, written back with toneSlot and parsed again. Equal counts and values on the
// second parse show that the first one already reached the current count, so nothing was appended
// twice.
TEST_P(ShortImageUpgrade, ReachesTheCurrentCountAndSurvivesSaveAndReload) {
    const auto& c = GetParam();
    const auto original = counting(c.pNumRead);
    const auto first = parseToneImage(slotWith(c.algo, "T", original));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pNum, c.pNumCurrent);
    EXPECT_TRUE(std::equal(original.begin(), original.end(), first->pVal.begin()));
    const auto again = parseToneImage(toneSlot(*first));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pNum, first->pNum);
    EXPECT_EQ(again->pVal, first->pVal);
}

// Some counts lie below the old layout: 0, 3 and 10. Others fall inside the appended block: algo 1
// at 18 or 22 (between 15 and 23), algo 2 at 20, algo 7 at 45 and algo 9 at 17.
INSTANTIATE_TEST_SUITE_P(Table, ShortImageUpgrade,
                         ::testing::Values(ShortImageCase{0, 0, 79}, ShortImageCase{0, 40, 79},
                                           ShortImageCase{1, 0, 23}, ShortImageCase{1, 10, 23},
                                           ShortImageCase{1, 18, 23}, ShortImageCase{1, 22, 23},
                                           ShortImageCase{2, 3, 26}, ShortImageCase{2, 20, 26},
                                           ShortImageCase{7, 0, 51}, ShortImageCase{7, 45, 51},
                                           ShortImageCase{9, 4, 18}, ShortImageCase{9, 17, 18}));

// Where the image stops short of the old layout, the missing effect values read as 0 and the
// shared block still lands at its own positions.
TEST(ToneImage, ShortEffectImageGetsTheBlockAtItsPlace) {
    // Algo 2 with three values: zeros pad the count to the old 16, then the 10 Amb values follow,
    // 26 in all.
    const auto tone = parseToneImage(slotWith(2, "T", {5, 6, 7}));
    ASSERT_TRUE(tone);
    std::vector<std::int16_t> expected = {5, 6, 7};
    expected.resize(16, 0);
    expected.insert(expected.end(), Amb.begin(), Amb.end());
    EXPECT_EQ(tone->pVal, expected);
    // Cut inside the block: the values it has are kept, the rest of the block is filled in.
    auto cut = counting(18);
    // Eighteen values are the 16 old ones plus the first two block positions. The read values 92
    // and 129 stay at those positions, and only Amb from index 2 on is appended, again 26 in all.
    const auto partial = parseToneImage(slotWith(2, "T", cut));
    ASSERT_TRUE(partial);
    cut.insert(cut.end(), Amb.begin() + 2, Amb.end());
    EXPECT_EQ(partial->pVal, cut);
}

// The count is read as signed, so 0xFFFF is -1 and is refused. A count of 85 is refused while 84
// is accepted, even for algo 1, whose current count is 23. A 191-byte buffer is refused as a slot.
TEST(ToneImage, RejectsBadSlots) {
    auto negative = slotWith(0, "X", {});
    writeU16(negative, 22, 0xFFFF);
    EXPECT_FALSE(parseToneImage(negative));

    auto tooMany = slotWith(0, "X", {});
    writeU16(tooMany, 22, 85);
    EXPECT_FALSE(parseToneImage(tooMany));

    auto full = slotWith(1, "X", counting(84));
    EXPECT_TRUE(parseToneImage(full));

    std::vector<std::uint8_t> shortSlot(191, 0);
    EXPECT_FALSE(parseToneImage(shortSlot));
}

// Whatever a slot's 20 name bytes hold is the instrument's content, not damage: the tone is
// read, written back byte for byte, and shown up to the first zero byte with anything that could
// disturb a line or a list (a control character, bytes that are no UTF-8) drawn as U+FFFD.
TEST(ToneImage, StoredNameBytesAreKeptAndShownSafely) {
    using namespace std::string_literals;
    const std::string R = "\xEF\xBF\xBD"; // U+FFFD
    struct Case {
        const char* what;
        std::string bytes; // at most 20
        std::string shown;
    };
    const Case cases[] = {
        {"plain", "Snare Drum", "Snare Drum"},
        {"twenty bytes, no padding", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
        {"old tail after a name shortened in place", "Kick\0e Drum"s, "Kick"},
        {"tail that is no text", "Kick\0\xFF\x01\r\n"s, "Kick"},
        {"zero byte first", "\0Snare"s, ""},
        {"carriage return", "Kick\rSnare", "Kick" + R + "Snare"},
        {"tab and delete", "Kick\tHard\x7F", "Kick" + R + "Hard" + R},
        {"C1 control (U+0085)", "Kick\xC2\x85", "Kick" + R},
        {"lead byte without continuation", "Caf\xC3", "Caf" + R},
        {"stray continuation byte", "\xA9t\xC3\xA9", R + "t\xC3\xA9"},
        {"multibyte", "Caf\xC3\xA9 \xE2\x99\xAA", "Caf\xC3\xA9 \xE2\x99\xAA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An algo 0 slot with 79 values needs no upgrade, so every slot byte must come back
        // unchanged. The s literals keep their embedded zero bytes.
        const auto slot = slotWith(0, c.bytes, counting(79));
        const auto tone = parseToneImage(slot);
        ASSERT_TRUE(tone);
        // The name is exactly bytes 2 to 21 of the slot, so any bytes after a zero are kept.
        EXPECT_EQ(tone->name, std::string(slot.begin() + 2, slot.begin() + 22));
        EXPECT_EQ(toneSlot(*tone), slot);
        EXPECT_EQ(storedToneSlot(*tone), std::optional(slot));
        EXPECT_EQ(displayName(tone->name), c.shown);
    }
}

// Only a name typed for the instrument must fit a command line.
TEST(ToneImage, SendableNamesHaveNoControlCharacters) {
    using namespace std::string_literals;
    // Zero bytes at the end are accepted, but any nonzero byte after a zero is not. Trailing
    // spaces and an empty name pass. CR, LF, BEL, the C1 control U+0085 and a byte that is no
    // UTF-8 all fail.
    const std::pair<std::string, bool> rows[] = {
        {"Kick  Hard  ", true}, {"", true},        {"Kick\0\0\0"s, true}, {"Kick\0e Drum"s, false},
        {"Kick\rSnare", false}, {"Kick\n", false}, {"\x07Kick", false},   {"Kick\xC2\x85", false},
        {"\xFF", false},
    };
    for (const auto& [name, sendable] : rows)
        EXPECT_EQ(isSendableToneName(name), sendable) << name;
}

TEST(ToneImage, AcceptsMultibyteUtf8Name) {
    auto tone = parseToneImage(slotWith(0, "Caf\xC3\xA9", counting(79)));
    ASSERT_TRUE(tone);
    EXPECT_EQ(displayName(tone->name), "Caf\xC3\xA9");
}

// The image of algo 0 with an empty name and the single value -1 is 0,0, twenty zeros, 1,0, then
// 0xFF,0xFF, which sums to 1 + 510 = 511. 300 * 255 = 76500 wraps in 16 bits to 10964 but fits in
// 32 bits.
TEST(ByteSums, SixteenAndThirtyTwoBit) {
    auto tone = makeTone(0, "", {-1});
    EXPECT_EQ(byteSum16(toneImage(tone)), 511);
    std::vector<std::uint8_t> many(300, 0xFF);
    EXPECT_EQ(byteSum16(many), static_cast<std::uint16_t>(300 * 255));
    EXPECT_EQ(byteSum32(many), 300u * 255u);
}
