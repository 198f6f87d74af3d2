// SPDX-License-Identifier: GPL-3.0-or-later
// backup, restore, tone-get and tone-put: the file procedures of the editor's file buttons,
// run over one instrument session each.

#include "cli_commands.h"
#include "instrument_session.h"
#include "model/project_backups.h"
#include "model/project_file.h"
#include "model/tone_file.h"
#include "protocol/command_set.h"
#include "protocol/edit_buffer_transfer.h"
#include "protocol/project_transfer.h"
#include "user_files.h"

namespace vimbal::cli {

namespace {

// A null pointer means nothing can raise an interrupt. The commands test this between steps, not
// in the middle of a transfer.
bool interrupted(const CliContext& context) {
    return context.interrupted && context.interrupted->load();
}

// NothingWritten is for commands that would write a local file (backup, tone-get); NothingSent is
// for those that upload (restore, tone-put).
constexpr const char* NothingWritten = "interrupted; nothing was written";
constexpr const char* NothingSent = "interrupted; nothing was sent";

// Downloads the instrument's project with the progress bar; Ctrl-C stops the download.
ProjectImageRead downloadProject(const CliOutput& io, const CliContext& context,
                                 InstrumentSession& session, std::string what) {
    // io.progress is used without a null check; runVimbal always passes a bar. The callback
    // returns false once interrupted, which ends the download early. finish() runs before
    // returning, so later output does not land in the bar.
    io.progress->start(std::move(what));
    ProjectImageRead read = session.session().downloadProject(
        true, io.progress->callback([&] { return !interrupted(context); }));
    io.progress->finish();
    return read;
}

// An empty context folder selects defaultBackupFolder(), which can itself be empty; runBackups
// checks for that.
std::filesystem::path backupFolder(const CliContext& context) {
    return context.backupFolder.empty() ? defaultBackupFolder() : context.backupFolder;
}

// Saves the instrument's current project before it is replaced. False, with the reason in
// `failure`, when no sound copy could be kept.
bool backUpCurrentProject(const CliOutput& io, const CliContext& context,
                          InstrumentSession& session, std::string& failure) {
    // The download may have been cut short by Ctrl-C, so the interrupt test comes first; that way
    // a partial image is reported as "nothing was sent" and not as a damaged project.
    const ProjectImageRead current =
        downloadProject(io, context, session, "Backing up the instrument's project");
    if (interrupted(context)) {
        failure = NothingSent;
        return false;
    }
    // Both failures below carry this advice, and each returns before any upload, so the
    // instrument's project is left unchanged.
    const std::string advice = "; nothing was sent (--no-backup replaces the project without a "
                               "backup)";
    if (!current.usable()) {
        failure = session.stepFailure("the backup failed: the instrument's project " +
                                      current.check.reason + advice);
        return false;
    }
    const KeptBackup kept = Session::keepProjectBackup(backupFolder(context), current.image);
    if (!kept.ok()) {
        failure = "cannot save the backup: " + kept.failure + advice;
        return false;
    }
    // --quiet drops only this note about the backup's path; the final result line still prints.
    if (!io.quiet) {
        io.out << "Kept the instrument's project as " << kept.path << "\n";
    }
    return true;
}

} // namespace

// The block ends the instrument session before the file is touched. The file is written only from
// an image that passed the usability check, so a failed or interrupted download leaves FILE as it
// was.
int runBackup(const CliOutput& io, const CliContext& context, const DeviceRequest& request) {
    std::vector<std::uint8_t> image;
    {
        InstrumentSession session(io, context);
        std::string failure;
        if (!session.connect(request.port, failure)) {
            return io.fail(failure);
        }
        if (interrupted(context)) {
            return io.fail(NothingWritten);
        }
        ProjectImageRead read = downloadProject(io, context, session, "Downloading the project");
        if (interrupted(context)) {
            return io.fail(NothingWritten);
        }
        // The same checks as a file the editor reads: a damaged image is no backup.
        if (!read.usable()) {
            return io.fail(session.stepFailure("the instrument's project " + read.check.reason +
                                               "; " + request.file + " was not written"));
        }
        // The image is moved out before the session and its read go out of scope.
        image = std::move(read.image);
    }
    std::string failure;
    if (!writeUserFile(io, request.file, image, ProjectFileWriteErrorLine, failure)) {
        return io.fail(failure);
    }
    io.out << "Saved the instrument's project to " << request.file << "\n";
    return ExitOK;
}

// The project file is read and checked before connecting, so a bad file never opens the
// instrument. After that: connect, back up unless --no-backup, upload, then select the file's
// current group entry.
int runRestore(const CliOutput& io, const CliContext& context, const DeviceRequest& request) {
    std::string failure;
    const auto file = readProjectFile(io, request.file, failure);
    if (!file.accepted()) {
        return io.fail(failure);
    }
    InstrumentSession session(io, context);
    if (!session.connect(request.port, failure)) {
        return io.fail(failure);
    }
    if (interrupted(context)) {
        return io.fail(NothingSent);
    }
    // With --no-backup the backup is skipped entirely; otherwise a failed or interrupted backup
    // returns here, before anything is uploaded.
    if (!request.noBackup && !backUpCurrentProject(io, context, session, failure)) {
        return io.fail(failure);
    }
    if (interrupted(context)) {
        return io.fail(NothingSent);
    }
    io.progress->start("Loading the project");
    const UploadReply upload =
        ExtSetProject(session.link(), buildProjectPacket(file.image), true, io.progress->callback());
    io.progress->finish();
    if (!upload.ok()) {
        return io.fail(session.stepFailure(uploadFailureText(upload.value)));
    }
    // mGrp and mNum come from the file. A failure here comes after the project has already been
    // replaced, and the message says so.
    if (!ExtSelectGroup(session.link(), file.mGrp, file.mNum, true).ok()) {
        return io.fail(
            session.stepFailure("the project was loaded, but selecting its current entry failed"));
    }
    io.out << "Loaded " << request.file << " into the instrument\n";
    return ExitOK;
}

// The Inst buffer is read first, then Effect; a failure at either returns before the file is
// built. The session ends with the block, before the file is written.
int runToneGet(const CliOutput& io, const CliContext& context, const DeviceRequest& request) {
    CurrentToneData tones;
    {
        InstrumentSession session(io, context);
        std::string failure;
        if (!session.connect(request.port, failure)) {
            return io.fail(failure);
        }
        if (interrupted(context)) {
            return io.fail(NothingWritten);
        }
        Reply<ProjectToneData> inst = ExtGetEditBuff(session.link(), InstProcessor, true);
        if (!inst.ok()) {
            return io.fail(session.stepFailure("could not read the Inst edit buffer; " +
                                               request.file + " was not written"));
        }
        tones.instToneData = std::move(inst.value);
        Reply<ProjectToneData> effect = ExtGetEditBuff(session.link(), EffectProcessor, true);
        if (!effect.ok()) {
            return io.fail(session.stepFailure("could not read the Effect edit buffer; " +
                                               request.file + " was not written"));
        }
        tones.effectToneData = std::move(effect.value);
        if (interrupted(context)) {
            return io.fail(NothingWritten);
        }
    }
    // An empty result means a tone did not fit its slot; the write error line goes to the console
    // sink (seen with --verbose) before the failure line.
    const auto bytes = buildToneFile(tones);
    if (!bytes) {
        io.console(ToneFileWriteErrorLine);
        return io.fail("cannot write " + request.file + ": a tone does not fit its slot");
    }
    std::string failure;
    if (!writeUserFile(io, request.file, *bytes, ToneFileWriteErrorLine, failure)) {
        return io.fail(failure);
    }
    io.out << "Saved the edit buffers to " << request.file << "\n";
    return ExitOK;
}

// The tone file is checked before connecting. Inst is uploaded first, then Effect, both from the
// same file.tones, with an interrupt test before each upload.
int runTonePut(const CliOutput& io, const CliContext& context, const DeviceRequest& request) {
    std::string failure;
    const auto file = readToneFile(io, request.file, failure);
    if (!file.accepted()) {
        return io.fail(failure);
    }
    InstrumentSession session(io, context);
    if (!session.connect(request.port, failure)) {
        return io.fail(failure);
    }
    for (const int processor : {InstProcessor, EffectProcessor}) {
        if (interrupted(context)) {
            // Example: Ctrl-C during the Inst upload is seen at the start of the Effect pass, so
            // the message says only the Inst tone was loaded.
            return io.fail(processor == InstProcessor
                               ? NothingSent
                               : "interrupted; only the Inst tone was loaded");
        }
        const UploadReply upload = ExtSetEditBuff(session.link(), processor, true, file.tones);
        if (!upload.ok()) {
            const std::string why = uploadFailureText(upload.value);
            // An Effect failure notes that the Inst buffer was already replaced.
            return io.fail(session.stepFailure(processor == InstProcessor
                                                   ? "Inst tone: " + why
                                                   : "Effect tone: " + why +
                                                         "; only the Inst tone was loaded"));
        }
    }
    io.out << "Loaded " << request.file << " into the edit buffers\n";
    return ExitOK;
}

// Only reads the backup folder; no instrument session is opened.
int runBackups(const CliOutput& io, const CliContext& context) {
    const std::filesystem::path folder = backupFolder(context);
    if (folder.empty()) {
        return io.fail("no folder for backups: neither XDG_DATA_HOME nor HOME is set");
    }
    if (const std::string problem = backupFolderProblem(folder); !problem.empty()) {
        return io.fail(problem);
    }
    const auto backups = listBackups(folder);
    if (backups.empty()) {
        io.out << "No backups in " << folder.string() << "\n";
        return ExitOK;
    }
    io.out << "Backups in " << folder.string() << ", newest first:\n";
    for (const BackupEntry& b : backups) {
        // "20261213-170512" -> "2026-12-13 17:05:12"
        const std::string& s = b.stamp;
        // The stamp is read as YYYYMMDD-HHMMSS: characters 0–7 are the date, 9–14 the time, and
        // the separator at index 8 is skipped.
        const std::string when = s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2) +
                                 " " + s.substr(9, 2) + ":" + s.substr(11, 2) + ":" +
                                 s.substr(13, 2);
        io.out << b.path.filename().string() << "  " << when << "  " << b.size << " bytes  ";
        // Entries that are not sound projects are still listed with their size, just without tone
        // names.
        if (b.sound) {
            io.out << "Inst \"" << b.firstInstName << "\"  Effect \"" << b.firstEffectName
                   << "\"\n";
        } else {
            io.out << "(not a sound project file)\n";
        }
    }
    return ExitOK;
}

} // namespace vimbal::cli
