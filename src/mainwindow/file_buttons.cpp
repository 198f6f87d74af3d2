// The four file buttons: tone pairs and whole projects stored on the computer and loaded back
// into the instrument.

#include "mainwindow/inst_controls.h"
#include "mainwindow/view_controller.h"
#include "model/atomic_file.h"
#include "model/project_file.h"
#include "model/tone_file.h"
#include "protocol/edit_buffer_transfer.h"
#include "protocol/project_transfer.h"

#include <QFileInfo>
#include <QTimer>
#include <filesystem>

namespace vimbal {

namespace {

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(path.toStdString());
}

QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

// The panels keep to one file type: a file of another type is no choice when opening, and a
// name without the type gets it appended when saving.
bool hasType(const QString& path, const QString& type) {
    return QFileInfo(path).suffix().compare(type, Qt::CaseInsensitive) == 0;
}

std::optional<QString> openChoice(ViewController& vc, std::optional<QString> path,
                                  const QString& type) {
    if (path && !hasType(*path, type)) {
        vc.showInfoText("[Error] " + fileName(*path) + " is not a ." + type + " file.");
        return std::nullopt;
    }
    return path;
}

// The panel's own question, if any, was about the name as typed: a file that exists under the
// name with the type appended is asked about before it is replaced.
std::optional<QString> saveChoice(ViewController& vc, std::optional<QString> path,
                                  const QString& type) {
    if (!path || hasType(*path, type))
        return path;
    *path += "." + type;
    if (QFileInfo::exists(*path) && vc.ask("\"" + fileName(*path) + "\" already exists.",
                                           "Do you want to replace it?") != Answer::Yes)
        return std::nullopt;
    return path;
}

QString notSaved(const QString& path, const std::string& reason) {
    return "[Error] " + fileName(path) + " is not Saved (" + QString::fromStdString(reason) + ").";
}

} // namespace

bool ViewController::writeToneFile(const QString& path, std::string* reason) {
    const FileWriteResult written = saveToneFile(fsPath(path), currentToneData);
    if (written.ok())
        return true;
    log(ToneFileWriteErrorLine);
    if (reason)
        *reason = written.detail;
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
    isToneInstOriginal = false;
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

bool ViewController::writeProjectFile(const QString& path, std::string* reason) {
    WaitCursor busy;
    std::vector<std::uint8_t> buffer;
    const std::size_t size = ExtGetProject(link, buffer, true);
    noticeLinkState();
    auto fail = [&](const std::string& why) {
        log(ProjectFileWriteErrorLine);
        if (reason)
            *reason = why;
        return false;
    };
    // A failed download (size 0) must not replace the user's file with an empty one, nor a
    // damaged one with a valid file's name: the image passes the checks a file read passes.
    if (size == 0 || size > buffer.size())
        return fail("the project download failed");
    const std::span<const std::uint8_t> image = std::span<const std::uint8_t>(buffer).first(size);
    const ProjectFileReadResult check = checkDownloadedProject(image);
    if (!check.accepted()) {
        log(check.consoleLines.back());
        return fail("the downloaded project is damaged");
    }
    const FileWriteResult written = saveProjectFile(fsPath(path), image);
    if (!written.ok())
        return fail(written.detail);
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

    WaitCursor busy;
    const UploadOutcome sent = ExtSetProject(link, buildProjectPacket(file.image), true);
    noticeLinkState();
    if (sent != UploadOutcome::Accepted) {
        // The instrument keeps its own project: its names and selection still stand.
        showInfoText("[Error] Project upload failed.");
        return false;
    }
    prjToneNameList.instNames.clear();
    prjToneNameList.effectNames.clear();
    GetProjectToneName(link, prjToneNameList);
    noticeLinkState();
    fillNameCombos();

    // Selecting the entry reloads both edit buffers, so no mute survives it.
    isCategoryActive.fill(true);
    loadSelectedEntry(file.mGrp, file.mNum);

    MainWindowUi& u = *ui_;
    setGroupEnabled(u.instControls(), true);
    setGroupEnabled(u.effectControls(), true);
    isToneInstEdited = isToneEffectEdited = false;
    isToneInstLoaded = isToneEffectLoaded = false;
    isToneInstOriginal = false;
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
    runFileAction(*this, openChoice(*this, questions_->chooseOpenFile("prm"), "prm"),
                  [this](const QString& path) {
                      return readToneFile(path) ? std::optional(fileName(path) + " is Loaded.")
                                                : std::nullopt;
                  });
}

void ViewController::ButtonPrjInPushed() {
    runFileAction(*this, openChoice(*this, questions_->chooseOpenFile("prj"), "prj"),
                  [this](const QString& path) {
                      return readProjectFile(path) ? std::optional(fileName(path) + " is Loaded.")
                                                   : std::nullopt;
                  });
}

void ViewController::ButtonToneOutPushed() {
    runFileAction(*this, saveChoice(*this, questions_->chooseSaveFile("prm"), "prm"),
                  [this](const QString& path) {
                      std::string reason;
                      return std::optional(writeToneFile(path, &reason)
                                               ? fileName(path) + " is Saved."
                                               : notSaved(path, reason));
                  });
}

void ViewController::ButtonPrjOutPushed() {
    runFileAction(*this, saveChoice(*this, questions_->chooseSaveFile("prj"), "prj"),
                  [this](const QString& path) {
                      std::string reason;
                      return std::optional(writeProjectFile(path, &reason)
                                               ? fileName(path) + " is Saved."
                                               : notSaved(path, reason));
                  });
}

} // namespace vimbal
