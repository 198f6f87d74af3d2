// SPDX-License-Identifier: GPL-3.0-or-later
// How each command's Reply tells an accepted, refused, silent and hung-up instrument apart,
// against the simulated instrument over its pseudo-terminal, with what went on the wire; and the
// texts that put a failure into words.

#include "model/project_file.h"
#include "protocol/command_set.h"
#include "protocol/edit_buffer_transfer.h"
#include "protocol/group_list.h"
#include "protocol/project_transfer.h"
#include "serial/fake_instrument.h"
#include "sim/sim_instrument.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace vimbal {
namespace {

// The four ways the simulator can be set to treat the case's command.
enum class Fault { None, Refusal, Silence, HangUp };

// One command, how to run it, and how each fault must show in its Reply and on the wire. The
// default fields fit a command whose refusal is answered at once and whose reply comes in pieces.
struct CommandCase {
    const char* name;
    std::string command; // the prefix the faults are set on
    std::function<ReplyStatus(SerialLink&)> run;
    // The exact transcript of an accepted run. For a packet command it is only the beginning of
    // the transcript.
    std::string wire; // as written once
    // The instrument's refusal, sent in place of the reply; empty when every reply is taken.
    std::string refusal = "1";
    // A refusal that looks like a damaged reply is asked for once more.
    std::string refusedWire = {};
    // A binary packet follows `wire` once the request is taken.
    bool packet = false;
    // A reply read in one piece is judged by what came before the drop: only these see it.
    bool seesHangUp = true;
};

void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

// Gives the status of any Reply<T>, so every run lambda can return the same type.
template <class T> ReplyStatus statusOf(const Reply<T>& reply) {
    return reply.status;
}

class Replies : public ::testing::TestWithParam<CommandCase> {
  protected:
    // Runs the command on a fresh simulator in edit mode, with `fault` set on it.
    ReplyStatus runWith(Fault fault) {
        sim::SimOptions options;
        options.initialMode = DirToEditMode;
        // A new simulator, and below a new link, on every call, so no fault or line state carries
        // over from the previous scenario.
        sim_ = std::make_unique<sim::SimInstrument>(options);
        EXPECT_TRUE(sim_->start()) << sim_->lastError();
        link_ = openSerialLink(sim_->path(), console_.sink(), testing::fastTiming());
        EXPECT_TRUE(link_.isOpen());
        const CommandCase& c = GetParam();
        sim::SimFaults faults;
        switch (fault) {
        case Fault::None:
            break;
        case Fault::Refusal:
            // statusOn sends this status text in place of the command's reply.
            faults.statusOn[c.command] = c.refusal;
            break;
        case Fault::Silence:
            faults.silentOn.insert(c.command);
            break;
        case Fault::HangUp:
            faults.hangUpOn.insert(c.command);
            break;
        }
        sim_->setFaults(faults);
        // Cleared after the faults are set, so the transcript holds only what the command writes.
        sim_->clearTranscript();
        return GetParam().run(link_);
    }

    testing::CapturedConsole console_;
    std::unique_ptr<sim::SimInstrument> sim_;
    SerialLink link_;
};

TEST_P(Replies, TellTheFourEndsApartAndKeepTheWireText) {
    const CommandCase& c = GetParam();
    {
        SCOPED_TRACE("accepted");
        EXPECT_EQ(runWith(Fault::None), ReplyStatus::Ok);
        const std::string sent = sim_->transcriptText();
        // A packet command writes its request line and then binary data, so the transcript must
        // begin with wire and be longer than it.
        if (c.packet) {
            EXPECT_TRUE(sent.starts_with(c.wire)) << testing::visible(sent.substr(0, 40));
            EXPECT_GT(sent.size(), c.wire.size());
        } else {
            EXPECT_EQ(sent, c.wire);
        }
    }
    if (!c.refusal.empty()) {
        SCOPED_TRACE("refused");
        EXPECT_EQ(runWith(Fault::Refusal), ReplyStatus::Refused);
        // Commands whose refusal looks like a damaged reply show each request twice:
        // ExtGetEditBuff, both commands of GetProjectToneName and ExtGetProject.
        EXPECT_EQ(sim_->transcriptText(), c.refusedWire.empty() ? c.wire : c.refusedWire);
        EXPECT_TRUE(link_.isOpen());
    }
    {
        SCOPED_TRACE("silent");
        EXPECT_EQ(runWith(Fault::Silence), ReplyStatus::NoAnswer);
        // Silence is not asked for again: the wire text appears exactly once.
        EXPECT_EQ(sim_->transcriptText(), c.wire);
        EXPECT_TRUE(link_.isOpen());
    }
    {
        SCOPED_TRACE("hung up");
        const ReplyStatus status = runWith(Fault::HangUp);
        // A reply read in one piece may finish before the drop is seen, so for those commands the
        // status and the link are not checked here.
        if (c.seesHangUp) {
            EXPECT_EQ(status, ReplyStatus::LineLost);
            EXPECT_FALSE(link_.isOpen());
        }
        // At least the first command line, up to and including its '\n', reached the simulator
        // before the drop.
        EXPECT_TRUE(sim_->transcriptText().starts_with(c.wire.substr(0, c.wire.find('\n') + 1)));
        // At the latest the next command finds the line gone.
        EXPECT_EQ(statusOf(SetExtModeSw(link_, DirToHomeMode)), ReplyStatus::LineLost);
    }
}

// The upload carries Inst tone 4 from a separate default simulator; the other fields of
// CurrentToneData keep their defaults.
CurrentToneData snapshotTones() {
    CurrentToneData tones;
    tones.instToneData = sim::SimInstrument().storedTone(InstProcessor, 4);
    return tones;
}

// Fields in order: prefix, run, wire, refusal, refusedWire, packet, seesHangUp. GetVersion and
// GetPeakLevel have an empty refusal, so they skip the refused check, and GetMode is refused with
// "x". Only the edit-buffer reads, group and tone-name lists, the project download and both
// uploads check the hang-up status.
INSTANTIATE_TEST_SUITE_P(
    Commands, Replies,
    ::testing::Values(
        CommandCase{"ExtSelectGroup",
                    "vME0",
                    [](SerialLink& l) { return statusOf(ExtSelectGroup(l, 0, 0, true)); },
                    "vME0:0,0,1\r\n",
                    "1",
                    {},
                    false,
                    false},
        CommandCase{"ExtChangeToneNum",
                    "vME2",
                    [](SerialLink& l) { return statusOf(ExtChangeToneNum(l, 0, 5, true)); },
                    "vME2:0,5,1\r\n",
                    "1",
                    {},
                    false,
                    false},
        CommandCase{"ExtChangeEditBuffParam",
                    "vME3",
                    [](SerialLink& l) {
                        return statusOf(ExtChangeEditBuffParam(l, InstProcessor, 55, -3, true));
                    },
                    "vME3:0, 55,-3,1\r\n",
                    "1",
                    {},
                    false,
                    false},
        CommandCase{
            "ExtChangeEditBuffName",
            "vME4",
            [](SerialLink& l) { return statusOf(ExtChangeEditBuffName(l, 1, true, "Hall")); },
            "vME4:1,1,Hall\r\n",
            "1",
            {},
            false,
            false},
        CommandCase{"SetExtModeSw",
                    "vMS1",
                    [](SerialLink& l) { return statusOf(SetExtModeSw(l, DirToEditMode)); },
                    "vMS1:1\r\n",
                    "1",
                    {},
                    false,
                    false},
        CommandCase{"GetVersion",
                    "vMG0",
                    [](SerialLink& l) { return statusOf(GetVersion(l)); },
                    "vMG0\r\n",
                    "",
                    {},
                    false,
                    false},
        CommandCase{"GetMode",
                    "vMG1",
                    [](SerialLink& l) { return statusOf(GetMode(l)); },
                    "vMG1\r\n",
                    "x",
                    {},
                    false,
                    false},
        CommandCase{"GetPeakLevel",
                    "vMG8",
                    [](SerialLink& l) { return statusOf(GetPeakLevel(l)); },
                    "vMG8\r\n",
                    "",
                    {},
                    false,
                    false},
        CommandCase{"GetCurrentGroupToneNum",
                    "vMGA",
                    [](SerialLink& l) { return statusOf(GetCurrentGroupToneNum(l)); },
                    "vMGA\r\n",
                    "1",
                    {},
                    false,
                    false},
        CommandCase{"GetCurrentToneName",
                    "vMGB",
                    [](SerialLink& l) { return statusOf(GetCurrentToneName(l)); },
                    "vMGB\r\n",
                    "1",
                    {},
                    false,
                    false},
        CommandCase{
            "ExtGetEditBuff", "vME6",
            [](SerialLink& l) { return statusOf(ExtGetEditBuff(l, EffectProcessor, true)); },
            "vME6:1,2,1\r\n", "1", "vME6:1,2,1\r\nvME6:1,2,1\r\n"},
        CommandCase{"GetProjectGroupList", "vMGD",
                    [](SerialLink& l) { return statusOf(GetProjectGroupList(l, 0)); },
                    "vMGD:0\r\n"},
        CommandCase{"readGroupList", "vMGD",
                    [](SerialLink& l) { return statusOf(readGroupList(l, 0)); }, "vMGD:0\r\n"},
        CommandCase{"GetProjectToneName", "vMGE",
                    [](SerialLink& l) { return statusOf(GetProjectToneName(l)); },
                    "vMGE:0\r\nvMGE:1\r\n", "1", "vMGE:0\r\nvMGE:0\r\nvMGE:1\r\nvMGE:1\r\n"},
        CommandCase{"ExtGetProject", "vME8",
                    [](SerialLink& l) {
                        // An empty buffer; ExtGetProject sizes it itself.
                        std::vector<std::uint8_t> buffer;
                        return statusOf(ExtGetProject(l, buffer, true));
                    },
                    "vME8:0,1\r\n", "1", "vME8:0,1\r\nvME8:0,1\r\n"},
        CommandCase{"ExtSetEditBuff",
                    "vME7",
                    [](SerialLink& l) {
                        return statusOf(ExtSetEditBuff(l, InstProcessor, true, snapshotTones()));
                    },
                    "vME7:0,0,1\r\n",
                    "1",
                    {},
                    true},
        CommandCase{"ExtSetProject",
                    "vME9",
                    [](SerialLink& l) {
                        // The packet is built from the project image of a separate default
                        // simulator.
                        const auto packet = buildProjectPacket(sim::SimInstrument().projectImage());
                        return statusOf(ExtSetProject(l, packet, true));
                    },
                    "vME9:1\r\n",
                    "1",
                    {},
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

// A group that answers in full but is no group (a count above 40) is refused, not taken.
TEST(GroupReadReply, AListThatFailsTheRuleIsRefused) {
    // 41 entry lines match "Gmax:41", so the reply is whole. The refusal comes from the count rule
    // alone, which allows at most 40 entries.
    std::string reply = "Gmax:41\r\n";
    for (int e = 0; e < 41; ++e)
        reply += "3,3\r\n";
    testing::ScriptedLink s({{"vMGD:2\r\n", reply}});
    const Reply<GroupList> read = readGroupList(s.link, 2);
    EXPECT_EQ(read.status, ReplyStatus::Refused);
    EXPECT_FALSE(read.value.readable);
}

// Ok and Accepted give an empty text. A status from ReplyStatus frames the caller's words; an
// UploadOutcome has a fixed sentence of its own.
TEST(FailureTexts, NameWhatWentWrong) {
    const std::pair<std::string, std::string> rows[] = {
        {replyFailureText(ReplyStatus::Ok, "the upload"), ""},
        {replyFailureText(ReplyStatus::Refused, "the read of group A"),
         "the instrument refused the read of group A"},
        {replyFailureText(ReplyStatus::NoAnswer, "the read of group A"),
         "the instrument did not answer the read of group A"},
        {replyFailureText(ReplyStatus::LineLost, "the read of group A"),
         "the connection to the instrument was lost during the read of group A"},
        {uploadFailureText(UploadOutcome::Accepted), ""},
        {uploadFailureText(UploadOutcome::NoAnswer),
         "the instrument did not answer the upload request"},
        {uploadFailureText(UploadOutcome::Refused), "the instrument refused the upload"},
        {uploadFailureText(UploadOutcome::NoFinalStatus),
         "the instrument did not confirm the upload"},
        {uploadFailureText(UploadOutcome::Timeout),
         "the instrument reports TIMEOUT (the data did not arrive in time)"},
        {uploadFailureText(UploadOutcome::DataSizeError),
         "the instrument reports DATA_SIZE_ERR (the data has the wrong size)"},
        {uploadFailureText(UploadOutcome::CheckSumError),
         "the instrument reports CHECK_SUM_ERR (the data arrived damaged)"},
        {uploadFailureText(UploadOutcome::OtherStatus),
         "the instrument answered the upload with an unknown status"},
        {uploadFailureText(UploadOutcome::NotSent), "nothing was sent"},
    };
    for (const auto& [text, expected] : rows)
        EXPECT_EQ(text, expected);
}

TEST(ProjectDownloadCheck, SaysWhyADownloadCannotBeUsed) {
    const std::vector<std::uint8_t> good = sim::SimInstrument().projectImage();
    auto badId = good;
    // Flipping the first byte changes the ID. The checksum is recomputed afterwards, so only the
    // ID check can fail.
    badId[0] ^= 0xFF;
    updateProjectChecksum(badId);
    auto damaged = good;
    // One bit changed inside the tone data with the checksum left as it was, so only the checksum
    // check fails.
    damaged[OFFSET_TONEDATA_HEAD + 3] ^= 0x01;
    struct Row {
        const char* name;
        Reply<std::size_t> download;
        std::vector<std::uint8_t> buffer;
        ProjectFileCheck check;
        std::string reason;
    };
    // NoAnswer and LineLost are unreadable whatever the buffer holds. A Refused download of 100
    // bytes is too short against 32512. A Refused download of full size is judged by its content,
    // first the ID and then the checksum.
    const Row rows[] = {
        {"whole", {ReplyStatus::Ok, ProjectImageSize}, good, ProjectFileCheck::Accepted, ""},
        {"silent",
         {ReplyStatus::NoAnswer, 0},
         good,
         ProjectFileCheck::Unreadable,
         "could not be read"},
        {"lineLost",
         {ReplyStatus::LineLost, 0},
         good,
         ProjectFileCheck::Unreadable,
         "could not be read"},
        {"short",
         {ReplyStatus::Refused, 100},
         good,
         ProjectFileCheck::TooShort,
         "came in with 100 of 32512 bytes"},
        {"unknownId",
         {ReplyStatus::Refused, ProjectImageSize},
         badId,
         ProjectFileCheck::BadIdentifier,
         "has an unknown ID"},
        {"damaged",
         {ReplyStatus::Refused, ProjectImageSize},
         damaged,
         ProjectFileCheck::ChecksumMismatch,
         "failed its check sum"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const ProjectDownloadCheck check = checkProjectDownload(r.download, r.buffer);
        EXPECT_EQ(check.check, r.check);
        EXPECT_EQ(check.reason, r.reason);
        // A download is usable exactly when its check is Accepted.
        EXPECT_EQ(check.usable(), r.check == ProjectFileCheck::Accepted);
    }
}

// The name in a list entry is everything after its number: a name may hold ':' itself.
TEST(ToneNameEntries, KeepColonsInTheName) {
    // An entry with no colon gives an empty name, and so does one with nothing after its colon.
    const std::pair<std::string, std::string> rows[] = {
        {"I07:Kick:Hard", "Kick:Hard"},
        {"E80:Hall", "Hall"},
        {"I01:", ""},
        {"no colon", ""},
    };
    for (const auto& [entry, name] : rows)
        EXPECT_EQ(toneNameOfEntry(entry), name) << entry;
}

} // namespace
} // namespace vimbal
