// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/records.h"
#include "protocol/edit_buffer_transfer.h"
#include "serial/fake_instrument.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vimbal {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::FakeStep;
using testing::ScriptedLink;

// Effect tone algo 2, "Delay", three values 1, -1, 300. Sum by hand: algo 2+0, name
// 68+101+108+97+121 = 495, pNum 3+0, values 1+0, 255+255, 44+1: 1056.
const std::string DelayReply = "2\r\nDelay\r\n3\r\n1,-1,300,\r\n1056\r\n";

// The tone placed in both halves before a read, so any field a failed read overwrites shows up.
ProjectToneData untouched() {
    return makeTone(5, "Old", {9, 9});
}

// lines are the last console lines expected, and stored says whether the new effect tone must
// replace the old one.
struct GetCase {
    const char* name;
    std::string reply;
    int result;
    std::vector<std::string> lines; // after the echoed reply lines
    bool stored;
};

class GetEditBuff : public ::testing::TestWithParam<GetCase> {};

// The request "vME6:1,2,1" is for the effect processor. A failed read with a non-empty reply is
// sent once more, so the script gets a second identical step. On success the new tone replaces the
// effect tone and its flags start false (3, 3 and 11 entries). On failure the old tone and its
// isChanged stay, and info gets one message, but none on silence. The inst tone is never touched.
TEST_P(GetEditBuff, StoresTheToneOnlyWhenTheChecksumMatches) {
    const GetCase& c = GetParam();
    // A malformed reply is asked for once more (with strict timing); here it comes the same.
    std::vector<FakeStep> script{{"vME6:1,2,1\r\n", c.reply}};
    if (c.result == StatusERR && !c.reply.empty())
        script.push_back({"vME6:1,2,1\r\n", c.reply});
    ScriptedLink s(script);
    CurrentToneData data;
    data.instToneData = untouched();
    data.effectToneData = untouched();
    data.effectToneData.isChanged = {true, true};
    std::vector<std::string> info;
    Reply<ProjectToneData> read = ExtGetEditBuff(
        s.link, EffectProcessor, true, [&](const std::string& text) { info.push_back(text); });
    if (read.ok())
        data.effectToneData = std::move(read.value);
    EXPECT_EQ(read.ok() ? StatusOK : StatusERR, c.result);
    EXPECT_EQ(data.instToneData, untouched());
    if (c.stored) {
        EXPECT_EQ(data.effectToneData.algo, 2);
        EXPECT_EQ(data.effectToneData.name, "Delay");
        EXPECT_EQ(data.effectToneData.pNum, 3);
        EXPECT_THAT(data.effectToneData.pVal, ElementsAre(1, -1, 300));
        EXPECT_THAT(data.effectToneData.isChanged, ElementsAre(false, false, false));
        EXPECT_EQ(data.effectToneData.isSCChanged, std::vector<bool>(3, false));
        EXPECT_EQ(data.effectToneData.isMixChanged, std::vector<bool>(11, false));
        EXPECT_THAT(info, IsEmpty());
    } else {
        EXPECT_EQ(data.effectToneData.name, "Old");
        EXPECT_THAT(data.effectToneData.isChanged, ElementsAre(true, true));
        if (!c.reply.empty()) {
            EXPECT_THAT(info, ElementsAre("Failed to get Inst Data.\nParameters are not updated."));
        }
    }
    const auto& lines = s.console.lines;
    // Only the trailing lines are compared, because the reply lines are echoed to the console
    // before them.
    ASSERT_GE(lines.size(), c.lines.size());
    EXPECT_EQ(
        std::vector<std::string>(lines.end() - static_cast<long>(c.lines.size()), lines.end()),
        c.lines);
    EXPECT_THAT(s.fake.finish(), IsEmpty());
}

// A checksum mismatch logs the received sum, then the computed one. With no trailing comma, 300
// (bytes 44 and 1) is dropped, so 1056 - 45 = 1011. With pNum 4 the sum 1057 matches, but only
// three values came. A missing sum line or a value that is not a number logs no sums, and silence
// logs nothing.
INSTANTIATE_TEST_SUITE_P(
    Replies, GetEditBuff,
    ::testing::Values(GetCase{"good",
                              DelayReply,
                              StatusOK,
                              {"2", "Delay", "3", "1,-1,300,", "1056",
                               "ExtGetEditBuff --> Effect: OK"},
                              true},
                      GetCase{"badChecksum",
                              "2\r\nDelay\r\n3\r\n1,-1,300,\r\n1057\r\n",
                              StatusERR,
                              {"checkSumAndSetPatchData: CheckSumErr 1057 1056",
                               "ExtGetEditBuff --> Effect: CheckSum Error"},
                              false},
                      // Without the trailing comma the last value is lost: 1056 - 45.
                      GetCase{"noTrailingComma",
                              "2\r\nDelay\r\n3\r\n1,-1,300\r\n1056\r\n",
                              StatusERR,
                              {"checkSumAndSetPatchData: CheckSumErr 1056 1011",
                               "ExtGetEditBuff --> Effect: CheckSum Error"},
                              false},
                      GetCase{"fourLines",
                              "2\r\nDelay\r\n3\r\n1,-1,300,\r\n",
                              StatusERR,
                              {"checkSumAndSetPatchData: CheckSumErr",
                               "ExtGetEditBuff --> Effect: CheckSum Error"},
                              false},
                      GetCase{"valueNotANumber",
                              "2\r\nDelay\r\n3\r\n1,x,300,\r\n1056\r\n",
                              StatusERR,
                              {"checkSumAndSetPatchData: CheckSumErr",
                               "ExtGetEditBuff --> Effect: CheckSum Error"},
                              false},
                      // Sum matches but pNum promises four values where three came.
                      GetCase{"countDisagreesWithPNum",
                              "2\r\nDelay\r\n4\r\n1,-1,300,\r\n1057\r\n",
                              StatusERR,
                              {"checkSumAndSetPatchData: CheckSumErr",
                               "ExtGetEditBuff --> Effect: CheckSum Error"},
                              false},
                      GetCase{"silence", "", StatusERR, {}, false}),
    [](const auto& info) { return info.param.name; });

// The first two bytes hold the length of the rest: 186 - 2 = 184. The checksum covers the bytes
// after that length field and is stored low byte first. 75+105+99+107 = 386, plus 79 is 465, plus
// 509 is 974, plus 3 is 977.
TEST(EditBuffPacket, InstToneOf79ValuesIs186Bytes) {
    std::vector<std::int16_t> values(79, 0);
    values[0] = -2;   // 0xFFFE: 254 + 255
    values[78] = 258; // 0x0102: 2 + 1
    const auto packet = editBuffUploadPacket(makeTone(0, "Kick", values));

    // Written by hand: length 184, algo 0, "Kick" padded to 20, pNum 79, 79 values, sum.
    std::vector<std::uint8_t> expected = {184, 0, 0, 0, 'K', 'i', 'c', 'k'};
    // Pads "Kick" to the 20 name bytes.
    expected.resize(expected.size() + 16, 0);
    expected.insert(expected.end(), {79, 0, 0xFE, 0xFF});
    // Values 1 to 77 are zero; value 78 follows.
    expected.resize(expected.size() + 2 * 77, 0);
    expected.insert(expected.end(), {0x02, 0x01});
    // 75+105+99+107 + 79 + 254+255 + 2+1 = 977 = 0x03D1
    expected.insert(expected.end(), {0xD1, 0x03});
    EXPECT_EQ(packet, expected);
}

// 2 length + 2 algo + 20 name + 2 count + 52 values + 2 sum = 80 bytes, so the length field is 78.
// The name fills bytes 4 to 23, which puts pNum at byte 24.
TEST(EditBuffPacket, DelayToneOf26ValuesIs80Bytes) {
    const auto packet =
        editBuffUploadPacket(makeTone(2, "Delay", std::vector<std::int16_t>(26, 1)));
    ASSERT_EQ(packet.size(), 80u);
    EXPECT_EQ(packet[0], 78);
    EXPECT_EQ(packet[1], 0);
    EXPECT_EQ(packet[24], 26); // pNum after the length, algo and the 20 name bytes
    // 2 + 495 + 26 + 26 = 549 = 0x0225
    EXPECT_EQ(packet[78], 0x25);
    EXPECT_EQ(packet[79], 0x02);
}

struct SetCase {
    const char* name;
    std::string finalReply;
    UploadOutcome outcome;
    std::vector<std::string> lines;
};

class SetEditBuff : public ::testing::TestWithParam<SetCase> {};

// The request "vME7:1,0,1" names the effect processor. Once it is accepted with "0", the effect
// tone's packet follows, not the inst tone's, and the final reply decides the outcome.
TEST_P(SetEditBuff, SendsTheSnapshotToneAndReportsTheFinalStatus) {
    const SetCase& c = GetParam();
    CurrentToneData snapshot;
    snapshot.instToneData = makeTone(0, "Kick", std::vector<std::int16_t>(79, 0));
    snapshot.effectToneData = makeTone(2, "Delay", std::vector<std::int16_t>(26, 1));
    const auto packet = editBuffUploadPacket(snapshot.effectToneData);
    ScriptedLink s(
        {{"vME7:1,0,1\r\n", "0\r\n"}, {std::string(packet.begin(), packet.end()), c.finalReply}});
    EXPECT_EQ(ExtSetEditBuff(s.link, EffectProcessor, true, snapshot).value, c.outcome);
    EXPECT_EQ(s.console.lines, c.lines);
    EXPECT_THAT(s.fake.finish(), IsEmpty());
}

// Final replies 1, 2 and 3 map to named errors, each logged. Any other number, or a reply that is
// not a number, is OtherStatus with no console line. A missing final reply is NoFinalStatus.
INSTANTIATE_TEST_SUITE_P(
    FinalStatus, SetEditBuff,
    ::testing::Values(SetCase{"accepted", "0\r\n", UploadOutcome::Accepted, {}},
                      SetCase{"timeout",
                              "1\r\n",
                              UploadOutcome::Timeout,
                              {"[ERR: ExtSetEditBuff returns TIMEOUT"}},
                      SetCase{"dataSize",
                              "2\r\n",
                              UploadOutcome::DataSizeError,
                              {"[ERR: ExtSetEditBuff returns DATA_SIZE_ERR"}},
                      SetCase{"checkSum",
                              "3\r\n",
                              UploadOutcome::CheckSumError,
                              {"[ERR: ExtSetEditBuff returns CHECK_SUM_ERR"}},
                      SetCase{"otherNumber", "4\r\n", UploadOutcome::OtherStatus, {}},
                      SetCase{"notANumber", "ok\r\n", UploadOutcome::OtherStatus, {}},
                      SetCase{"noFinalReply", "", UploadOutcome::NoFinalStatus, {}}),
    [](const auto& info) { return info.param.name; });

// The script has only the request step, so an empty finish() shows no packet was written after the
// refusal ("5") or the silence.
TEST(SetEditBuffRequest, ARefusedOrSilentRequestSendsNoPacket) {
    CurrentToneData snapshot;
    snapshot.instToneData = makeTone(0, "Kick", std::vector<std::int16_t>(79, 0));
    {
        ScriptedLink s({{"vME7:0,0,1\r\n", "5\r\n"}});
        const UploadReply upload = ExtSetEditBuff(s.link, InstProcessor, true, snapshot);
        EXPECT_EQ(upload.status, ReplyStatus::Refused);
        EXPECT_EQ(upload.value, UploadOutcome::Refused);
        EXPECT_THAT(s.console.lines, ElementsAre("[ERR: ExtSetEditBuff status:  5"));
        EXPECT_THAT(s.fake.finish(), IsEmpty());
    }
    {
        ScriptedLink s({{"vME7:0,0,1\r\n", ""}});
        const UploadReply upload = ExtSetEditBuff(s.link, InstProcessor, true, snapshot);
        EXPECT_EQ(upload.status, ReplyStatus::NoAnswer);
        EXPECT_EQ(upload.value, UploadOutcome::NoAnswer);
        EXPECT_THAT(s.console.lines, ElementsAre("[ERR] ExtSetEditBuff"));
        EXPECT_THAT(s.fake.finish(), IsEmpty());
    }
}

// With strict timing the damaged reply is refused at once: no second request, and the name is
// empty. Otherwise the failure is logged first and one strict retry reads the good reply. Either
// way the link's strict setting is the same as before the read.
TEST(GetEditBuffRetry, AMalformedReplyIsAskedForOnceMoreWithStrictTiming) {
    const std::string damaged = "2\r\nDelay\r\n3\r\n1,-1,300,\r\n1057\r\n";
    for (const bool strict : {false, true}) {
        LinkTiming timing = testing::fastTiming();
        timing.strict = strict;
        std::vector<FakeStep> script{{"vME6:1,2,1\r\n", damaged}};
        if (!strict)
            script.push_back({"vME6:1,2,1\r\n", DelayReply});
        ScriptedLink s(script, timing);
        const Reply<ProjectToneData> read = ExtGetEditBuff(s.link, EffectProcessor, true);
        EXPECT_EQ(read.status, strict ? ReplyStatus::Refused : ReplyStatus::Ok);
        EXPECT_EQ(read.value.name, strict ? "" : "Delay");
        EXPECT_EQ(s.console.lines.front() ==
                      "ExtGetEditBuff --> Effect: malformed reply, asking again with strict timing",
                  !strict);
        EXPECT_THAT(s.fake.finish(), IsEmpty());
        // The retry is strict for its one exchange only.
        EXPECT_EQ(s.link.timing().strict, strict);
    }
}

} // namespace
} // namespace vimbal
