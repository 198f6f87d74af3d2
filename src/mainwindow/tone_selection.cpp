// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the group entry and the tone pair: the selection handlers, the selection load, the
// name combos and the pair state, and the info line.

#include "catalogue/inst_map.h"
#include "catalogue/text_entry.h"
#include "mainwindow/edit_history.h"
#include "mainwindow/inst_controls.h"
#include "mainwindow/view_controller.h"
#include "widgets/palette_colour.h"

#include <QStringList>
#include <QTimer>
#include <charconv>

namespace vimbal {

namespace {

// Zero-padded to two digits: 1 gives "01" and 12 gives "12". Entry numbers are shown one-based.
QString twoDigits(int n) {
    return QString::asprintf("%02d", n);
}

// Converts the items in order, with room reserved up front.
QStringList toQStringList(const std::vector<std::string>& items) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(items.size()));
    for (const auto& s : items)
        list << QString::fromStdString(s);
    return list;
}

} // namespace

const QString ViewController::EntryNotSelectedText = "[Error] Group entry is not Selected.";

// Each message takes a new serial number. The delayed clear empties the line only if no later
// showInfoText came meanwhile; for example, the timer of message 5 does nothing once message 6 is
// shown.
void ViewController::showInfoText(const QString& message) {
    ui_->TextFieldInfo->setText(message);
    const quint64 shown = ++infoShown_;
    QTimer::singleShot(config_.ui.infoClearDelay, this, [this, shown] {
        if (infoShown_ == shown)
            ui_->TextFieldInfo->setText("");
    });
}

// The full text also goes into the tooltip, and an empty outcome hides the box.
void ViewController::showOutcome(const QString& outcome) {
    MainWindowUi& u = *ui_;
    u.LabelOutcome->setText(outcome);
    u.LabelOutcome->setToolTip(outcome);
    u.OutcomeBox->setVisible(!outcome.isEmpty());
}

QString ViewController::outcomeText() const {
    return ui_->LabelOutcome->text();
}

// Loads an entry after a group choice (groupChoice true, entry 0) or an entry choice within the
// current group. The instrument is asked first. Then come the tone info and its snapshot, both
// edit buffers and their snapshot, and only after those the widgets. For an entry choice, mNum
// takes the requested entry before the instrument is asked.
void ViewController::selectionLoad(int group, int entry, bool groupChoice) {
    WaitCursor busy;
    MainWindowUi& u = *ui_;
    clearCategoryMuteForce();
    if (!groupChoice)
        rec_.currentToneInfo.mNum = static_cast<std::int16_t>(entry);
    const bool selected = session_.selectEntry(group, entry);
    session_.readToneInfo();
    // For a group choice, the category looks are redrawn from the current flags before every
    // category is set active below.
    if (groupChoice)
        for (int k = 0; k < 4; ++k)
            categoryLook(k, rec_.isCategoryActive[k]);
    // The snapshot is taken after readToneInfo, so it holds what the instrument reported.
    rec_.currentToneInfoCopyForCancel = rec_.currentToneInfo;
    categoryLookForGroup(rec_.currentToneInfo.mGrp);
    rec_.isCategoryActive.fill(true);
    const bool instRead = session_.readEditBuffer(InstProcessor) == StatusOK;
    const bool effectRead = session_.readEditBuffer(EffectProcessor) == StatusOK;
    rec_.currentToneDataCopyForCancel = rec_.currentToneData;
    if (!selected) {
        // The instrument stayed where it was: the window shows the entry it reports.
        showCurrentEntry();
        showInfoText(EntryNotSelectedText);
    } else if (groupChoice) {
        // The stepper is zero-based and the fields one-based. With mMax 8, the stepper runs 0 to 7
        // and the fields read "01" and "08".
        u.StepperNum->setMaximum(rec_.currentToneInfo.mMax - 1);
        u.StepperNum->setValue(0);
        u.TextFieldNum->setText(twoDigits(1));
        u.TextFieldMax->setText(twoDigits(rec_.currentToneInfo.mMax));
    } else {
        u.StepperNum->setValue(entry);
        u.TextFieldNum->setText(twoDigits(entry + 1));
    }
    selectNameCombos();
    // The views and pair state are refreshed only when both buffers were read; otherwise they show
    // what they showed before.
    if (instRead && effectRead) {
        resetPairState();
        refreshInstView();
        refreshEffectView(false);
    }
    // The edit history does not reach across entries.
    editHistory_->clear();
}

// Selects a group and entry together. The group combo and grpComboIdx follow only when the
// instrument took the selection, and the result says whether it did. Unlike selectionLoad, it
// applies the category mute on save and locks the muted level sliders after the inst view is
// refreshed.
bool ViewController::loadSelectedEntry(int group, int entry) {
    WaitCursor busy;
    MainWindowUi& u = *ui_;
    const bool selected = session_.selectEntry(group, entry);
    session_.readToneInfo();
    rec_.currentToneInfoCopyForCancel = rec_.currentToneInfo;
    for (int k = 0; k < 4; ++k)
        categoryLook(k, rec_.isCategoryActive[k]);
    if (selected) {
        u.ComboBoxGrp->selectItem(group);
        grpComboIdx = group;
    }
    const bool instRead = session_.readEditBuffer(InstProcessor) == StatusOK;
    const bool effectRead = session_.readEditBuffer(EffectProcessor) == StatusOK;
    // The entry's tone plays with its real levels: a category shown muted stays silent.
    session_.setCategoryMuteOnSave();
    if (selected) {
        u.StepperNum->setMaximum(rec_.currentToneInfo.mMax - 1);
        u.StepperNum->setValue(entry);
        u.TextFieldNum->setText(twoDigits(entry + 1));
        u.TextFieldMax->setText(twoDigits(rec_.currentToneInfo.mMax));
        selectNameCombos();
    } else {
        // The instrument stayed where it was: the window shows the entry it reports.
        showCurrentEntry();
        showInfoText(EntryNotSelectedText);
    }
    // The data snapshot is taken after the reads and the mute, so cancel returns to this state.
    rec_.currentToneDataCopyForCancel = rec_.currentToneData;
    if (instRead && effectRead) {
        resetPairState();
        refreshInstView();
        edit::lockMutedLevelSliders(*this);
        refreshEffectView(false);
    }
    editHistory_->clear();
    return selected;
}

// Rereads the current entry without selecting it again. The stepper, number fields and group combo
// are left as they are.
void ViewController::reloadCurrentEntry() {
    WaitCursor busy;
    session_.readToneInfo();
    rec_.currentToneInfoCopyForCancel = rec_.currentToneInfo;
    const bool instRead = session_.readEditBuffer(InstProcessor) == StatusOK;
    const bool effectRead = session_.readEditBuffer(EffectProcessor) == StatusOK;
    session_.setCategoryMuteOnSave();
    rec_.currentToneDataCopyForCancel = rec_.currentToneData;
    if (instRead && effectRead) {
        refreshInstView();
        edit::lockMutedLevelSliders(*this);
        refreshEffectView(false);
    }
    editHistory_->clear();
}

// Brings every entry widget into line with the recorded tone info. For example, mNum 2 and mMax 8
// give stepper 2, "03" and "08".
void ViewController::showCurrentEntry() {
    MainWindowUi& u = *ui_;
    u.StepperNum->setMaximum(rec_.currentToneInfo.mMax - 1);
    u.StepperNum->setValue(rec_.currentToneInfo.mNum);
    u.TextFieldNum->setText(twoDigits(rec_.currentToneInfo.mNum + 1));
    u.TextFieldMax->setText(twoDigits(rec_.currentToneInfo.mMax));
    u.ComboBoxGrp->selectItem(rec_.currentToneInfo.mGrp);
    grpComboIdx = rec_.currentToneInfo.mGrp;
    selectNameCombos();
}

// Changes only the group combo and the number field; the stepper and grpComboIdx stay as they are.
void ViewController::showEntry(int group, int entry) {
    ui_->ComboBoxGrp->selectItem(group);
    ui_->TextFieldNum->setText(twoDigits(entry + 1));
}

// Tone numbers serve directly as combo positions, and the stored indices take the same values.
void ViewController::selectNameCombos() {
    ui_->ComboBoxInstName->selectItem(rec_.currentToneInfo.instNum);
    ui_->ComboBoxEffectName->selectItem(rec_.currentToneInfo.effectNum);
    instNameComboIdx = rec_.currentToneInfo.instNum;
    effectNameComboIdx = rec_.currentToneInfo.effectNum;
}

// Replaces both name lists from the project's names and enables both combos.
void ViewController::fillNameCombos() {
    ui_->ComboBoxInstName->setItems(toQStringList(rec_.prjToneNameList.instNames));
    ui_->ComboBoxEffectName->setItems(toQStringList(rec_.prjToneNameList.effectNames));
    ui_->ComboBoxInstName->setEnabled(true);
    ui_->ComboBoxEffectName->setEnabled(true);
}

// Replaces one entry in place: the new text goes in at toneNumber and the old one, pushed to
// toneNumber + 1, is removed. Signals are blocked meanwhile, so no name action runs, and the
// selection is put back if it was on that entry. A number outside the combo is ignored, and the
// record's list changes only when it is long enough.
void ViewController::updateNameList(int dsp, const std::string& name, int toneNumber) {
    ComboBox* combo = dsp == InstProcessor ? ui_->ComboBoxInstName : ui_->ComboBoxEffectName;
    auto& names = dsp == InstProcessor ? rec_.prjToneNameList.instNames : rec_.prjToneNameList.effectNames;
    if (toneNumber < 0 || toneNumber >= combo->count())
        return;
    const bool wasSelected = combo->currentIndex() == toneNumber;
    {
        const QSignalBlocker block(combo);
        combo->insertItem(toneNumber, QString::fromStdString(name));
        combo->removeItem(toneNumber + 1);
    }
    if (wasSelected)
        combo->selectItem(toneNumber);
    if (toneNumber < static_cast<int>(names.size()))
        names[toneNumber] = name;
}

// The overtone, scale and extra-type combos are filled from the catalogue. Slider i takes its
// range from instMinimum and instMaximum of 50 + i, so slider 0 uses 50. Signals are blocked so a
// range change does not register as an edit.
void ViewController::fillInstComboLists() {
    MainWindowUi& u = *ui_;
    u.ComboBoxInstMainOvt->setItems(toQStringList(overtoneNames()));
    u.ComboBoxInstSubOvt->setItems(toQStringList(overtoneNames()));
    for (ComboBox* c : {u.ComboBoxInstMainSC, u.ComboBoxInstSubSC, u.ComboBoxInstXtraSC})
        c->setItems(toQStringList(scaleNames()));
    u.ComboBoxInstXtraType->setItems(toQStringList(xtraTypeNames()));
    for (int i = 0; i < static_cast<int>(u.SliderInstCollection.size()); ++i) {
        QSlider* slider = u.SliderInstCollection[i];
        const QSignalBlocker block(slider);
        slider->setRange(instMinimum(50 + i), instMaximum(50 + i));
    }
}

void ViewController::markToneEdited(int which) { session_.markEdited(which); }

// which 0 is the inst tone, 1 the effect tone and 2 both. An edited tone gets Original and Save,
// and loses Factlib and Rnd; mayReplaceTone reads the Factlib state.
void ViewController::toneEdited(int which) {
    MainWindowUi& u = *ui_;
    editHistory_->noteChange(which, true);
    if (which == 0 || which == 2) {
        u.ButtonInstOriginal->setEnabled(true);
        u.ButtonInstSave->setEnabled(true);
        u.ButtonInstFactlib->setEnabled(false);
        u.ButtonInstRnd->setEnabled(false);
    }
    if (which == 1 || which == 2) {
        u.ButtonEffectOriginal->setEnabled(true);
        u.ButtonEffectSave->setEnabled(true);
        u.ButtonEffectFactlib->setEnabled(false);
        u.ButtonEffectRnd->setEnabled(false);
    }
}

// Only the tone given is touched. A tone still marked loaded keeps Save on and stays
// unreplaceable, while any other tone gets Factlib and Rnd back.
void ViewController::markToneUnedited(int dsp) {
    MainWindowUi& u = *ui_;
    const bool inst = dsp == InstProcessor;
    session_.markUnedited(dsp);
    // A tone loaded from a file and not saved yet can still be saved, and not replaced.
    const bool loaded = inst ? rec_.isToneInstLoaded : rec_.isToneEffectLoaded;
    (inst ? u.ButtonInstOriginal : u.ButtonEffectOriginal)->setEnabled(false);
    (inst ? u.ButtonInstSave : u.ButtonEffectSave)->setEnabled(loaded);
    (inst ? u.ButtonInstFactlib : u.ButtonEffectFactlib)->setEnabled(!loaded);
    (inst ? u.ButtonInstRnd : u.ButtonEffectRnd)->setEnabled(!loaded);
}

// The answer comes from the Factlib button's enabled state, which toneEdited and markToneUnedited
// set.
bool ViewController::mayReplaceTone(int dsp) const {
    const MainWindowUi& u = *ui_;
    return (dsp == InstProcessor ? u.ButtonInstFactlib : u.ButtonEffectFactlib)->isEnabled();
}

bool ViewController::isOriginalShown(int dsp) const { return session_.isOriginalShown(dsp); }

// An unknown which is ignored. Setting one flag can change what isOriginalShown reports for either
// processor. Both processors are read before and after, and a signal goes out only for each one
// that changed.
void ViewController::setOriginalShown(int which, bool shown) {
    bool* flag = which == OriginalInst     ? &rec_.isToneInstOriginal
                 : which == OriginalEffect ? &rec_.isToneEffectOriginal
                 : which == OriginalPair   ? &rec_.isTonePairOriginal
                                           : nullptr;
    if (!flag)
        return;
    const bool inst = isOriginalShown(InstProcessor);
    const bool effect = isOriginalShown(EffectProcessor);
    *flag = shown;
    for (auto [dsp, was] : {std::pair{InstProcessor, inst}, std::pair{EffectProcessor, effect}}) {
        if (isOriginalShown(dsp) == was)
            continue;
        if (was)
            emit originalLeft(dsp);
        else
            emit originalShown(dsp);
    }
}

// Clears the changed pair: the group Original and Save buttons are off, the Original label is
// restored, both name combos are enabled, and their colour returns to plain.
void ViewController::resetPairState() {
    rec_.isTonePairChanged = false;
    setOriginalShown(OriginalPair, false);
    ui_->ButtonGrpOriginal->setEnabled(false);
    ui_->ButtonGrpOriginal->setText("Original");
    ui_->ButtonGrpSave->setEnabled(false);
    ui_->ComboBoxInstName->setEnabled(true);
    ui_->ComboBoxEffectName->setEnabled(true);
    showPairState();
}

void ViewController::showPairState() {
    const QColor colour = rec_.isTonePairChanged ? ink::pairChanged() : ink::value();
    setControlTextColour(ui_->ComboBoxInstName, colour);
    setControlTextColour(ui_->ComboBoxEffectName, colour);
}

// -1 puts back the text of the current item. grpComboIdx takes the new index before the questions,
// so a repeat signal for it returns early while they are open. On a stop, the index and combo go
// back to the recorded group.
void ViewController::ComboBoxGrpAction(int idx) {
    log("ComboGrp: idx = " + std::to_string(idx));
    log("grpComboIdx = " + std::to_string(grpComboIdx));
    if (idx == grpComboIdx)
        return;
    if (idx == -1) {
        ui_->ComboBoxGrp->restoreItemText(grpComboIdx);
        return;
    }
    grpComboIdx = idx;
    if (confirmToneDataOverwrite() != ConfirmGoOn ||
        alertTonePairChangedAndOperation() != ConfirmGoOn) {
        // Cancelled: the group shown is still the current one.
        grpComboIdx = rec_.currentToneInfo.mGrp;
        ui_->ComboBoxGrp->selectItem(grpComboIdx);
        return;
    }
    selectionLoad(idx, 0, true);
}

void ViewController::TextFieldNumAction() {
    MainWindowUi& u = *ui_;
    // The field is marked unmodified before the questions run.
    u.TextFieldNum->setModified(false);
    if (confirmToneDataOverwrite() != ConfirmGoOn ||
        alertTonePairChangedAndOperation() != ConfirmGoOn) {
        u.TextFieldNum->setText(twoDigits(rec_.currentToneInfo.mNum + 1));
        return;
    }
    // Only whole digit strings count. "3" selects entry 2, "0" gives -1 and is out of range, and a
    // number too long to parse also becomes -1.
    const std::string text = normalizeTypedText(u.TextFieldNum->text().toStdString());
    if (!matchesWhole(text, pattern::Digits)) {
        log("Text Field Input Error !! " + text);
        showInfoText("[TextField] Input number of positive!!");
    } else {
        long long number = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
        const long long n = ec == std::errc() ? number - 1 : -1; // too long counts as out of range
        if (n < 0 || n >= rec_.currentToneInfo.mMax) {
            showInfoText("[TextField] Out of Range !!");
        } else if (n != rec_.currentToneInfo.mNum) {
            selectionLoad(rec_.currentToneInfo.mGrp, static_cast<int>(n), false);
            return;
        }
    }
    // Reached after bad input or the entry already shown: the field shows the current entry again.
    u.TextFieldNum->setText(twoDigits(rec_.currentToneInfo.mNum + 1));
}

void ViewController::StepperNumAction() {
    if (confirmToneDataOverwrite() != ConfirmGoOn ||
        alertTonePairChangedAndOperation() != ConfirmGoOn) {
        ui_->StepperNum->setValue(rec_.currentToneInfo.mNum);
        return;
    }
    const int v = ui_->StepperNum->value();
    int entry = v;
    // The value is unchanged only when the stepper could not move past an end. At entry 0 it wraps
    // to mMax - 1, and anywhere else to 0; with mMax 8, a step up at 7 gives 0.
    if (v == rec_.currentToneInfo.mNum) // at an end: wrap around
        entry = rec_.currentToneInfo.mNum == 0 ? rec_.currentToneInfo.mMax - 1 : 0;
    selectionLoad(rec_.currentToneInfo.mGrp, entry, false);
}

// The instrument switches first. On refusal, the combo and index go back and nothing else changes.
// On success, the record, the inst edit buffer and the inst half of the snapshot follow, the pair
// counts as changed, and the edit history is cleared.
void ViewController::InstNameComboBoxAction(int idx) {
    MainWindowUi& u = *ui_;
    log("Inst index " + std::to_string(idx));
    if (idx == instNameComboIdx)
        return;
    if (idx == -1) {
        u.ComboBoxInstName->restoreItemText(instNameComboIdx);
        return;
    }
    const int previous = instNameComboIdx;
    instNameComboIdx = idx;
    const std::string name = u.ComboBoxInstName->itemText(idx).toStdString();
    log(name);
    WaitCursor busy;
    if (session_.changeToneNum(InstProcessor, idx) != StatusOK) {
        // The instrument still plays the tone before: the combo shows it again.
        instNameComboIdx = previous;
        u.ComboBoxInstName->selectItem(previous);
        showInfoText("[Error] The Vimbal did not change to " + QString::fromStdString(name) +
                     ": it still plays the tone shown.");
        return;
    }
    rec_.currentToneInfo.instNum = static_cast<std::int16_t>(idx);
    rec_.currentToneInfo.toneName.instName = name;
    const bool read = session_.readEditBuffer(InstProcessor) == StatusOK;
    // The new tone plays with its real levels: a category shown muted stays silent.
    session_.setCategoryMuteOnSave();
    rec_.currentToneDataCopyForCancel.instToneData = rec_.currentToneData.instToneData;
    // The inst controls are enabled and refreshed only when the buffer was read.
    if (read) {
        setGroupEnabled(u.instControls(), true);
        refreshInstView();
        edit::lockMutedLevelSliders(*this);
    }
    rec_.isTonePairChanged = true;
    u.ButtonGrpOriginal->setEnabled(true);
    u.ButtonGrpSave->setEnabled(true);
    showPairState();
    editHistory_->clear();
}

// The effect counterpart of InstNameComboBoxAction. It applies no category mute and locks no
// sliders.
void ViewController::EffectNameComboBoxAction(int idx) {
    MainWindowUi& u = *ui_;
    log("Effect index " + std::to_string(idx));
    if (idx == effectNameComboIdx)
        return;
    if (idx == -1) {
        u.ComboBoxEffectName->restoreItemText(effectNameComboIdx);
        return;
    }
    const int previous = effectNameComboIdx;
    effectNameComboIdx = idx;
    const std::string name = u.ComboBoxEffectName->itemText(idx).toStdString();
    log(name);
    WaitCursor busy;
    if (session_.changeToneNum(EffectProcessor, idx) != StatusOK) {
        effectNameComboIdx = previous;
        u.ComboBoxEffectName->selectItem(previous);
        showInfoText("[Error] The Vimbal did not change to " + QString::fromStdString(name) +
                     ": it still plays the tone shown.");
        return;
    }
    rec_.currentToneInfo.effectNum = static_cast<std::int16_t>(idx);
    rec_.currentToneInfo.toneName.effectName = name;
    const bool read = session_.readEditBuffer(EffectProcessor) == StatusOK;
    rec_.currentToneDataCopyForCancel.effectToneData = rec_.currentToneData.effectToneData;
    if (read) {
        setGroupEnabled(u.effectControls(), true);
        refreshEffectView(false);
    }
    rec_.isTonePairChanged = true;
    u.ButtonGrpOriginal->setEnabled(true);
    u.ButtonGrpSave->setEnabled(true);
    showPairState();
    editHistory_->clear();
}

} // namespace vimbal
