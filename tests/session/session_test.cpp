// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/session.h"

#include "serial/fake_instrument.h"
#include "sim/sim_instrument.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace vimbal {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Records each listener call as a string, in the order received. The ValueSource argument is
// ignored.
struct Heard : SessionListener {
    std::vector<std::string> events;
    void toneValueTaken(int dsp, int position, ValueSource) override {
        events.push_back("value " + std::to_string(dsp) + ":" + std::to_string(position));
    }
    void toneEdited(int dsp) override { events.push_back("edited " + std::to_string(dsp)); }
    void snapshotGivenBack(int dsp) override {
        events.push_back("snapshot " + std::to_string(dsp));
    }
    void categoryChanged(int category) override {
        events.push_back("category " + std::to_string(category));
    }
    void lineLost() override { events.push_back("line lost"); }
};

// The simulated instrument, and a session on its pseudo-terminal with short waits.
class SessionWithSim : public ::testing::Test {
  protected:
    // Each call replaces the previous sim and session through unique_ptr, so one test can run
    // several cases. A failing ASSERT returns only from this helper, so the caller goes on.
    void start(sim::SimFaults faults = {}, int mode = DirToHomeMode) {
        sim::SimOptions options;
        options.initialMode = mode;
        options.faults = std::move(faults);
        sim_ = std::make_unique<sim::SimInstrument>(options);
        ASSERT_TRUE(sim_->start()) << sim_->lastError();
        session_ = std::make_unique<Session>(console_.sink(), testing::fastTiming());
        session_->setListener(&heard_);
        // The session is given the sim's pseudo-terminal path directly, instead of finding a port
        // itself.
        session_->setFoundPort(sim_->path());
    }

    // Connected and in edit mode; then the faults apply, and the transcript starts afresh.
    void connected(sim::SimFaults faults = {}) {
        start();
        ASSERT_TRUE(session_->openLine());
        ASSERT_TRUE(session_->connect().ok());
        sim_->setFaults(std::move(faults));
        sim_->clearTranscript();
        heard_.events.clear();
    }

    // The sim's transcript of the bytes the session sent, since the last clear.
    std::string wire() const { return sim_->transcriptText(); }

    testing::CapturedConsole console_;
    Heard heard_;
    std::unique_ptr<sim::SimInstrument> sim_;
    // `session_` is declared last, so it is destroyed first, while `heard_` and the `console_` its
    // sink captures are still alive.
    std::unique_ptr<Session> session_;
};

sim::SimFaults silentOn(const std::string& command) {
    sim::SimFaults f;
    f.silentOn.insert(command);
    return f;
}
// The sim answers the command with status "5" instead of its usual reply; these tests treat that
// as a refusal.
sim::SimFaults refused(const std::string& command) {
    sim::SimFaults f;
    f.statusOn[command] = "5";
    return f;
}
sim::SimFaults hungUpOn(const std::string& command) {
    sim::SimFaults f;
    f.hangUpOn.insert(command);
    return f;
}

// `editMode` is the expected value of isEditMode after connect. `wireStart` is the exact start of
// the transcript.
struct ConnectCase {
    const char* name;
    sim::SimFaults faults;
    int mode;
    ConnectEnd end;
    bool editMode;      // the way out returns the instrument to home mode
    const char* wireStart;
};

// Traced cases: from mode 0, the session reads vMG0 and vMG1 and then sends vMS1:1. From mode 9,
// it first sends vMS1:0 and then vMS1:1. From mode 3, it stops after reading the mode. A refused
// vMS1:0 still leaves isEditMode true.
TEST_F(SessionWithSim, ConnectChecksEveryStepOfTheWayIntoEditMode) {
    const ConnectCase cases[] = {
        {"home mode", {}, 0, ConnectEnd::Done, true, "vMG0\r\nvMG1\r\nvMS1:1\r\n"},
        {"busy mode 9", {}, 9, ConnectEnd::Done, true, "vMG0\r\nvMG1\r\nvMS1:0\r\nvMS1:1\r\n"},
        {"no version", silentOn("vMG0"), 0, ConnectEnd::NoVersion, false, "vMG0\r\n"},
        {"another mode", {}, 3, ConnectEnd::NotInHomeMode, false, "vMG0\r\nvMG1\r\n"},
        {"edit mode refused", refused("vMS1:1"), 0, ConnectEnd::ModeRefused, true,
         "vMG0\r\nvMG1\r\nvMS1:1\r\n"},
        {"home mode refused from 9", refused("vMS1:0"), 9, ConnectEnd::ModeRefused, true,
         "vMG0\r\nvMG1\r\nvMS1:0\r\n"},
        {"line hung up", hungUpOn("vMS1:1"), 0, ConnectEnd::LineLost, true,
         "vMG0\r\nvMG1\r\nvMS1:1"},
    };
    for (const ConnectCase& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.faults, c.mode);
        ASSERT_TRUE(session_->openLine());
        const ConnectResult result = session_->connect();
        EXPECT_EQ(result.end, c.end);
        EXPECT_EQ(session_->isEditMode(), c.editMode);
        // rfind with position 0 can only match at the start, so this is a starts-with test.
        EXPECT_EQ(wire().rfind(c.wireStart, 0), 0u) << testing::visible(wire());
        if (c.end != ConnectEnd::Done) {
            EXPECT_THAT(wire(), Not(HasSubstr("vME6"))) << "nothing is read after a failure";
        }
        // Only a hang-up loses the serial connection; a refusal or silence leaves the line open.
        EXPECT_EQ(session_->isSerialConnected(), c.end != ConnectEnd::LineLost);
        // Disconnecting returns home exactly when the instrument may have left it.
        sim_->clearTranscript();
        session_->disconnect();
        // The vMS1:0 on the way out is sent only when edit mode was reached and the line is still
        // there.
        EXPECT_EQ(wire(), c.editMode && c.end != ConnectEnd::LineLost ? "vMS1:0\r\n" : "");
        EXPECT_FALSE(session_->link().isOpen());
    }
}

// After a full connect, the Inst name list holds Dsp1PatchNum entries, the cancel copy equals the
// current tone, and all four categories are active. The second start builds a new sim and session
// with default options, then silences only vMGE:1.
TEST_F(SessionWithSim, ConnectReadsTheStateAndNoticesNamesThatDidNotArrive) {
    start();
    ASSERT_TRUE(session_->openLine());
    const ConnectResult whole = session_->connect();
    ASSERT_TRUE(whole.ok());
    EXPECT_TRUE(whole.namesRead);
    EXPECT_TRUE(whole.buffersRead);
    EXPECT_EQ(session_->prjToneNameList().instNames.size(), static_cast<std::size_t>(Dsp1PatchNum));
    EXPECT_EQ(session_->currentToneData().instToneData.pVal,
              sim_->editBuffers().instToneData.pVal);
    EXPECT_EQ(session_->currentToneDataCopyForCancel(), session_->currentToneData());
    EXPECT_EQ(session_->isCategoryActive(), (std::array<bool, 4>{true, true, true, true}));

    // Only the Effect list is missing: the Inst list that arrived whole is kept.
    const std::vector<std::string> instNames = session_->prjToneNameList().instNames;
    start(silentOn("vMGE:1"));
    ASSERT_TRUE(session_->openLine());
    const ConnectResult cut = session_->connect();
    EXPECT_TRUE(cut.ok());
    EXPECT_FALSE(cut.namesRead);
    EXPECT_EQ(session_->prjToneNameList().instNames, instNames);
    EXPECT_TRUE(session_->prjToneNameList().effectNames.empty());
}

struct ValueCase {
    const char* name;
    sim::SimFaults faults;
    bool taken;
    bool connectedAfter; // false: the instrument is unplugged first
};

// Traced example: if pVal[3] is 10, the session sends "vME3:0, 3,11,1\r\n". When taken, the shown
// tone, its changed flag, the listener and the sim's edit buffer all follow. When refused or
// silent, nothing changes locally. When unplugged, the only event is the line loss.
TEST_F(SessionWithSim, ChangeValueKeepsTheRecordsInStepWithTheInstrument) {
    const ValueCase cases[] = {
        {"taken", {}, true, true},
        {"refused", refused("vME3"), false, true},
        {"silent", silentOn("vME3"), false, true},
        {"unplugged", {}, false, false},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        connected(c.faults);
        if (!c.connectedAfter)
            sim_->stop();
        // Taken by copy, because `shownTone` may return a reference to the session's record, which
        // changeValue would then alter.
        const ProjectToneData before = session_->shownTone(InstProcessor);
        const int p = 3;
        const int value = before.pVal[p] + 1;
        EXPECT_EQ(session_->changeValue(InstProcessor, p, value) == StatusOK, c.taken);
        if (c.connectedAfter) {
            EXPECT_EQ(wire().rfind("vME3:0, 3," + std::to_string(value) + ",1\r\n", 0), 0u)
                << testing::visible(wire());
        }
        const ProjectToneData& after = session_->shownTone(InstProcessor);
        EXPECT_EQ(session_->isToneInstEdited(), c.taken);
        if (c.taken) {
            EXPECT_EQ(after.pVal[p], value);
            EXPECT_TRUE(after.isChanged[p]);
            EXPECT_EQ(heard_.events, (std::vector<std::string>{"value 0:3", "edited 0"}));
            EXPECT_EQ(sim_->editBuffers().instToneData.pVal[p], value);
        } else if (c.connectedAfter) {
            EXPECT_EQ(after, before);
            EXPECT_TRUE(heard_.events.empty());
        } else {
            EXPECT_EQ(after, before);
        }
        EXPECT_EQ(session_->isSerialConnected(), c.connectedAfter);
        if (!c.connectedAfter) {
            EXPECT_EQ(heard_.events, std::vector<std::string>{"line lost"});
        }
        // The snapshot is the stored tone: no value ever goes there.
        EXPECT_EQ(session_->snapshotTone(InstProcessor).pVal, before.pVal);
    }
}

// A final upload status of 3 makes playInSnapshot report something other than Accepted. Either way
// the stored tone stays aside unchanged, and takeBackSnapshot puts it back into the snapshot and
// tells the listener.
TEST_F(SessionWithSim, ATonePlayedInTheSnapshotChangesNothingUnlessTaken) {
    for (const bool taken : {true, false}) {
        SCOPED_TRACE(taken ? "taken" : "refused");
        sim::SimFaults faults;
        if (!taken)
            faults.uploadFinalStatus = 3;
        connected(faults);
        const CurrentToneData before = session_->currentToneData();
        ProjectToneData tone = before.instToneData;
        tone.pVal[3] = static_cast<std::int16_t>(tone.pVal[3] + 5);
        const UploadOutcome outcome = session_->playInSnapshot(InstProcessor, tone);
        EXPECT_EQ(outcome == UploadOutcome::Accepted, taken);
        EXPECT_EQ(session_->shownTone(InstProcessor).pVal, taken ? tone.pVal : before.instToneData.pVal);
        EXPECT_EQ(session_->snapshotTone(InstProcessor).pVal,
                  taken ? tone.pVal : before.instToneData.pVal);
        // The stored tone waits aside, and comes back into the snapshot.
        EXPECT_EQ(session_->storedTone(InstProcessor).pVal, before.instToneData.pVal);
        EXPECT_TRUE(session_->takeBackSnapshot(InstProcessor));
        EXPECT_EQ(session_->snapshotTone(InstProcessor).pVal, before.instToneData.pVal);
        EXPECT_EQ(heard_.events.back(), "snapshot 0");
    }
}

// With Main muted, storing sends parameter 55's real level first, then the vME5 store, then sets
// 55 back to 0. For example, a level of 80 and slot 2 give "vME3:0,
// 55,80,1\r\nvME5:0,2,1\r\nvME3:0, 55,0,1\r\n". In both cases Main stays muted afterwards.
TEST_F(SessionWithSim, StoringAMutedToneWritesItsRealLevelsOrNothing) {
    connected();
    ASSERT_TRUE(session_->toggleCategory(CategoryMain));
    ASSERT_FALSE(session_->isCategoryActive()[CategoryMain]);
    const int level = session_->shownTone(InstProcessor).pVal[55];
    const int slot = session_->toneNumber(InstProcessor);
    const std::string release = "vME3:0, 55," + std::to_string(level) + ",1\r\n";

    sim_->clearTranscript();
    ASSERT_TRUE(session_->storeTone(InstProcessor, slot));
    EXPECT_EQ(wire(), release + "vME5:0," + std::to_string(slot) + ",1\r\nvME3:0, 55,0,1\r\n");
    EXPECT_FALSE(session_->isCategoryActive()[CategoryMain]);

    // Without the real level, nothing reaches the project.
    sim_->setFaults(refused("vME3"));
    sim_->clearTranscript();
    EXPECT_FALSE(session_->storeTone(InstProcessor, slot));
    EXPECT_EQ(wire(), release);
    EXPECT_FALSE(session_->isCategoryActive()[CategoryMain]);
}

// Group 0 is read first so that there is a group list to compare against. A refused or silent read
// of group 1 must leave that list exactly as it was.
TEST_F(SessionWithSim, AGroupReadTheInstrumentRefusesIsNoGroup) {
    connected();
    ASSERT_TRUE(session_->readGroup(0).readable);
    const ProjectGrpList first = session_->prjGrpList();
    EXPECT_GT(first.gMax, 0);
    for (const auto& [name, faults] : {std::pair{"refused", refused("vMGD:1")},
                                       std::pair{"silent", silentOn("vMGD:1")}}) {
        SCOPED_TRACE(name);
        sim_->setFaults(faults);
        const GroupList read = session_->readGroup(1);
        EXPECT_FALSE(read.readable);
        EXPECT_TRUE(read.entries.empty());
        EXPECT_EQ(session_->prjGrpList(), first);
    }
}

// Store sends the new name, and the Inst list is reloaded with it. reloadNames still returns
// false, because the Effect list does not arrive. The old Effect names are kept, and the renamed
// slot's entry contains "Renamed".
TEST_F(SessionWithSim, NamesCutShortLeaveTheNamesKnownSoFar) {
    connected(silentOn("vMGE:1"));
    const ProjectToneNameList before = session_->prjToneNameList();
    // The project's Inst list changes; the Effect list does not arrive.
    const std::string name = "Renamed";
    const int slot = session_->toneNumber(InstProcessor);
    ASSERT_TRUE(session_->storeTone(InstProcessor, slot, &name));
    EXPECT_FALSE(session_->reloadNames());
    EXPECT_EQ(session_->prjToneNameList().effectNames, before.effectNames);
    ASSERT_EQ(session_->prjToneNameList().instNames.size(), before.instNames.size());
    EXPECT_THAT(session_->prjToneNameList().instNames[static_cast<std::size_t>(slot)],
                HasSubstr(name));

    // Neither list arrives: both stay.
    sim_->setFaults(silentOn("vMGE"));
    const ProjectToneNameList known = session_->prjToneNameList();
    EXPECT_FALSE(session_->reloadNames());
    EXPECT_EQ(session_->prjToneNameList(), known);
}

// Toggling Dry mutes it. While vME0 is refused, playEntry fails, Dry stays muted and the listener
// hears nothing. Once it is accepted, Dry is released and reported as category 3.
TEST_F(SessionWithSim, PlayingAnEntryReleasesEveryMuteOnlyWhenSelected) {
    connected();
    ASSERT_TRUE(session_->toggleCategory(CategoryDry));
    sim_->setFaults(refused("vME0"));
    heard_.events.clear();
    EXPECT_FALSE(session_->playEntry(0, 1));
    EXPECT_FALSE(session_->isCategoryActive()[CategoryDry]);
    EXPECT_TRUE(heard_.events.empty());

    sim_->setFaults({});
    EXPECT_TRUE(session_->playEntry(0, 1));
    EXPECT_TRUE(session_->isCategoryActive()[CategoryDry]);
    EXPECT_EQ(heard_.events, std::vector<std::string>{"category 3"});
}

// The converter maps v to -100 - v, so 20 becomes -120. When taken, the shown tone, the snapshot
// and the sim's edit buffer all hold the new value, and a vME5 store follows. A refused vME3
// changes nothing, and its empty wireTail always matches. A refused vME5 puts the old value back
// in all three places.
TEST_F(SessionWithSim, AFormSwitchTheProjectRefusesGoesBackEverywhere) {
    struct Case {
        const char* name;
        sim::SimFaults faults;
        Session::FormSwitchEnd end;
        bool newForm;
        const char* wireTail; // after the switch's own command
    };
    const Case cases[] = {
        {"taken", {}, Session::FormSwitchEnd::Done, true, "vME5:0,"},
        {"refused", refused("vME3"), Session::FormSwitchEnd::Refused, false, ""},
        {"not stored", refused("vME5"), Session::FormSwitchEnd::NotStoredPutBack, false, "vME5:0,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        connected(c.faults);
        const ProjectToneData before = session_->shownTone(InstProcessor);
        const int p = 3;
        const int converted = -100 - before.pVal[p];
        auto convert = [](const ProjectToneData&, int v) -> std::optional<int> {
            return -100 - v;
        };
        EXPECT_EQ(session_->switchForm(InstProcessor, p, converted, convert), c.end);
        EXPECT_EQ(session_->shownTone(InstProcessor).pVal[p], c.newForm ? converted : before.pVal[p]);
        EXPECT_EQ(session_->snapshotTone(InstProcessor).pVal[p],
                  c.newForm ? converted : before.pVal[p]);
        EXPECT_EQ(sim_->editBuffers().instToneData.pVal[p], c.newForm ? converted : before.pVal[p]);
        EXPECT_THAT(wire(), HasSubstr(c.wireTail));
        EXPECT_FALSE(session_->isToneInstEdited()) << "a change of form is no edit";
    }
}

// A refused vME4 stops the save before any vME5 is sent, leaving the tone info and the names as
// they were. Accepted, the save moves the Inst tone to slot 7 under the given list name, and the
// snapshot takes the tone name.
TEST_F(SessionWithSim, SaveAsThatTheInstrumentRefusesStoresNothing) {
    connected(refused("vME4"));
    const CurrentToneInfo info = session_->currentToneInfo();
    const ProjectToneNameList names = session_->prjToneNameList();
    EXPECT_EQ(session_->saveToneAs(InstProcessor, 7, "Snare", "I08:Snare"),
              Session::SaveAsEnd::NotSaved);
    EXPECT_THAT(wire(), Not(HasSubstr("vME5")));
    EXPECT_EQ(session_->currentToneInfo(), info);
    EXPECT_EQ(session_->prjToneNameList(), names);

    sim_->setFaults({});
    EXPECT_EQ(session_->saveToneAs(InstProcessor, 7, "Snare", "I08:Snare"),
              Session::SaveAsEnd::Saved);
    EXPECT_EQ(session_->currentToneInfo().instNum, 7);
    EXPECT_EQ(session_->prjToneNameList().instNames[7], "I08:Snare");
    EXPECT_EQ(session_->snapshotTone(InstProcessor).name, "Snare");
    EXPECT_TRUE(session_->isTonePairChanged());
}

// vME4 is accepted but the store after it is refused. The old name returns both in the session and
// in the sim's edit buffer, and the tone does not count as edited.
TEST_F(SessionWithSim, SaveAsWhoseStoreIsRefusedAfterTheRenameKeepsTheOldName) {
    connected(refused("vME5"));
    const std::string old = session_->shownTone(InstProcessor).name;
    ASSERT_NE(old, "Snare");
    const ProjectToneNameList names = session_->prjToneNameList();
    EXPECT_EQ(session_->saveToneAs(InstProcessor, 7, "Snare", "I08:Snare"),
              Session::SaveAsEnd::NotSaved);
    EXPECT_EQ(session_->shownTone(InstProcessor).name, old);
    EXPECT_EQ(sim_->editBuffers().instToneData.name, old) << "the edit buffer took the name back";
    EXPECT_EQ(session_->prjToneNameList(), names);
    EXPECT_FALSE(session_->isToneInstEdited()) << "nothing was edited, and the name is back";

    // The next plain store writes the tone under its own name, not the refused one.
    sim_->setFaults({});
    const int slot = session_->currentToneInfo().instNum;
    // The name passed is the session's own tone name, which after the revert is the old one. The
    // sim's stored slot must therefore hold that old name.
    ASSERT_TRUE(session_->storeTone(InstProcessor, slot, &session_->shownTone(InstProcessor).name));
    EXPECT_EQ(sim_->storedTone(InstProcessor, slot).name, old);
}

} // namespace
} // namespace vimbal
