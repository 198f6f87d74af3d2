// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/session.h"

#include "protocol/command_set.h"
#include "model/project_backups.h"
#include "model/project_file.h"
#include "protocol/project_transfer.h"

#include <algorithm>
#include <poll.h>
#include <utility>

namespace vimbal {

namespace {

// enterEditMode accepts this mode and DirToHomeMode as its only starting points; any other mode
// reported by GetMode, or a failed GetMode, ends the connect with NotInHomeMode.
constexpr int InstrumentBusyMode = 9; // switched back home first, then into edit mode
// Indexed by the loop counter k of the mute routines below, which runs 0 to 3; it is used only to
// name a category in their log lines.
const char* const CategoryTitles[4] = {"Main", "Sub", "Xtra", "Dry"};

// Guards every method that picks one of the two tones or indexes snapshotLoans_ by dsp; any other
// code is refused or ignored there.
bool isDsp(int dsp) { return dsp == InstProcessor || dsp == EffectProcessor; }

} // namespace

// Positions in the instrument tone's pVal that hold a category's levels: Dry has two, the others
// one each. An unknown category yields an empty list, so categoryLevelSend sends nothing and
// reports Taken, and isMutedLevel never matches it.
std::vector<int> categoryLevelParams(int category) {
    switch (category) {
    case CategoryMain:
        return {55};
    case CategorySub:
        return {56};
    case CategoryXtra:
        return {57};
    case CategoryDry:
        return {58, 59};
    default:
        return {};
    }
}

// The console and timing are kept for openLine, which hands them to each link it opens; nothing is
// opened here.
Session::Session(ConsoleSink console, LinkTiming timing)
    : console_(std::move(console)), timing_(timing) {}

// Closes the line only; unlike disconnect, it does not switch the instrument back to home mode
// first.
Session::~Session() { closeSerialLink(r_.link); }

// An empty sink drops the line.
void Session::log(const std::string& line) const {
    if (console_)
        console_(line);
}

// Kept in timing_ for the next openLine, and also given to the open link, which holds its own copy
// of the timing from openSerialLink.
void Session::setStrictTiming(bool strict) {
    timing_.strict = strict;
    r_.link.setStrictTiming(strict);
}

// Here and in the accessors below, any dsp other than InstProcessor reads the effect side; callers
// that must refuse other codes check isDsp themselves.
bool Session::isToneEdited(int dsp) const {
    return dsp == InstProcessor ? r_.isToneInstEdited : r_.isToneEffectEdited;
}

bool Session::isToneLoaded(int dsp) const {
    return dsp == InstProcessor ? r_.isToneInstLoaded : r_.isToneEffectLoaded;
}

const ProjectToneData& Session::shownTone(int dsp) const {
    return dsp == InstProcessor ? r_.currentToneData.instToneData
                                : r_.currentToneData.effectToneData;
}

// The snapshot side: connect and markStored set it from the shown tone, and sendSnapshot sends it
// back whole.
const ProjectToneData& Session::snapshotTone(int dsp) const {
    return dsp == InstProcessor ? r_.currentToneDataCopyForCancel.instToneData
                                : r_.currentToneDataCopyForCancel.effectToneData;
}

int Session::toneNumber(int dsp) const {
    return dsp == InstProcessor ? r_.currentToneInfo.instNum : r_.currentToneInfo.effectNum;
}

// Each command wrapper below calls this after its command. The listener hears lineLost only once
// per connection, because the flag is cleared first and later calls find it already false.
void Session::noticeLinkState() {
    // A link closed by an I/O error leaves nothing to talk to: drop the connected flag so the
    // view shows the link lost instead of a window whose commands all fail.
    if (r_.isSerialConnected && !r_.link.isOpen()) {
        r_.isSerialConnected = false;
        if (listener_)
            listener_->lineLost();
    }
}

// Returns true when the link is closed already or the poll reports a hang-up, error or invalid
// descriptor. A timeout, a poll failure, or plain readable data counts as still there. lineLost(0)
// polls without waiting.
bool Session::lineLost(int waitMs) {
    if (r_.link.isOpen()) {
        pollfd fd{r_.link.fileDescriptor(), POLLIN, 0};
        if (::poll(&fd, 1, waitMs) <= 0 ||
            (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0)
            return false;
        // Closing makes isOpen false, so noticeLinkState below clears the connected flag and tells
        // the listener.
        closeSerialLink(r_.link);
    }
    noticeLinkState();
    return true;
}

// ---- connect and disconnect

void Session::setFoundPort(const std::string& path) {
    r_.bsdPath = path;
    // An empty path marks no device found; openLine falls back to this path when it is given none.
    r_.isSerialDevFound = !path.empty();
}

bool Session::openLine(const std::string& path) {
    // An explicit path takes precedence over the found one; with neither there is nothing to open
    // and the connected flag is left as it was.
    const std::string& port = path.empty() ? r_.bsdPath : path;
    if (port.empty())
        return false;
    // openSerialLink prints failed configuration steps but can still return an open link, so only
    // isOpen decides success.
    r_.link = openSerialLink(port, console_, timing_);
    if (!r_.link.isOpen()) {
        log("Error opening serial port.");
        return false;
    }
    r_.isSerialConnected = true;
    return true;
}

// Asks for the version, then the mode, then switches to edit mode. Each failure first asks
// lineLost, so a dead line is reported as LineLost instead of the protocol step that failed.
ConnectResult Session::enterEditMode() {
    ConnectResult result;
    auto lost = [&](ConnectEnd otherwise) {
        result.end = lineLost() ? ConnectEnd::LineLost : otherwise;
        return result;
    };
    // An empty version string counts as no answer.
    result.version = GetVersion(r_.link).value;
    if (result.version.empty())
        return lost(ConnectEnd::NoVersion);
    const Reply<int> mode = GetMode(r_.link);
    // A failed read becomes -1, which matches neither accepted mode.
    result.mode = mode.ok() ? mode.value : -1;
    if (result.mode != DirToHomeMode && result.mode != InstrumentBusyMode)
        return lost(ConnectEnd::NotInHomeMode);
    // From here the instrument may have left home mode, so the way out returns it there.
    r_.isEditMode = true;
    // Short-circuit order: from home mode only the edit switch is sent; from mode 9 the home
    // switch must be accepted before the edit switch is sent at all. isEditMode is already true,
    // so disconnect sends the instrument home even when this fails.
    const bool switched =
        (result.mode == DirToHomeMode || SetExtModeSw(r_.link, DirToHomeMode).ok()) &&
        SetExtModeSw(r_.link, DirToEditMode).ok();
    if (!switched)
        return lost(ConnectEnd::ModeRefused);
    result.end = ConnectEnd::Done;
    return result;
}

// Opens the line if needed, enters edit mode, then reads names, the selection and both edit
// buffers. A lost line stops it after any of these parts, leaving the later ones unread; a result
// that is not ok returns as enterEditMode set it.
ConnectResult Session::connect() {
    if (!r_.isSerialConnected && !openLine())
        return {};
    ConnectResult result = enterEditMode();
    if (!result.ok())
        return result;
    // A reply cut short by a hang-up can still read as taken: the line itself is asked.
    auto lost = [&] {
        // Polls without waiting.
        if (!lineLost(0))
            return false;
        result.end = ConnectEnd::LineLost;
        return true;
    };
    if (lost())
        return result;
    // Emptied first, so reloadNames' rule of keeping the known list has nothing from an earlier
    // connection to keep: a list that does not arrive stays empty.
    r_.prjToneNameList = ProjectToneNameList{};
    result.namesRead = reloadNames();
    if (lost())
        return result;
    result.selectionRead = readToneInfo();
    // An entry the instrument did not name is not selected: the player would move elsewhere.
    if (result.selectionRead)
        selectEntry(r_.currentToneInfo.mGrp, r_.currentToneInfo.mNum);
    if (lost())
        return result;
    // Every category counts as sounding again, so no level of the fresh buffers is treated as
    // muted.
    r_.isCategoryActive.fill(true);
    // The selection copy is taken before the buffers are read; the tone snapshot below is taken
    // after both reads, so a failed read leaves the older data in both the shown tone and the
    // snapshot.
    r_.currentToneInfoCopyForCancel = r_.currentToneInfo;
    const bool instRead = readEditBuffer(InstProcessor) == StatusOK;
    // Attempted even when the instrument read failed, since both statements always run.
    const bool effectRead = readEditBuffer(EffectProcessor) == StatusOK;
    r_.currentToneDataCopyForCancel = r_.currentToneData;
    result.buffersRead = instRead && effectRead;
    // Cleared even when a buffer read failed.
    r_.isToneInstEdited = false;
    r_.isToneEffectEdited = false;
    // The buffer reads can themselves close the line through noticeLinkState's caller chain, so
    // the link is checked once more.
    if (!r_.link.isOpen())
        result.end = ConnectEnd::LineLost;
    return result;
}

// On refusal isEditMode stays true; only the lost-line check runs.
bool Session::returnToHomeMode() {
    if (!SetExtModeSw(r_.link, DirToHomeMode).ok()) {
        noticeLinkState();
        return false;
    }
    r_.isEditMode = false;
    return true;
}

// The home switch is sent while the link is still open and its result is ignored; the line is
// closed either way. The connected flag is cleared directly, so the listener gets no lineLost
// call.
void Session::disconnect() {
    if (r_.isEditMode)
        returnToHomeMode();
    closeSerialLink(r_.link);
    r_.isSerialConnected = false;
}

// ---- single commands

bool Session::selectEntry(int group, int entry, bool flag) {
    // The wrappers in this section send one command and then let noticeLinkState report a line
    // that closed during it.
    const bool ok = ExtSelectGroup(r_.link, group, entry, flag).ok();
    noticeLinkState();
    return ok;
}

bool Session::writeGroup(int group, int entry, int count, bool flag) {
    const bool ok = ExtWriteGroup(r_.link, group, entry, count, flag).ok();
    noticeLinkState();
    return ok;
}

int Session::changeToneNum(int dsp, int tone, bool flag) {
    // Maps the reply to the StatusOK and StatusERR codes the older call sites compare against.
    const int status = ExtChangeToneNum(r_.link, dsp, tone, flag).ok() ? StatusOK : StatusERR;
    noticeLinkState();
    return status;
}

// Progress messages from the transfer go to the listener's infoText. Only a successful read
// replaces the shown tone; a failed one keeps the old data and returns StatusERR.
int Session::readEditBuffer(int dsp) {
    Reply<ProjectToneData> read = ExtGetEditBuff(r_.link, dsp, true, [this](const std::string& m) {
        if (listener_)
            listener_->infoText(m);
    });
    if (read.ok())
        (dsp == InstProcessor ? r_.currentToneData.instToneData
                              : r_.currentToneData.effectToneData) = std::move(read.value);
    const int status = read.ok() ? StatusOK : StatusERR;
    noticeLinkState();
    // The view starts again from what the instrument holds: a stored tone put aside for a
    // window is not given back any more.
    if (status == StatusOK && isDsp(dsp))
        dropSnapshotLoan(dsp);
    return status;
}

bool Session::readToneInfo() {
    // Selection and name are read separately; the returned value reflects only the selection read.
    const auto selection = GetCurrentGroupToneNum(r_.link);
    if (selection.ok())
        setCurrentGroupToneNum(r_.currentToneInfo, selection.value);
    // Runs even when the selection read failed, and its own failure is not reported.
    if (auto names = GetCurrentToneName(r_.link); names.ok())
        r_.currentToneInfo.toneName = std::move(names.value);
    noticeLinkState();
    return selection.ok();
}

Reply<ProjectGrpList> Session::readGroupRecord(int group) {
    Reply<ProjectGrpList> read = GetProjectGroupList(r_.link, group);
    noticeLinkState();
    return read;
}

bool Session::writeEditBuffToProject(int dsp, int slot) {
    const bool ok = ExtWriteEditBuffToProject(r_.link, dsp, slot, true).ok();
    noticeLinkState();
    return ok;
}

// ---- operations

int Session::sendValue(int dsp, int position, int value) {
    // Only sends: no local record changes here, so each caller updates pVal and the flags itself.
    const int status =
        ExtChangeEditBuffParam(r_.link, dsp, position, value, true).ok() ? StatusOK : StatusERR;
    noticeLinkState();
    return status;
}

// Example: position 55 with a pVal of 60 entries is sent; only after the instrument takes it are
// pVal[55] and isChanged[55] set, the listener told and the side marked edited. A position outside
// pVal, or a refused send, changes nothing locally.
int Session::changeValue(int dsp, int position, int value, ValueSource source) {
    ProjectToneData& tone =
        dsp == InstProcessor ? r_.currentToneData.instToneData : r_.currentToneData.effectToneData;
    if (!isDsp(dsp) || position < 0 || position >= static_cast<int>(tone.pVal.size()))
        return StatusERR;
    if (sendValue(dsp, position, value) != StatusOK)
        return StatusERR;
    const auto p = static_cast<std::size_t>(position);
    tone.pVal[p] = static_cast<std::int16_t>(value);
    // A tone that came with a short flag list gets the flags it lacks.
    if (p >= tone.isChanged.size())
        tone.isChanged.resize(p + 1, false);
    tone.isChanged[p] = true;
    if (listener_)
        listener_->toneValueTaken(dsp, position, source);
    markEdited(dsp);
    return StatusOK;
}

// The tone travels alone in a carrier whose other side is default-constructed; dsp tells
// ExtSetEditBuff which side to send. The outcome is taken from the reply even when it is not ok.
UploadOutcome Session::sendTone(int dsp, const ProjectToneData& tone) {
    CurrentToneData carrier;
    (dsp == InstProcessor ? carrier.instToneData : carrier.effectToneData) = tone;
    const UploadOutcome outcome = ExtSetEditBuff(r_.link, dsp, true, carrier).value;
    noticeLinkState();
    return outcome;
}

// The stored snapshot is lent before it is overwritten, so takeBackSnapshot can give it back
// later. Only an Accepted upload replaces the shown tone and the snapshot; otherwise both stay,
// but the loan remains.
UploadOutcome Session::playInSnapshot(int dsp, const ProjectToneData& tone) {
    if (!isDsp(dsp))
        return UploadOutcome::NotSent;
    lendSnapshot(dsp);
    const UploadOutcome outcome = sendTone(dsp, tone);
    if (outcome == UploadOutcome::Accepted) {
        (dsp == InstProcessor ? r_.currentToneData.instToneData
                              : r_.currentToneData.effectToneData) = tone;
        (dsp == InstProcessor ? r_.currentToneDataCopyForCancel.instToneData
                              : r_.currentToneDataCopyForCancel.effectToneData) = tone;
    }
    return outcome;
}

// Sends the whole snapshot record; dsp chooses which of its sides goes out.
UploadOutcome Session::sendSnapshot(int dsp) {
    const UploadOutcome outcome =
        ExtSetEditBuff(r_.link, dsp, true, r_.currentToneDataCopyForCancel).value;
    noticeLinkState();
    return outcome;
}

// Example: with Sub muted, its real level is sent to position 56 and released[1] set, the tone is
// written, then Sub alone is silenced again. If a category cannot be made to sound, the ones
// already released are silenced and nothing is written.
bool Session::storeTone(int dsp, int slot, const std::string* name) {
    auto rename = [&] {
        if (name) {
            (void)ExtChangeEditBuffName(r_.link, dsp, true, *name); // the write itself is checked
            noticeLinkState();
        }
    };
    auto write = [&] { return writeEditBuffToProject(dsp, slot); };
    if (dsp != InstProcessor) {
        rename();
        return write();
    }
    // A level still silenced by a mute must not reach the project: without every real level
    // nothing is written, not even the name, and only what was released is muted again.
    std::array<bool, 4> released{};
    // released stays false for a category that did not sound fully, so the re-mute below touches
    // only the ones released whole.
    if (!clearCategoryMuteOnSave(&released)) {
        setCategoryMuteOnSave(&released);
        return false;
    }
    rename();
    const bool written = write();
    setCategoryMuteOnSave(&released);
    return written;
}

// Renames the edit buffer, stores it under slot, updates the name list, then moves the current
// tone number to slot if it differs. Ends: NotSaved when nothing was stored, Saved, NumberRefused
// when the change command failed but the instrument reports slot anyway, NumberKept when it
// reports another number.
Session::SaveAsEnd Session::saveToneAs(int dsp, int slot, const std::string& name,
                                       const std::string& display) {
    if (!isDsp(dsp))
        return SaveAsEnd::NotSaved;
    const bool inst = dsp == InstProcessor;
    // The name goes to the edit buffer first; a buffer that did not take it is not saved under
    // a name the project would then not hold.
    const bool renamed = ExtChangeEditBuffName(r_.link, dsp, true, name).ok();
    noticeLinkState();
    if (!renamed)
        return SaveAsEnd::NotSaved;
    std::string& shownName =
        (inst ? r_.currentToneData.instToneData : r_.currentToneData.effectToneData).name;
    // Kept so a refused store can give the tone its old name back.
    const std::string before = shownName;
    shownName = name;
    // No name is passed: the edit buffer already holds the new one.
    if (!storeTone(dsp, slot)) {
        // Nothing was stored: the tone keeps the name it had, and the edit buffer is asked to
        // take it back, so that a later Save does not store the refused name in the old slot.
        const bool renamedBack = ExtChangeEditBuffName(r_.link, dsp, true, before).ok();
        noticeLinkState();
        shownName = before;
        // With its name back the edit buffer holds what it held before; otherwise it differs
        // from the project, and leaving the entry must ask.
        if (!renamedBack)
            markEdited(dsp);
        return SaveAsEnd::NotSaved;
    }
    // The project holds the tone under the chosen number from here on, whatever follows.
    auto& names = inst ? r_.prjToneNameList.instNames : r_.prjToneNameList.effectNames;
    // A slot outside the list leaves the names unchanged; the rest still runs.
    if (slot >= 0 && slot < static_cast<int>(names.size()))
        names[static_cast<std::size_t>(slot)] = display;
    const bool moves = slot != toneNumber(dsp);
    SaveAsEnd end = SaveAsEnd::Saved;
    if (moves && changeToneNum(dsp, slot) != StatusOK) {
        log("[Err] changeToneNum");
        // What the instrument reports counts, not the number it was asked for.
        const auto asked = GetCurrentGroupToneNum(r_.link);
        noticeLinkState();
        // A failed read gives -1, which equals no slot from 0 upwards, so it is treated as the
        // number kept.
        const int number = !asked.ok() ? -1 : inst ? asked.value.instNum : asked.value.effectNum;
        if (number != slot) {
            // The tone is stored under slot but the instrument still plays the old number, whose
            // stored tone differs from the renamed edit buffer; the selection records are left
            // unchanged.
            markEdited(dsp);
            return SaveAsEnd::NumberKept;
        }
        end = SaveAsEnd::NumberRefused;
    }
    (inst ? r_.currentToneInfo.toneName.instName : r_.currentToneInfo.toneName.effectName) =
        display;
    (inst ? r_.currentToneInfoCopyForCancel.toneName.instName
          : r_.currentToneInfoCopyForCancel.toneName.effectName) = display;
    // Set only when the number moved; a save over the same number leaves the flag as it was.
    if (moves)
        r_.isTonePairChanged = true;
    (inst ? r_.currentToneInfo.instNum : r_.currentToneInfo.effectNum) =
        static_cast<std::int16_t>(slot);
    // Clears the edited and loaded flags and makes the snapshot a copy of the shown tone with
    // every isChanged flag cleared.
    markStored(dsp);
    return end;
}

GroupList Session::readGroup(int group) {
    // groupListFromReply decides readability; only a readable reply replaces prjGrpList, otherwise
    // the last good list stays.
    Reply<ProjectGrpList> read = readGroupRecord(group);
    GroupList list = groupListFromReply(read);
    if (list.readable)
        r_.prjGrpList = std::move(read.value);
    return list;
}

bool Session::writeGroupEntry(int group, int index, const GroupEntry& entry, int count,
                              bool flag) {
    // Short-circuits at the first refusal, so the tone numbers already changed stay changed on the
    // instrument and the group write is not sent.
    return changeToneNum(InstProcessor, entry.inst, flag) == StatusOK &&
           changeToneNum(EffectProcessor, entry.effect, flag) == StatusOK &&
           writeGroup(group, index, count, flag);
}

// On success every inactive category is marked active, each with its own listener call.
bool Session::playEntry(int group, int entry) {
    if (!selectEntry(group, entry))
        return false;
    allCategoriesActive();
    return true;
}

// Example: instrument names arrive and effect names come back empty: the instrument list is
// replaced and the effect list kept, while the return value still reflects the whole reply.
bool Session::reloadNames() {
    Reply<ProjectToneNameList> read = GetProjectToneName(r_.link);
    noticeLinkState();
    // A list arrives whole or not at all. Lists cut short name the wrong tones: for a list that
    // did not arrive, the names known so far stay instead.
    if (!read.value.instNames.empty())
        r_.prjToneNameList.instNames = std::move(read.value.instNames);
    if (!read.value.effectNames.empty())
        r_.prjToneNameList.effectNames = std::move(read.value.effectNames);
    return read.ok();
}

bool Session::loadEditBuffer(int dsp) {
    // The selection is put back when the buffer read fails, so selection and buffer stay in step;
    // readToneInfo's own result is not checked.
    const CurrentToneInfo before = r_.currentToneInfo;
    readToneInfo();
    if (readEditBuffer(dsp) != StatusOK) {
        r_.currentToneInfo = before;
        return false;
    }
    return true;
}

// ---- the whole project

ProjectImageRead Session::downloadProject(bool flag, const TransferProgress& progress) {
    // ExtGetProject fills read.image, and checkProjectDownload judges it with the reply; a usable
    // image is sized to ProjectImageSize and an unusable one emptied, so no partial image reaches
    // the caller.
    ProjectImageRead read;
    const Reply<std::size_t> download = ExtGetProject(r_.link, read.image, flag, progress);
    read.check = checkProjectDownload(download, read.image);
    if (read.usable())
        read.image.resize(ProjectImageSize);
    else
        read.image.clear();
    return read;
}

KeptBackup Session::keepProjectBackup(const std::filesystem::path& folder,
                                      std::span<const std::uint8_t> current) {
    // The image is checked for size and transfer integrity before anything is written; on success
    // the path is returned with an empty detail, otherwise the detail alone.
    if (current.size() != ProjectImageSize || !checkProjectTransfer(current).accepted())
        return {{}, "the current project arrived damaged"};
    const BackupSaveResult saved =
        saveProjectBackup(folder, current, std::chrono::system_clock::now());
    if (!saved.ok)
        return {{}, saved.detail};
    return {saved.path.string(), {}};
}

// ---- the edit state

void Session::markEdited(int dsp) {
    // The code 2 marks both sides; the listener gets dsp as passed in.
    if (dsp == InstProcessor || dsp == 2)
        r_.isToneInstEdited = true;
    if (dsp == EffectProcessor || dsp == 2)
        r_.isToneEffectEdited = true;
    if (listener_)
        listener_->toneEdited(dsp);
}

void Session::markUnedited(int dsp) {
    (dsp == InstProcessor ? r_.isToneInstEdited : r_.isToneEffectEdited) = false;
}

void Session::markLoaded(int dsp, bool loaded) {
    (dsp == InstProcessor ? r_.isToneInstLoaded : r_.isToneEffectLoaded) = loaded;
}

void Session::markPairChanged(bool changed) { r_.isTonePairChanged = changed; }

void Session::markStored(int dsp) {
    // Keeps the isChanged list at its length with every flag false, then copies the shown tone
    // into the snapshot; the listener is not told.
    if (!isDsp(dsp))
        return;
    const bool inst = dsp == InstProcessor;
    (inst ? r_.isToneInstEdited : r_.isToneEffectEdited) = false;
    (inst ? r_.isToneInstLoaded : r_.isToneEffectLoaded) = false;
    ProjectToneData& shown =
        inst ? r_.currentToneData.instToneData : r_.currentToneData.effectToneData;
    ProjectToneData& snapshot = inst ? r_.currentToneDataCopyForCancel.instToneData
                                     : r_.currentToneDataCopyForCancel.effectToneData;
    shown.isChanged.assign(shown.isChanged.size(), false);
    snapshot = shown;
}

void Session::setOriginal(int which, bool shown) {
    // Any other code is ignored.
    if (which == OriginalInst)
        r_.isToneInstOriginal = shown;
    else if (which == OriginalEffect)
        r_.isToneEffectOriginal = shown;
    else if (which == OriginalPair)
        r_.isTonePairOriginal = shown;
}

bool Session::isOriginalShown(int dsp) const {
    // The pair flag counts for both sides.
    return r_.isTonePairOriginal ||
           (dsp == InstProcessor ? r_.isToneInstOriginal : r_.isToneEffectOriginal);
}

// An edited or loaded tone is not written, and this reports success; otherwise the tone is stored
// under its current number without a new name.
bool Session::keepFormInProject(int dsp) {
    if (isToneEdited(dsp) || isToneLoaded(dsp))
        return true;
    return storeTone(dsp, toneNumber(dsp));
}

Session::FormSwitchEnd Session::switchForm(int dsp, int position, int value,
                                           const FormConvert& convert, ValueSource source) {
    // Converts the matching value in the snapshot and in any stored tone set aside, sets the live
    // value and sends it. If sending fails, every changed record is put back. If the project
    // cannot keep the new form, the old value is sent and the records restored; if that send fails
    // too, the new form stays everywhere and NotStored is returned.
    ProjectToneData& tone =
        dsp == InstProcessor ? r_.currentToneData.instToneData : r_.currentToneData.effectToneData;
    if (!isDsp(dsp) || position < 0 || position >= static_cast<int>(tone.pVal.size()))
        return FormSwitchEnd::Refused;
    const auto at = static_cast<std::size_t>(position);
    const std::int16_t old = tone.pVal[at];
    ProjectToneData* snapshot = dsp == InstProcessor
                                    ? &r_.currentToneDataCopyForCancel.instToneData
                                    : &r_.currentToneDataCopyForCancel.effectToneData;
    std::vector<std::pair<ProjectToneData*, std::int16_t>> kept;
    // storedToneAside is null when no loan fits, and that record is skipped.
    for (ProjectToneData* state : {snapshot, storedToneAside(dsp)}) {
        if (!state || at >= state->pVal.size())
            continue;
        const auto converted = convert(*state, state->pVal[at]);
        // Example: a converted 40000 lies outside int16, so that record keeps its value and is
        // left out of kept, so putBack does not touch it.
        if (!converted || *converted < -32768 || *converted > 32767)
            continue;
        kept.emplace_back(state, state->pVal[at]);
        state->pVal[at] = static_cast<std::int16_t>(*converted);
    }
    auto putBack = [&] {
        tone.pVal[at] = old;
        for (auto [state, was] : kept)
            state->pVal[at] = was;
    };
    tone.pVal[at] = static_cast<std::int16_t>(value);
    if (sendValue(dsp, position, value) != StatusOK) {
        putBack();
        return FormSwitchEnd::Refused;
    }
    if (listener_)
        listener_->toneValueTaken(dsp, position, source);
    // Unlike changeValue, neither isChanged nor markEdited is touched here.
    if (keepFormInProject(dsp))
        return FormSwitchEnd::Done;
    // The project keeps the old form: so do the instrument and the records.
    if (sendValue(dsp, position, old) != StatusOK)
        return FormSwitchEnd::NotStored;
    if (listener_)
        listener_->toneValueTaken(dsp, position, source);
    putBack();
    return FormSwitchEnd::NotStoredPutBack;
}

// Puts back a recorded state: the shown tone, the snapshot and, when a fitting loan exists and
// aside holds a value, the tone set aside. With wholeTone the recorded name goes to the selection
// record; otherwise the shown tone keeps its current name.
void Session::restoreToneState(int dsp, const ProjectToneData& tone, bool wholeTone,
                               const std::string& shownName, const ProjectToneData& snapshot,
                               const std::optional<ProjectToneData>& aside) {
    if (!isDsp(dsp))
        return;
    const bool inst = dsp == InstProcessor;
    ProjectToneData& shown =
        inst ? r_.currentToneData.instToneData : r_.currentToneData.effectToneData;
    const std::string name = shown.name;
    shown = tone;
    if (wholeTone)
        (inst ? r_.currentToneInfo.toneName.instName : r_.currentToneInfo.toneName.effectName) =
            shownName;
    else
        shown.name = name;
    (inst ? r_.currentToneDataCopyForCancel.instToneData
          : r_.currentToneDataCopyForCancel.effectToneData) = snapshot;
    if (ProjectToneData* stored = storedToneAside(dsp); stored && aside)
        *stored = *aside;
}

// ---- categories

void Session::setCategoryActive(int category, bool active) {
    // category is not range-checked; callers pass 0 to 3.
    r_.isCategoryActive[static_cast<std::size_t>(category)] = active;
    if (listener_)
        listener_->categoryChanged(category);
}

void Session::allCategoriesActive() {
    // Only categories not yet active are set, so the listener hears only real changes.
    for (int k = 0; k < 4; ++k)
        if (!r_.isCategoryActive[static_cast<std::size_t>(k)])
            setCategoryActive(k, true);
}

// Changes the flags only: no level is sent and the listener is not told.
void Session::allCategoriesInactive() { r_.isCategoryActive.fill(false); }

// Sends the stored levels (stored true) or 0 for a category. Every level of the category is
// sent even after a refusal, and a category is muted or sounding as a whole: when any send
// fails, the levels already changed are sent back.
Session::LevelSend Session::categoryLevelSend(int category, bool stored) {
    // Levels come from the shown instrument tone; a position beyond its pVal is sent as 0.
    const auto& values = r_.currentToneData.instToneData.pVal;
    auto level = [&](int p, bool real) {
        return real && p < static_cast<int>(values.size()) ? static_cast<int>(values[p]) : 0;
    };
    std::vector<int> taken;
    bool refused = false;
    for (int p : categoryLevelParams(category)) {
        if (sendValue(InstProcessor, p, level(p, stored)) == StatusOK)
            taken.push_back(p);
        else
            refused = true;
    }
    if (!refused)
        return LevelSend::Taken;
    // Each taken position gets the opposite value: 0 back after a real level, the real level back
    // after 0. Example: Dry 58 taken, 59 refused, 58 sent back; accepted gives Refused, refused
    // gives HalfTaken.
    bool putBack = true;
    for (int p : taken)
        putBack = sendValue(InstProcessor, p, level(p, !stored)) == StatusOK && putBack;
    return putBack ? LevelSend::Refused : LevelSend::HalfTaken;
}

bool Session::toggleCategory(int category) {
    if (category < 0 || category > 3)
        return false;
    // mute is true when the category sounds now: its levels are then sent as 0; a muted category
    // gets its stored levels.
    const bool mute = r_.isCategoryActive[static_cast<std::size_t>(category)];
    const LevelSend end = categoryLevelSend(category, !mute);
    if (end == LevelSend::Refused)
        return false;
    // A level left silent counts as a mute: releasing it, or a Save, sends every real level.
    r_.isCategoryActive[static_cast<std::size_t>(category)] = end == LevelSend::Taken && !mute;
    return true;
}

// True when position is a level of a category that is currently inactive.
bool Session::isMutedLevel(int position) const {
    for (int k = 0; k < 4; ++k) {
        const auto params = categoryLevelParams(k);
        if (!r_.isCategoryActive[static_cast<std::size_t>(k)] &&
            std::find(params.begin(), params.end(), position) != params.end())
            return true;
    }
    return false;
}

// For each inactive category, the level positions present in both tones are copied from playing
// into the shown instrument tone.
void Session::keepRealLevelsOfMutedCategories(const ProjectToneData& playing) {
    auto& values = r_.currentToneData.instToneData.pVal;
    for (int k = 0; k < 4; ++k) {
        if (r_.isCategoryActive[static_cast<std::size_t>(k)])
            continue;
        for (int p : categoryLevelParams(k))
            if (p < static_cast<int>(values.size()) && p < static_cast<int>(playing.pVal.size()))
                values[static_cast<std::size_t>(p)] = playing.pVal[static_cast<std::size_t>(p)];
    }
}

// The category flags stay inactive even when their real levels go out. Every inactive category is
// tried, and released marks only those that sounded fully.
bool Session::clearCategoryMuteOnSave(std::array<bool, 4>* released) {
    bool real = true;
    for (int k = 0; k < 4; ++k) {
        if (r_.isCategoryActive[static_cast<std::size_t>(k)])
            continue;
        if (categoryLevelSend(k, true) == LevelSend::Taken) {
            if (released)
                (*released)[static_cast<std::size_t>(k)] = true;
            continue;
        }
        // The category stays muted: what was released of it is silent again, or it keeps a
        // level silent, and it is released whole at the next try.
        log(std::string("Error: clearCategoryMuteOnSave -> ") + CategoryTitles[k]);
        real = false;
    }
    return real;
}

// A null only covers every inactive category. A category whose levels were all refused is sounding
// and is marked active with a listener call; one left half silent stays muted.
void Session::setCategoryMuteOnSave(const std::array<bool, 4>* only) {
    for (int k = 0; k < 4; ++k) {
        if (r_.isCategoryActive[static_cast<std::size_t>(k)] ||
            (only && !(*only)[static_cast<std::size_t>(k)]))
            continue;
        const LevelSend end = categoryLevelSend(k, false);
        if (end == LevelSend::Taken)
            continue;
        log(std::string("Error: setCategoryMuteOnSave -> ") + CategoryTitles[k]);
        // Its real levels are sounding now: the view says so instead of showing a mute. With a
        // level left silent the category stays muted.
        if (end == LevelSend::Refused)
            setCategoryActive(k, true);
    }
}

// Sends the real levels of all four categories whatever their flags, changes no flag, and returns
// which took them fully.
std::array<bool, 4> Session::clearCategoryMuteForce() {
    std::array<bool, 4> sounding{};
    for (int k = 0; k < 4; ++k) {
        sounding[static_cast<std::size_t>(k)] = categoryLevelSend(k, true) == LevelSend::Taken;
        if (!sounding[static_cast<std::size_t>(k)])
            log(std::string("Error: clearCategoryMuteForce -> ") + CategoryTitles[k]);
    }
    return sounding;
}

// ---- the stored tone while a window uses the snapshot

bool Session::loanFits(int dsp) const {
    // A loan fits only while the current group, entry and tone number equal those recorded when it
    // was made. snapshotLoans_ is indexed by dsp, so the isDsp check must come first.
    if (!isDsp(dsp))
        return false;
    const auto& loan = snapshotLoans_[static_cast<std::size_t>(dsp)];
    return loan && loan->group == r_.currentToneInfo.mGrp &&
           loan->entry == r_.currentToneInfo.mNum && loan->tone == toneNumber(dsp);
}

// Precedence: a side showing its original returns the shown tone, then a fitting loan, then the
// snapshot; the pair flag is not consulted here.
const ProjectToneData& Session::storedTone(int dsp) const {
    if (dsp == InstProcessor ? r_.isToneInstOriginal : r_.isToneEffectOriginal)
        return shownTone(dsp);
    if (loanFits(dsp))
        return snapshotLoans_[static_cast<std::size_t>(dsp)]->stored;
    return snapshotTone(dsp);
}

void Session::lendSnapshot(int dsp) {
    // A fitting loan is left alone, so repeated playInSnapshot calls keep the first stored tone; a
    // stale loan is replaced.
    if (!isDsp(dsp) || loanFits(dsp))
        return;
    snapshotLoans_[static_cast<std::size_t>(dsp)] =
        SnapshotLoan{snapshotTone(dsp), r_.currentToneInfo.mGrp, r_.currentToneInfo.mNum,
                     toneNumber(dsp)};
}

bool Session::takeBackSnapshot(int dsp) {
    if (!isDsp(dsp))
        return false;
    const bool fits = loanFits(dsp);
    // The loan is cleared whether or not it fits; only a fitting one restores the snapshot and
    // tells the listener.
    const auto loan = std::exchange(snapshotLoans_[static_cast<std::size_t>(dsp)], std::nullopt);
    if (!fits)
        return false;
    (dsp == InstProcessor ? r_.currentToneDataCopyForCancel.instToneData
                          : r_.currentToneDataCopyForCancel.effectToneData) = loan->stored;
    if (listener_)
        listener_->snapshotGivenBack(dsp);
    return true;
}

ProjectToneData* Session::storedToneAside(int dsp) {
    // The pointer lives inside the optional loan and stays valid only until that loan is reset or
    // replaced.
    return loanFits(dsp) ? &snapshotLoans_[static_cast<std::size_t>(dsp)]->stored : nullptr;
}

void Session::dropSnapshotLoan(int dsp) {
    // Readers of a fitting loan then fall back to the snapshot.
    if (isDsp(dsp))
        snapshotLoans_[static_cast<std::size_t>(dsp)].reset();
}

} // namespace vimbal
