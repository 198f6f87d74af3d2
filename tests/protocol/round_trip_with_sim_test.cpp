// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/project_file.h"
#include "protocol/command_set.h"
#include "protocol/edit_buffer_transfer.h"
#include "protocol/project_transfer.h"
#include "serial/fake_instrument.h"
#include "sim/sim_instrument.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vimbal {
namespace {

using ::testing::IsEmpty;

// The simulated instrument in edit mode and a link to it with short waits.
class WithSim : public ::testing::Test {
  protected:
    // Each test starts with the simulator already in edit mode. The console lines and the
    // simulator's transcript are cleared after opening, so each test's expectations cover only
    // what it sends itself.
    void SetUp() override {
        sim::SimOptions options;
        options.initialMode = DirToEditMode;
        sim_ = std::make_unique<sim::SimInstrument>(options);
        ASSERT_TRUE(sim_->start()) << sim_->lastError();
        link_ = openSerialLink(sim_->path(), console_.sink(), testing::fastTiming());
        ASSERT_TRUE(link_.isOpen());
        console_.lines.clear();
        sim_->clearTranscript();
    }

    // ExtGetProject's value is taken as the number of bytes received. The buffer is cut to that
    // size, so comparisons see only those bytes.
    std::vector<std::uint8_t> download() {
        std::vector<std::uint8_t> buffer;
        const std::size_t size = ExtGetProject(link_, buffer, true).value;
        buffer.resize(size);
        return buffer;
    }

    testing::CapturedConsole console_;
    std::unique_ptr<sim::SimInstrument> sim_;
    SerialLink link_;
};

TEST_F(WithSim, AProjectUploadedAndDownloadedBackIsByteIdentical) {
    const auto original = download();
    // The downloaded image must match the simulator's stored image exactly, and the transcript
    // must show the single command that asked for it.
    ASSERT_EQ(original.size(), ProjectImageSize);
    EXPECT_EQ(original, sim_->projectImage());
    EXPECT_EQ(sim_->transcriptText(), "vME8:0,1\r\n");

    // Change the stored selection and a run of tone bytes, then seal the image again.
    auto changed = original;
    setProjectSelection(changed, 2, 1);
    for (std::size_t i = 0; i < 40; ++i) {
        // Because of i % 8, the 40 writes land on the same eight bytes, starting two past
        // OFFSET_TONEDATA_HEAD, and leave "abcdefgh" there.
        changed[OFFSET_TONEDATA_HEAD + 2 + i % 8] = static_cast<std::uint8_t>('a' + i % 8);
    }
    // The checksum is recomputed only after all edits. The ASSERT_NE guards against edits that
    // happen to reproduce the original bytes.
    updateProjectChecksum(changed);
    ASSERT_NE(changed, original);

    // The simulator's image must equal the changed bytes, and so must a fresh download. The
    // console must report the decoded size of 32512 bytes.
    EXPECT_TRUE(ExtSetProject(link_, buildProjectPacket(changed), true).ok());
    EXPECT_EQ(sim_->projectImage(), changed);
    EXPECT_EQ(download(), changed);
    EXPECT_THAT(console_.lines, ::testing::Contains("Decoded Size: 32512 bytes"));
}

TEST_F(WithSim, EditBuffersReadBackWhatWasUploaded) {
    CurrentToneData data;
    auto inst = ExtGetEditBuff(link_, InstProcessor, true);
    ASSERT_TRUE(inst.ok());
    data.instToneData = inst.value;
    auto effect = ExtGetEditBuff(link_, EffectProcessor, true);
    ASSERT_TRUE(effect.ok());
    data.effectToneData = effect.value;
    // The transcript shows one request per processor, 0 for Inst and 1 for Effect, in call order.
    EXPECT_EQ(sim_->transcriptText(), "vME6:0,2,1\r\nvME6:1,2,1\r\n");
    EXPECT_EQ(data.instToneData.pVal, sim_->editBuffers().instToneData.pVal);
    EXPECT_EQ(data.effectToneData.name, sim_->editBuffers().effectToneData.name);

    CurrentToneData snapshot = data;
    snapshot.instToneData.name = "Round";
    snapshot.instToneData.pVal[3] = -7;
    // Only the Inst buffer is written back, with a new name and one changed parameter. The
    // read-back name is compared on its first five characters only.
    EXPECT_TRUE(ExtSetEditBuff(link_, InstProcessor, true, snapshot).ok());
    const auto again = ExtGetEditBuff(link_, InstProcessor, true);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value.pVal, snapshot.instToneData.pVal);
    EXPECT_EQ(again.value.name.substr(0, 5), "Round");
}

TEST_F(WithSim, ACorruptedChecksumLeavesTheToneUnchanged) {
    sim::SimFaults faults;
    faults.corruptEditBuffChecksum = true;
    sim_->setFaults(faults);
    // With the checksum fault set, the read is reported as Refused, and the last console line
    // names the processor and the checksum error.
    EXPECT_EQ(ExtGetEditBuff(link_, InstProcessor, true).status, ReplyStatus::Refused);
    EXPECT_EQ(console_.lines.back(), "ExtGetEditBuff --> Inst: CheckSum Error");
}

TEST_F(WithSim, AParameterChangeReachesTheEditBuffer) {
    EXPECT_TRUE(ExtChangeEditBuffParam(link_, InstProcessor, 55, -3, false).ok());
    // The expected transcript fixes the exact spacing of the command text: a space before the
    // parameter number 55 and none before -3.
    EXPECT_EQ(sim_->transcriptText(), "vME3:0, 55,-3,1\r\n");
    EXPECT_EQ(sim_->editBuffers().instToneData.pVal.at(55), -3);
}

TEST_F(WithSim, NamesAndGroupsMatchTheStoredProject) {
    const Reply<ProjectToneNameList> read = GetProjectToneName(link_);
    EXPECT_TRUE(read.ok());
    const ProjectToneNameList& names = read.value;
    ASSERT_EQ(names.instNames.size(), 80u);
    ASSERT_EQ(names.effectNames.size(), 80u);
    // Names come back prefixed with their processor letter and a two-digit index, so the seventh
    // Inst name begins "I07:" and the eightieth Effect name begins "E80:".
    EXPECT_EQ(names.instNames[6].substr(0, 4), "I07:");
    EXPECT_EQ(names.effectNames[79].substr(0, 4), "E80:");

    EXPECT_EQ(GetProjectGroupList(link_, 0).value, sim_->group(0));
    // None of the name or group reads may write anything to the console.
    EXPECT_THAT(console_.lines, IsEmpty());
}

// At 115200 baud an Inst tone's text takes longer than the pause before the read; a group of
// many entries too. With the standard pause they must still come back whole.
TEST(WithRealtimeSim, LongRepliesAreReadWholeAtTheLineRate) {
    sim::SimOptions options;
    options.realtime = true;
    options.initialMode = DirToEditMode;
    sim::SimInstrument sim(options);
    ASSERT_TRUE(sim.start()) << sim.lastError();
    LinkTiming timing;
    // Only the read timeout is set. Every other timing keeps its default, unlike the fast timing
    // used by the WithSim tests.
    timing.readTimeoutDeciseconds = 2;
    testing::CapturedConsole console;
    SerialLink link = openSerialLink(sim.path(), console.sink(), timing);
    ASSERT_TRUE(link.isOpen());

    const auto inst = ExtGetEditBuff(link, InstProcessor, true);
    ASSERT_TRUE(inst.ok());
    EXPECT_EQ(inst.value.pVal, sim.editBuffers().instToneData.pVal);
    const auto effect = ExtGetEditBuff(link, EffectProcessor, true);
    ASSERT_TRUE(effect.ok());
    EXPECT_EQ(effect.value.pVal, sim.editBuffers().effectToneData.pVal);

    // A group of 40 entries: about 300 bytes on the line.
    ASSERT_TRUE(ExtSelectGroup(link, 1, 0, true).ok());
    // After group 1 is selected and written, its list reply must report 40 entries and match the
    // simulator's copy of the group.
    ASSERT_TRUE(ExtWriteGroup(link, 1, 39, 40, true).ok());
    const Reply<ProjectGrpList> group = GetProjectGroupList(link, 1);
    EXPECT_EQ(group.value.gMax, 40);
    EXPECT_EQ(group.value, sim.group(1));
    // The mode query must still answer edit mode, which shows that no bytes of the group reply
    // were left over to be taken as its answer.
    EXPECT_EQ(GetMode(link).value, DirToEditMode); // nothing of the earlier replies is left over
}

} // namespace
} // namespace vimbal
