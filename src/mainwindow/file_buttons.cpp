// SPDX-License-Identifier: GPL-3.0-or-later
// The four file buttons: tone pairs and whole projects stored on the computer and loaded back
// into the instrument.

#include "mainwindow/edit_history.h"
#include "mainwindow/inst_controls.h"
#include "mainwindow/view_controller.h"
#include "mainwindow/recent_files.h"
#include "model/atomic_file.h"
#include "model/project_file.h"
#include "model/tone_file.h"
#include "protocol/edit_buffer_transfer.h"
#include "protocol/project_transfer.h"

#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <filesystem>

namespace vimbal {

namespace {

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(path.toStdString());
}

QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

QString notSaved(const QString& path, const std::string& reason) {
    return "[Error] " + fileName(path) + " is not Saved (" + QString::fromStdString(reason) + ").";
}

// A refused file on the message line: a file that could not be read at all names the system's
// reason ("not a regular file", "file larger than ..."); a check names what it found.
QString refusal(const QString& path, const std::string& checkText, const std::string& detail) {
    const QString why = QString::fromStdString(detail);
    if (checkText.empty())
        return "[Error] " + fileName(path) + " cannot be read" +
               (why.isEmpty() ? QString(".") : " (" + why + ").");
    QString text = QString::fromStdString(checkText);
    if (!why.isEmpty() && text.endsWith('.'))
        text.chop(1);
    return why.isEmpty() ? text : text + " (" + why + ").";
}

} // namespace

bool ViewController::writeToneFile(const QString& path, QString* failure) {
    // A tone without values was never read (an edit buffer that did not arrive whole): writing
    // it would replace the user's file with an empty tone.
    for (const auto& [tone, kind] : {std::pair{&rec_.currentToneData.instToneData, "Inst"},
                                     std::pair{&rec_.currentToneData.effectToneData, "Effect"}}) {
        if (tone->pVal.empty()) {
            log(ToneFileWriteErrorLine);
            if (failure)
                *failure = notSaved(path, std::string("the ") + kind +
                                              " tone was not read from the Vimbal");
            return false;
        }
    }
    const FileWriteResult written = saveToneFile(fsPath(path), rec_.currentToneData);
    if (written.ok()) {
        emit toneFilePassed(path, rec_.currentToneData);
        return true;
    }
    log(ToneFileWriteErrorLine);
    if (failure)
        *failure = notSaved(path, written.detail);
    return false;
}

bool ViewController::readToneFile(const QString& path) {
    const ToneFileReadResult file = loadToneFile(fsPath(path));
    for (const std::string& line : file.consoleLines)
        log(line);
    if (!file.accepted()) {
        showInfoText(refusal(path, toneFileFailureText(file.check).user, file.detail));
        return false;
    }
    emit toneFilePassed(path, file.tones);

    MainWindowUi& u = *ui_;
    WaitCursor busy;
    // A load that does not go through in full leaves the window, its snapshot and its flags as
    // they were, and the instrument gets back the tones it played before.
    const CurrentToneInfo infoBefore = rec_.currentToneInfo;
    const CurrentToneInfo infoSnapshotBefore = rec_.currentToneInfoCopyForCancel;
    const CurrentToneData dataBefore = rec_.currentToneData;
    const CurrentToneData snapshotBefore = rec_.currentToneDataCopyForCancel;
    rec_.currentToneDataCopyForCancel = file.tones;
    std::vector<int> uploaded;
    UploadOutcome refusal = UploadOutcome::Accepted;
    for (int dsp : {InstProcessor, EffectProcessor}) {
        refusal = session_.sendSnapshot(dsp);
        if (refusal != UploadOutcome::Accepted)
            break;
        uploaded.push_back(dsp);
    }
    bool readBack = false;
    if (uploaded.size() == 2) {
        session_.readToneInfo();
        readBack = session_.readEditBuffer(InstProcessor) == StatusOK &&
                   session_.readEditBuffer(EffectProcessor) == StatusOK;
    }
    if (!readBack) {
        rec_.currentToneInfo = infoBefore;
        rec_.currentToneInfoCopyForCancel = infoSnapshotBefore;
        rec_.currentToneData = dataBefore;
        rec_.currentToneDataCopyForCancel = dataBefore; // the upload sends the snapshot's tone
        for (int dsp : uploaded)
            if (session_.sendSnapshot(dsp) != UploadOutcome::Accepted)
                log(dsp == InstProcessor ? "readToneFile: inst not put back"
                                         : "readToneFile: effect not put back");
        rec_.currentToneDataCopyForCancel = snapshotBefore;
        if (!uploaded.empty())
            session_.setCategoryMuteOnSave();
        showInfoText(uploaded.size() == 2
                         ? QString("[Error] Tone file is not Loaded.")
                         : "[Error] Tone upload failed: " +
                               QString::fromStdString(uploadFailureText(refusal)) + ".");
        return false;
    }
    rec_.currentToneInfoCopyForCancel = rec_.currentToneInfo;
    u.ComboBoxInstName->setEditText(QString::fromStdString(rec_.currentToneInfo.toneName.instName));
    u.ComboBoxEffectName->setEditText(QString::fromStdString(rec_.currentToneInfo.toneName.effectName));
    instNameComboIdx = rec_.currentToneInfo.instNum;
    effectNameComboIdx = rec_.currentToneInfo.effectNum;
    // The file's tone carries real levels: a category shown muted stays silent. Only after the
    // read-back, so that the window keeps the file's levels.
    session_.setCategoryMuteOnSave();

    setGroupEnabled(u.instControls(), true);
    setGroupEnabled(u.effectControls(), true);
    rec_.isToneInstEdited = rec_.isToneEffectEdited = false;
    rec_.isToneInstLoaded = rec_.isToneEffectLoaded = true;
    setOriginalShown(OriginalInst, false);
    setOriginalShown(OriginalEffect, false);
    for (QPushButton* b : {u.ButtonInstOriginal, u.ButtonEffectOriginal}) {
        b->setEnabled(false);
        b->setText("Original");
    }
    for (QPushButton* b :
         {u.ButtonInstSave, u.ButtonInstSaveAs, u.ButtonEffectSave, u.ButtonEffectSaveAs})
        b->setEnabled(true);
    for (QPushButton* b :
         {u.ButtonInstFactlib, u.ButtonInstRnd, u.ButtonEffectFactlib, u.ButtonEffectRnd})
        b->setEnabled(false);
    refreshInstView();
    edit::lockMutedLevelSliders(*this);
    refreshEffectView(false);
    editHistory_->clear();
    return true;
}

bool ViewController::writeProjectFile(const QString& path, QString* failure) {
    // A failed, damaged or cancelled download must not replace the user's file.
    const ProjectDownload project = downloadProject(true);
    if (!project.ok()) {
        log(ProjectFileWriteErrorLine);
        if (failure)
            *failure = project.failure + " " + fileName(path) + " is not Saved.";
        return false;
    }
    const FileWriteResult written = saveProjectFile(fsPath(path), project.image);
    if (!written.ok()) {
        log(ProjectFileWriteErrorLine);
        if (failure)
            *failure = notSaved(path, written.detail);
        return false;
    }
    emit projectPassed(PassedProject::File, path, project.image);
    return true;
}

bool ViewController::readProjectFile(const QString& path, bool* entrySelected) {
    const ProjectFileReadResult file = loadProjectFile(fsPath(path));
    for (const std::string& line : file.consoleLines)
        log(line);
    if (!file.accepted()) {
        showInfoText(refusal(path, projectFileFailureText(file.check).user, file.detail));
        return false;
    }
    emit projectPassed(PassedProject::File, path, file.image);

    const ProjectReplace sent = replaceProject(file.image, true);
    if (!sent.mayHaveChanged()) {
        // The instrument keeps its own project, or what is left of it cannot be read now: the
        // names and selection shown stand. A failed or cancelled backup has said so already.
        if (sent.end == ProjectTransferEnd::Failed || sent.end == ProjectTransferEnd::LineLost)
            showOutcome(QString::fromStdString(sent.failure));
        return false;
    }
    // Also without a final status: the names and the entry shown are what the instrument holds.
    WaitCursor busy;
    session_.reloadNames();
    fillNameCombos();

    // Selecting the entry reloads both edit buffers, so no mute survives it.
    rec_.isCategoryActive.fill(true);
    const bool selected = loadSelectedEntry(file.mGrp, file.mNum);
    if (entrySelected)
        *entrySelected = selected;

    MainWindowUi& u = *ui_;
    setGroupEnabled(u.instControls(), true);
    setGroupEnabled(u.effectControls(), true);
    rec_.isToneInstEdited = rec_.isToneEffectEdited = false;
    rec_.isToneInstLoaded = rec_.isToneEffectLoaded = false;
    setOriginalShown(OriginalInst, false);
    setOriginalShown(OriginalEffect, false);
    for (QPushButton* b : {u.ButtonInstOriginal, u.ButtonEffectOriginal}) {
        b->setEnabled(false);
        b->setText("Original");
    }
    u.ButtonInstSave->setEnabled(false);
    u.ButtonEffectSave->setEnabled(false);
    for (QPushButton* b : {u.ButtonInstSaveAs, u.ButtonInstFactlib, u.ButtonInstRnd,
                           u.ButtonEffectSaveAs, u.ButtonEffectFactlib, u.ButtonEffectRnd})
        b->setEnabled(true);
    resetPairState();
    editHistory_->clear();
    const QString name = fileName(path);
    showOutcome(projectReplaceOutcome(
        sent, name + " is Loaded." + (selected ? QString() : " " + EntryNotSelectedText),
        name + " was sent"));
    return sent.end == ProjectTransferEnd::Done;
}

namespace {

// The frame the four buttons share: nothing without a chosen file; the sync tick held while
// the file and the instrument are busy; the outcome on the message line.
template <class Work>
void runFileAction(ViewController& vc, const std::optional<QString>& path, Work work) {
    if (!path)
        return;
    vc.stopSyncTimer();
    vc.log("URL: " + path->toStdString());
    const std::optional<QString> message = work(*path);
    if (message)
        vc.showInfoText(*message);
    vc.startSyncTimer();
}

} // namespace

// Readers show their own failure messages.
void ViewController::ButtonToneInPushed() {
    QString refusal;
    runFileAction(*this, openChoice(questions_->chooseOpenFile("prm"), "prm", &refusal),
                  [this](const QString& path) {
                      if (!readToneFile(path))
                          return std::optional<QString>();
                      rememberRecentFile(*settings_, path);
                      return std::optional(fileName(path) + " is Loaded.");
                  });
    if (!refusal.isEmpty())
        showInfoText(refusal);
}

void openRecentFile(ViewController& vc, const QString& path) {
    QString refused;
    if (path.endsWith(".prj", Qt::CaseInsensitive)) {
        if (!vc.ui().ButtonPrjIn->isEnabled())
            return;
        // As Load Project...: the outcome stays on the window, readProjectFile shows it.
        runFileAction(vc, openChoice(path, "prj", &refused), [&vc](const QString& chosen) {
            if (vc.readProjectFile(chosen))
                rememberRecentFile(vc.settings(), chosen);
            return std::optional<QString>();
        });
    } else {
        if (!vc.ui().ButtonToneIn->isEnabled())
            return;
        runFileAction(vc, openChoice(path, "prm", &refused), [&vc](const QString& chosen) {
            if (!vc.readToneFile(chosen))
                return std::optional<QString>();
            rememberRecentFile(vc.settings(), chosen);
            return std::optional(fileName(chosen) + " is Loaded.");
        });
    }
    if (!refused.isEmpty())
        vc.showInfoText(refused);
}

void ViewController::ButtonPrjInPushed() {
    loadProjectFileAction(questions_->chooseOpenFile("prj"));
}

void ViewController::loadProjectFileAction(const std::optional<QString>& path) {
    QString refusal;
    // The outcome, whatever it is, stays on the window: readProjectFile shows it.
    runFileAction(*this, openChoice(path, "prj", &refusal), [this](const QString& chosen) {
        if (readProjectFile(chosen))
            rememberRecentFile(*settings_, chosen);
        return std::optional<QString>();
    });
    if (!refusal.isEmpty())
        showInfoText(refusal);
}

void ViewController::ButtonToneOutPushed() {
    runFileAction(*this, saveChoice(*questions_, questions_->chooseSaveFile("prm"), "prm"),
                  [this](const QString& path) {
                      QString failure;
                      if (!writeToneFile(path, &failure))
                          return std::optional(failure);
                      rememberRecentFile(*settings_, path);
                      return std::optional(fileName(path) + " is Saved.");
                  });
}

void ViewController::ButtonPrjOutPushed() {
    runFileAction(*this, saveChoice(*questions_, questions_->chooseSaveFile("prj"), "prj"),
                  [this](const QString& path) {
                      QString failure;
                      if (!writeProjectFile(path, &failure))
                          return std::optional(failure);
                      rememberRecentFile(*settings_, path);
                      return std::optional(fileName(path) + " is Saved.");
                  });
}

} // namespace vimbal
