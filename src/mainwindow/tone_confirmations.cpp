// The two questions asked before unsaved work would be lost: edited tones, and a changed
// tone pair of the group entry.

#include "mainwindow/view_controller.h"

#include <QTimer>

namespace vimbal {

namespace {

bool isPanField(int slot) {
    return slot <= 4 || slot == 16;
} // SliderNowValCollection slots

} // namespace

void ViewController::resetInstTextColours() {
    MainWindowUi& u = *ui_;
    for (QLineEdit* f : u.TextFieldInstCollection)
        setControlTextColour(f, Qt::black);
    for (ComboBox* c : u.ComboBoxInstCollection)
        setControlTextColour(c, Qt::black);
    for (int s = 0; s < static_cast<int>(u.SliderNowValCollection.size()); ++s)
        setControlTextColour(u.SliderNowValCollection[s], isPanField(s) ? Qt::white : Qt::black);
    for (QLineEdit* f :
         {u.TextFieldInstMainToneNo, u.TextFieldInstSubToneNo, u.TextFieldInstXtraToneNo})
        setControlTextColour(f, Qt::black);
}

void ViewController::resetEffectTextColours() {
    MainWindowUi& u = *ui_;
    for (QLineEdit* f : u.TextFieldEffectCollection)
        setControlTextColour(f, Qt::black);
    for (ComboBox* c : u.ComboBoxEffectCollection)
        setControlTextColour(c, Qt::black);
    for (QLineEdit* f : u.TextFieldNoteCollection)
        setControlTextColour(f, Qt::black);
}

Answer ViewController::ask(const QString& message, const QString& informative) {
    const bool syncing = timerForSync->isActive();
    if (syncing)
        stopSyncTimer();
    const Answer answer = questions_->askYesNoCancel(message, informative);
    if (syncing)
        startSyncTimer();
    return answer;
}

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
    return askChoice(message, informative, {act, "Cancel"}, 1) == 0;
}

int ViewController::confirmToneDataOverwrite() {
    if (!isToneInstEdited && !isToneEffectEdited && !isToneInstLoaded && !isToneEffectLoaded)
        return ConfirmGoOn;
    const Answer answer =
        ask("Tone Changed!!",
            "Inst or/and Effect Tone datas are changed.\r\nDo you want to overwrite?");
    if (answer == Answer::Cancel)
        return ConfirmStop;
    MainWindowUi& u = *ui_;
    if (answer == Answer::Yes) {
        // A tone with unsaved work that the project did not take keeps its edits and snapshot,
        // and the action that asked does not go on. (The other tone is written too; it holds
        // nothing the project lacks, so its result does not matter.)
        const bool instPending = isToneInstEdited || isToneInstLoaded;
        const bool effectPending = isToneEffectEdited || isToneEffectLoaded;
        std::vector<QString> failed;
        bool instWritten = false;
        bool effectWritten = false;
        {
            WaitCursor busy;
            instWritten = writeToneToProject(InstProcessor, currentToneInfo.instNum);
            effectWritten = writeToneToProject(EffectProcessor, currentToneInfo.effectNum);
        }
        if (instPending && !instWritten)
            failed.push_back("Inst Tone");
        if (effectPending && !effectWritten)
            failed.push_back("Effect Tone");
        if (!failed.empty()) {
            if (instPending && instWritten) {
                isToneInstEdited = isToneInstLoaded = false;
                currentToneDataCopyForCancel.instToneData = currentToneData.instToneData;
                markToneSaved(InstProcessor);
            }
            if (effectPending && effectWritten) {
                isToneEffectEdited = isToneEffectLoaded = false;
                currentToneDataCopyForCancel.effectToneData = currentToneData.effectToneData;
                markToneSaved(EffectProcessor);
            }
            showInfoText(notSavedText(failed));
            return ConfirmStop;
        }
        currentToneDataCopyForCancel = currentToneData;
        u.ComboBoxInstName->setEnabled(true);
        u.ComboBoxEffectName->setEnabled(true);
        updateNameList(InstProcessor, currentToneInfo.toneName.instName, currentToneInfo.instNum);
        updateNameList(EffectProcessor, currentToneInfo.toneName.effectName,
                       currentToneInfo.effectNum);
        for (ProjectToneData* tone :
             {&currentToneData.instToneData, &currentToneData.effectToneData,
              &currentToneDataCopyForCancel.instToneData,
              &currentToneDataCopyForCancel.effectToneData})
            tone->isChanged.assign(tone->isChanged.size(), false);
    }
    isToneInstEdited = isToneEffectEdited = false;
    isToneInstLoaded = isToneEffectLoaded = false;
    for (QPushButton* b :
         {u.ButtonInstOriginal, u.ButtonEffectOriginal, u.ButtonInstSave, u.ButtonEffectSave})
        b->setEnabled(false);
    resetInstTextColours();
    resetEffectTextColours();
    return ConfirmGoOn;
}

int ViewController::alertTonePairChangedAndOperation() {
    if (!isTonePairChanged) {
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
        if (!cmdExtWriteGroup(currentToneInfo.mGrp, currentToneInfo.mNum, currentToneInfo.mMax)) {
            showInfoText(notSavedText({"Group entry"}));
            showPairState();
            return ConfirmStop;
        }
    } else {
        if (cmdExtChangeToneNum(InstProcessor, currentToneInfoCopyForCancel.instNum) != StatusOK)
            log("alertTonePairChangedAndOperation: inst");
        if (cmdExtChangeToneNum(EffectProcessor, currentToneInfoCopyForCancel.effectNum) !=
            StatusOK)
            log("alertTonePairChangedAndOperation: effect");
    }
    showPairState();
    return ConfirmGoOn;
}

} // namespace vimbal
