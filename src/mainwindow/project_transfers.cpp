// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-project transfers: the download and the upload run on a worker thread while a modal
// progress dialog keeps the window alive; the sync tick is held and nothing else talks to the
// instrument meanwhile. Before anything replaces the instrument's project, the project is
// downloaded and saved as a backup; when that fails, nothing is sent.

#include "mainwindow/project_transfer_dialog.h"
#include "mainwindow/view_controller.h"
#include "model/project_backups.h"
#include "model/project_file.h"
#include "protocol/edit_buffer_transfer.h"
#include "protocol/project_transfer.h"

#include <QAction>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <atomic>
#include <mutex>
#include <thread>

namespace vimbal {

namespace {

// QSettings key under which the Strict Timing choice is kept between runs.
constexpr const char* StrictTimingKey = "strictTiming";

} // namespace

// The worker's side of the dialog: steps and progress are posted to the GUI thread; Cancel is
// honoured only until the worker declares that what follows cannot be stopped.
class ViewController::TransferReporter {
  public:
    explicit TransferReporter(ProjectTransferDialog* dialog) : dialog_(dialog) {}

    // Resetting lastPercent_ makes sure the first progress report of a new step is always posted.
    // The queued call runs the dialog update on the GUI thread once its event loop gets to it.
    void step(const QString& text, bool cancellable) {
        lastPercent_ = -1;
        QMetaObject::invokeMethod(
            dialog_, [d = dialog_, text, cancellable] { d->setStep(text, cancellable); },
            Qt::QueuedConnection);
    }
    // Posts an update only when the whole percentage changes, so many small chunks over a known
    // total cause at most 101 posts. An unknown total posts on every call. The callback returns
    // false once Cancel was taken, which tells the transfer to stop.
    TransferProgress progress() {
        return [this](std::size_t done, std::size_t total) {
            const int percent = total == 0 ? -1 : static_cast<int>(std::min(done, total) * 100 / total);
            if (percent != lastPercent_ || total == 0) {
                lastPercent_ = percent;
                QMetaObject::invokeMethod(
                    dialog_, [d = dialog_, done, total] { d->setProgress(done, total); },
                    Qt::QueuedConnection);
            }
            return !cancelled();
        };
    }
    bool cancelled() const {
        std::lock_guard lock(mutex_);
        return cancelled_;
    }
    // From the GUI thread: false once the worker has gone past the last point of return.
    bool requestCancel() {
        std::lock_guard lock(mutex_);
        if (committed_)
            return false;
        cancelled_ = true;
        return true;
    }
    // From the worker: false when the user cancelled before this point.
    bool commit() {
        std::lock_guard lock(mutex_);
        if (cancelled_)
            return false;
        committed_ = true;
        return true;
    }

  private:
    ProjectTransferDialog* dialog_;
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    bool committed_ = false;
    int lastPercent_ = -1;
};

// Remembers whether the sync tick was running, so that it is restarted only in that case.
void ViewController::runProjectTransfer(const std::function<void(TransferReporter&)>& work) {
    const bool ticking = timerForSync->isActive();
    stopSyncTimer();
    transferRunning_ = true;

    // The dialog, the reporter, the console lines and the loop all live on this stack frame. The
    // worker reaches them by reference, which is why it is joined before the function returns.
    ProjectTransferDialog dialog(this);
    TransferReporter reporter(&dialog);
    dialog.onCancel([&reporter] { return reporter.requestCancel(); });

    // The worker's console lines wait for the GUI thread, which logs them in order afterwards.
    std::mutex linesMutex;
    std::vector<std::string> lines;
    // Swaps in a sink that only collects the lines. The previous sink is put back after the worker
    // has been joined.
    ConsoleSink previous = rec_.link.exchangeConsole([&](const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
    });

    // The finished check skips exec when the worker is already done. If the worker finishes just
    // after the check, its queued quit is still delivered once exec starts, so the loop cannot
    // hang.
    QEventLoop loop;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        work(reporter);
        finished = true;
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    dialog.show();
    if (!finished)
        loop.exec();
    worker.join();
    dialog.hide();

    // The collected lines are logged only after the worker has stopped, so they come out in the
    // order the worker produced them.
    rec_.link.exchangeConsole(std::move(previous));
    for (const std::string& line : lines)
        log(line);
    // transferRunning_ is cleared first, so the link state check and the held notes are handled as
    // they would be outside a transfer. Each held note is cleared before it is handed on, so it is
    // delivered exactly once, and sleep is handled before wake.
    transferRunning_ = false;
    noticeLinkState();
    if (sleepNoteDuringTransfer_) {
        const QString note = *sleepNoteDuringTransfer_;
        sleepNoteDuringTransfer_.reset();
        receiveSleepNote(note);
    }
    if (wakeNoteDuringTransfer_) {
        const QString note = *wakeNoteDuringTransfer_;
        wakeNoteDuringTransfer_.reset();
        receiveWakeNote(note);
    }
    // Also when the line dropped meanwhile: the next tick is what shows the link lost, tells
    // the windows and starts the port search.
    if (ticking)
        startSyncTimer();
}

namespace {

// Returns an empty string for a usable download; otherwise the check's reason is fitted into a
// sentence.
QString projectDownloadFailure(const ProjectDownloadCheck& check) {
    if (check.usable())
        return {};
    return "[Error] The Vimbal's project " + QString::fromStdString(check.reason) + ".";
}

} // namespace

// Cancel is checked after the download returns, so a cancelled read yields no image even if every
// byte arrived. The signal is emitted on the GUI thread, after the worker has been joined.
ProjectDownload ViewController::downloadProject(bool flag) {
    ProjectDownload result;
    runProjectTransfer([&](TransferReporter& r) {
        r.step("Downloading the instrument's project", true);
        ProjectImageRead read = session_.downloadProject(flag, r.progress());
        if (r.cancelled()) {
            result.cancelled = true;
            result.failure = "Cancelled; the Vimbal's project was not read.";
            return;
        }
        result.failure = projectDownloadFailure(read.check);
        if (result.ok())
            result.image = std::move(read.image);
    });
    if (result.ok())
        emit projectPassed(PassedProject::Instrument, {}, result.image);
    return result;
}

namespace {

// Downloads the instrument's project into `current` for a backup; false (with `result` telling
// why) when it was cancelled or is not a whole, sound project.
template <class Reporter>
bool downloadForBackup(Session& session, Reporter& r, std::vector<std::uint8_t>& current,
                       ProjectReplace& result) {
    // result.end is set to BackupFailed before the soundness check, and the caller relies on this:
    // when saveBackup fails afterwards, that end still stands.
    r.step("Backing up the instrument's project", true);
    ProjectImageRead read = session.downloadProject(true, r.progress());
    if (r.cancelled()) {
        result.end = ProjectTransferEnd::Cancelled;
        return false;
    }
    result.end = ProjectTransferEnd::BackupFailed;
    if (!read.usable()) {
        result.failure = "the current project " + read.check.reason;
        return false;
    }
    current = std::move(read.image);
    return true;
}

KeptBackup saveBackup(const std::filesystem::path& folder, std::span<const std::uint8_t> current,
                      const Session& session) {
    KeptBackup kept = Session::keepProjectBackup(folder, current);
    if (kept.ok())
        session.log("Backup: " + kept.path);
    return kept;
}

} // namespace

// The note begins with a space so it can be appended straight after a sentence. An empty path
// gives no note.
QString backupKeptNote(const std::string& backupPath) {
    if (backupPath.empty())
        return {};
    return " The project as it was before is kept as backup " +
           QString::fromStdString(std::filesystem::path(backupPath).filename().string()) +
           "; File > Restore Backup... brings it back.";
}

QString projectMayBeIncompleteText(const QString& during, const std::string& backupPath) {
    QString text = "[Error] The line to the Vimbal dropped " + during +
                   ": the Vimbal's project may be incomplete.";
    if (!backupPath.empty())
        text += " The project it held before is kept as backup " +
                QString::fromStdString(std::filesystem::path(backupPath).filename().string()) +
                ": once the Vimbal is back, choose it in File > Restore Backup... to bring it "
                "back.";
    return text;
}

// Only Done and Unconfirmed are built from the caller's wording plus the backup note. Every other
// end returns the stored failure text as it is.
QString projectReplaceOutcome(const ProjectReplace& result, const QString& written,
                              const QString& sent) {
    switch (result.end) {
    case ProjectTransferEnd::Done:
        return written + backupKeptNote(result.backupPath);
    case ProjectTransferEnd::Unconfirmed:
        return sent + ", but the Vimbal did not confirm the write; the list shows what it now holds." +
               backupKeptNote(result.backupPath);
    default:
        return QString::fromStdString(result.failure);
    }
}

// Copies the span into a vector for the signal. The signal is emitted only when the backup was
// saved.
KeptBackup ViewController::keepProjectBackup(std::span<const std::uint8_t> current) {
    KeptBackup kept = saveBackup(config_.backupFolder, current, session_);
    if (kept.ok())
        emit projectPassed(PassedProject::Backup, QString::fromStdString(kept.path),
                           std::vector<std::uint8_t>(current.begin(), current.end()));
    return kept;
}

// Commit comes before the step, so Cancel is never offered during this upload. The reporter is
// fresh, so the commit cannot fail here.
void ViewController::uploadProjectPacket(const std::vector<std::uint8_t>& packet, bool flag,
                                         ProjectReplace& result) {
    runProjectTransfer([&](TransferReporter& r) {
        r.commit();
        r.step("Loading the project into the instrument", false);
        result.upload = ExtSetProject(rec_.link, packet, flag, r.progress()).value;
    });
    settleUpload(result);
}

// The order of the checks matters. A packet that was sent when the line is now closed counts as
// LineLost even if the outcome was NoFinalStatus. Only an open line makes NoFinalStatus
// Unconfirmed.
void ViewController::settleUpload(ProjectReplace& result) {
    // Once the request is taken, the packet is on its way: a line that drops now may have left
    // part of a project behind.
    const bool packetSent = result.upload != UploadOutcome::NoAnswer &&
                            result.upload != UploadOutcome::Refused &&
                            result.upload != UploadOutcome::NotSent;
    if (result.upload == UploadOutcome::Accepted) {
        result.end = ProjectTransferEnd::Done;
    } else if (packetSent && !rec_.link.isOpen()) {
        result.end = ProjectTransferEnd::LineLost;
        result.failure =
            projectMayBeIncompleteText("during the upload", result.backupPath).toStdString();
    } else if (result.upload == UploadOutcome::NoFinalStatus) {
        result.end = ProjectTransferEnd::Unconfirmed;
    } else {
        result.end = ProjectTransferEnd::Failed;
        result.failure = "[Error] Project upload failed: " + uploadFailureText(result.upload) +
                         ". The instrument's project was not replaced.";
    }
}

// Checks the image's size and its packet before anything touches the instrument. On a bad image
// there is no backup and no transfer.
ProjectReplace ViewController::replaceProject(std::span<const std::uint8_t> image, bool flag) {
    ProjectReplace result;
    result.upload = UploadOutcome::NotSent;
    const std::vector<std::uint8_t> packet = buildProjectPacket(image);
    if (image.size() != ProjectImageSize || packet.empty()) {
        result.failure = "The project cannot be sent: it is not a whole project.";
        log("[ERR] ExtSetProject");
        return result;
    }
    const std::filesystem::path folder = config_.backupFolder;
    bool backedUp = false;
    std::vector<std::uint8_t> current;
    runProjectTransfer([&](TransferReporter& r) {
        if (!downloadForBackup(session_, r, current, result))
            return;
        const KeptBackup kept = saveBackup(folder, current, session_);
        if (!kept.ok()) {
            result.failure = kept.failure;
            return;
        }
        result.backupPath = kept.path;
        // A commit fails when Cancel was taken after the backup was saved. The backup path is
        // already set at that point, so the backup is still announced below.
        if (!r.commit()) {
            result.end = ProjectTransferEnd::Cancelled;
            return;
        }
        backedUp = true;
        r.step("Loading the project into the instrument", false);
        result.upload = ExtSetProject(rec_.link, packet, flag, r.progress()).value;
    });
    // The backup is announced whenever one was saved, including when the upload was then
    // cancelled.
    if (!result.backupPath.empty())
        emit projectPassed(PassedProject::Backup, QString::fromStdString(result.backupPath),
                           current);
    // backedUp is true only when the upload was actually attempted. Only then does settleUpload
    // decide the outcome.
    if (backedUp) {
        settleUpload(result);
        return result;
    }
    // The only ends that reach this point are BackupFailed and Cancelled. Downloads, saves and
    // commits that fail all set one of the two.
    if (result.end == ProjectTransferEnd::BackupFailed) {
        log("Backup failed: " + result.failure);
        result.failure = "[Error] Backup failed (" + result.failure +
                         "). The instrument's project was not replaced.";
    } else {
        result.failure = "Cancelled. The instrument's project was not replaced.";
    }
    showOutcome(QString::fromStdString(result.failure));
    return result;
}

// The caller already holds the instrument's current project, so the backup is saved here on the
// GUI thread with no download. Only the upload runs on the worker.
ProjectReplace ViewController::replaceDownloadedProject(std::span<const std::uint8_t> current,
                                                        std::span<const std::uint8_t> image,
                                                        bool flag) {
    ProjectReplace result;
    result.upload = UploadOutcome::NotSent;
    const std::vector<std::uint8_t> packet = buildProjectPacket(image);
    if (image.size() != ProjectImageSize || packet.empty()) {
        result.failure = "The project cannot be sent: it is not a whole project.";
        log("[ERR] ExtSetProject");
        return result;
    }
    const KeptBackup kept = keepProjectBackup(current);
    if (!kept.ok()) {
        result.end = ProjectTransferEnd::BackupFailed;
        log("Backup failed: " + kept.failure);
        result.failure = "[Error] Backup failed (" + kept.failure +
                         "). The instrument's project was not replaced.";
        showOutcome(QString::fromStdString(result.failure));
        return result;
    }
    result.backupPath = kept.path;
    uploadProjectPacket(packet, flag, result);
    return result;
}

// When this is called from the action's own toggle, the check state already matches, so it is not
// set a second time.
void ViewController::setStrictTiming(bool strict) {
    config_.link.strict = strict;
    session_.setStrictTiming(strict);
    if (actionStrictTiming && actionStrictTiming->isChecked() != strict)
        actionStrictTiming->setChecked(strict);
    settings_->setValue(StrictTimingKey, strict);
}

// Applies the same gate as the Project In button, then offers a file choice that starts in the
// backup folder.
void ViewController::restoreBackupPushed() {
    if (!ui_->ButtonPrjIn->isEnabled())
        return;
    const QString folder = QString::fromStdString(config_.backupFolder.string());
    loadProjectFileAction(questions_->chooseOpenFileIn("prj", folder));
}

// The enabled state is refreshed each time the File menu opens, not kept in step continuously.
void ViewController::addRestoreBackupEntry(QMenu* file) {
    actionRestoreBackup = file->addAction("Restore &Backup...");
    actionRestoreBackup->setObjectName("MenuItemRestoreBackup");
    connect(actionRestoreBackup, &QAction::triggered, this, [this] { restoreBackupPushed(); });
    // Restoring needs the instrument, as Project In does.
    connect(file, &QMenu::aboutToShow, this,
            [this] { actionRestoreBackup->setEnabled(ui_->ButtonPrjIn->isEnabled()); });
}

// A stored true turns strict timing on. A stored false leaves the configured value as it is. The
// check state is set before the toggle is connected, so setting it here does not call
// setStrictTiming.
void ViewController::addStrictTimingEntry(QMenu* instrument) {
    actionStrictTiming = instrument->addAction("&Strict Timing");
    actionStrictTiming->setObjectName("MenuItemStrictTiming");
    actionStrictTiming->setCheckable(true);
    if (settings_->value(StrictTimingKey, false).toBool()) {
        config_.link.strict = true;
        session_.setStrictTiming(true);
    }
    actionStrictTiming->setChecked(config_.link.strict);
    connect(actionStrictTiming, &QAction::toggled, this, [this](bool on) { setStrictTiming(on); });
}

} // namespace vimbal
