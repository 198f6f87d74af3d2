// Saving edited tones and the shown tone pair into the instrument's project, and the Original
// buttons that switch between the edits and the last saved state.

#include "mainwindow/edit_history.h"
#include "mainwindow/inst_controls.h"
#include "mainwindow/view_controller.h"
#include "protocol/command_set.h"
#include "protocol/edit_buffer_transfer.h"

#include <utility>

namespace vimbal {

namespace {

struct ToneButtons {
    QPushButton* original;
    QPushButton* save;
    QPushButton* saveAs;
    QPushButton* factlib;
    QPushButton* rnd;
    ComboBox* name;
};

ToneButtons toneButtons(MainWindowUi& u, int dsp) {
    if (dsp == InstProcessor)
        return {u.ButtonInstOriginal, u.ButtonInstSave, u.ButtonInstSaveAs,
                u.ButtonInstFactlib,  u.ButtonInstRnd,  u.ComboBoxInstName};
    return {u.ButtonEffectOriginal, u.ButtonEffectSave, u.ButtonEffectSaveAs,
            u.ButtonEffectFactlib,  u.ButtonEffectRnd,  u.ComboBoxEffectName};
}

ProjectToneData& half(CurrentToneData& data, int dsp) {
    return dsp == InstProcessor ? data.instToneData : data.effectToneData;
}

std::string& toneNameOf(CurrentToneInfo& info, int dsp) {
    return dsp == InstProcessor ? info.toneName.instName : info.toneName.effectName;
}

} // namespace

void ViewController::wireSaveRevertAndFiles() {
    MainWindowUi& u = *ui_;
    for (int dsp : {InstProcessor, EffectProcessor}) {
        const ToneButtons b = toneButtons(u, dsp);
        connect(b.save, &QPushButton::clicked, this, [this, dsp] { ButtonSavePushed(dsp); });
        connect(b.original, &QPushButton::clicked, this,
                [this, dsp] { ButtonOriginalPushed(dsp); });
    }
    connect(u.ButtonGrpSave, &QPushButton::clicked, this, [this] { ButtonGrpSavePushed(); });
    connect(u.ButtonGrpOriginal, &QPushButton::clicked, this,
            [this] { ButtonGrpOriginalPushed(); });
    connect(u.ButtonToneIn, &QPushButton::clicked, this, [this] { ButtonToneInPushed(); });
    connect(u.ButtonToneOut, &QPushButton::clicked, this, [this] { ButtonToneOutPushed(); });
    connect(u.ButtonPrjIn, &QPushButton::clicked, this, [this] { ButtonPrjInPushed(); });
    connect(u.ButtonPrjOut, &QPushButton::clicked, this, [this] { ButtonPrjOutPushed(); });
    // A tone shown unedited (saved, loaded, read from a file) has the stored tone in its
    // snapshot again: nothing put aside is given back any more. A move of the history is no
    // such event: a step undone to the start can be redone.
    for (int dsp : {InstProcessor, EffectProcessor})
        connect(this,
                dsp == InstProcessor ? &ViewController::shownInstToneChanged
                                     : &ViewController::shownEffectToneChanged,
                this, [this, dsp] {
                    const bool edited =
                        dsp == InstProcessor ? isToneInstEdited : isToneEffectEdited;
                    if (!edited && !isOriginalShown(dsp) && !editHistory_->isMoving())
                        snapshotLoans_[static_cast<std::size_t>(dsp)].reset();
                });
}

bool ViewController::loanFits(int dsp) const {
    if (dsp != InstProcessor && dsp != EffectProcessor)
        return false;
    const auto& loan = snapshotLoans_[static_cast<std::size_t>(dsp)];
    return loan && loan->group == currentToneInfo.mGrp && loan->entry == currentToneInfo.mNum &&
           loan->tone ==
               (dsp == InstProcessor ? currentToneInfo.instNum : currentToneInfo.effectNum);
}

const ProjectToneData& ViewController::storedTone(int dsp) const {
    const bool inst = dsp == InstProcessor;
    if (inst ? isToneInstOriginal : isToneEffectOriginal)
        return inst ? currentToneData.instToneData : currentToneData.effectToneData;
    if (loanFits(dsp))
        return snapshotLoans_[static_cast<std::size_t>(dsp)]->stored;
    return inst ? currentToneDataCopyForCancel.instToneData
                : currentToneDataCopyForCancel.effectToneData;
}

void ViewController::lendSnapshot(int dsp) {
    if ((dsp != InstProcessor && dsp != EffectProcessor) || loanFits(dsp))
        return;
    snapshotLoans_[static_cast<std::size_t>(dsp)] = SnapshotLoan{
        half(currentToneDataCopyForCancel, dsp), currentToneInfo.mGrp, currentToneInfo.mNum,
        dsp == InstProcessor ? currentToneInfo.instNum : currentToneInfo.effectNum};
}

bool ViewController::takeBackSnapshot(int dsp) {
    const bool fits = loanFits(dsp);
    if (dsp != InstProcessor && dsp != EffectProcessor)
        return false;
    const auto loan = std::exchange(snapshotLoans_[static_cast<std::size_t>(dsp)], std::nullopt);
    if (!fits)
        return false;
    half(currentToneDataCopyForCancel, dsp) = loan->stored;
    // The steps that moved the snapshot to the window's tones no longer do.
    editHistory_->snapshotPutBack(dsp);
    emit snapshotChanged(dsp);
    return true;
}

ProjectToneData* ViewController::storedToneAside(int dsp) {
    return loanFits(dsp) ? &snapshotLoans_[static_cast<std::size_t>(dsp)]->stored : nullptr;
}

UploadOutcome ViewController::cmdExtSetEditBuff(int dsp) {
    const UploadOutcome outcome = ExtSetEditBuff(link, dsp, true, currentToneDataCopyForCancel).value;
    noticeLinkState();
    return outcome;
}

// The tone is now what the project holds: no Original to go back to, no change marks.
void ViewController::markToneSaved(int dsp) {
    MainWindowUi& u = *ui_;
    const ToneButtons b = toneButtons(u, dsp);
    b.original->setEnabled(false);
    b.save->setEnabled(false);
    b.name->setEnabled(true);
    updateNameList(dsp, toneNameOf(currentToneInfo, dsp),
                   dsp == InstProcessor ? currentToneInfo.instNum : currentToneInfo.effectNum);
    if (dsp == InstProcessor)
        resetInstTextColours();
    else
        resetEffectTextColours();
    for (ProjectToneData* tone :
         {&half(currentToneData, dsp), &half(currentToneDataCopyForCancel, dsp)})
        tone->isChanged.assign(tone->isChanged.size(), false);
}

QString ViewController::notSavedText(const std::vector<QString>& what) {
    QString list;
    for (std::size_t i = 0; i < what.size(); ++i) {
        if (i > 0)
            list += i + 1 == what.size() ? " and " : ", ";
        list += what[i];
    }
    return "[Error] " + list + (what.size() > 1 ? " are not Saved." : " is not Saved.");
}

bool ViewController::keepFormInProject(int dsp) {
    const bool inst = dsp == InstProcessor;
    if (inst ? isToneInstEdited || isToneInstLoaded : isToneEffectEdited || isToneEffectLoaded)
        return true;
    return writeToneToProject(dsp, inst ? currentToneInfo.instNum : currentToneInfo.effectNum);
}

void ViewController::ButtonSavePushed(int dsp) {
    if (dsp != InstProcessor && dsp != EffectProcessor)
        return;
    MainWindowUi& u = *ui_;
    const ToneButtons b = toneButtons(u, dsp);
    const bool inst = dsp == InstProcessor;
    bool written = false;
    {
        WaitCursor busy;
        written =
            writeToneToProject(dsp, inst ? currentToneInfo.instNum : currentToneInfo.effectNum,
                               &half(currentToneData, dsp).name);
    }
    // A tone the project did not take keeps its marks, so leaving the entry still asks.
    if (!written) {
        showInfoText(inst ? "[Error] Inst Tone is not Saved."
                          : "[Error] Effect Tone is not Saved.");
        return;
    }

    bool& edited = inst ? isToneInstEdited : isToneEffectEdited;
    (inst ? isToneInstLoaded : isToneEffectLoaded) = false;
    if (edited) {
        edited = false;
    } else {
        // a loaded or reverted tone was saved
        b.original->setText("Original");
        b.saveAs->setEnabled(true);
    }
    b.factlib->setEnabled(true);
    b.rnd->setEnabled(true);
    half(currentToneDataCopyForCancel, dsp) = half(currentToneData, dsp);
    setGroupEnabled(inst ? u.instControls() : u.effectControls(), true);
    markToneSaved(dsp);
    setOriginalShown(inst ? OriginalInst : OriginalEffect, false);
    if (inst) {
        refreshInstView();
        edit::lockMutedLevelSliders(*this);
    } else {
        refreshEffectView(true);
    }
    editHistory_->clear();
}

void ViewController::ButtonOriginalPushed(int dsp) {
    if (dsp != InstProcessor && dsp != EffectProcessor)
        return;
    MainWindowUi& u = *ui_;
    const ToneButtons b = toneButtons(u, dsp);
    const bool inst = dsp == InstProcessor;
    // Original shows the stored tone, not a tone a window placed in the snapshot.
    takeBackSnapshot(dsp);
    // The window must show what the instrument plays: if the other version did not arrive,
    // switching the view would leave a later Save writing a tone the user is not looking at.
    if (cmdExtSetEditBuff(dsp) != UploadOutcome::Accepted)
        return;
    // The uploaded tone carries the real levels: a category shown muted stays silent.
    if (inst)
        setCategoryMuteOnSave();
    std::swap(toneNameOf(currentToneInfo, dsp), toneNameOf(currentToneInfoCopyForCancel, dsp));
    std::swap(half(currentToneData, dsp), half(currentToneDataCopyForCancel, dsp));
    if (inst) {
        refreshInstView();
        edit::lockMutedLevelSliders(*this);
    } else {
        refreshEffectView(true);
    }

    bool& edited = inst ? isToneInstEdited : isToneEffectEdited;
    b.name->setEditText(QString::fromStdString(toneNameOf(currentToneInfo, dsp)));
    const bool showingSaved = edited;
    b.name->setEnabled(!showingSaved);
    if (showingSaved)
        setGroupEnabled(inst ? u.instControls() : u.effectControls(), false);
    b.original->setText(showingSaved ? "Edited" : "Original");
    b.saveAs->setEnabled(!showingSaved);
    edited = !showingSaved;
    // Only a comparison: the edits come back with their history.
    setOriginalShown(inst ? OriginalInst : OriginalEffect, showingSaved);
}

void ViewController::ButtonGrpSavePushed() {
    MainWindowUi& u = *ui_;
    // What the project did not take stays marked, with its snapshot, so nothing is lost silently.
    bool instSaved = true;
    bool effectSaved = true;
    bool pairSaved = false;
    {
        WaitCursor busy;
        if (isToneInstEdited || isToneInstLoaded) {
            instSaved = writeToneToProject(InstProcessor, currentToneInfo.instNum);
            if (instSaved) {
                isToneInstEdited = isToneInstLoaded = false;
                markToneSaved(InstProcessor);
            }
        }
        if (isToneEffectEdited || isToneEffectLoaded) {
            effectSaved = writeToneToProject(EffectProcessor, currentToneInfo.effectNum);
            if (effectSaved) {
                isToneEffectEdited = isToneEffectLoaded = false;
                markToneSaved(EffectProcessor);
            }
        }
        pairSaved =
            cmdExtWriteGroup(currentToneInfo.mGrp, currentToneInfo.mNum, currentToneInfo.mMax);
    }
    if (pairSaved)
        currentToneInfoCopyForCancel = currentToneInfo;
    if (instSaved)
        currentToneDataCopyForCancel.instToneData = currentToneData.instToneData;
    if (effectSaved)
        currentToneDataCopyForCancel.effectToneData = currentToneData.effectToneData;
    // What was saved is the stored tone now: no step before it can be undone, and the history
    // starts from the new snapshots.
    editHistory_->clear();
    refreshInstView();
    edit::lockMutedLevelSliders(*this);
    refreshEffectView(false);
    std::vector<QString> failed;
    if (!instSaved)
        failed.push_back("Inst Tone");
    if (!effectSaved)
        failed.push_back("Effect Tone");
    if (!pairSaved)
        failed.push_back("Group entry");
    if (!failed.empty())
        showInfoText(notSavedText(failed));
    if (!pairSaved) {
        showPairState();
        return;
    }
    isTonePairChanged = false;
    u.ComboBoxInstName->setEnabled(true);
    u.ComboBoxEffectName->setEnabled(true);
    u.ButtonGrpSave->setEnabled(false);
    u.ButtonGrpOriginal->setEnabled(false);
    u.ButtonGrpOriginal->setText("Original");
    setOriginalShown(OriginalPair, false);
    showPairState();
}

void ViewController::ButtonGrpOriginalPushed() {
    if (confirmToneDataOverwrite() != ConfirmGoOn)
        return;
    MainWindowUi& u = *ui_;
    WaitCursor busy;
    std::swap(currentToneInfo, currentToneInfoCopyForCancel);

    if (cmdExtChangeToneNum(InstProcessor, currentToneInfo.instNum) == StatusOK) {
        const bool read = cmdExtGetEditBuff(InstProcessor) == StatusOK;
        // The other tone plays with its real levels: a category shown muted stays silent.
        setCategoryMuteOnSave();
        if (read) {
            currentToneDataCopyForCancel.instToneData = currentToneData.instToneData;
            refreshInstView();
            edit::lockMutedLevelSliders(*this);
        }
        u.ComboBoxInstName->selectItem(currentToneInfo.instNum);
        instNameComboIdx = currentToneInfo.instNum;
    }
    if (cmdExtChangeToneNum(EffectProcessor, currentToneInfo.effectNum) == StatusOK) {
        if (cmdExtGetEditBuff(EffectProcessor) == StatusOK) {
            currentToneDataCopyForCancel.effectToneData = currentToneData.effectToneData;
            refreshEffectView(false);
        }
        u.ComboBoxEffectName->selectItem(currentToneInfo.effectNum);
        effectNameComboIdx = currentToneInfo.effectNum;
    }

    const bool showingStored = isTonePairChanged;
    isTonePairChanged = !showingStored;
    setGroupEnabled(u.nameCombos(), !showingStored);
    // The changed pair can be edited again once it is back, as after choosing it by name.
    setGroupEnabled(u.instControls(), !showingStored);
    edit::lockMutedLevelSliders(*this);
    setGroupEnabled(u.effectControls(), !showingStored);
    u.ButtonGrpOriginal->setText(showingStored ? "Edited" : "Original");

    setOriginalShown(OriginalInst, false);
    setOriginalShown(OriginalEffect, false);
    setOriginalShown(OriginalPair, showingStored);
    for (QPushButton* original : {u.ButtonInstOriginal, u.ButtonEffectOriginal}) {
        original->setText("Original");
        original->setEnabled(false);
    }
    u.ButtonInstSave->setEnabled(false);
    u.ButtonEffectSave->setEnabled(false);
    for (QPushButton* button : {u.ButtonInstSaveAs, u.ButtonInstFactlib, u.ButtonInstRnd,
                                u.ButtonEffectSaveAs, u.ButtonEffectFactlib, u.ButtonEffectRnd})
        button->setEnabled(true);
    showPairState();
    editHistory_->clear();
}

} // namespace vimbal
