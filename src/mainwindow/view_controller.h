// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's controller: it owns the serial link, the records of the instrument's
// current state, the connection flags and the two timers, and runs every handler of the main
// window on the one GUI thread. Its behaviour lives in one file per concern:
//   startup_port_search.cpp  start-up, port search, sleep and wake
//   sync_loop.cpp            the sync tick, meters, button rule, disconnected appearance
//   tone_selection.cpp       group / entry / tone-pair selection and the pair state
//   view_refresh.cpp         refreshInstView, refreshEffectView
//   connection.cpp           Connect and Disconnect
//   tone_confirmations.cpp   the two overwrite questions
//   categories.cpp           category buttons, their look and the mute rules
//   commands.cpp             the instrument commands as operations of the controller
//   inst_controls.cpp        editing the Inst tone: fields, steppers, combos, sliders, modes
//   effect_controls.cpp      editing the Effect tone: rows, time and note forms, tap selector
//   save_revert.cpp          Save, Original, group Save and group Original
//   file_buttons.cpp         tone and project files
//   project_transfers.cpp    whole-project download and upload behind the progress dialog,
//                            the backup before every project overwrite, the File menu entries

#include "mainwindow/main_window_layout.h"
#include "mainwindow/questions.h"
#include "mainwindow/ui_timing.h"
#include "model/records.h"
#include "protocol/group_list.h"
#include "mainwindow/editor_session.h"
#include "serial/access_rule.h"
#include "serial/console.h"
#include "serial/console_log.h"
#include "serial/link_timing.h"
#include "serial/port_discovery.h"
#include "serial/serial_link.h"

#include <QMainWindow>
#include <QMargins>
#include <QRect>
#include <QPointer>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QSettings;
class QTimer;

namespace vimbal {

class EditHistory;
class SleepWatcher;

// The settings in `file` (an INI file), or the user's own when it is empty.
std::shared_ptr<QSettings> openEditorSettings(const QString& file);

// A window's frame rectangle (title bar and borders included) moved, and shrunk where it must,
// so that it lies inside `available`, the screen's area without the desktop's panels.
QRect fitIntoScreen(const QRect& frame, const QRect& available);
// The room the window manager's frame takes around a window not shown yet: a title bar and
// thin borders.
inline constexpr QMargins AssumedWindowFrame{4, 40, 4, 4};
enum class UploadOutcome; // Save, revert and files

// The companion windows the controller opens. They live in the layer above it (windows/), which
// installs an opener for each (installCompanionWindows).
enum class CompanionWindow {
    InstRandomizer,
    EffectRandomizer,
    XtraDelayEditor,
    XtraJxEditor,
    InstSaveAs,
    EffectSaveAs,
    InstFactoryTones,
    EffectFactoryTones,
    ChangesView,
    HistoryView,
    GroupEditor,
    BlockDiagram,
    ToneCopyEditor,
    SdProjectEditor,
    Library,
};
inline constexpr std::size_t CompanionWindowCount = 15;

// Where a whole project passed through the editor (projectPassed).
enum class PassedProject {
    File,       // a project file opened or saved
    Instrument, // the instrument's project, downloaded
    Backup,     // the instrument's project, kept as a backup file
};

// The setting (true when unset) that lets the tone library take in every tone and project that
// passes: File > Add Passing Tones to Library.
inline constexpr const char* LibraryImportSettingKey = "libraryImportsPassingTones";

// The built-in simulated instrument, started for Instrument > Demo: the path of its line, or an
// empty path and why it could not start.
struct DemoStart {
    std::string path;
    std::string failure;
};

struct ViewControllerConfig {
    UiTiming ui;
    LinkTiming link;
    DiscoveryOptions discovery;
    ConsoleSink console = stdoutConsole();
    // The lines of this run for Help > Console (the program passes the log behind `console`);
    // null leaves that entry disabled.
    std::shared_ptr<ConsoleLog> consoleLog;
    // Where questions go; null means the Qt alerts and file panels.
    std::shared_ptr<Questions> questions;
    // Listen for the system's sleep and wake (no effect without a system bus).
    bool watchSleep = true;
    // Where the project is backed up before anything replaces it; empty means no backup can be
    // made, so nothing replaces the project (the program sets defaultBackupFolder()).
    std::filesystem::path backupFolder;
    // Where udev's rules are looked for to explain a refused port.
    std::vector<std::filesystem::path> udevRuleDirs = vimbal::udevRuleDirs();
    // The settings file (window geometry, file panel folders, strict timing); empty means the
    // user's own.
    QString settingsFile;
    // Starts the simulated instrument for Instrument > Demo; null leaves that entry disabled.
    std::function<DemoStart()> startDemo;
};

// How a whole-project transfer ended.
enum class ProjectTransferEnd {
    Done,
    Failed,       // nothing usable arrived, or the upload was not accepted: nothing replaced
    Cancelled,    // the user stopped the download; nothing was written or sent
    BackupFailed, // the current project could not be saved first; nothing was sent
    Unconfirmed,  // the project went out whole but no final status came back
    LineLost,     // the line dropped once the project was going out: it may be incomplete
};

struct ProjectReplace {
    ProjectTransferEnd end = ProjectTransferEnd::Failed;
    UploadOutcome upload{};      // meaningful once the upload was tried
    std::string backupPath;      // the backup taken, when it was
    std::string failure;         // a sentence for the user when end is not Done
    // Whether the instrument's project may now differ from what it was: the names and the
    // selection are to be read again.
    bool mayHaveChanged() const {
        return end == ProjectTransferEnd::Done || end == ProjectTransferEnd::Unconfirmed;
    }
};

// The user's sentence for how a replacement ended. `written` is the sentence of success
// ("mine.prj is Loaded."), `sent` leads the unconfirmed one ("mine.prj was sent"). The backup
// is named whenever one was taken and the instrument's project may have changed.
QString projectReplaceOutcome(const ProjectReplace& result, const QString& written,
                              const QString& sent);

// " The project as it was before is kept as backup <file>; File > Restore Backup... brings it
// back." Empty without a backup.
QString backupKeptNote(const std::string& backupPath);
// After a line drop in the middle of changing the project: it may be incomplete, and how the
// backup brings it back once the instrument is there again. `during` says what was going on
// ("during the upload").
QString projectMayBeIncompleteText(const QString& during, const std::string& backupPath);


// Meter channels.
inline constexpr int IndicatorCi = 0;
inline constexpr int IndicatorEi = 1;
inline constexpr int IndicatorLo = 2;
inline constexpr int IndicatorRo = 3;
inline constexpr int IndicatorPp = 0;
inline constexpr int IndicatorPm = 1;


// A project image downloaded from the instrument, and whether it can be used.
struct ProjectDownload {
    std::vector<std::uint8_t> image; // the decoded image, whole when usable
    QString failure;                 // why it cannot be used, for the user; empty when it can
    bool cancelled = false;          // the user stopped it (failure says so too)
    bool ok() const { return failure.isEmpty(); }
};

// Results of the two confirmation procedures.
inline constexpr int ConfirmGoOn = 0;
inline constexpr int ConfirmStop = -1;



// Companion windows (randomizers, Xtra editors, ...) read the controller's records and act on
// them. They must never act on a picture that has gone stale, so the controller tells what
// changed through the signals below; each window connects to what it needs in one place and
// refreshes, disables or closes itself. The controller knows nothing of the windows.
class ViewController : public QMainWindow, private SessionListener {
    Q_OBJECT

  signals:
    // The Inst (Effect) controls were redrawn from currentToneData: another entry or tone, a
    // tone or project file, Original or Edited, a factory tone, a randomization, a save. Sent
    // at the end of refreshInstView (refreshEffectView); the flags that the handler changes
    // after the redraw (the Original view) come with their own signal.
    void shownInstToneChanged();
    void shownEffectToneChanged();
    // The instrument took one value of the shown tone (dsp 0 Inst, 1 Effect) and the record
    // holds it. Sent once the handler that made the change has finished, so that the record,
    // its change flag and the edited state are all in place. A window ignores the changes it
    // made itself.
    void shownToneValueChanged(int dsp, int position, vimbal::ValueSource source);
    // isOriginalShown(dsp) became true (false): Original, Edited, group Original, Save, a load.
    void originalShown(int dsp);
    void originalLeft(int dsp);
    // The snapshot of dsp was replaced without a redraw: a window gave back the stored tone it
    // had put aside (a randomizer closing).
    void snapshotChanged(int dsp);
    // Connect finished; the user's Disconnect, or the link lost (I/O error, sleep). Sent once
    // the window shows the new state (the records are already reset when disconnected).
    void connected();
    void disconnected();
    void linkLost();
    // A tone file was read and accepted, or written (`tones` as the file holds them).
    void toneFilePassed(const QString& path, const vimbal::CurrentToneData& tones);
    // A whole, checked project image passed: a project file read or written (`path`), a
    // download of the instrument's project (no path), a backup kept (the backup's path).
    void projectPassed(vimbal::PassedProject kind, const QString& path,
                       const std::vector<std::uint8_t>& image);

  public:
    explicit ViewController(ViewControllerConfig config = {}, QWidget* parent = nullptr);
    ~ViewController() override;

    MainWindowUi& ui() { return *ui_; }
    const ViewControllerConfig& config() const { return config_; }
    void log(const std::string& line) const;





    // The session this window shows: its records and its operations.
    Session& session() { return session_; }
    const Session& session() const { return session_; }
    int fileDescriptor() const { return rec_.link.fileDescriptor(); }
    bool isSleeping() const { return isSleep; }
    bool isSyncTimerStarted() const { return isTimerStarted; }
    QTimer* connectTimer() const { return timerForConnect; }
    QTimer* syncTimer() const { return timerForSync; }
    QAction* undoAction() const { return actionUndo; }
    QAction* redoAction() const { return actionRedo; }
    // The item the group combo, a name combo (dsp) or a parameter combo last showed.
    int shownGroupItem() const { return grpComboIdx; }
    int shownNameItem(int dsp) const;
    void noteNameItemShown(int dsp, int item);
    int shownInstComboItem(int position) const;
    int shownEffectComboItem(int slot) const;
    // The multi-tap delay's tap the Effect rows show.
    int shownTap() const { return mtDlyTapSel; }
    void showTap(int tap) { mtDlyTapSel = tap; }

    // ---- start-up, port search, sleep and wake
    void viewDidLoad();
    void viewDidAppear();
    bool searchSerialPort();
    void initComPortOnTimer();
    void receiveSleepNote(const QString& note);
    void receiveWakeNote(const QString& note);
    // Instrument > Demo: starts the simulated instrument and searches for its line; the window
    // then connects to it as to an instrument (Connect).
    void startDemo();
    // The message line while no instrument is found.
    static const QString NoInstrumentText;
    // A note of the port search on the message line (no instrument, a refused port); empty
    // takes the last one away once a port is found.
    void showPortSearchNote(const QString& note);

    // ---- sync loop and meters
    void updateViewOnTimer();
    void lightPeakMeter(int channel, int value);
    void lightPressureMeter(int channel, int value);
    void updateFileAndProjectButtons();
    // Link lost (linkLost true) or the user's disconnect (false).
    void showDisconnectedAppearance(bool lost);
    void startSyncTimer();
    void stopSyncTimer();
    // A tick got no meter reading: the window says so and the poll backs off (sync_loop.cpp).
    bool isInstrumentSilent() const { return silentPoll_.active; }
    int silentProbesSent() const { return silentPoll_.probes; }

    // ---- selection and refresh
    // idx: the chosen item, -1 when the user typed a text that is no item.
    void ComboBoxGrpAction(int idx);
    void TextFieldNumAction();
    void StepperNumAction();
    void InstNameComboBoxAction(int idx);
    void EffectNameComboBoxAction(int idx);
    // False when the instrument refused the entry; the window then shows the one it plays.
    bool loadSelectedEntry(int group, int entry);
    void reloadCurrentEntry();
    void showCurrentEntry();
    void showEntry(int group, int entry);
    void selectNameCombos();
    void fillNameCombos();
    void updateNameList(int dsp, const std::string& name, int toneNumber);
    void fillInstComboLists();
    void refreshInstView();
    void refreshEffectView(bool keepTap);
    void updateCompressorCurve();
    void markToneEdited(int which);
    // The tone of dsp is as it was before its first edit again (an undo back to the start):
    // the edited flag and the buttons markToneEdited changed go back to a saved or loaded tone's.
    void markToneUnedited(int dsp);
    // The main window shows a saved state of that tone (dsp 0 Inst, 1 Effect): its Original
    // view or the stored pair of group Original. Its controls are locked meanwhile.
    bool isOriginalShown(int dsp) const;
    // which: OriginalInst, OriginalEffect or OriginalPair. Sets the flag and tells the windows.
    void setOriginalShown(int which, bool shown);
    void resetPairState();
    void showPairState();
    // A passing message on TextFieldInfo, cleared after a while unless something else has been
    // shown there meanwhile.
    void showInfoText(const QString& message);
    // What became of an action that replaced, or meant to replace, the instrument's project
    // (loaded, not replaced, may be incomplete, the backup taken): it stays beside TextFieldInfo,
    // whatever the link state or later passing messages, until the user dismisses it or a later
    // outcome takes its place. Empty clears it.
    void showOutcome(const QString& outcome);
    QString outcomeText() const;

    // ---- connect and disconnect
    void ButtonConnectPushed();
    void ButtonDisconPushed();
    void searchAgainForGonePort();

    // ---- overwrite confirmations
    // Asks through the questions seam with the sync tick held: a Qt modal dialog runs its own
    // event loop, and no tick may talk to the instrument while a handler waits for an answer.
    Answer ask(const QString& message, const QString& informative);
    // The same with the buttons named (Questions::askChoice): the index of the one pressed.
    int askChoice(const QString& message, const QString& informative, const QStringList& buttons,
                  int defaultButton);
    // Before a step that cannot be taken back: the buttons `act` ("Replace") and "Cancel",
    // Cancel the default. True only for `act`.
    bool askToProceed(const QString& message, const QString& informative, const QString& act);
    int confirmToneDataOverwrite();
    int alertTonePairChangedAndOperation();
    void resetInstTextColours();
    void resetEffectTextColours();

    // ---- categories
    void ButtonCategoryPushed(int category);
    void categoryLook(int category, bool active);
    void categoryLookForGroup(int group);
    // "Transp" with black titles, every category inactive.
    void categoryLookDisconnected();
    // Every category sounds again; a slider is unlocked for each the instrument took.
    void clearCategoryMuteForce();
    // After a tune or time form switch the instrument took: an unedited tone follows into the
    // project at once, so that a change of form alone is no edit. A tone that holds edits, or a
    // tone file's tone not saved yet, is not written: the form travels with it when it is
    // saved. False when the write was refused.
    bool keepFormInProject(int dsp);
    // "[Error] Inst Tone is not Saved.", "[Error] Inst Tone and Group entry are not Saved.", ...
    static QString notSavedText(const std::vector<QString>& what);
    // The message line after the instrument refused a group entry.
    static const QString EntryNotSelectedText;

    // Save, revert and files
    void ButtonSavePushed(int dsp);
    void ButtonOriginalPushed(int dsp);
    void ButtonGrpSavePushed();
    void ButtonGrpOriginalPushed();
    void ButtonToneInPushed();
    void ButtonToneOutPushed();
    void ButtonPrjInPushed();
    void ButtonPrjOutPushed();
    // False when the file cannot be written (or a tone does not fit its slot); `failure` (when
    // given) then holds the message for the user, with the reason.
    bool writeToneFile(const QString& path, QString* failure = nullptr);
    bool readToneFile(const QString& path);
    // False when the download failed or is damaged, or the file cannot be written; the file is
    // then untouched and `failure` (when given) holds the message for the user.
    bool writeProjectFile(const QString& path, QString* failure = nullptr);
    // `entrySelected` (optional) tells whether the file's current entry could be selected.
    bool readProjectFile(const QString& path, bool* entrySelected = nullptr);
    void wireSaveRevertAndFiles();
    void markToneSaved(int dsp);
    // What companion windows show on the main window, without reaching into its controls.
    // The tone name shown for dsp (the name combo's text); showing one enables the combo
    // unless asked not to. showNameItem selects an item of the combo's list.
    QString shownToneName(int dsp) const;
    void showToneName(int dsp, const QString& text, bool enable = true);
    void showNameItem(int dsp, int item);
    // Whether a stored tone (factory or library) may replace the tone of dsp now: the rule of
    // the Factory... button (not while it holds edits or an unsaved file's tone).
    bool mayReplaceTone(int dsp) const;
    // Save As stored the tone of dsp as `display` in `slot`: the window shows it saved there;
    // `moved` when that is another number than before (the pair has changed).
    void showSavedAs(int dsp, const std::string& display, int slot, bool moved);
    // Which of the Effect's three time rows show their value as notes (bpm).
    std::array<bool, 3> timeRowsInNotes() const;

    // ---- whole-project transfers (project_transfers.cpp). Every download and upload of the
    // instrument's project (project files, Restore Backup..., tone copy editor, SD-card project
    // editor) goes through these, off the GUI thread behind a modal progress dialog, with the
    // sync tick held and no other command sent meanwhile.
    // Downloads the instrument's project ("vME8:0,<flag>"); Cancel is offered. A download is
    // usable only when it decodes to a whole 32512-byte image that passes the project checks
    // (identifier and sum); anything else, and a cancelled one, is a failed read.
    ProjectDownload downloadProject(bool flag);
    // Downloads and saves the current project as a backup, then uploads `image` (a whole
    // 32512-byte project image). Cancel is offered until the upload starts; nothing is sent when
    // the backup fails or is cancelled. The result tells how it ended, the backup taken and the
    // user's sentence.
    ProjectReplace replaceProject(std::span<const std::uint8_t> image, bool flag = true);
    // Saves `current`, the instrument's project as downloadProject just read it, as the backup
    // and logs "Backup: <path>"; nothing goes to the instrument.
    KeptBackup keepProjectBackup(std::span<const std::uint8_t> current);
    // Keeps `current` as the backup, then uploads `image`, which was built from it: one download
    // serves both. Nothing is sent when the backup cannot be saved.
    ProjectReplace replaceDownloadedProject(std::span<const std::uint8_t> current,
                                            std::span<const std::uint8_t> image, bool flag = true);
    bool isProjectTransferRunning() const { return transferRunning_; }
    // Switches strict timing (documented pauses and quiet times) on or off and remembers it.
    void setStrictTiming(bool strict);
    bool strictTiming() const { return config_.link.strict; }
    // File > Restore Backup...: the project file load, opened on the backups folder.
    void restoreBackupPushed();

    // ---- Instrument and Effect randomizers
    void openInstRandomizer();
    void openEffectRandomizer();


    // Sends one value of the shown tone for the main window's own handlers, which keep the
    // records themselves; on success the history notes it and the windows hear of it
    // (shownToneValueChanged) from `source`.
    int cmdExtChangeEditBuffParam(int dsp, int index, int value,
                                  ValueSource source = ValueSource::MainWindow);

    // Inst and Effect editing (inst_controls.cpp, effect_controls.cpp). Each handler reads the
    // parameter index or effect slot from the sender's tag.
    void InstTextFieldAction(QLineEdit* sender);
    void InstStepperAction(Stepper* sender);
    void InstComboBoxAction(ComboBox* sender, int item);
    void SliderAction(QSlider* sender);
    void PanTextFieldAction(QLineEdit* sender);
    void InstStepperSCModeAction(Stepper* sender);
    void InstStepperMixModeAction(Stepper* sender);
    void ToneNoTextFieldAction(QLineEdit* sender);
    void TuneToneStepperAction(Stepper* sender);
    void TuneRadioPushed(RadioGroup* sender); // MatrixMainTune, MatrixSubTune, MatrixXtraTune
    void EffectTextFieldAction(QLineEdit* sender);
    void EffectStepperAction(Stepper* sender);
    void EffectComboBoxAction(ComboBox* sender, int item);
    void TextFieldDlyTimeNoteAction(QLineEdit* sender);
    void StepperDlyTimeNoteAction(Stepper* sender);
    void TimeRadioPushed(RadioGroup* sender); // MatrixDlyTime1 .. MatrixDlyTime3
    // Yellow background now, white again after a moment.
    void highlightTakenField(QLineEdit* field);

    // ---- Xtra delay and Xtra Jx editors
    void openXtraDelayEditor();
    void openXtraJxEditor();

    // ---- Save As dialogs and factory tone selectors; dsp 0 Inst, 1 Effect
    void openSaveAsDialog(int dsp);
    void openFactoryToneSelector(int dsp);

    // ---- undo history of the shown tone pair (edit_history.cpp), its views and the Edit menu
    EditHistory& editHistory() { return *editHistory_; }
    void openChangesView();
    void openHistoryView();
    // File > Library...: the tone library (windows/library_window.cpp).
    void openLibrary();

    // ---- group editor and block diagram
    void openGroupEditor();
    void openBlockDiagram();

    // ---- menu bar and remembered settings (menu_bar.cpp, window_settings.cpp)
    QString aboutText() const;
    void showAbout();
    void openConsoleWindow();
    // False when no geometry was remembered (or it no longer fits any screen). A remembered
    // geometry is fitted into the screen the window opens on.
    bool restoreWindowGeometry();
    // Moves and shrinks the window, with its frame, into its screen's available area.
    void fitWindowOnScreen();
    // The whole layout when the screen has room for it, as much as fits otherwise (the content
    // then scrolls); the window is placed on its screen.
    void sizeToScreen();
    QSettings& settings() { return *settings_; }

    // ---- tone copy editor and SD-card project editor, from ButtonPrjEdit and ButtonPrjEdit2
    void openToneCopyEditor();
    void openSdProjectEditor();
    Questions& questions() { return *questions_; }

    // ---- buttons that open companion windows (group editor, tone copy, SD projects, ...)
    // The button opens its window with `open`. Without an opener (null) the button stays
    // disabled whatever the button rules say, its tooltip telling that the window is not
    // available yet.
    void setWindowOpener(QPushButton* button, std::function<void()> open);
    bool opensWindow(const QWidget* button) const;
    // The companion window's opener, for its open...() member, its button and its Edit menu
    // entry. Without one (null, as before it is installed) the button and the entry stay
    // disabled and the open...() member does nothing.
    void setCompanionOpener(CompanionWindow window, std::function<void()> open);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void wireActions();
    // File's Restore Backup... and Instrument's Strict Timing (project_transfers.cpp).
    void addRestoreBackupEntry(QMenu* file);
    void addStrictTimingEntry(QMenu* instrument);
    void addLibraryEntries(QMenu* file);
    // Runs `work` on a worker thread while the modal progress dialog runs the event loop.
    class TransferReporter;
    void runProjectTransfer(const std::function<void(TransferReporter&)>& work);
    // Sends the project packet behind the progress dialog (no Cancel) and settles how it ended.
    void uploadProjectPacket(const std::vector<std::uint8_t>& packet, bool flag,
                             ProjectReplace& result);
    // How an upload that was tried ended, from its outcome and the link; fills the failure text.
    void settleUpload(ProjectReplace& result);
    void loadProjectFileAction(const std::optional<QString>& path);
    void buildMenuBar();
    void addEditMenu(QMenuBar* bar);
    // Inst and Effect editing
    void wireInstControls();
    void wireEffectControls();
    void startPortSearchTimer();
    void selectionLoad(int group, int entry, bool groupChoice);
    // Buttons of windows not available yet stay disabled.
    void setGroupEnabled(const std::vector<QWidget*>& controls, bool enabled);
    void applyXtraTypeRule(int xtraType);
    void showTuneDisplay(int position, int value, const QColor& colour);
    void showTimeRow(int algo, int slot, int value, int snapshotValue, bool changed);
    void resetRecords();
    void noticeLinkState() { session_.noticeLink(); }
    // What the session tells the window (session_view.cpp).
    void toneValueTaken(int dsp, int position, ValueSource source) override;
    void toneEdited(int dsp) override;
    void snapshotGivenBack(int dsp) override;
    void categoryChanged(int category) override;
    void infoText(const std::string& text) override;
    // The poll of an instrument that stopped answering: the query goes out now and then and its
    // reply is picked up when it comes, so that no tick waits for a silent line.
    struct SilentPoll {
        bool active = false;
        int probes = 0; // sent since the instrument went silent
        std::chrono::steady_clock::time_point nextProbe;
        std::string arrived; // what has come of a reply so far
    };
    SilentPoll silentPoll_;
    // What the port search put on the message line (no instrument, a refused port); cleared
    // once a port is found.
    QString portSearchNote_;
    void beginSilentPoll();
    void pollSilentInstrument();
    void endSilentPoll();
    void lightPeakMeters();
    void lightPressureMeters();

    ViewControllerConfig config_;

    // ---- the session, and what the window keeps of its own
    EditorSession session_;
    SessionRecords& rec_;
    bool isSleep = false;
    bool isTimerStarted = false;
    QTimer* timerForConnect = nullptr;
    QTimer* timerForSync = nullptr;
    // ---- meters
    std::vector<int> peakLevel;
    std::vector<int> prevPeakLevel{0, 0, 0, 0};
    std::vector<int> pressure;
    // ---- what the controls last showed
    int grpComboIdx = -1;
    int instNameComboIdx = -1;
    int effectNameComboIdx = -1;
    std::map<int, int> instComboIdx{{1, -1},  {9, -1},  {10, -1}, {13, -1}, {21, -1},
                                    {22, -1}, {27, -1}, {35, -1}, {77, -1}};
    std::map<int, int> instModeComboIdx{{50, -1}, {51, -1}, {52, -1}, {55, -1}, {56, -1}, {57, -1}};
    std::map<int, int> effectComboIdx{{0, -1},  {5, -1},  {6, -1},  {7, -1},  {8, -1},
                                      {9, -1},  {10, -1}, {11, -1}, {14, -1}, {15, -1},
                                      {16, -1}, {18, -1}, {20, -1}, {21, -1}};
    std::map<int, double> instFreqTypePreVal{{3, 0},  {15, 0}, {28, 0}, {38, 0},
                                             {41, 0}, {44, 0}, {45, 0}};
    std::map<int, double> effectFreqTypePreVal{{304, 0}, {305, 0}, {602, 0}, {603, 0}};
    int mtDlyTapSel = 0;
    std::string mainTuneRadioTitle, subTuneRadioTitle, xtraTuneRadioTitle;
    std::string time1RadioTitle, time2RadioTitle, time3RadioTitle;
    QAction* actionRestoreBackup = nullptr;
    QAction* actionStrictTiming = nullptr;
    QAction* actionUndo = nullptr;
    QAction* actionRedo = nullptr;
    std::unique_ptr<MainWindowUi> ui_;
    std::shared_ptr<QSettings> settings_;
    std::shared_ptr<Questions> questions_;
    SleepWatcher* sleepWatcher_ = nullptr;
    EditHistory* editHistory_ = nullptr;
    bool appeared_ = false;
    bool transferRunning_ = false;
    // Counts what TextFieldInfo has shown: a clear timer clears only the message it was set for.
    quint64 infoShown_ = 0;
    std::optional<QString> sleepNoteDuringTransfer_;
    // A wake note that came after the held sleep note: it counts after it.
    std::optional<QString> wakeNoteDuringTransfer_;
    struct WindowButton {
        std::function<void()> open; // null: the window is not available yet
        QString toolTip;            // the layout's tooltip, shown once there is a window
    };
    std::map<const QWidget*, WindowButton> windowButtons_;
    std::array<std::function<void()>, CompanionWindowCount> companionOpeners_;
    void openCompanion(CompanionWindow window);
    QPushButton* companionButton(CompanionWindow window) const;
    QAction* companionMenuEntry(CompanionWindow window) const;
};

// Shows the busy cursor while an operation that takes more than a moment runs.
class WaitCursor {
  public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Text colour of a line edit, label or combo; background of a line edit or combo.
void setControlTextColour(QWidget* control, const QColor& colour);
QColor controlTextColour(const QWidget* control);
void setControlBackground(QWidget* control, const QColor& colour);
QColor controlBackground(const QWidget* control);

} // namespace vimbal
