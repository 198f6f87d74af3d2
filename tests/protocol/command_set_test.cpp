// SPDX-License-Identifier: GPL-3.0-or-later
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
using testing::FakeStep;
using ::testing::IsEmpty;
using testing::ScriptedLink;

using namespace std::chrono_literals;

// send runs one command and returns whether it was accepted, and wire is the exact text it must
// write. noAnswer is the console line for silence, and statusPrefix is followed by " 7" when the
// reply is 7.
struct StatusCommand {
    const char* name;
    std::function<bool(SerialLink&)> send;
    std::string wire;
    std::string noAnswer;
    std::string statusPrefix;
    std::vector<std::string> logBefore = {}; // lines the command prints before the exchange
};

class StatusCommands : public ::testing::TestWithParam<StatusCommand> {};

// Each command meets three replies. "0" is accepted with no console line. "7" is refused and
// logged with its number. Silence is refused and logged with the command's no-answer line. Each
// time the bytes written must be exactly wire, and finish() must report nothing left over.
TEST_P(StatusCommands, SendExactTextAndJudgeAcceptedRefusedAndSilent) {
    const StatusCommand& c = GetParam();
    struct Outcome {
        std::string reply;
        bool accepted;
        std::vector<std::string> lines;
    };
    const Outcome outcomes[] = {
        {"0\r\n", true, {}},
        {"7\r\n", false, {c.statusPrefix + " 7"}},
        {"", false, {c.noAnswer}},
    };
    for (const Outcome& o : outcomes) {
        SCOPED_TRACE("reply \"" + testing::visible(o.reply) + "\"");
        ScriptedLink s({{c.wire, o.reply}});
        EXPECT_EQ(c.send(s.link), o.accepted);
        std::vector<std::string> expected = c.logBefore;
        expected.insert(expected.end(), o.lines.begin(), o.lines.end());
        EXPECT_EQ(s.console.lines, expected);
        EXPECT_THAT(s.fake.finish(), IsEmpty());
        EXPECT_EQ(s.fake.received(), c.wire);
    }
}

// Bool flags go on the wire as 1 or 0, so ExtSelectGroup(2, 5, true) writes "vME0:2,5,1". The last
// lambda names each instance after its command.
INSTANTIATE_TEST_SUITE_P(
    Commands, StatusCommands,
    ::testing::Values(
        StatusCommand{"ExtSelectGroup", [](SerialLink& l) { return ExtSelectGroup(l, 2, 5, true).ok(); },
                      "vME0:2,5,1\r\n", "[ERR] ExtSelectGroup", "[ERR: ExtSelectGroup status: "},
        StatusCommand{"ExtWriteGroup",
                      [](SerialLink& l) { return ExtWriteGroup(l, 7, 39, 40, false).ok(); },
                      "vME1:7,39,40,0\r\n", "[ERR] ExtWriteGroup", "[ERR: ExtWriteGroup status: "},
        StatusCommand{"ExtChangeToneNum",
                      [](SerialLink& l) { return ExtChangeToneNum(l, 1, 79, true).ok(); },
                      "vME2:1,79,1\r\n", "[ERR] ExtChangToenNum",
                      "[ERR: ExtChangeToneNum: status: "},
        StatusCommand{
            "ExtChangeEditBuffParam",
            [](SerialLink& l) { return ExtChangeEditBuffParam(l, 0, 55, -3, false).ok(); },
            "vME3:0, 55,-3,1\r\n",
            "[ERR] ExtChangeEditBuffParam",
            "[ERR: ExtChangeEditBuffParam: status: ",
            // The console shows the flag the wire leaves out, with the command's own CR LF.
            {"vME3:0,55,-3,0\r\n"}},
        StatusCommand{"ExtChangeEditBuffName",
                      [](SerialLink& l) { return ExtChangeEditBuffName(l, 1, true, "Hall 2").ok(); },
                      "vME4:1,1,Hall 2\r\n", "[ERR] ExtChangeEditBuffName",
                      "[ERR: ExtChangeEditBuffName: status: "},
        StatusCommand{"ExtWriteEditBuffToProject",
                      [](SerialLink& l) { return ExtWriteEditBuffToProject(l, 0, 12, true).ok(); },
                      "vME5:0,12,1\r\n", "[ERR] ExtWriteEditBuffToProject",
                      "[ERR: ExtWriteEditBuffToProject status: "},
        StatusCommand{"SetExtModeSw", [](SerialLink& l) { return SetExtModeSw(l, DirToEditMode).ok(); },
                      "vMS1:1\r\n", "[ERR] SetExtModeSw", "[ERR: SetExtModeSw: status: "}),
    [](const auto& info) { return info.param.name; });

// Each name holds a control byte or a byte that is no UTF-8; the first carries a whole second
// command after CR LF. The rename fails before anything is written, so the fake receives nothing.
TEST(CommandSet, ARenameThatIsNoNameSendsNothing) {
    using namespace std::string_literals;
    for (const std::string& name :
         {"Kick\r\nvMS1:0"s, "Kick\t1"s, "Kick\x7F"s, "\xFF"s}) {
        ScriptedLink s({});
        EXPECT_FALSE(ExtChangeEditBuffName(s.link, 0, true, name).ok()) << name;
        EXPECT_THAT(s.fake.finish(), IsEmpty());
        EXPECT_EQ(s.fake.received(), "") << name;
    }
}

// A name read from a slot keeps the zero bytes that pad it, and whatever an earlier, longer name
// left after them; neither is part of the name the instrument is told.
TEST(CommandSet, ARenameSendsTheNameWithoutItsPadding) {
    using namespace std::string_literals;
    // Only the text before the first zero byte is sent, with trailing spaces dropped and inner
    // spaces kept. An all-zero name sends an empty name. CR, LF and 0xFF after the zero do not
    // stop the rename, as the last row shows.
    const std::pair<std::string, std::string> rows[] = {
        {"X-TR COWBEL\0\0\0\0\0\0\0\0\0"s, "vME4:0,1,X-TR COWBEL\r\n"},
        {"Kick  \0\0"s, "vME4:0,1,Kick\r\n"},
        {"Kick Hard"s, "vME4:0,1,Kick Hard\r\n"},
        {"\0\0\0\0"s, "vME4:0,1,\r\n"},
        {"Kick\0e Drum\0\0\0\0\0\0\0\0"s, "vME4:0,1,Kick\r\n"},
        {"Ki\0\r\n\xFF"s, "vME4:0,1,Ki\r\n"},
    };
    for (const auto& [name, wire] : rows) {
        ScriptedLink s({{wire, "0\r\n"}});
        EXPECT_TRUE(ExtChangeEditBuffName(s.link, 0, true, name).ok()) << wire;
        EXPECT_THAT(s.fake.finish(), IsEmpty());
        EXPECT_EQ(s.fake.received(), wire);
    }
}

// The upload packet as a string, so it can serve as the expected write of a scripted step.
std::string editBuffPacketText() {
    const auto packet = editBuffUploadPacket(makeTone(0, "Kick", {1}));
    return std::string(packet.begin(), packet.end());
}

// Which wait each command takes between writing and reading.
struct PauseCase {
    const char* name;
    std::vector<FakeStep> script;
    std::function<void(SerialLink&)> send;
    std::vector<std::chrono::microseconds> pauses;
};

class Pauses : public ::testing::TestWithParam<PauseCase> {};

// The sleeper records each wait instead of sleeping. pause and longPause are set to different
// values, so the recorded list shows which wait every exchange took: the long one for renames,
// tone names and project reads, and the short one for select, mode and each upload step.
TEST_P(Pauses, RenameNamesAndProjectReadWaitLonger) {
    const PauseCase& c = GetParam();
    std::vector<std::chrono::microseconds> seen;
    LinkTiming timing = testing::fastTiming();
    timing.pause = 1000us;
    timing.longPause = 3000us;
    timing.sleeper = [&](std::chrono::microseconds d) { seen.push_back(d); };
    ScriptedLink s(c.script, timing);
    c.send(s.link);
    EXPECT_EQ(seen, c.pauses);
    EXPECT_THAT(s.fake.finish(), IsEmpty());
}

// For toneNames, a silent reply to "vMGE:0" does not stop the request "vMGE:1", and each of the
// two takes the long wait.
INSTANTIATE_TEST_SUITE_P(
    Commands, Pauses,
    ::testing::Values(
        PauseCase{"select",
                  {{"vME0:0,0,1\r\n", "0\r\n"}},
                  [](SerialLink& l) { (void)ExtSelectGroup(l, 0, 0, true); },
                  {1000us}},
        PauseCase{"rename",
                  {{"vME4:0,1,Kick\r\n", "0\r\n"}},
                  [](SerialLink& l) { (void)ExtChangeEditBuffName(l, 0, true, "Kick"); },
                  {3000us}},
        PauseCase{"mode", {{"vMG1\r\n", "1\r\n"}}, [](SerialLink& l) { (void)GetMode(l); }, {1000us}},
        PauseCase{"toneNames",
                  {{"vMGE:0\r\n", ""}, {"vMGE:1\r\n", ""}},
                  [](SerialLink& l) {
                      (void)GetProjectToneName(l);
                  },
                  {3000us, 3000us}},
        PauseCase{"projectRead",
                  {{"vME8:0,0\r\n", ""}},
                  [](SerialLink& l) {
                      // Receives the project bytes; with a silent reply nothing is checked here.
                      std::vector<std::uint8_t> buffer;
                      (void)ExtGetProject(l, buffer, false);
                  },
                  {3000us}},
        PauseCase{"editBufferUpload",
                  {{"vME7:0,0,1\r\n", "0\r\n"}, {editBuffPacketText(), "0\r\n"}},
                  [](SerialLink& l) {
                      // The upload sends the snapshot's inst tone, so this tone must match the one
                      // editBuffPacketText encodes.
                      CurrentToneData snapshot;
                      snapshot.instToneData = makeTone(0, "Kick", {1});
                      (void)ExtSetEditBuff(l, InstProcessor, true, snapshot);
                  },
                  {1000us, 1000us}}),
    [](const auto& info) { return info.param.name; });

// A reply 150 ms late is still taken, and the version comes back with its CR LF intact. Unlike the
// other commands, silence here is NoAnswer with no console line.
TEST(CommandSet, VersionIsReadUpToFourTimesAndReturnedAsReceived) {
    ScriptedLink late({{"vMG0\r\n", "Ver1.20-\r\n", 150ms}});
    EXPECT_EQ(GetVersion(late.link).value, "Ver1.20-\r\n");
    EXPECT_THAT(late.fake.finish(), IsEmpty());

    ScriptedLink silent({{"vMG0\r\n", ""}});
    EXPECT_EQ(GetVersion(silent.link).status, ReplyStatus::NoAnswer);
    EXPECT_THAT(silent.console.lines, IsEmpty());
}

// Any single number is the mode. A non-number or an empty line is Refused and silence is NoAnswer,
// and both leave the value at -1.
TEST(CommandSet, ModeIsTheNumberOrRefused) {
    const std::tuple<std::string, ReplyStatus, int> cases[] = {
        {"0\r\n", ReplyStatus::Ok, 0},
        {"1\r\n", ReplyStatus::Ok, 1},
        {"9\r\n", ReplyStatus::Ok, 9},
        {"x\r\n", ReplyStatus::Refused, -1},
        {"\r\n", ReplyStatus::Refused, -1},
        {"", ReplyStatus::NoAnswer, -1},
    };
    for (const auto& [reply, status, mode] : cases) {
        ScriptedLink s({{"vMG1\r\n", reply}});
        const Reply<int> read = GetMode(s.link);
        EXPECT_EQ(read.status, status) << testing::visible(reply);
        EXPECT_EQ(read.value, mode) << testing::visible(reply);
    }
}

// The peak list stops at "x" and drops the 30 after it, yet the read still counts as ok. The third
// exchange is silent, so it gives NoAnswer and the only console line.
TEST(CommandSet, MetersStopAtTheFirstNonNumberAndSilenceIsNoAnswer) {
    ScriptedLink s({{"vMG8\r\n", "10,20,x,30\r\n"}, {"vMG9\r\n", "5,-1\r\n"}, {"vMG8\r\n", ""}});
    const auto peak = GetPeakLevel(s.link);
    EXPECT_TRUE(peak.ok());
    EXPECT_THAT(peak.value, ElementsAre(10, 20));
    const auto pressure = GetGetPressure(s.link);
    EXPECT_TRUE(pressure.ok());
    EXPECT_THAT(pressure.value, ElementsAre(5, -1));
    EXPECT_EQ(GetPeakLevel(s.link).status, ReplyStatus::NoAnswer);
    EXPECT_THAT(s.console.lines, ElementsAre("[ERR] GetPeakLevel"));
    EXPECT_THAT(s.fake.finish(), IsEmpty());
}

// The five selection fields are read in the order mGrp, mNum, mMax, instNum, effectNum. The two
// name lines are the inst name, then the effect name.
TEST(CommandSet, CurrentSelectionAndNamesFillTheInfo) {
    ScriptedLink s({{"vMGA\r\n", "3,0,12,41,7\r\n"}, {"vMGB\r\n", "Kick\r\nHall\r\n"}});
    CurrentToneInfo info;
    const auto selection = GetCurrentGroupToneNum(s.link);
    ASSERT_TRUE(selection.ok());
    setCurrentGroupToneNum(info, selection.value);
    const auto names = GetCurrentToneName(s.link);
    ASSERT_TRUE(names.ok());
    EXPECT_EQ(info.mGrp, 3);
    EXPECT_EQ(info.mNum, 0);
    EXPECT_EQ(info.mMax, 12);
    EXPECT_EQ(info.instNum, 41);
    EXPECT_EQ(info.effectNum, 7);
    EXPECT_EQ(names.value.instName, "Kick");
    EXPECT_EQ(names.value.effectName, "Hall");
    EXPECT_THAT(s.fake.finish(), IsEmpty());
}

// Fewer than five fields, a non-number, or a field as large as 99999 is refused without a console
// line; only silence logs one. The silent name request logs its own line every time.
TEST(CommandSet, MisshapenSelectionRepliesAreRefused) {
    const std::tuple<std::string, ReplyStatus, std::vector<std::string>> cases[] = {
        {"3,0,12\r\n", ReplyStatus::Refused, {}},
        {"3,0,x,41,7\r\n", ReplyStatus::Refused, {}},
        {"3,0,12,41,99999\r\n", ReplyStatus::Refused, {}},
        {"", ReplyStatus::NoAnswer, {"[ERR] GetCurrentGroupToneNum"}},
    };
    for (const auto& [reply, status, lines] : cases) {
        ScriptedLink s({{"vMGA\r\n", reply}, {"vMGB\r\n", ""}});
        EXPECT_EQ(GetCurrentGroupToneNum(s.link).status, status) << testing::visible(reply);
        EXPECT_EQ(GetCurrentToneName(s.link).status, ReplyStatus::NoAnswer);
        std::vector<std::string> expected = lines;
        expected.push_back("[ERR] GetCurrentToneName");
        EXPECT_EQ(s.console.lines, expected);
    }
}

} // namespace
} // namespace vimbal
