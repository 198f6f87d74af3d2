// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/reply_parsers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vimbal {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The table pins parseInt16 to whole decimal text within the int16 range: one past either end, an
// empty string, surrounding spaces, a plus sign, a fraction and hex all give no value. parseUInt16
// is checked only at its top end and for a minus sign.
TEST(ReplyParsers, SixteenBitNumbersAreWholeDecimalStrings) {
    const std::pair<const char*, std::optional<std::int16_t>> cases[] = {
        {"0", 0}, {"-3", -3}, {"32767", 32767}, {"-32768", -32768}, {"32768", {}}, {"-32769", {}},
        {"", {}}, {" 5", {}}, {"5 ", {}},       {"+5", {}},         {"1.5", {}},   {"0x10", {}},
    };
    for (const auto& [text, value] : cases) {
        // The streamed text, in quotes, names the failing case, so an empty or space-padded input
        // shows up in the message.
        EXPECT_EQ(parseInt16(text), value) << '"' << text << '"';
    }
    EXPECT_EQ(parseUInt16("65535"), 65535);
    EXPECT_EQ(parseUInt16("-1"), std::nullopt);
}

struct GroupCase {
    const char* name;
    std::string reply;
    std::int16_t gMax;
    std::vector<std::int16_t> inst;
    std::vector<std::int16_t> effect;
};

class GroupList : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupList, FillsCountAndEntriesWhateverTheShape) {
    const GroupCase& c = GetParam();
    // The target starts with count 9 and entries 70 to 73, so each case shows what the reply
    // overwrites. Cases without a valid Gmax line expect gMax to stay 9. The entry lists are
    // replaced in every case here, even by a reply of pure noise.
    ProjectGrpList target{9, {70, 71}, {72, 73}};
    applyGroupListReply(c.reply, target);
    EXPECT_EQ(target.gMax, c.gMax);
    EXPECT_EQ(target.instNum, c.inst);
    EXPECT_EQ(target.effectNum, c.effect);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, GroupList,
    ::testing::Values(
        GroupCase{"countFirst", "Gmax:3\r\n1,2\r\n3,4\r\n5,6\r\n", 3, {1, 3, 5}, {2, 4, 6}},
        GroupCase{"countAnywhere", "1,2\r\nGmax:3\r\n3,4\r\n5,6\r\n", 3, {1, 3, 5}, {2, 4, 6}},
        GroupCase{"emptyGroup", "Gmax:0\r\n", 0, {}, {}},
        GroupCase{"badLinesSkipped", "Gmax:2\r\n7\r\nx,1\r\n4,5\r\n\r\n", 2, {4}, {5}},
        GroupCase{"countNotANumber", "Gmax:z\r\n1,1\r\n", 9, {1}, {1}},
        GroupCase{"lastLineWithoutCrLfDropped", "Gmax:1\r\n2,3", 1, {}, {}},
        GroupCase{"noise", "\x01\x02garbage", 9, {}, {}}),
    [](const auto& info) { return info.param.name; });

// Builds count lines "stem1\r\n" through "stemN\r\n", numbered from 1 with no padding; for
// example, lines(2, "T") is "T1\r\nT2\r\n".
std::string lines(int count, const std::string& stem) {
    std::string out;
    for (int k = 1; k <= count; ++k) {
        out += stem + std::to_string(k) + "\r\n";
    }
    return out;
}

TEST(ReplyParsers, ToneNamesNeedExactlyTheCountAndArePrefixed) {
    const auto names = parseToneNameReply(lines(80, "Tone "), 'I', 80);
    ASSERT_TRUE(names);
    ASSERT_EQ(names->size(), 80u);
    EXPECT_EQ((*names)[0], "I01:Tone 1");
    EXPECT_EQ((*names)[6], "I07:Tone 7");
    EXPECT_EQ((*names)[79], "I80:Tone 80");
    EXPECT_EQ(parseToneNameReply(lines(79, "T"), 'E', 80), std::nullopt);
    EXPECT_EQ(parseToneNameReply(lines(81, "T"), 'E', 80), std::nullopt);
    EXPECT_EQ(parseToneNameReply("", 'E', 80), std::nullopt);
}

TEST(ReplyParsers, CurrentToneNameTakesOneOrTwoLines) {
    // A one-line reply replaces only the first name and keeps the second; a two-line reply
    // replaces both.
    ToneName name{"OldInst", "OldEffect"};
    applyCurrentToneName("Kick\r\n", name);
    EXPECT_EQ(name, (ToneName{"Kick", "OldEffect"}));
    applyCurrentToneName("Snare\r\nRoom\r\n", name);
    EXPECT_EQ(name, (ToneName{"Snare", "Room"}));
}

TEST(ReplyParsers, IntListsStopAtTheFirstNonNumber) {
    // Parsing stops at the first empty field, so "1,,3" keeps only 1 and drops the 3 after it.
    EXPECT_THAT(parseIntList("1,2,3\r\n"), ElementsAre(1, 2, 3));
    EXPECT_THAT(parseIntList("1,,3\r\n"), ElementsAre(1));
    EXPECT_THAT(parseIntList("\r\n"), IsEmpty());
}

} // namespace
} // namespace vimbal
