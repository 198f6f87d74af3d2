// SPDX-License-Identifier: GPL-3.0-or-later
// Editing the Effect tone from the main window: the 26 generic rows (value field, stepper or
// combo), the tap selector of the multi-tap delay, and the time rows in milliseconds or as a
// note value at a tempo. Every change goes to the Effect edit buffer at once.

#include "catalogue/effect_tables.h"
#include "catalogue/param_binding.h"
#include "catalogue/text_entry.h"
#include "catalogue/value_text.h"
#include "mainwindow/edit_history.h"
#include "mainwindow/inst_controls.h"
#include "mainwindow/view_controller.h"

#include <set>

namespace vimbal {

using namespace edit;

namespace {

// True for slots from UiIdxComp_from to UiIdxComp_to, both ends included; after a change to one of
// these values the handlers redraw the compressor curve.
bool isCompressorSlot(int slot) {
    return slot >= UiIdxComp_from && slot <= UiIdxComp_to;
}

// Gives null for an index below zero or past the end, so a slot without a control of that kind
// yields no pointer instead of reading out of range.
template <class T> T* entry(const std::vector<T*>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : nullptr;
}

} // namespace

// Parses the typed text by the value's form: a time in note form takes a tempo, a pan takes pan
// text, anything else takes a number. Input that cannot be parsed, is out of range, is unchanged
// or is refused by the instrument puts back the text of the stored value.
void ViewController::EffectTextFieldAction(QLineEdit* sender) {
    ProjectToneData& tone = rec_.currentToneData.effectToneData;
    const int slot = controlTag(sender);
    const int algo = tone.algo;
    // The selected tap is passed in because on the multi-tap delay the same tap row stands for a
    // different value position for each tap.
    const auto p = positionForSlot(algo, slot, mtDlyTapSel);
    const auto b = p ? effectBinding(algo, *p) : std::nullopt;
    if (!sender || !b || b->control != EffectControlKind::TextField || !hasPosition(tone, *p))
        return;
    const int w = tone.pVal[*p];
    // A time held below zero is in note form, so its field shows and takes a tempo instead of
    // milliseconds.
    const bool noteForm = b->kind == EffectValueKind::Time && w < 0;
    Stepper* stepper = entry(ui_->StepperEffectCollection, slot);
    // Rewrites the field from the stored value w; the lambdas capture by reference and run only
    // inside this call.
    auto restore = [&] {
        sender->setText(noteForm ? QString::number(tempo(w)) : q(effectValueText(algo, *p, w)));
    };
    auto inputError = [&](const std::string& text) {
        log("Text Field Input Error !! " + text);
        showInfoText("[TextField] Input number !!");
        restore();
    };
    const std::string text = typedText(sender, true);

    long long v = 0;
    if (noteForm) {
        if (!matchesWhole(text, pattern::Digits))
            return inputError(text);
        // A digit string that parseInteger cannot hold becomes ParseNumberLimit and then faces the
        // same tempo range check.
        const long long bpm = parseInteger(text).value_or(ParseNumberLimit);
        if (bpm < TempoMin || bpm > TempoMax) {
            showInfoText("[TextField] Out of Range !!");
            return restore();
        }
        // Keeps the note of w and replaces only its tempo.
        v = withTempo(w, static_cast<int>(bpm));
    } else if (b->kind == EffectValueKind::Pan) {
        if (!matchesWhole(text, pattern::Pan))
            return inputError(text);
        const auto pan = parsePan(text);
        if (!pan || *pan < effectMinimum(algo, *p) || *pan > effectMaximum(algo, *p)) {
            showInfoText("[TextField] Invalid Pan Value !!");
            return restore();
        }
        v = *pan;
    } else {
        const auto n =
            matchesWhole(text, pattern::Number) ? parseEffectNumber(algo, *p, text) : std::nullopt;
        if (!n)
            return inputError(text);
        if (*n < effectMinimum(algo, *p) || *n > effectMaximum(algo, *p)) {
            showInfoText("[TextField] Out of Range !!");
            return restore();
        }
        v = *n;
    }
    // An unchanged value sends nothing, but restore still shows the stored value in its own text,
    // for example when typed text parses to the same value.
    if (v == w)
        return restore();
    // The stepper and field are updated only after the instrument accepts the value; after a
    // refusal the field shows the old value again.
    if (session_.changeValue(EffectProcessor, *p, static_cast<int>(v)) != StatusOK)
        return restore();

    const int value = static_cast<int>(v);
    if (noteForm) {
        // The stepper of a note-form time runs on the negated tempo.
        if (stepper)
            stepper->setValue(-tempo(value));
        sender->setText(QString::number(tempo(value)));
    } else {
        // Remembers the value as typed, so the next stepper step starts from it and not from an
        // older fractional frequency.
        if (b->kind == EffectValueKind::Frequency)
            effectFreqTypePreVal[effectFrequencyKey(algo, *p)] = value;
        if (const auto pos = stepperPosition(b->kind, value); pos && stepper)
            stepper->setValue(*pos);
        sender->setText(q(effectValueText(algo, *p, value)));
    }
    setControlTextColour(sender, ChangedRed());
    if (isCompressorSlot(slot))
        updateCompressorCurve();
    highlightTakenField(sender);
}

// Turns the stepper's new position into a value. A note-form time moves its tempo one step in the
// stepper's last direction. A frequency steps from the remembered unrounded frequency. Other kinds
// map the position through stepperValue and put the stepper back when the result is out of range.
void ViewController::EffectStepperAction(Stepper* sender) {
    ProjectToneData& tone = rec_.currentToneData.effectToneData;
    const int slot = controlTag(sender);
    const int algo = tone.algo;
    const auto p = positionForSlot(algo, slot, mtDlyTapSel);
    const auto b = p ? effectBinding(algo, *p) : std::nullopt;
    if (!sender || !b || b->control != EffectControlKind::TextField || !hasPosition(tone, *p))
        return;
    const int w = tone.pVal[*p];
    const int k = sender->value();
    const bool noteForm = b->kind == EffectValueKind::Time && w < 0;
    auto putBack = [&] {
        if (noteForm) {
            sender->setValue(-tempo(w));
            return;
        }
        if (b->kind == EffectValueKind::Frequency)
            effectFreqTypePreVal[effectFrequencyKey(algo, *p)] = w;
        if (const auto pos = stepperPosition(b->kind, w))
            sender->setValue(*pos);
    };

    int v = 0;
    if (noteForm) {
        v = stepTempo(w, sender->lastDirection());
        sender->setValue(-tempo(v));
    } else if (b->kind == EffectValueKind::Frequency) {
        const int key = effectFrequencyKey(algo, *p);
        // The unrounded frequency from the last step is used when there is one, so rounding to a
        // whole value between steps cannot hold the stepper on the same number.
        const double previous = effectFreqTypePreVal.count(key) ? effectFreqTypePreVal[key] : w;
        const double f = std::clamp(frequencyStep(ValueKindFrequency, k, previous),
                                    static_cast<double>(effectMinimum(algo, *p)),
                                    static_cast<double>(effectMaximum(algo, *p)));
        // Stored before sending; if the instrument refuses, putBack replaces it with the stored
        // value.
        effectFreqTypePreVal[key] = f;
        v = roundFrequency(f);
        sender->setValue(v);
    } else {
        const auto stepped = stepperValue(b->kind, k);
        if (!stepped || *stepped < effectMinimum(algo, *p) || *stepped > effectMaximum(algo, *p))
            return putBack();
        v = *stepped;
    }
    // An unchanged value returns without putBack, and the stepper keeps the position it reached.
    if (v == w)
        return;
    if (session_.changeValue(EffectProcessor, *p, v) != StatusOK)
        return putBack();
    QLineEdit* field = entry(ui_->TextFieldEffectCollection, slot);
    if (field) {
        field->setText(noteForm ? QString::number(tempo(v)) : q(effectValueText(algo, *p, v)));
        setControlTextColour(field, ChangedRed());
    }
    if (isCompressorSlot(slot))
        updateCompressorCurve();
}

// Compares the chosen item with the index remembered for the slot, which is -1 when nothing has
// been remembered yet. A negative item means no valid choice, so only the old text is put back.
void ViewController::EffectComboBoxAction(ComboBox* sender, int item) {
    ProjectToneData& tone = rec_.currentToneData.effectToneData;
    const int slot = controlTag(sender);
    if (!sender || slot < 0)
        return;
    const int stored = effectComboIdx.count(slot) ? effectComboIdx[slot] : -1;
    log("EffectCombo: itemIdx = " + std::to_string(item));
    log("effectComboIdx = " + std::to_string(stored));
    if (item == stored)
        return;
    if (item < 0) {
        sender->restoreItemText(stored);
        return;
    }
    const int algo = tone.algo;
    if (algo == EffectAlgoMultiTapDelay && slot == MultiTapSelectorSlot) {
        // Another tap only changes which three values the tap rows show.
        if (item >= MultiTapCount)
            return sender->selectItem(stored);
        effectComboIdx[slot] = item;
        // Every handler passes mtDlyTapSel to positionForSlot, so from now on the tap rows point
        // at this tap's values.
        mtDlyTapSel = item;
        refreshEffectView(true);
        return;
    }
    const auto p = positionForSlot(algo, slot, mtDlyTapSel);
    const auto b = p ? effectBinding(algo, *p) : std::nullopt;
    if (!b || b->control != EffectControlKind::ComboBox || !hasPosition(tone, *p))
        return;
    // Remembered before sending and undone after a refusal; the stored value is also the item
    // index, so selectItem shows it again.
    effectComboIdx[slot] = item;
    if (session_.changeValue(EffectProcessor, *p, item) != StatusOK) {
        effectComboIdx[slot] = stored;
        sender->selectItem(tone.pVal[*p]);
        return;
    }
    setControlTextColour(sender, ChangedRed());
    if (isCompressorSlot(slot))
        updateCompressorCurve();
}

// Takes a typed note value for a time in note form. Failure puts back the text of the note
// stepper's position, clamped to the table's range.
void ViewController::TextFieldDlyTimeNoteAction(QLineEdit* sender) {
    ProjectToneData& tone = rec_.currentToneData.effectToneData;
    const int slot = controlTag(sender);
    const int algo = tone.algo;
    const auto p = positionForSlot(algo, slot, mtDlyTapSel);
    Stepper* noteStepper = entry(ui_->StepperNoteCollection, noteFieldIndexForSlot(slot));
    if (!sender || !p || !noteStepper || !hasPosition(tone, *p))
        return;
    const int w = tone.pVal[*p];
    auto restore = [&] {
        const auto& values = noteValues();
        const int n = std::clamp(noteStepper->value(), 0, NoteValueCount - 1);
        sender->setText(q(std::string(values[static_cast<std::size_t>(n)].text)));
    };
    const std::string text = typedText(sender, true);
    if (w >= 0) // only a time in note form has a note value
        return restore();
    if (!matchesWhole(text, pattern::NoteValue)) {
        log("[DlyTime] TextFiled Input Error !!" + text);
        showInfoText("[TextFiled] Input error !!");
        return restore();
    }
    const auto n = noteValueIndexForText(text);
    if (!n) {
        log("[DlyTime] TextFiled Input Mismatch !!" + text);
        showInfoText("[TextFiled] Input mismatch !!");
        return restore();
    }
    // Keeps the tempo of w and replaces only its note.
    const int v = withNoteIndex(w, *n);
    if (v == w)
        return restore();
    if (session_.changeValue(EffectProcessor, *p, v) != StatusOK)
        return restore();
    sender->setText(q(noteText(v)));
    noteStepper->setValue(*n);
    setControlTextColour(sender, ChangedRed());
    highlightTakenField(sender);
}

// The field shows the new note before sending and goes back to the stored note if the instrument
// refuses.
void ViewController::StepperDlyTimeNoteAction(Stepper* sender) {
    ProjectToneData& tone = rec_.currentToneData.effectToneData;
    const int slot = controlTag(sender);
    const int algo = tone.algo;
    const auto p = positionForSlot(algo, slot, mtDlyTapSel);
    QLineEdit* noteField = entry(ui_->TextFieldNoteCollection, noteFieldIndexForSlot(slot));
    if (!sender || !p || !noteField || !hasPosition(tone, *p))
        return;
    const int w = tone.pVal[*p];
    const int n = sender->value();
    // Stops for a time in milliseconds, an unchanged note, or a position outside the note table.
    if (w >= 0 || n == noteIndex(w) || n < 0 || n >= NoteValueCount)
        return;
    const int v = withNoteIndex(w, n);
    noteField->setText(q(noteText(v)));
    if (session_.changeValue(EffectProcessor, *p, v) != StatusOK) {
        sender->setValue(noteIndex(w));
        noteField->setText(q(noteText(w)));
        return;
    }
    setControlTextColour(noteField, ChangedRed());
}

// Switches a time row between milliseconds and note form. Groups 1 to 3 each remember the title of
// their own radio group.
void ViewController::TimeRadioPushed(RadioGroup* sender) {
    ProjectToneData& tone = rec_.currentToneData.effectToneData;
    const int group = controlTag(sender);
    if (!sender || group < 1 || group > 3)
        return;
    std::string* stored = group == 1   ? &time1RadioTitle
                          : group == 2 ? &time2RadioTitle
                                       : &time3RadioTitle;
    const std::string title = sender->selectedTitle().toStdString();
    const int algo = tone.algo;
    const auto slot = timeSlotForSelector(algo, group);
    const auto p = slot ? positionForSlot(algo, *slot, mtDlyTapSel) : std::nullopt;
    if (!p || !hasPosition(tone, *p))
        return;
    const int v = tone.pVal[*p];
    const bool toNotes = title == "bpm";
    // The form of the stored value decides, not a title remembered from an earlier tone.
    if (toNotes == (v < 0))
        return;
    *stored = title;
    log("Time" + std::to_string(group) + " Radio: --->" + title);

    // Leaves a value already in the target form as it is, and otherwise converts it; an empty
    // result means the value has no counterpart in the other form.
    auto convert = [toNotes](int value) -> std::optional<int> {
        if (toNotes)
            return value < 0 ? value : timeToNoteCode(value);
        return value >= 0 ? std::optional<int>(value) : noteCodeToTime(value);
    };
    const auto converted = convert(v);
    // Nothing is sent; the redraw shows the stored form again, radio group included.
    if (!converted || !fitsValue(*converted))
        return refreshEffectView(true);
    // switchForm receives both the converted value and convert itself, so any value it converts on
    // its side follows the same rule.
    const Session::FormSwitchEnd end = session_.switchForm(
        EffectProcessor, *p, *converted,
        [&](const ProjectToneData&, int value) { return convert(value); });
    // Any switch the instrument took names the next history step after the two forms, for example
    // "ms → bpm".
    if (end != Session::FormSwitchEnd::Refused)
        editHistory_->nameFormSwitch(EffectProcessor, *p, toNotes ? "ms" : "bpm",
                                     toNotes ? "bpm" : "ms");
    // The remembered title is dropped when the form did not change, or when the instrument put it
    // back without storing it.
    if (end == Session::FormSwitchEnd::Refused || end == Session::FormSwitchEnd::NotStoredPutBack)
        stored->clear();
    if (end == Session::FormSwitchEnd::NotStored || end == Session::FormSwitchEnd::NotStoredPutBack)
        showInfoText(notSavedText({"Effect Tone"}));
    // Redraws in every outcome, so the rows show the form the records now hold.
    refreshEffectView(true);
}

// Connects every Effect control to its handler. The three time radio groups are connected
// directly, without the duplicate check the collections use.
void ViewController::wireEffectControls() {
    MainWindowUi& u = *ui_;
    // Slots without a control of their own repeat a neighbour's: wire each control once.
    std::set<QObject*> wired;
    // True only the first time a non-null control is seen, so a control listed under several slots
    // fires its handler once.
    auto once = [&wired](QObject* o) { return o && wired.insert(o).second; };
    for (QLineEdit* f : u.TextFieldEffectCollection)
        if (once(f))
            connectTypedField(this, f, [this, f] { EffectTextFieldAction(f); });
    for (Stepper* s : u.StepperEffectCollection)
        if (once(s))
            connect(s, &Stepper::action, this, [this, s] { EffectStepperAction(s); });
    for (ComboBox* c : u.ComboBoxEffectCollection)
        if (once(c))
            connect(c, &ComboBox::action, this,
                    [this, c](int item) { EffectComboBoxAction(c, item); });
    for (QLineEdit* f : u.TextFieldNoteCollection)
        if (once(f))
            connectTypedField(this, f, [this, f] { TextFieldDlyTimeNoteAction(f); });
    for (Stepper* s : u.StepperNoteCollection)
        if (once(s))
            connect(s, &Stepper::action, this, [this, s] { StepperDlyTimeNoteAction(s); });
    for (RadioGroup* r : {u.MatrixDlyTime1, u.MatrixDlyTime2, u.MatrixDlyTime3})
        connect(r, &RadioGroup::action, this, [this, r] { TimeRadioPushed(r); });
}

} // namespace vimbal
