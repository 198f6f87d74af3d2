// SPDX-License-Identifier: GPL-3.0-or-later
// The two questions asked before unsaved work would be lost: edited tones, and a changed
// tone pair of the group entry.

#include "mainwindow/view_controller.h"
#include "model/tone_image.h"
#include "widgets/palette_colour.h"

#include <QTimer>

namespace vimbal {

// Puts every inst control back in the plain value colour: fields, combos, slider value labels and
// the three tone-number fields. confirmToneDataOverwrite calls this once the edits are settled
// either way.
void ViewController::resetInstTextColours() {
    MainWindowUi& u = *ui_;
    for (QLineEdit* f : u.TextFieldInstCollection)
        setControlTextColour(f, ink::value());
    for (ComboBox* c : u.ComboBoxInstCollection)
        setControlTextColour(c, ink::value());
    for (int s = 0; s < static_cast<int>(u.SliderNowValCollection.size()); ++s)
        setControlTextColour(u.SliderNowValCollection[s], ink::value());
    for (QLineEdit* f :
         {u.TextFieldInstMainToneNo, u.TextFieldInstSubToneNo, u.TextFieldInstXtraToneNo})
        setControlTextColour(f, ink::value());
}

// The effect side of resetInstTextColours, with the note fields added.
void ViewController::resetEffectTextColours() {
    MainWindowUi& u = *ui_;
    for (QLineEdit* f : u.TextFieldEffectCollection)
        setControlTextColour(f, ink::value());
    for (ComboBox* c : u.ComboBoxEffectCollection)
        setControlTextColour(c, ink::value());
    for (QLineEdit* f : u.TextFieldNoteCollection)
        setControlTextColour(f, ink::value());
}

// The sync tick stops while the modal question is open, so no poll runs behind it. It restarts
// only if it was running before; a timer already stopped by a lost link stays stopped.
Answer ViewController::ask(const QString& message, const QString& informative) {
    const bool syncing = timerForSync->isActive();
    if (syncing)
        stopSyncTimer();
    const Answer answer = questions_->askYesNoCancel(message, informative);
    if (syncing)
        startSyncTimer();
    return answer;
}

// The same pause and resume as ask, for a question with its own buttons. It returns the index of
// the button chosen.
int ViewController::askChoice(const QString& message, const QString& informative,
                              const QStringList& buttons, int defaultButton) {
    const bool syncing = timerForSync->isActive();
    if (syncing)
        stopSyncTimer();
    const int answer = questions_->askChoice(message, informative, buttons, defaultButton);
    if (syncing)
        startSyncTimer();
    return answer;
}

bool ViewController::askToProceed(const QString& message, const QString& informative,
                                  const QString& act) {
    // act is button 0 and Cancel button 1, the default. The result is true only when act is
    // chosen.
    return askChoice(message, informative, {act, "Cancel"}, 1) == 0;
}

// Returns ConfirmGoOn when no tone is edited or loaded, or once the user has chosen No, or Yes
// with every pending tone stored. It returns ConfirmStop on Cancel or on a failed store. No writes
// nothing: it only drops the edit and loaded flags, the buttons and the colours.
int ViewController::confirmToneDataOverwrite() {
    if (!rec_.isToneInstEdited && !rec_.isToneEffectEdited && !rec_.isToneInstLoaded && !rec_.isToneEffectLoaded)
        return ConfirmGoOn;
    const Answer answer =
        ask("Tone Changed!!",
            "Inst or/and Effect Tone datas are changed.\r\nDo you want to overwrite?");
    // Cancel leaves every flag, snapshot and button as it was.
    if (answer == Answer::Cancel)
        return ConfirmStop;
    MainWindowUi& u = *ui_;
    if (answer == Answer::Yes) {
        // A tone with unsaved work that the project did not take keeps its edits and snapshot,
        // and the action that asked does not go on. (The other tone is written too; it holds
        // nothing the project lacks, so its result does not matter.)
        const bool instPending = rec_.isToneInstEdited || rec_.isToneInstLoaded;
        const bool effectPending = rec_.isToneEffectEdited || rec_.isToneEffectLoaded;
        // failed names only pending tones whose store failed. For example, it becomes {"Inst
        // Tone"} when the inst tone was edited and its store returned false.
        std::vector<QString> failed;
        bool instWritten = false;
        bool effectWritten = false;
        {
            WaitCursor busy;
            // Both stores run under one wait cursor, and the second is tried whatever the first
            // returned.
            instWritten = session_.storeTone(InstProcessor, rec_.currentToneInfo.instNum);
            effectWritten = session_.storeTone(EffectProcessor, rec_.currentToneInfo.effectNum);
        }
        if (instPending && !instWritten)
            failed.push_back("Inst Tone");
        if (effectPending && !effectWritten)
            failed.push_back("Effect Tone");
        // On a partial failure, a pending tone that did store leaves the pending state. Its
        // snapshot takes the stored data and it is marked saved, while the failed one keeps its
        // flags for another try.
        if (!failed.empty()) {
            if (instPending && instWritten) {
                rec_.isToneInstEdited = rec_.isToneInstLoaded = false;
                rec_.currentToneDataCopyForCancel.instToneData = rec_.currentToneData.instToneData;
                markToneSaved(InstProcessor);
            }
            if (effectPending && effectWritten) {
                rec_.isToneEffectEdited = rec_.isToneEffectLoaded = false;
                rec_.currentToneDataCopyForCancel.effectToneData = rec_.currentToneData.effectToneData;
                markToneSaved(EffectProcessor);
            }
            showInfoText(notSavedText(failed));
            return ConfirmStop;
        }
        // Everything stored: the whole snapshot becomes the current data, so a later cancel
        // returns to what was just written.
        rec_.currentToneDataCopyForCancel = rec_.currentToneData;
        u.ComboBoxInstName->setEnabled(true);
        u.ComboBoxEffectName->setEnabled(true);
        // Each entry as the instrument's own list reads, with the name the project now holds.
        for (int dsp : {InstProcessor, EffectProcessor}) {
            const bool inst = dsp == InstProcessor;
            const int slot = inst ? rec_.currentToneInfo.instNum : rec_.currentToneInfo.effectNum;
            // Rewrites the slot's line in the name combo. For example, inst slot 3 becomes
            // toneDisplayPrefix("I", 3) followed by the tone's display name.
            updateNameList(dsp,
                           toneDisplayPrefix(inst ? "I" : "E", slot) +
                               displayName(inst ? rec_.currentToneData.instToneData.name
                                                : rec_.currentToneData.effectToneData.name),
                           slot);
        }
        // The per-parameter change flags are cleared in the current data and in the snapshot. Each
        // vector keeps its size.
        for (ProjectToneData* tone :
             {&rec_.currentToneData.instToneData, &rec_.currentToneData.effectToneData,
              &rec_.currentToneDataCopyForCancel.instToneData,
              &rec_.currentToneDataCopyForCancel.effectToneData})
            tone->isChanged.assign(tone->isChanged.size(), false);
    }
    // Reached on No, or on Yes with both stores done: nothing is pending any more.
    rec_.isToneInstEdited = rec_.isToneEffectEdited = false;
    rec_.isToneInstLoaded = rec_.isToneEffectLoaded = false;
    for (QPushButton* b :
         {u.ButtonInstOriginal, u.ButtonEffectOriginal, u.ButtonInstSave, u.ButtonEffectSave})
        b->setEnabled(false);
    resetInstTextColours();
    resetEffectTextColours();
    return ConfirmGoOn;
}

// The same contract for the tone pair. It returns ConfirmGoOn when the pair is unchanged, on No,
// or on Yes with the group written, and ConfirmStop otherwise. Every path ends in showPairState,
// so the name combos' colour matches isTonePairChanged.
int ViewController::alertTonePairChangedAndOperation() {
    if (!rec_.isTonePairChanged) {
        showPairState();
        return ConfirmGoOn;
    }
    const Answer answer =
        ask("Group Changed!!", "Inst or/and Effect pair are changed.\r\nDo you want to overwrite?");
    if (answer == Answer::Cancel) {
        showPairState();
        return ConfirmStop;
    }
    if (answer == Answer::Yes) {
        // A pair the project did not take stays changed, and the action that asked stops.
        if (!session_.writeGroup(rec_.currentToneInfo.mGrp, rec_.currentToneInfo.mNum, rec_.currentToneInfo.mMax)) {
            showInfoText(notSavedText({"Group entry"}));
            showPairState();
            return ConfirmStop;
        }
    } else {
        // No switches the instrument back to the snapshot's pair. A refused switch is only logged,
        // and the action still goes on.
        if (session_.changeToneNum(InstProcessor, rec_.currentToneInfoCopyForCancel.instNum) != StatusOK)
            log("alertTonePairChangedAndOperation: inst");
        if (session_.changeToneNum(EffectProcessor, rec_.currentToneInfoCopyForCancel.effectNum) !=
            StatusOK)
            log("alertTonePairChangedAndOperation: effect");
    }
    showPairState();
    return ConfirmGoOn;
}

} // namespace vimbal
