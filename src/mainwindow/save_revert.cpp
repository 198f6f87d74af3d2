// SPDX-License-Identifier: GPL-3.0-or-later
// Saving edited tones and the shown tone pair into the instrument's project, and the Original
// buttons that switch between the edits and the last saved state.

#include "catalogue/effect_randomizer_rules.h"
#include "mainwindow/edit_history.h"
#include "mainwindow/inst_controls.h"
#include "mainwindow/view_controller.h"
#include "model/tone_image.h"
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
                        dsp == InstProcessor ? rec_.isToneInstEdited : rec_.isToneEffectEdited;
                    if (!edited && !isOriginalShown(dsp) && !editHistory_->isMoving())
                        session_.dropSnapshotLoan(dsp);
                });
}

void ViewController::snapshotGivenBack(int dsp) {
    // The steps that moved the snapshot to the window's tones no longer do.
    editHistory_->snapshotPutBack(dsp);
    emit snapshotChanged(dsp);
}

// The tone is now what the project holds: no Original to go back to, no change marks.
void ViewController::markToneSaved(int dsp) {
    MainWindowUi& u = *ui_;
    const ToneButtons b = toneButtons(u, dsp);
    b.original->setEnabled(false);
    b.save->setEnabled(false);
    b.name->setEnabled(true);
    // The entry reads as the instrument's own list does ("I05:Kick"), with the name the project
    // now holds, whatever form the shown name had.
    const int slot =
        dsp == InstProcessor ? rec_.currentToneInfo.instNum : rec_.currentToneInfo.effectNum;
    updateNameList(dsp,
                   toneDisplayPrefix(dsp == InstProcessor ? "I" : "E", slot) +
                       displayName(half(rec_.currentToneData, dsp).name),
                   slot);
    if (dsp == InstProcessor)
        resetInstTextColours();
    else
        resetEffectTextColours();
    for (ProjectToneData* tone :
         {&half(rec_.currentToneData, dsp), &half(rec_.currentToneDataCopyForCancel, dsp)})
        tone->isChanged.assign(tone->isChanged.size(), false);
}

QString ViewController::shownToneName(int dsp) const {
    return (dsp == InstProcessor ? ui_->ComboBoxInstName : ui_->ComboBoxEffectName)->currentText();
}

void ViewController::showToneName(int dsp, const QString& text, bool enable) {
    ComboBox* name = dsp == InstProcessor ? ui_->ComboBoxInstName : ui_->ComboBoxEffectName;
    name->setEditText(text);
    if (enable)
        name->setEnabled(true);
}

void ViewController::showNameItem(int dsp, int item) {
    (dsp == InstProcessor ? ui_->ComboBoxInstName : ui_->ComboBoxEffectName)->selectItem(item);
}

void ViewController::showSavedAs(int dsp, const std::string& display, int slot, bool moved) {
    MainWindowUi& u = *ui_;
    const ToneButtons b = toneButtons(u, dsp);
    b.name->setEditText(QString::fromStdString(display));
    if (moved) {
        showPairState();
        u.ButtonGrpOriginal->setEnabled(true);
        u.ButtonGrpSave->setEnabled(true);
    }
    noteNameItemShown(dsp, slot);
    markToneSaved(dsp);
    b.name->selectItem(slot);
    b.factlib->setEnabled(true);
    b.rnd->setEnabled(true);
}

std::array<bool, 3> ViewController::timeRowsInNotes() const {
    const RadioGroup* rows[] = {ui_->MatrixDlyTime1, ui_->MatrixDlyTime2, ui_->MatrixDlyTime3};
    std::array<bool, 3> notes{};
    for (std::size_t i = 0; i < 3; ++i)
        notes[i] = rows[i] && rows[i]->selectedCell() == PRM_BPM_MODE;
    return notes;
}

namespace {

// "Inst Tone, Effect Tone and Group entry"
QString listed(const std::vector<QString>& what) {
    QString list;
    for (std::size_t i = 0; i < what.size(); ++i) {
        if (i > 0)
            list += i + 1 == what.size() ? " and " : ", ";
        list += what[i];
    }
    return list;
}

} // namespace

QString ViewController::notSavedText(const std::vector<QString>& what) {
    return "[Error] " + listed(what) + (what.size() > 1 ? " are not Saved." : " is not Saved.");
}

bool ViewController::keepFormInProject(int dsp) { return session_.keepFormInProject(dsp); }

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
            session_.storeTone(dsp, inst ? rec_.currentToneInfo.instNum : rec_.currentToneInfo.effectNum,
                               &half(rec_.currentToneData, dsp).name);
    }
    // A tone the project did not take keeps its marks, so leaving the entry still asks.
    if (!written) {
        showInfoText(inst ? "[Error] Inst Tone is not Saved."
                          : "[Error] Effect Tone is not Saved.");
        return;
    }

    bool& edited = inst ? rec_.isToneInstEdited : rec_.isToneEffectEdited;
    (inst ? rec_.isToneInstLoaded : rec_.isToneEffectLoaded) = false;
    if (edited) {
        edited = false;
    } else {
        // a loaded or reverted tone was saved
        b.original->setText("Original");
        b.saveAs->setEnabled(true);
    }
    b.factlib->setEnabled(true);
    b.rnd->setEnabled(true);
    half(rec_.currentToneDataCopyForCancel, dsp) = half(rec_.currentToneData, dsp);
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
    session_.takeBackSnapshot(dsp);
    // The window must show what the instrument plays: if the other version did not arrive,
    // switching the view would leave a later Save writing a tone the user is not looking at.
    if (const UploadOutcome sent = session_.sendSnapshot(dsp); sent != UploadOutcome::Accepted) {
        showInfoText(QString("[Error] The %1 tone was not switched: ").arg(inst ? "Inst" : "Effect") +
                     QString::fromStdString(uploadFailureText(sent)) + ".");
        return;
    }
    // The uploaded tone carries the real levels: a category shown muted stays silent.
    if (inst)
        session_.setCategoryMuteOnSave();
    std::swap(toneNameOf(rec_.currentToneInfo, dsp), toneNameOf(rec_.currentToneInfoCopyForCancel, dsp));
    std::swap(half(rec_.currentToneData, dsp), half(rec_.currentToneDataCopyForCancel, dsp));
    if (inst) {
        refreshInstView();
        edit::lockMutedLevelSliders(*this);
    } else {
        refreshEffectView(true);
    }

    bool& edited = inst ? rec_.isToneInstEdited : rec_.isToneEffectEdited;
    b.name->setEditText(QString::fromStdString(toneNameOf(rec_.currentToneInfo, dsp)));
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
    const bool instPending = rec_.isToneInstEdited || rec_.isToneInstLoaded;
    const bool effectPending = rec_.isToneEffectEdited || rec_.isToneEffectLoaded;
    {
        WaitCursor busy;
        if (instPending) {
            instSaved = session_.storeTone(InstProcessor, rec_.currentToneInfo.instNum);
            if (instSaved) {
                rec_.isToneInstEdited = rec_.isToneInstLoaded = false;
                markToneSaved(InstProcessor);
            }
        }
        if (effectPending) {
            effectSaved = session_.storeTone(EffectProcessor, rec_.currentToneInfo.effectNum);
            if (effectSaved) {
                rec_.isToneEffectEdited = rec_.isToneEffectLoaded = false;
                markToneSaved(EffectProcessor);
            }
        }
        pairSaved =
            session_.writeGroup(rec_.currentToneInfo.mGrp, rec_.currentToneInfo.mNum, rec_.currentToneInfo.mMax);
    }
    if (pairSaved)
        rec_.currentToneInfoCopyForCancel = rec_.currentToneInfo;
    if (instSaved)
        rec_.currentToneDataCopyForCancel.instToneData = rec_.currentToneData.instToneData;
    if (effectSaved)
        rec_.currentToneDataCopyForCancel.effectToneData = rec_.currentToneData.effectToneData;
    // What was saved is the stored tone now: no step before it can be undone, and the history
    // starts from the new snapshots.
    editHistory_->clear();
    refreshInstView();
    edit::lockMutedLevelSliders(*this);
    refreshEffectView(false);
    std::vector<QString> failed;
    std::vector<QString> saved;
    if (!instSaved)
        failed.push_back("Inst Tone");
    else if (instPending)
        saved.push_back("Inst Tone");
    if (!effectSaved)
        failed.push_back("Effect Tone");
    else if (effectPending)
        saved.push_back("Effect Tone");
    (pairSaved ? saved : failed).push_back("Group entry");
    // Part of the work went through: the message says what the project holds now, too.
    if (!failed.empty())
        showInfoText(notSavedText(failed) +
                     (saved.empty() ? QString()
                                    : " " + listed(saved) +
                                          (saved.size() > 1 ? " are Saved." : " is Saved.")));
    if (!pairSaved) {
        showPairState();
        return;
    }
    rec_.isTonePairChanged = false;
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
    std::swap(rec_.currentToneInfo, rec_.currentToneInfoCopyForCancel);

    if (session_.changeToneNum(InstProcessor, rec_.currentToneInfo.instNum) == StatusOK) {
        const bool read = session_.readEditBuffer(InstProcessor) == StatusOK;
        // The other tone plays with its real levels: a category shown muted stays silent.
        session_.setCategoryMuteOnSave();
        if (read) {
            rec_.currentToneDataCopyForCancel.instToneData = rec_.currentToneData.instToneData;
            refreshInstView();
            edit::lockMutedLevelSliders(*this);
        }
        u.ComboBoxInstName->selectItem(rec_.currentToneInfo.instNum);
        instNameComboIdx = rec_.currentToneInfo.instNum;
    }
    if (session_.changeToneNum(EffectProcessor, rec_.currentToneInfo.effectNum) == StatusOK) {
        if (session_.readEditBuffer(EffectProcessor) == StatusOK) {
            rec_.currentToneDataCopyForCancel.effectToneData = rec_.currentToneData.effectToneData;
            refreshEffectView(false);
        }
        u.ComboBoxEffectName->selectItem(rec_.currentToneInfo.effectNum);
        effectNameComboIdx = rec_.currentToneInfo.effectNum;
    }

    const bool showingStored = rec_.isTonePairChanged;
    rec_.isTonePairChanged = !showingStored;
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
