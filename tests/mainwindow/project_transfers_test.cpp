// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-project transfers behind the progress dialog, the backup before every project overwrite,
// and the File menu's Restore Backup... and Strict Timing.

#include "gui_harness.h"
#include "mainwindow/project_transfer_dialog.h"
#include "model/project_file.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <cstdlib>
#include <fstream>

namespace vimbal::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Answers every file panel with paths each test sets beforehand; an unset path is a cancelled
// panel.
class PanelQuestions : public ScriptedQuestions {
  public:
    std::optional<QString> openPath;
    std::optional<QString> savePath;
    QString openedIn; // the folder of the last chooseOpenFileIn

    std::optional<QString> chooseOpenFile(const QString&) override { return openPath; }
    std::optional<QString> chooseSaveFile(const QString&) override { return savePath; }
    // Also keeps the folder the panel was opened in, so Restore Backup can be checked to open the
    // backups folder.
    std::optional<QString> chooseOpenFileIn(const QString&, const QString& folder) override {
        openedIn = folder;
        return openPath;
    }
};

// A file that cannot be opened gives an empty vector, which then simply fails to equal any
// expected image.
Bytes readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.readAll();
    return Bytes(data.begin(), data.end());
}

void writeBytes(const QString& path, const Bytes& bytes) {
    // Truncates any earlier content; a write that fails is not reported, and the test's later
    // comparisons show it instead.
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The instrument's project with another current entry: a sound project that differs from it.
Bytes otherProject(const Bytes& image) {
    Bytes other = image;
    // Changing the current entry makes the copy differ from the instrument's project; the checksum
    // is recomputed after the change so the file still passes as a valid project.
    setProjectSelection(other, 1, 0);
    updateProjectChecksum(other);
    return other;
}

QStringList backupFiles(const GuiHarness& h) {
    // Sorted by name: backup names are a date and a time (eight digits, a dash, six digits), so
    // the list runs oldest to newest and back() is the most recent.
    return QDir(h.backups.path()).entryList({"*.prj"}, QDir::Files, QDir::Name);
}

// Scans the top-level windows for a visible transfer dialog; nullptr whenever none is showing,
// e.g. before the transfer opens it.
ProjectTransferDialog* openTransferDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<ProjectTransferDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Each test starts from a connected window whose transcript and console are empty, so it sees only
// the traffic and log lines of its own actions.
class Transfers : public ::testing::Test {
  protected:
    // The options reach the harness's simulator; RealLineTransfers passes the line-rate ones.
    explicit Transfers(sim::SimOptions options = {}) : h(std::move(options)) {}
    // The panels have to be installed and beforeStart run before start, because start builds the
    // window from the harness's settings.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        h.questions = panels;
        beforeStart();
        h.start();
        ASSERT_TRUE(h.connect());
        // Refreshes the file and project buttons so they are enabled for the connected instrument
        // before a test clicks one.
        h.vc->updateFileAndProjectButtons();
        h.sim.clearTranscript();
        h.console.clear();
    }
    QString path(const char* name) const { return dir.filePath(name); }
    virtual void beforeStart() {}

    // Declared before the harness, so the harness is destroyed first and the temporary folder is
    // removed after it.
    QTemporaryDir dir;
    std::shared_ptr<PanelQuestions> panels = std::make_shared<PanelQuestions>();
    GuiHarness h;
};

TEST_F(Transfers, ProjectInKeepsTheReplacedProjectBeforeOverwritingIt) {
    const Bytes before = h.sim.projectImage();
    const Bytes loaded = otherProject(before);
    writeBytes(path("p.prj"), loaded);
    panels->openPath = path("p.prj");
    h.ui().ButtonPrjIn->click();

    EXPECT_EQ(h.sim.projectImage(), loaded);
    const QStringList backups = backupFiles(h);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(QRegularExpression("^\\d{8}-\\d{6}\\.prj$").match(backups[0]).hasMatch())
        << backups[0].toStdString();
    EXPECT_EQ(readBytes(QDir(h.backups.path()).filePath(backups[0])), before);
    // Downloaded first, uploaded after.
    const std::string wire = h.sim.transcriptText();
    // Asserted first so the order comparison below is made between positions that both came from
    // real finds.
    ASSERT_NE(wire.find("vME8:0,1\r\n"), std::string::npos);
    EXPECT_LT(wire.find("vME8:0,1\r\n"), wire.find("vME9:1\r\n"));
    EXPECT_TRUE(h.logged("Backup: " + QDir(h.backups.path()).filePath(backups[0]).toStdString()));
    // The outcome names the backup and how to bring it back.
    EXPECT_EQ(h.text("LabelOutcome"), "p.prj is Loaded. The project as it was before is kept as "
                                      "backup " +
                                          backups[0] +
                                          "; File > Restore Backup... brings it back.");
    EXPECT_TRUE(h.vc->syncTimer()->isActive());
    EXPECT_FALSE(h.vc->isProjectTransferRunning());
}

// Without a final status the instrument may or may not hold the file's project: the names are
// read again, so that the window shows what it holds, and the outcome says so.
TEST_F(Transfers, AnUploadWithoutAFinalStatusReadsTheNamesAgain) {
    Bytes loaded = otherProject(h.sim.projectImage());
    const std::string name = "Unconfirmed";
    // The name field is zeroed before the new name is copied in, so no characters of the old,
    // longer name remain after it.
    std::fill(loaded.begin() + 66, loaded.begin() + 86, 0); // Inst tone 1's name field
    std::copy(name.begin(), name.end(), loaded.begin() + 66);
    // Recomputed after the name change, as otherProject does after its change.
    updateProjectChecksum(loaded);
    writeBytes(path("p.prj"), loaded);
    panels->openPath = path("p.prj");
    sim::SimFaults faults;
    // The simulator takes the upload but never sends its final status.
    faults.noFinalStatus = true;
    h.sim.setFaults(faults);
    h.ui().ButtonPrjIn->click();

    ASSERT_EQ(h.sim.projectImage(), loaded); // taken, only not confirmed
    const std::string wire = h.sim.transcriptText();
    // Searching from the upload command's position makes sure this command was sent after the
    // upload, which is how the names are read again.
    EXPECT_NE(wire.find("vMGE:0\r\n", wire.find("vME9:1\r\n")), std::string::npos);
    // The first Inst name is shown with its "I01:" prefix, both in the session's list and in the
    // combo box.
    EXPECT_EQ(h.vc->session().prjToneNameList().instNames.at(0), "I01:Unconfirmed");
    EXPECT_EQ(h.ui().ComboBoxInstName->itemText(0), "I01:Unconfirmed");
    const QStringList backups = backupFiles(h);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(h.text("LabelOutcome"),
              "p.prj was sent, but the Vimbal did not confirm the write; the list shows what it "
              "now holds. The project as it was before is kept as backup " +
                  backups[0] + "; File > Restore Backup... brings it back.");
    EXPECT_TRUE(h.vc->syncTimer()->isActive());
}

// A way to make the backup fail: arrange sets the fault up before Project In is pressed, and
// message is text the outcome must contain, or null where the text comes from the system.
struct BackupFault {
    const char* name;
    std::function<void(GuiHarness&)> arrange;
    const char* message;
};

// Runs each fault through the same connected start that Transfers sets up.
class FailedBackup : public Transfers, public ::testing::WithParamInterface<BackupFault> {};

TEST_P(FailedBackup, StopsTheOverwriteAndSaysSo) {
    const Bytes before = h.sim.projectImage();
    writeBytes(path("p.prj"), otherProject(before));
    panels->openPath = path("p.prj");
    GetParam().arrange(h);
    h.ui().ButtonPrjIn->click();

    EXPECT_EQ(h.sim.projectImage(), before);
    // Not even the upload command may be sent once the backup has failed.
    EXPECT_EQ(h.sim.transcriptText().find("vME9"), std::string::npos);
    const QString info = h.text("LabelOutcome");
    EXPECT_TRUE(info.startsWith("[Error] Backup failed (")) << info.toStdString();
    EXPECT_TRUE(info.endsWith("). The instrument's project was not replaced."));
    // The folder case names the system's reason; only the download case is fixed text.
    if (GetParam().message) {
        EXPECT_TRUE(info.contains(GetParam().message)) << info.toStdString();
    }
    // A failed backup must not leave a partial backup file behind.
    EXPECT_TRUE(QDir(h.backups.path()).entryList({"*.prj"}, QDir::Files).isEmpty());
    EXPECT_TRUE(h.vc->syncTimer()->isActive());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedBackup,
    ::testing::Values(BackupFault{"downloadSilent",
                                  [](GuiHarness& h) {
                                      sim::SimFaults faults;
                                      faults.silentOn = {"vME8"};
                                      h.sim.setFaults(faults);
                                  },
                                  "the current project could not be read"},
                      // The backups folder cannot be made: a file stands where it should be.
                      BackupFault{"folderUnusable",
                                  [](GuiHarness& h) {
                                      // With the folder removed and a one-byte file written at its
                                      // path, the backups folder cannot be created there.
                                      QDir(h.backups.path()).removeRecursively();
                                      writeBytes(h.backups.path(), {1});
                                  },
                                  nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The simulator runs at the real line rate, so a transfer lasts long enough for the poll to see
// the dialog while it is still running.
class RealLineTransfers : public Transfers {
  protected:
    RealLineTransfers() : Transfers(realtime()) {}
    // At the line rate an upload's last bytes are still on their way when the write returns:
    // the final status needs the real read timeout, not the harness's short one.
    void beforeStart() override { h.readTimeoutDeciseconds = 30; }
    static sim::SimOptions realtime() {
        sim::SimOptions o;
        o.realtime = true;
        return o;
    }
    // Runs `press` and, while its transfer runs, `watch` on the open dialog every few ms.
    void whileTransferring(const std::function<void()>& press,
                           const std::function<void(ProjectTransferDialog&)>& watch) {
        // The timer only fires while press() keeps an event loop running, and it is destroyed when
        // press returns, so watch runs during the transfer and never after it.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (ProjectTransferDialog* d = openTransferDialog())
                watch(*d);
        });
        poll.start(5);
        press();
    }
};

TEST_F(RealLineTransfers, ACancelledDownloadWritesNothing) {
    const Bytes before{1, 2, 3};
    writeBytes(path("keep.prj"), before);
    panels->savePath = path("keep.prj");
    bool cancelled = false;
    whileTransferring([&] { h.ui().ButtonPrjOut->click(); },
                      [&](ProjectTransferDialog& d) {
                          // Waiting until the bar is past 10 puts the click in the middle of the
                          // transfer; the flag keeps it to a single click.
                          if (!cancelled && d.bar()->value() > 10) {
                              EXPECT_TRUE(d.cancelButton()->isEnabled());
                              d.cancelButton()->click();
                              cancelled = true;
                          }
                      });
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(readBytes(path("keep.prj")), before);
    EXPECT_EQ(h.text("TextFieldInfo"),
              "Cancelled; the Vimbal's project was not read. keep.prj is not Saved.");
    EXPECT_TRUE(h.logged("ExtGetProject: cancelled"));
    // Nothing of the cancelled reply is left on the line: the next command gets its own reply.
    EXPECT_EQ(h.vc->session().readEditBuffer(InstProcessor), StatusOK);
    EXPECT_TRUE(h.vc->syncTimer()->isActive());
}

TEST_F(RealLineTransfers, ProjectInOffersCancelWhileBackingUpButNotOnceTheUploadStarts) {
    const Bytes loaded = otherProject(h.sim.projectImage());
    writeBytes(path("p.prj"), loaded);
    panels->openPath = path("p.prj");
    // Keyed by the dialog's first line, which names the step; a set holding a single value means
    // Cancel kept the same state all through that step.
    std::map<QString, std::set<bool>> cancelOffered; // step -> Cancel enabled states seen
    QString lastText;
    whileTransferring([&] { h.ui().ButtonPrjIn->click(); },
                      [&](ProjectTransferDialog& d) {
                          lastText = d.text();
                          // A picture of the dialog mid-upload when asked for.
                          static bool shot = false;
                          if (const char* dir = std::getenv("VIMBAL_SHOT_DIR");
                              dir && !shot && d.text().startsWith("Loading") && d.bar()->value() > 40) {
                              shot = true;
                              d.grab().save(QString(dir) + "/project_transfer_dialog.png", "PNG");
                          }
                          cancelOffered[d.text().section('\n', 0, 0)].insert(
                              d.cancelButton()->isEnabled());
                          // Pressing Cancel during the upload changes nothing.
                          if (d.text().startsWith("Loading"))
                              d.reject();
                      });
    EXPECT_EQ(cancelOffered["Backing up the instrument's project"], std::set<bool>{true});
    EXPECT_EQ(cancelOffered["Loading the project into the instrument"], std::set<bool>{false});
    EXPECT_TRUE(lastText.contains(" bytes (")) << lastText.toStdString();
    EXPECT_EQ(h.sim.projectImage(), loaded);
    EXPECT_TRUE(h.text("LabelOutcome").startsWith("p.prj is Loaded."))
        << h.text("LabelOutcome").toStdString();
    EXPECT_EQ(backupFiles(h).size(), 1);
}

TEST_F(RealLineTransfers, CancellingTheBackupSendsNothing) {
    const Bytes before = h.sim.projectImage();
    writeBytes(path("p.prj"), otherProject(before));
    panels->openPath = path("p.prj");
    whileTransferring([&] { h.ui().ButtonPrjIn->click(); },
                      [&](ProjectTransferDialog& d) {
                          // Clicks only while Cancel is enabled, which the test above shows is the
                          // backup step, so the cancel lands before any upload.
                          if (d.bar()->value() > 10 && d.cancelButton()->isEnabled())
                              d.cancelButton()->click();
                      });
    EXPECT_EQ(h.sim.projectImage(), before);
    EXPECT_EQ(h.sim.transcriptText().find("vME9"), std::string::npos);
    EXPECT_TRUE(backupFiles(h).isEmpty());
    EXPECT_EQ(h.text("LabelOutcome"), "Cancelled. The instrument's project was not replaced.");
}

struct SleepDuringTransfer {
    const char* name;
    // Each case starts with a sleep note, so the line is closed once the transfer ends; only the
    // last note decides whether the window is asleep afterwards.
    std::vector<bool> notes; // true: going to sleep, false: awake again, in the order they come
    bool asleepAfter;
};

void PrintTo(const SleepDuringTransfer& c, std::ostream* os) {
    *os << c.name;
}

class SleepWhileTransferring : public RealLineTransfers,
                               public ::testing::WithParamInterface<SleepDuringTransfer> {};

// The line belongs to the transfer until it ends; the notes that came meanwhile then count in
// the order they came.
TEST_P(SleepWhileTransferring, NotesCountAfterTheTransferInTheirOrder) {
    panels->savePath = path("saved.prj");
    bool sent = false;
    whileTransferring([&] { h.ui().ButtonPrjOut->click(); },
                      [&](ProjectTransferDialog& d) {
                          // The notes are sent once, after the bar passes 10, so they arrive in
                          // the middle of the transfer.
                          if (sent || d.bar()->value() < 10)
                              return;
                          sent = true;
                          for (bool sleep : GetParam().notes) {
                              if (sleep)
                                  h.vc->receiveSleepNote("PrepareForSleep(true)");
                              else
                                  h.vc->receiveWakeNote("PrepareForSleep(false)");
                          }
                          // The line must still be open while the transfer runs, even though a
                          // sleep note has come.
                          EXPECT_NE(h.vc->fileDescriptor(), -1);
                      });
    ASSERT_TRUE(sent);
    EXPECT_EQ(h.text("TextFieldInfo"), "saved.prj is Saved.");
    // Once the transfer has ended, the queued sleep note has closed the line in every case.
    EXPECT_EQ(h.vc->fileDescriptor(), -1);
    EXPECT_EQ(h.vc->isSleeping(), GetParam().asleepAfter);
    h.vc->updateViewOnTimer();
    EXPECT_EQ(h.text("TextFieldInfo"), "Vimbal Disconnected !!");
    // Awake, the instrument is searched for again; asleep, not yet.
    EXPECT_EQ(h.vc->connectTimer()->isActive(), !GetParam().asleepAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, SleepWhileTransferring,
    ::testing::Values(SleepDuringTransfer{"Sleep", {true}, true},
                      SleepDuringTransfer{"SleepThenWake", {true, false}, false},
                      SleepDuringTransfer{"SleepWakeSleep", {true, false, true}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transfers, RestoreBackupOpensTheBackupsFolderAndLoadsWithItsOwnBackup) {
    QMenu* file = nullptr;
    // The File menu is found by its title text on the bar, to check that Restore Backup sits in
    // it.
    for (QAction* a : h.vc->menuBar()->actions())
        if (a->text() == "&File")
            file = a->menu();
    ASSERT_NE(file, nullptr);
    QAction* restore = h.vc->findChild<QAction*>("MenuItemRestoreBackup");
    ASSERT_NE(restore, nullptr);
    EXPECT_TRUE(file->actions().contains(restore));
    EXPECT_EQ(restore->text(), "Restore &Backup...");

    const Bytes before = h.sim.projectImage();
    const Bytes older = otherProject(before);
    // Named with an early date, so it sorts before the backup this restore makes.
    const QString kept = QDir(h.backups.path()).filePath("20200101-120000.prj");
    writeBytes(kept, older);
    panels->openPath = kept;
    restore->trigger();
    // The panel must have been opened in the backups folder.
    EXPECT_EQ(panels->openedIn, h.backups.path());
    EXPECT_EQ(h.sim.projectImage(), older);
    // Restoring is an overwrite too: the project it replaced is kept as the newest backup.
    const QStringList backups = backupFiles(h);
    // The old backup and the one this restore made; the newest, last by name, holds the project
    // from before the restore.
    ASSERT_EQ(backups.size(), 2);
    EXPECT_EQ(readBytes(QDir(h.backups.path()).filePath(backups.back())), before);
}

TEST(StrictTiming, TheMenuEntryIsRememberedAndConnectSaysWhichTimingIsUsed) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("settings.ini");
    {
        GuiHarness h;
        h.settingsFile = ini;
        h.start();
        QAction* strict = h.vc->findChild<QAction*>("MenuItemStrictTiming");
        ASSERT_NE(strict, nullptr);
        EXPECT_TRUE(strict->isCheckable());
        EXPECT_FALSE(strict->isChecked());
        ASSERT_TRUE(h.connect());
        EXPECT_TRUE(h.logged("Link timing: fast (length-aware reads)"));
        strict->trigger();
        // Switching the entry applies strict timing to the open line at once, without
        // reconnecting.
        EXPECT_TRUE(h.vc->session().link().timing().strict); // the open line follows at once
    }
    GuiHarness h;
    h.settingsFile = ini;
    h.start();
    // The checked state read back from the settings file shows the choice was stored.
    EXPECT_TRUE(h.vc->findChild<QAction*>("MenuItemStrictTiming")->isChecked());
    ASSERT_TRUE(h.connect());
    EXPECT_TRUE(h.vc->session().link().timing().strict);
    EXPECT_TRUE(h.logged("Link timing: strict (documented pauses and quiet times)"));
}

} // namespace
} // namespace vimbal::test
