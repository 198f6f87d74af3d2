// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One editing session with the instrument: the line, and the records of what the instrument
// holds and shows (the current tone pair and its snapshot, the selection, the name and group
// lists, the edited, loaded, Original and category flags). The records change only through the
// operations below; each checks every reply, and puts back what it changed when a step fails.
// A listener hears of every change, so that a view can follow.

#include "model/records.h"
#include "protocol/edit_buffer_transfer.h"
#include "protocol/group_list.h"
#include "protocol/project_transfer.h"
#include "protocol/reply.h"
#include "serial/console.h"
#include "serial/link_timing.h"
#include "serial/serial_link.h"

#include <array>
#include <filesystem>
#include <span>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vimbal {

// Where a single value of the shown tone was changed.
enum class ValueSource { MainWindow, XtraDelayEditor, XtraJxEditor };

inline constexpr int CategoryMain = 0;
inline constexpr int CategorySub = 1;
inline constexpr int CategoryXtra = 2;
inline constexpr int CategoryDry = 3;
// The level parameters of a category (Dry has the centre and the edge level).
std::vector<int> categoryLevelParams(int category);

// What a session tells its view. Every call comes after the records hold the change.
class SessionListener {
  public:
    virtual ~SessionListener() = default;
    // The instrument took one value of the shown tone (changeValue).
    virtual void toneValueTaken(int /*dsp*/, int /*position*/, ValueSource /*source*/) {}
    // The tone of dsp (or both, 2) was marked edited.
    virtual void toneEdited(int /*dsp*/) {}
    // The snapshot of dsp was given the stored tone back (takeBackSnapshot).
    virtual void snapshotGivenBack(int /*dsp*/) {}
    // A category sounds (or is muted) now without the user pressing its button: a mute the
    // instrument did not take again after a store, or an entry played afresh.
    virtual void categoryChanged(int /*category*/) {}
    // The line closed under a command (I/O error or hang-up).
    virtual void lineLost() {}
    // A passing message for the user (a refused edit-buffer check).
    virtual void infoText(const std::string& /*text*/) {}
};

// How Connect's exchange ended.
enum class ConnectEnd {
    Done,
    NotOpened,      // the port could not be opened (the link says why)
    NoVersion,      // no version reply: not a supported instrument
    NotInHomeMode,  // neither home mode (0) nor mode 9
    ModeRefused,    // the instrument refused a mode switch
    LineLost,       // the line went away on the way
};

struct ConnectResult {
    ConnectEnd end = ConnectEnd::NotOpened;
    std::string version; // as received, CR LF included
    int mode = -1;       // the mode the instrument reported
    bool namesRead = false;
    bool selectionRead = false; // the entry the instrument plays; unread, none is selected
    bool buffersRead = false;
    bool ok() const { return end == ConnectEnd::Done; }
};

// The instrument's project as downloaded, and whether it can be used.
struct ProjectImageRead {
    std::vector<std::uint8_t> image; // the whole image when usable
    ProjectDownloadCheck check;
    bool usable() const { return check.usable(); }
};

// A backup kept in the backups folder; `failure` says why not when `path` is empty.
struct KeptBackup {
    std::string path;
    std::string failure;
    bool ok() const { return !path.empty(); }
};

// The records, as one value. Only the session and the editor's controller (which keeps its
// view in step with them) change them directly.
struct SessionRecords {
    std::string bsdPath;
    SerialLink link;
    bool isSerialDevFound = false;
    bool isSerialConnected = false;
    bool isEditMode = false;

    CurrentToneInfo currentToneInfo;
    CurrentToneInfo currentToneInfoCopyForCancel;
    CurrentToneData currentToneData;
    CurrentToneData currentToneDataCopyForCancel;
    ProjectToneNameList prjToneNameList;
    ProjectGrpList prjGrpList;

    bool isToneInstEdited = false;
    bool isToneEffectEdited = false;
    bool isToneInstLoaded = false;
    bool isToneEffectLoaded = false;
    bool isTonePairChanged = false;
    bool isToneInstOriginal = false;
    bool isToneEffectOriginal = false;
    // The stored pair is shown after group Original.
    bool isTonePairOriginal = false;
    std::array<bool, 4> isCategoryActive{false, false, false, false};
};

class Session {
  public:
    Session(ConsoleSink console, LinkTiming timing);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    virtual ~Session();

    void setListener(SessionListener* listener) { listener_ = listener; }
    const ConsoleSink& console() const { return console_; }
    void log(const std::string& line) const;
    const LinkTiming& timing() const { return timing_; }
    void setStrictTiming(bool strict);

    // ---- the records
    const std::string& bsdPath() const { return r_.bsdPath; }
    const SerialLink& link() const { return r_.link; }
    bool isSerialDevFound() const { return r_.isSerialDevFound; }
    bool isSerialConnected() const { return r_.isSerialConnected; }
    bool isEditMode() const { return r_.isEditMode; }
    // Connected, and the line still open.
    bool isLinkUp() const { return r_.isSerialConnected && r_.link.isOpen(); }
    const CurrentToneInfo& currentToneInfo() const { return r_.currentToneInfo; }
    const CurrentToneInfo& currentToneInfoCopyForCancel() const {
        return r_.currentToneInfoCopyForCancel;
    }
    const CurrentToneData& currentToneData() const { return r_.currentToneData; }
    const CurrentToneData& currentToneDataCopyForCancel() const {
        return r_.currentToneDataCopyForCancel;
    }
    const ProjectToneNameList& prjToneNameList() const { return r_.prjToneNameList; }
    const ProjectGrpList& prjGrpList() const { return r_.prjGrpList; }
    bool isToneInstEdited() const { return r_.isToneInstEdited; }
    bool isToneEffectEdited() const { return r_.isToneEffectEdited; }
    bool isToneEdited(int dsp) const;
    bool isToneInstLoaded() const { return r_.isToneInstLoaded; }
    bool isToneEffectLoaded() const { return r_.isToneEffectLoaded; }
    bool isToneLoaded(int dsp) const;
    bool isTonePairChanged() const { return r_.isTonePairChanged; }
    bool isToneInstOriginal() const { return r_.isToneInstOriginal; }
    bool isToneEffectOriginal() const { return r_.isToneEffectOriginal; }
    bool isTonePairOriginal() const { return r_.isTonePairOriginal; }
    const std::array<bool, 4>& isCategoryActive() const { return r_.isCategoryActive; }
    // The shown tone of dsp, its snapshot, and the tone number it has in the project.
    const ProjectToneData& shownTone(int dsp) const;
    const ProjectToneData& snapshotTone(int dsp) const;
    int toneNumber(int dsp) const;

    // ---- connect and disconnect
    // Opens `path` (the found port when empty). False when it cannot be opened; the link says
    // why.
    bool openLine(const std::string& path = {});
    // Reads the version and the mode and switches into edit mode (from mode 9 through home
    // mode), checking every switch.
    ConnectResult enterEditMode();
    // The editor's Connect: the line (unless open), edit mode, then the names, the selection
    // and both edit buffers; every category sounds. A selection that did not arrive is not
    // selected, and nothing more is sent once the line is lost.
    ConnectResult connect();
    // Back to home mode ("vMS1:0"), checked; false when the instrument did not take it.
    bool returnToHomeMode();
    // Home mode when in edit mode, then the line closed. The records keep what they held.
    void disconnect();
    // The port search found `path` (empty: none, or it went away).
    void setFoundPort(const std::string& path);

    // ---- single commands on the line; each notices a line that closed under it
    bool selectEntry(int group, int entry, bool flag = true);
    bool writeGroup(int group, int entry, int count, bool flag = true);
    int changeToneNum(int dsp, int tone, bool flag = true);
    // The edit buffer of dsp read into the shown tone. StatusOK or StatusERR.
    int readEditBuffer(int dsp);
    // The selection and the shown names read from the instrument; false when the selection
    // did not arrive (the record keeps the one it had).
    bool readToneInfo();
    // A group's list as the instrument sent it; groupListFromReply says whether it is a group.
    Reply<ProjectGrpList> readGroupRecord(int group);
    // The edit buffer of dsp written into project slot `slot` as it is (storeTone keeps the
    // mute rule).
    bool writeEditBuffToProject(int dsp, int slot);

    // ---- operations
    // Sends one value of the shown tone; once taken it is stored, flagged as changed and the
    // tone marked edited. Nothing changes when the instrument refuses it. StatusOK/StatusERR.
    int changeValue(int dsp, int position, int value, ValueSource source = ValueSource::MainWindow);
    // Sends a value to the edit buffer without touching the records: a mute, or a value put
    // back.
    int sendValue(int dsp, int position, int value);
    // Uploads `tone` into the edit buffer of dsp. The records stay as they are.
    UploadOutcome sendTone(int dsp, const ProjectToneData& tone);
    // A window that plays tones of its own (a randomizer) keeps them in the snapshot, the
    // stored tone put aside first (lendSnapshot). Uploads `tone`; once taken it is both the
    // shown tone and the snapshot's. Nothing changes when it is not taken.
    UploadOutcome playInSnapshot(int dsp, const ProjectToneData& tone);
    // Uploads the snapshot's tone of dsp (the stored tone) into its edit buffer.
    UploadOutcome sendSnapshot(int dsp);
    // Writes the edit buffer of dsp into project slot `slot`, renamed first when `name` is
    // given. The Inst tone is written with the real levels of muted categories, which are
    // muted again afterwards. False when the instrument did not take it, or a real level could
    // not be put back first (then nothing is written, not even the name).
    bool storeTone(int dsp, int slot, const std::string* name = nullptr);
    // Save As: renames the edit buffer of dsp to `name` and stores it in project slot `slot`
    // (storeTone), where the name list shows `display`; then the instrument is pointed at that
    // slot, and the tone shows as stored there. A tone that was renamed but not stored is
    // marked edited.
    enum class SaveAsEnd {
        Saved,
        NotSaved,      // nothing stored
        NumberRefused, // stored; the instrument refused the new number but plays it
        NumberKept,    // stored; the instrument still plays its old number (or cannot say)
    };
    SaveAsEnd saveToneAs(int dsp, int slot, const std::string& name, const std::string& display);
    // Reads a group under the group rule (protocol/group_list.h); a readable group also fills
    // prjGrpList. A refused or missing reply gives an unreadable group.
    GroupList readGroup(int group);
    // Points the edit buffers at `entry`'s tones and writes group `group`'s entry `index`
    // with `count` entries. False at the first refusal.
    bool writeGroupEntry(int group, int index, const GroupEntry& entry, int count,
                         bool flag = false);
    // Selects a group entry so that the instrument plays it; every category sounds again.
    bool playEntry(int group, int entry);
    // Reads the name lists again; true when both came back whole. A list that did not come back
    // whole keeps the names known so far.
    bool reloadNames();
    // Reads the selection and dsp's edit buffer, which becomes the shown tone; on failure the
    // selection is put back and false returned.
    bool loadEditBuffer(int dsp);

    // ---- the whole project. Both may run on a worker thread: they tell the listener nothing,
    // and the caller notices a lost line afterwards.
    // Downloads the instrument's project ("vME8:0,<flag>"); `progress` may stop it. Usable only
    // when it is a whole image that passes the transfer checks (protocol/project_transfer.h).
    ProjectImageRead downloadProject(bool flag, const TransferProgress& progress = {});
    // Keeps `current`, a project as downloadProject read it, as a backup in `folder`. A backup is
    // a byte copy: only what a transfer breaks makes it none.
    static KeptBackup keepProjectBackup(const std::filesystem::path& folder,
                                        std::span<const std::uint8_t> current);

    // ---- the edit state
    void markEdited(int dsp);
    void markUnedited(int dsp);
    void markLoaded(int dsp, bool loaded);
    void markPairChanged(bool changed);
    // The shown tone of dsp is what the project holds now: it becomes the snapshot, the
    // edited and loaded flags drop, and no value is marked changed.
    void markStored(int dsp);
    // Original shown (or left) for one tone (dsp) or the pair (OriginalPair).
    void setOriginal(int which, bool shown);
    bool isOriginalShown(int dsp) const;

    // A change of form (Hz and cent, ms and bpm, Hz and ratio) of the value at `position` of
    // the shown tone of dsp: the tone takes `value`, and the saved states (the snapshot and a
    // stored tone put aside) take what `convert` gives for theirs (nullopt: that state keeps
    // its own), so that Original and the changes compare like with like. The instrument is sent
    // the new value; an unedited tone then follows into the project at once (keepFormInProject).
    using FormConvert = std::function<std::optional<int>(const ProjectToneData& tone, int value)>;
    enum class FormSwitchEnd {
        Done,
        Refused,         // the instrument kept the old form: so do the records
        NotStoredPutBack, // the project refused the tone: instrument and records went back
        NotStored,       // the project refused it, and the old value was refused too
    };
    FormSwitchEnd switchForm(int dsp, int position, int value, const FormConvert& convert,
                             ValueSource source = ValueSource::MainWindow);
    // After a change of form the instrument took, an unedited tone follows into the project at
    // once, so that a change of form alone is no edit. A tone that holds edits, or a tone
    // file's tone not saved yet, is not written. False when the write was refused.
    bool keepFormInProject(int dsp);

    // The edit history puts the shown tone of dsp back to a state it recorded: the tone (its
    // name too when `wholeTone`, else the shown name stays), the snapshot, the stored tone put
    // aside (when there is one) and the edited flag.
    void restoreToneState(int dsp, const ProjectToneData& tone, bool wholeTone,
                          const std::string& shownName, const ProjectToneData& snapshot,
                          const std::optional<ProjectToneData>& aside);

    // ---- categories (mutes live in the instrument's edit buffer only)
    // Mutes or releases a category; false when the instrument refused, and nothing changed.
    bool toggleCategory(int category);
    // Every category sounds (an entry played afresh).
    void allCategoriesActive();
    // Every category off (no instrument).
    void allCategoriesInactive();
    bool clearCategoryMuteOnSave(std::array<bool, 4>* released = nullptr);
    void setCategoryMuteOnSave(const std::array<bool, 4>* only = nullptr);
    // Every level sent back to its real value; false for each category that was refused.
    std::array<bool, 4> clearCategoryMuteForce();
    bool isMutedLevel(int position) const;
    void keepRealLevelsOfMutedCategories(const ProjectToneData& playing);

    // ---- the stored tone while a window uses the snapshot
    const ProjectToneData& storedTone(int dsp) const;
    void lendSnapshot(int dsp);
    bool takeBackSnapshot(int dsp);
    ProjectToneData* storedToneAside(int dsp);
    void dropSnapshotLoan(int dsp);

    // True when the line has gone: closed after an I/O error, or hung up. A hung-up line is
    // not always seen by the step that failed (it reads as silence), so its descriptor is
    // asked, with a short wait for a hang-up under way: for failure paths only. A gone line is
    // closed, and the connected flag drops. `waitMs` 0 asks only for what is known already.
    bool lineLost(int waitMs = 100);

  protected:
    // The line and the records as one value; the editor's controller keeps its view in step
    // with them and changes them itself (EditorSession).
    SessionRecords r_;
    void noticeLinkState();
    SessionListener* listener_ = nullptr;

  private:
    enum class LevelSend { Taken, Refused, HalfTaken };
    LevelSend categoryLevelSend(int category, bool stored);
    void setCategoryActive(int category, bool active);
    bool loanFits(int dsp) const;

    struct SnapshotLoan {
        ProjectToneData stored;
        int group = -1;
        int entry = -1;
        int tone = -1;
    };
    std::array<std::optional<SnapshotLoan>, 2> snapshotLoans_;
    ConsoleSink console_;
    LinkTiming timing_;
};

// Which Original view: one tone's saved state, or the stored tone pair of the group entry.
inline constexpr int OriginalInst = 0;
inline constexpr int OriginalEffect = 1;
inline constexpr int OriginalPair = 2;

} // namespace vimbal
