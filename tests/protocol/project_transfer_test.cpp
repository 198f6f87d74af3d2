// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/group_list.h"
#include "protocol/project_transfer.h"
#include "serial/fake_instrument.h"
#include "sim/sim_instrument.h"

#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vimbal {
namespace {

using ::testing::ElementsAre;
using testing::FakeStep;
using ::testing::IsEmpty;
using testing::ScriptedLink;
using ::testing::StartsWith;

// Turns each int into one char of the result, so a value from 0 to 255 becomes that byte. Zero
// bytes stay in the string, where a string literal would end at the first one.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

// "ABCDABCD" compressed by hand: header (originalSize 8, pressSize 19, escape 0), four literals,
// then escape, distance 4 written as 5 (distances at or above the escape skip it), length 4.
const std::string AbcdStream =
    bytes({8, 0, 0, 0, 19, 0, 0, 0, 0, 0, 0, 0, 'A', 'B', 'C', 'D', 0, 5, 4});

// One reply to "vME8:0,1" and what ExtGetProject must make of it. hangUp makes the fake drop the
// line after the reply. size is both the returned value and the number of decoded bytes expected
// at the start of the buffer. lines holds one expected prefix for each console line, in order.
struct DownloadCase {
    const char* name;
    std::string reply;
    bool hangUp;
    std::size_t size;
    std::vector<std::string> lines; // each line must start with this text
};

class Download : public ::testing::TestWithParam<DownloadCase> {};

TEST_P(Download, DecodesTheStreamOrRejectsTheDownload) {
    const DownloadCase& c = GetParam();
    LinkTiming timing = testing::fastTiming();
    timing.readTimeoutDeciseconds = c.hangUp ? 5 : 1; // the hang-up lands while a read waits
    timing.strict = true; // the documented reading; the default one is tested below
    // The fourth field is the pause before the reply arrives and the fifth is the hang-up flag;
    // every case here sends its reply at once.
    ScriptedLink s({{"vME8:0,1\r\n", c.reply, std::chrono::milliseconds(0), c.hangUp}}, timing);
    // Starts with three stale bytes. The checks below show that the buffer is resized to 32768 and
    // cleared past the decoded bytes, whatever it held before.
    std::vector<std::uint8_t> buffer{1, 2, 3};
    EXPECT_EQ(ExtGetProject(s.link, buffer, true).value, c.size);
    ASSERT_EQ(buffer.size(), 32768u);
    if (c.size == 8) {
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 8), "ABCDABCD");
    }
    // Every byte after the decoded size must be zero. With size 0 that is the whole buffer, so the
    // stale 1, 2, 3 must be gone as well.
    EXPECT_EQ(std::count(buffer.begin() + static_cast<long>(c.size), buffer.end(), 0),
              static_cast<long>(buffer.size() - c.size));
    // Prints the captured lines on a mismatch, because the per-line checks below only run when the
    // counts agree.
    ASSERT_EQ(s.console.lines.size(), c.lines.size()) << ::testing::PrintToString(s.console.lines);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        EXPECT_THAT(s.console.lines[i], StartsWith(c.lines[i]));
    }
    EXPECT_THAT(s.fake.finish(), IsEmpty());
}

// Worked counts: "good" is 2 length bytes plus the 19-byte stream, 21 received.
// "promisesMoreThanTheBuffer" has originalSize 0x9C40 = 40000 against a 32768-byte buffer, with 2
// + 12 + 7 = 21 bytes. "copyBeforeTheStart" has a 12-byte header and only escape, 5, 4. That asks
// for distance 4 before any byte has been written, so pressSize is 15 and 17 bytes arrive.
// "shorterThanAHeader" carries 3 stream bytes, fewer than the 12 a header needs.
INSTANTIATE_TEST_SUITE_P(
    Replies, Download,
    ::testing::Values(
        DownloadCase{"good",
                     bytes({19, 0}) + AbcdStream,
                     false,
                     8,
                     {"Receive: 21 bytes", "Decoded Size: 8 bytes"}},
        // The length field is not trusted; the stream's own header governs.
        DownloadCase{"lengthFieldDisagrees",
                     bytes({99, 0}) + AbcdStream,
                     false,
                     8,
                     {"Receive: 21 bytes", "Decoded Size: 8 bytes"}},
        DownloadCase{"silence", "", false, 0, {"Receive: 0 bytes", "[ERR] ExtGetProject"}},
        DownloadCase{"shorterThanAHeader",
                     bytes({19, 0, 8, 0, 0}),
                     false,
                     0,
                     {"Receive: 5 bytes", "[ERR] ExtGetProject"}},
        DownloadCase{"promisesMoreThanTheBuffer",
                     bytes({19, 0, 0x40, 0x9C, 0, 0, 19, 0, 0, 0, 0, 0, 0, 0}) + "ABCDABC",
                     false,
                     0,
                     {"Receive: 21 bytes", "[ERR] ExtGetProject"}},
        DownloadCase{"copyBeforeTheStart",
                     bytes({15, 0, 4, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 5, 4}),
                     false,
                     0,
                     {"Receive: 17 bytes", "[ERR] ExtGetProject"}},
        // A hang-up is a read error: what arrived before it is dropped.
        DownloadCase{
            "hangUpMidTransfer",
            bytes({19, 0}) + AbcdStream.substr(0, 14),
            true,
            0,
            {"Error waiting for drain", "Error resetting tty attributes", "[ERR] ExtGetProject"}}),
    [](const auto& info) { return info.param.name; });

// The packet is the 2-byte little-endian length 19 followed by exactly the hand-built AbcdStream.
// These are the same bytes the "good" download decodes, so packing and unpacking agree.
TEST(ProjectPacket, IsTheLengthFollowedByTheCompressedStream) {
    const std::string image = "ABCDABCD";
    const auto packet = buildProjectPacket(std::vector<std::uint8_t>(image.begin(), image.end()));
    EXPECT_EQ(std::string(packet.begin(), packet.end()), bytes({19, 0}) + AbcdStream);
}

// A scripted exchange for ExtSetProject, with the outcome it must report and the exact console
// lines it must print.
struct UploadCase {
    const char* name;
    std::vector<FakeStep> script;
    UploadOutcome outcome;
    std::vector<std::string> lines;
};

class ProjectUpload : public ::testing::TestWithParam<UploadCase> {};

// 21 bytes: the length field plus the compressed "ABCDABCD".
const std::string AbcdPacket = bytes({19, 0}) + AbcdStream;

// The request step always comes first in the script. The refused and silent scripts hold no step
// for the packet, so they also show that the packet waits for a "0" answer to the request.
TEST_P(ProjectUpload, SendsThePacketOnlyAfterTheRequestIsAccepted) {
    const UploadCase& c = GetParam();
    ScriptedLink s(c.script);
    const std::vector<std::uint8_t> packet(AbcdPacket.begin(), AbcdPacket.end());
    EXPECT_EQ(ExtSetProject(s.link, packet, true).value, c.outcome);
    EXPECT_EQ(s.console.lines, c.lines);
    EXPECT_THAT(s.fake.finish(), IsEmpty());
}

// The first reply answers the request: "0" takes it, "1" refuses it and an empty reply is silence.
// The second reply is the final status of the packet: "0" is accepted and "3" is a check sum
// error.
INSTANTIATE_TEST_SUITE_P(
    Replies, ProjectUpload,
    ::testing::Values(UploadCase{"accepted",
                                 {{"vME9:1\r\n", "0\r\n"}, {AbcdPacket, "0\r\n"}},
                                 UploadOutcome::Accepted,
                                 {}},
                      UploadCase{"checksumRejected",
                                 {{"vME9:1\r\n", "0\r\n"}, {AbcdPacket, "3\r\n"}},
                                 UploadOutcome::CheckSumError,
                                 {"[ERR: ExtSetEditBuff returns CHECK_SUM_ERR"}},
                      UploadCase{"refused",
                                 {{"vME9:1\r\n", "1\r\n"}},
                                 UploadOutcome::Refused,
                                 {"[ERR: ExtSetProject status:  1"}},
                      UploadCase{"silent",
                                 {{"vME9:1\r\n", ""}},
                                 UploadOutcome::NoAnswer,
                                 {"[ERR] ExtSetProject"}}),
    [](const auto& info) { return info.param.name; });

// Numbered from 1: nameLines(2, "Fx ") gives "Fx 1\r\nFx 2\r\n".
std::string nameLines(int count, const std::string& stem) {
    std::string out;
    for (int k = 1; k <= count; ++k) {
        out += stem + std::to_string(k) + "\r\n";
    }
    return out;
}

TEST(ToneNames, AppendsBothListsAndRefusesAWrongCount) {
    // Both one name too few and one too many are refused; a list must have exactly 80 names.
    for (const int wrongCount : {79, 81}) {
        // A malformed list is asked for once more with strict timing; it comes the same again.
        ScriptedLink s({{"vMGE:0\r\n", nameLines(80, "Inst ")},
                        {"vMGE:1\r\n", nameLines(wrongCount, "Fx ")},
                        {"vMGE:1\r\n", nameLines(wrongCount, "Fx ")}});
        // The Inst list is good, so it is kept. The Effect list is asked for twice and comes
        // malformed both times, so the whole reply is Refused.
        const Reply<ProjectToneNameList> read = GetProjectToneName(s.link);
        EXPECT_EQ(read.status, ReplyStatus::Refused);
        const ProjectToneNameList& list = read.value;
        ASSERT_EQ(list.instNames.size(), 80u);
        // Index 6 holds the seventh name, stored with an "I", a two-digit number and a colon
        // before it.
        EXPECT_EQ(list.instNames[6], "I07:Inst 7");
        EXPECT_THAT(list.effectNames, IsEmpty());
        EXPECT_THAT(s.console.lines,
                    ElementsAre("GetProjectToneName ---> Effect: malformed reply, asking again "
                                "with strict timing",
                                "[ERR] GetProjectToneName ---> cout is less than Dsp2PatchNum"));
        EXPECT_THAT(s.fake.finish(), IsEmpty());
    }
}

// Without strict timing, a 79-name Inst list is asked for again and the second answer of 80 names
// is taken. With strict timing it is refused at once and no second "vMGE:0" is sent. Either way
// the Effect list is still read and one console line is written.
TEST(ToneNames, AMalformedListIsAskedForOnceMoreOnlyWithoutStrictTiming) {
    for (const bool strict : {false, true}) {
        LinkTiming timing = testing::fastTiming();
        timing.strict = strict;
        std::vector<FakeStep> script{{"vMGE:0\r\n", nameLines(79, "Inst ")}};
        if (!strict)
            script.push_back({"vMGE:0\r\n", nameLines(80, "Inst ")});
        script.push_back({"vMGE:1\r\n", nameLines(80, "Fx ")});
        ScriptedLink s(script, timing);
        const Reply<ProjectToneNameList> read = GetProjectToneName(s.link);
        EXPECT_EQ(read.ok(), !strict);
        const ProjectToneNameList& list = read.value;
        EXPECT_EQ(list.instNames.size(), strict ? 0u : 80u);
        EXPECT_EQ(list.effectNames.size(), 80u);
        EXPECT_EQ(s.console.lines.size(), 1u);
        EXPECT_THAT(s.fake.finish(), IsEmpty());
        // A retry with strict timing leaves the link's own strict setting as it was before the
        // call.
        EXPECT_EQ(s.link.timing().strict, strict);
    }
}

// Both lists complete, then a stray line 0.3 s later: within the read timeout, long after the
// guard. Strict timing waits for the line to go quiet and so takes it into the Effect list.
TEST(ToneNames, StrictTimingWaitsForQuietWhereTheDefaultEndsWithTheListAndItsGuard) {
    for (const bool strict : {false, true}) {
        LinkTiming timing = testing::fastTiming();
        // One second of read timeout, so the stray line at 0.3 s arrives while a read would still
        // wait.
        timing.readTimeoutDeciseconds = 10;
        timing.strict = strict;
        std::vector<std::chrono::microseconds> pauses;
        // Records each pause instead of sleeping, so the test can count them.
        timing.sleeper = [&](std::chrono::microseconds d) { pauses.push_back(d); };
        ScriptedLink s({{"vMGE:0\r\n", nameLines(80, "Inst ")},
                        {"vMGE:1\r\n", nameLines(80, "Fx ")},
                        {"", "stray\r\n", std::chrono::milliseconds(300)}},
                       timing);
        const Reply<ProjectToneNameList> read = GetProjectToneName(s.link);
        const ProjectToneNameList& list = read.value;
        EXPECT_THAT(s.fake.finish(), IsEmpty());
        // Only the two list commands go out; the stray line draws no further request.
        EXPECT_EQ(s.fake.received(), "vMGE:0\r\nvMGE:1\r\n");
        // One long pause for each of the two commands, in both timings.
        EXPECT_EQ(pauses, std::vector<std::chrono::microseconds>(2, timing.longPause));
        EXPECT_EQ(list.instNames.size(), 80u);
        // Under strict timing the stray line becomes an 81st Effect name, and that count fails the
        // exact-80 rule, so the list is left empty.
        EXPECT_EQ(list.effectNames.size(), strict ? 0u : 80u);
    }
}

// After "Gmax:2" each line "a,b" puts a into the first vector and b into the second, giving {2,
// {10, 11}, {20, 21}}. Silence on group 4 yields NoAnswer with one error line and no "asking
// again" line.
TEST(GroupListCommand, GivesTheListOrNoAnswerOnSilence) {
    ScriptedLink s({{"vMGD:3\r\n", "Gmax:2\r\n10,20\r\n11,21\r\n"}, {"vMGD:4\r\n", ""}});
    const Reply<ProjectGrpList> read = GetProjectGroupList(s.link, 3);
    EXPECT_TRUE(read.ok());
    EXPECT_EQ(read.value, (ProjectGrpList{2, {10, 11}, {20, 21}}));
    EXPECT_EQ(GetProjectGroupList(s.link, 4).status, ReplyStatus::NoAnswer);
    EXPECT_THAT(s.console.lines, ElementsAre("[ERR] GetProjectGroupList"));
    EXPECT_THAT(s.fake.finish(), IsEmpty());
}

// "Gmax:2" promises two entry lines but only one arrives, so the list is incomplete. It is asked
// for once more with strict timing, and the full second answer is taken.
TEST(GroupListCommand, AnIncompleteListIsAskedForOnceMore) {
    ScriptedLink s({{"vMGD:3\r\n", "Gmax:2\r\n10,20\r\n"},
                    {"vMGD:3\r\n", "Gmax:2\r\n10,20\r\n11,21\r\n"}});
    EXPECT_EQ(GetProjectGroupList(s.link, 3).value, (ProjectGrpList{2, {10, 11}, {20, 21}}));
    EXPECT_THAT(s.console.lines,
                ElementsAre("GetProjectGroupList: incomplete reply, asking again with strict timing"));
    EXPECT_THAT(s.fake.finish(), IsEmpty());
}

// A refusal is the whole answer: the read ends with it instead of waiting for list lines that
// never come (the instrument's 3 s of quiet for every refused group).
TEST(GroupListCommand, ARefusalEndsTheReadAtOnce) {
    LinkTiming timing = testing::fastTiming();
    timing.readTimeoutDeciseconds = 30;
    // The read timeout is 3 s (30 deciseconds).
    ScriptedLink s({{"vMGD:2\r\n", "1\r\n"}}, timing);
    const auto start = std::chrono::steady_clock::now();
    // A refused group gives no entries and is marked not readable.
    EXPECT_EQ(readGroupList(s.link, 2).value, (GroupList{{}, false}));
    // Staying under 1.5 s shows the read ended at the "1" line and did not wait out the 3 s
    // timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_THAT(s.fake.finish(), IsEmpty());
}

// The rule for a readable group, which the group editor and `vimbal groups` share, and how
// often each kind of reply is asked for.
struct GroupReadCase {
    const char* name;
    std::vector<std::string> replies; // one per "vMGD:2" the instrument expects
    GroupList list;
    std::vector<std::string> console;
};

void PrintTo(const GroupReadCase& c, std::ostream* os) {
    *os << c.name;
}

// The promised count and the number of entry lines are separate, so short replies can be built.
// groupReply(3, 2, 5) is "Gmax:3\r\n5,5\r\n5,5\r\n", which promises three entries and delivers
// two.
std::string groupReply(int count, int entries, int tone) {
    std::string reply = "Gmax:" + std::to_string(count) + "\r\n";
    for (int e = 0; e < entries; ++e)
        reply += std::to_string(tone) + "," + std::to_string(tone) + "\r\n";
    return reply;
}

// The expected result for a readable group whose entries all hold the pair {tone, tone}.
GroupList sameTones(int entries, int tone) {
    return GroupList{std::vector<GroupEntry>(static_cast<std::size_t>(entries), {tone, tone}),
                     true};
}

// What every failed, silent or refused read yields: no entries, not readable.
const GroupList NotRead{{}, false};

class GroupRead : public ::testing::TestWithParam<GroupReadCase> {};

// One "vMGD:2" step per reply, so the length of replies is also how many times the group must be
// asked for.
TEST_P(GroupRead, AppliesTheOneRule) {
    const GroupReadCase& c = GetParam();
    std::vector<FakeStep> script;
    for (const std::string& reply : c.replies)
        script.push_back({"vMGD:2\r\n", reply});
    ScriptedLink s(script);
    EXPECT_EQ(readGroupList(s.link, 2).value, c.list);
    EXPECT_EQ(s.console.lines, c.console);
    EXPECT_THAT(s.fake.finish(), IsEmpty());
}

// 40 entries are taken and 45 are refused. Tone 95 is refused where 79 is taken, and the pair -1,0
// is refused. A negative count is compared with a default GroupList and logs nothing. Two short
// replies in a row end as NotRead after a single retry line.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupRead,
    ::testing::Values(
        GroupReadCase{"Forty", {groupReply(40, 40, 79)}, sameTones(40, 79), {}},
        GroupReadCase{"PairsThatDiffer",
                      {"Gmax:2\r\n10,20\r\n11,21\r\n"},
                      GroupList{{{10, 20}, {11, 21}}, true},
                      {}},
        GroupReadCase{"NegativeCountIsEmpty", {"Gmax:-1\r\n"}, GroupList{}, {}},
        GroupReadCase{"FortyFive", {groupReply(45, 45, 3)}, NotRead, {}},
        GroupReadCase{"ToneNinetySix", {groupReply(2, 2, 95)}, NotRead, {}},
        GroupReadCase{"ToneZeroZero", {"Gmax:1\r\n-1,0\r\n"}, NotRead, {}},
        GroupReadCase{"Silent", {""}, NotRead, {"[ERR] GetProjectGroupList"}},
        // A refusal is an answer: one question, no second one with strict timing.
        GroupReadCase{"Refused", {"1\r\n"}, NotRead, {"[ERR: GetProjectGroupList status:  1"}},
        // Only a reply that breaks off is asked for again.
        GroupReadCase{"ShortOnceThenWhole",
                      {"Gmax:2\r\n10,20\r\n", "Gmax:2\r\n10,20\r\n11,21\r\n"},
                      GroupList{{{10, 20}, {11, 21}}, true},
                      {"GetProjectGroupList: incomplete reply, asking again with strict timing"}},
        GroupReadCase{"ShortTwice",
                      {groupReply(3, 2, 5), groupReply(3, 2, 5)},
                      NotRead,
                      {"GetProjectGroupList: incomplete reply, asking again with strict timing"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The packet as a string, in the form a scripted reply takes.
std::string packetOf(const std::vector<std::uint8_t>& image) {
    const auto packet = buildProjectPacket(image);
    return std::string(packet.begin(), packet.end());
}

TEST(ProjectDownloadLengthAware, EndsWithTheAnnouncedBytesAndLeavesLaterOnesForTheNextCommand) {
    const auto image = sim::SimInstrument().projectImage();
    LinkTiming timing = testing::fastTiming();
    timing.readTimeoutDeciseconds = 10;
    // The "0\r\n" arrives 300 ms after the packet, inside the 1 s timeout. It can only be left
    // unread if the download stops once the bytes announced by the length field are in.
    ScriptedLink s({{"vME8:0,1\r\n", packetOf(image)},
                    {"", "0\r\n", std::chrono::milliseconds(300)}},
                   timing);
    std::vector<std::uint8_t> buffer;
    std::size_t lastTotal = 0;
    // The progress callback receives a running total as its second argument; returning true lets
    // the download go on.
    const std::size_t size = ExtGetProject(s.link, buffer, true, [&](std::size_t, std::size_t t) {
                                 lastTotal = t;
                                 return true;
                             }).value;
    ASSERT_EQ(size, image.size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), buffer.begin()));
    // The last total reported is the whole packet, its two length bytes included.
    EXPECT_EQ(lastTotal, packetOf(image).size());
    // The late status line is still waiting for the next read, so none of it was taken into the
    // download.
    EXPECT_EQ(readReplyOnce(s.link), "0\r\n");
    EXPECT_THAT(s.fake.finish(), IsEmpty());
}

TEST(ProjectDownloadLengthAware, AShortOrDamagedDownloadIsAskedForOnceMore) {
    const auto image = sim::SimInstrument().projectImage();
    const std::string good = packetOf(image);
    std::string flipped = good;
    // Flips one bit in the middle byte, so the length stays right but the content is damaged.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
    // One reply that is 40 bytes short and one that is damaged. Each time the second, good reply
    // is the one decoded.
    for (const std::string& bad : {good.substr(0, good.size() - 40), flipped}) {
        ScriptedLink s({{"vME8:0,1\r\n", bad}, {"vME8:0,1\r\n", good}});
        std::vector<std::uint8_t> buffer;
        ASSERT_EQ(ExtGetProject(s.link, buffer, true).value, image.size());
        EXPECT_TRUE(std::equal(image.begin(), image.end(), buffer.begin()));
        EXPECT_THAT(s.console.lines,
                    ::testing::Contains("ExtGetProject: damaged reply, asking again with strict "
                                        "timing"));
        EXPECT_THAT(s.fake.finish(), IsEmpty());
    }
}

TEST(ProjectDownloadLengthAware, AStoppedDownloadReturnsNothing) {
    const auto image = sim::SimInstrument().projectImage();
    ScriptedLink s({{"vME8:0,1\r\n", packetOf(image)}});
    std::vector<std::uint8_t> buffer;
    EXPECT_EQ(
        ExtGetProject(s.link, buffer, true, [](std::size_t, std::size_t) { return false; }).value,
        0u);
    // Every byte of the buffer must be zero, whatever size it has been given; this also holds when
    // it is empty.
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), static_cast<long>(buffer.size()));
    EXPECT_THAT(s.console.lines, ElementsAre("ExtGetProject: cancelled"));
    EXPECT_THAT(s.fake.finish(), IsEmpty());
}

} // namespace
} // namespace vimbal
