// SPDX-License-Identifier: GPL-3.0-or-later
// At 115200 baud a reply of a few hundred bytes takes longer than the pause before the read, so
// the first read can return only its beginning. Such replies must still be read whole, and
// nothing of them may be left for the next command to find.

#include "protocol/command_set.h"
#include "protocol/edit_buffer_transfer.h"
#include "protocol/project_transfer.h"
#include "serial/fake_instrument.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vimbal {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::ScriptedLink;

using namespace std::chrono_literals;

struct PacedCase {
    const char* name;
    std::string command;
    std::string firstPiece;
    std::string secondPiece; // arrives after a gap shorter than the read timeout
    std::function<void(SerialLink&)> readAndCheck;
    bool strict = false;
};

void PrintTo(const PacedCase& c, std::ostream* os) {
    *os << c.name;
}

class PacedReplies : public ::testing::TestWithParam<PacedCase> {};

TEST_P(PacedReplies, AreReadWholeAndLeaveNothingForTheNextCommand) {
    const PacedCase& c = GetParam();
    LinkTiming timing = testing::fastTiming();
    timing.strict = c.strict;
    ScriptedLink s({{c.command, c.firstPiece}, {"", c.secondPiece, 40ms}, {"vMS1:0\r\n", "0\r\n"}},
                   timing);
    c.readAndCheck(s.link);
    s.console.lines.clear();
    EXPECT_TRUE(SetExtModeSw(s.link, DirToHomeMode).ok());
    EXPECT_THAT(s.console.lines, IsEmpty());
    EXPECT_THAT(s.fake.finish(), IsEmpty());
}

// Inst tone "Pad", algo 0, values 100, -150, 7. Sum by hand: 0 + (80+97+100) + 3 +
// (100+0) + (106+255) + (7+0) = 748.
void readInstBuffer(SerialLink& link) {
    const Reply<ProjectToneData> read = ExtGetEditBuff(link, InstProcessor, true);
    EXPECT_TRUE(read.ok());
    EXPECT_EQ(read.value.name, "Pad");
    EXPECT_THAT(read.value.pVal, ElementsAre(100, -150, 7));
}

void readGroupThree(SerialLink& link) {
    const Reply<ProjectGrpList> read = GetProjectGroupList(link, 3);
    EXPECT_TRUE(read.ok());
    EXPECT_EQ(read.value, (ProjectGrpList{3, {1, 3, 5}, {2, 4, 6}}));
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, PacedReplies,
    ::testing::Values(
        PacedCase{"editBufferCutInsideTheValues", "vME6:0,2,1\r\n", "0\r\nPad\r\n3\r\n100,-1",
                  "50,7,\r\n748\r\n", readInstBuffer},
        PacedCase{"editBufferCutBeforeTheChecksum", "vME6:0,2,1\r\n",
                  "0\r\nPad\r\n3\r\n100,-150,7,\r\n", "748\r\n", readInstBuffer},
        PacedCase{"groupListCutBetweenLines", "vMGD:3\r\n", "Gmax:3\r\n1,2\r\n", "3,4\r\n5,6\r\n",
                  readGroupThree},
        PacedCase{"groupListCutInsideALine", "vMGD:3\r\n", "Gmax:3\r\n1,2\r\n3,", "4\r\n5,6\r\n",
                  readGroupThree},
        // Without its Gmax line the list cannot tell its end: it is read until the line is quiet
        // (with strict timing; otherwise it is asked for once more, see project_transfer_test),
        // and refused, having no count.
        PacedCase{"groupListWithoutGmax", "vMGD:3\r\n", "1,2\r\n", "3,4\r\n",
                  [](SerialLink& link) {
                      EXPECT_EQ(GetProjectGroupList(link, 3).status, ReplyStatus::Refused);
                  },
                  true}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace vimbal
