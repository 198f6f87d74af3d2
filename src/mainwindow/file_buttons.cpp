// The four file buttons: tone pairs and whole projects stored on the computer and loaded back
// into the instrument.

#include "mainwindow/inst_controls.h"
#include "mainwindow/view_controller.h"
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

} // namespace

bool ViewController::writeToneFile(const QString& path) {
    if (saveToneFile(fsPath(path), currentToneData))
        return true;
    log(ToneFileWriteErrorLine);
    return false;
}

bool ViewController::readToneFile(const QString& path) {
    const ToneFileReadResult file = loadToneFile(fsPath(path));
    for (const std::string& line : file.consoleLines)
        log(line);
    if (!file.accepted()) {
        const std::string message = toneFileFailureText(file.check).user;
        if (!message.empty())
            showInfoText(QString::fromStdString(message));
        return false;
    }

    MainWindowUi& u = *ui_;
    WaitCursor busy;
    currentToneDataCopyForCancel = file.tones;
    const bool instSent = cmdExtSetEditBuff(InstProcessor) == UploadOutcome::Accepted;
    const bool effectSent = cmdExtSetEditBuff(EffectProcessor) == UploadOutcome::Accepted;
    cmdGetCurrentToneInfo();
    currentToneInfoCopyForCancel = currentToneInfo;
    u.ComboBoxInstName->setEditText(QString::fromStdString(currentToneInfo.toneName.instName));
    u.ComboBoxEffectName->setEditText(QString::fromStdString(currentToneInfo.toneName.effectName));
    instNameComboIdx = currentToneInfo.instNum;
    effectNameComboIdx = currentToneInfo.effectNum;
    cmdExtGetEditBuff(InstProcessor);
    cmdExtGetEditBuff(EffectProcessor);
    // The file's tone carries real levels: a category shown muted stays silent. Only after the
    // read-back, so that the window keeps the file's levels.
    setCategoryMuteOnSave();

    setGroupEnabled(u.instControls(), true);
    setGroupEnabled(u.effectControls(), true);
    isToneInstEdited = isToneEffectEdited = false;
    isToneInstLoaded = isToneEffectLoaded = true;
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
    // The window shows what the instrument reports back; a tone it did not take is no load.
    if (!instSent || !effectSent) {
        showInfoText("[Error] Tone upload failed.");
        return false;
    }
    return true;
}

bool ViewController::writeProjectFile(const QString& path) {
    const ProjectDownload project = downloadProject(true);
    lastDownloadCancelled_ = project.cancelled;
    // A failed, damaged or cancelled download must not replace the user's file.
    if (project.cancelled)
        return false;
    if (!project.ok() || !saveProjectFile(fsPath(path), project.image)) {
        log(ProjectFileWriteErrorLine);
        return false;
    }
    return true;
}

bool ViewController::readProjectFile(const QString& path) {
    const ProjectFileReadResult file = loadProjectFile(fsPath(path));
    for (const std::string& line : file.consoleLines)
        log(line);
    if (!file.accepted()) {
        const std::string message = projectFileFailureText(file.check).user;
        if (!message.empty())
            showInfoText(QString::fromStdString(message));
        return false;
    }

    const ProjectReplace sent = replaceProject(file.image, true);
    if (sent.end != ProjectTransferEnd::Done) {
        // The instrument keeps its own project: its names and selection still stand. A failed
        // or cancelled backup has already said so on the message line.
        if (sent.end == ProjectTransferEnd::Failed)
            showInfoText("[Error] Project upload failed.");
        return false;
    }
    WaitCursor busy;
    cmdGetProjectToneName();
    fillNameCombos();

    // Selecting the entry reloads both edit buffers, so no mute survives it.
    isCategoryActive.fill(true);
    loadSelectedEntry(file.mGrp, file.mNum);

    MainWindowUi& u = *ui_;
    setGroupEnabled(u.instControls(), true);
    setGroupEnabled(u.effectControls(), true);
    isToneInstEdited = isToneEffectEdited = false;
    isToneInstLoaded = isToneEffectLoaded = false;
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
    return true;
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
    runFileAction(*this, openChoice(questions_->chooseOpenFile("prm"), "prm"),
                  [this](const QString& path) {
                      return readToneFile(path) ? std::optional(fileName(path) + " is Loaded.")
                                                : std::nullopt;
                  });
}

void ViewController::ButtonPrjInPushed() {
    loadProjectFileAction(questions_->chooseOpenFile("prj"));
}

void ViewController::loadProjectFileAction(const std::optional<QString>& path) {
    runFileAction(*this, openChoice(path, "prj"), [this](const QString& chosen) {
        return readProjectFile(chosen) ? std::optional(fileName(chosen) + " is Loaded.")
                                       : std::nullopt;
    });
}

void ViewController::ButtonToneOutPushed() {
    runFileAction(*this, saveChoice(questions_->chooseSaveFile("prm"), "prm"),
                  [this](const QString& path) {
                      return std::optional(writeToneFile(path)
                                               ? fileName(path) + " is Saved."
                                               : "[Error] " + fileName(path) + " is not Saved.");
                  });
}

void ViewController::ButtonPrjOutPushed() {
    runFileAction(*this, saveChoice(questions_->chooseSaveFile("prj"), "prj"),
                  [this](const QString& path) {
                      if (writeProjectFile(path))
                          return std::optional(fileName(path) + " is Saved.");
                      return std::optional((lastDownloadCancelled_ ? "Cancelled: " : "[Error] ") +
                                           fileName(path) + " is not Saved.");
                  });
}

} // namespace vimbal
