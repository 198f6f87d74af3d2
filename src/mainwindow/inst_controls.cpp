// SPDX-License-Identifier: GPL-3.0-or-later
// Editing the Inst tone from the main window: typed values, steppers, combos, mix sliders and
// pans, the scale and mix modes, and the tune in Hz or as a note with cents. Every change goes
// to the instrument's Inst edit buffer at once and is mirrored in currentToneData.

#include "mainwindow/inst_controls.h"

#include "catalogue/inst_map.h"
#include "catalogue/text_entry.h"
#include "catalogue/value_text.h"
#include "mainwindow/edit_history.h"
#include "mainwindow/view_controller.h"

#include <QPointer>
#include <QTimer>
#include <cmath>
#include <optional>
#include <set>

namespace vimbal {

using namespace edit;

// Every handler in this file passes trim as true, so typed entries reach the parsers through
// normalizeTypedText; with false, only the toHalfWidth conversion is applied.
std::string edit::typedText(const QLineEdit* field, bool trim) {
    const std::string raw = field->text().toStdString();
    return trim ? normalizeTypedText(raw) : toHalfWidth(raw);
}

void edit::connectTypedField(QObject* context, QLineEdit* field, std::function<void()> run) {
    // Return always runs the action; leaving the field runs it only when something was typed.
    QObject::connect(field, &QLineEdit::returnPressed, context, [field, run] {
        // Qt emits editingFinished right after returnPressed, so the modified flag is cleared
        // first; otherwise the second signal would run the action again.
        field->setModified(false);
        run();
    });
    QObject::connect(field, &QLineEdit::editingFinished, context, [field, run] {
        // editingFinished also fires when focus leaves the field, so tabbing through without
        // typing sends nothing.
        if (!field->isModified())
            return;
        field->setModified(false);
        run();
    });
}


// Writes the value text without the suffix that the typed-field handlers add, in the changed
// colour.
void edit::showTakenInstValue(QLineEdit* field, int position, int value) {
    field->setText(q(instValueText(position, value)));
    setControlTextColour(field, ChangedRed());
}

namespace {

// The four widgets of one tune position: its value field and stepper, plus the note-name field and
// the stepper that picks the note.
struct TuneControls {
    QLineEdit* field;
    Stepper* stepper;
    QLineEdit* toneNo;
    Stepper* toneStepper;
};

// Only the main, sub and xtra tune positions have these widgets; any other position gets four null
// pointers.
TuneControls tuneControls(MainWindowUi& u, int position) {
    switch (position) {
    case InstMainTuneIdx:
        return {u.TextFieldInstMainTune, u.StepperMainTune, u.TextFieldInstMainToneNo,
                u.StepperInstMainToneNo};
    case InstSubTuneIdx:
        return {u.TextFieldInstSubTune, u.StepperSubTune, u.TextFieldInstSubToneNo,
                u.StepperInstSubToneNo};
    case InstXtraTuneIdx:
        return {u.TextFieldInstXtraTune, u.StepperXtraTune, u.TextFieldInstXtraToneNo,
                u.StepperInstXtraToneNo};
    default:
        return {nullptr, nullptr, nullptr, nullptr};
    }
}

bool isPanNow(int position) {
    // The range test relies on the pan positions from main pan to DryE pan being consecutive
    // indices; the master balance lies outside that range and is added on its own.
    return (position >= InstMixMainPanIdx && position <= InstMixDryEPanIdx) ||
           position == InstMasterBalIdx;
}

// The stored word for a new slider or pan value: a mix position keeps its mode.
int mixWordFor(int position, int storedValue, int shown) {
    if (!isPackedMix(position))
        return shown;
    const MixWord w = unpackMix(storedValue);
    // Example: a stored word with mode 2 and a new shown value of 40 gives 40 + 2 * 256 = 552;
    // with mode 0 the word is just 40.
    return w.mode == 0 ? shown : shown + w.mode * 256;
}

int shownMixValue(int position, int storedValue) {
    // The display side of mixWordFor: packed mix positions show only their value part, and every
    // other position shows its raw stored word.
    return isPackedMix(position) ? unpackMix(storedValue).value : storedValue;
}

} // namespace

void ViewController::highlightTakenField(QLineEdit* field) {
    // The flash lasts config_.ui.confirmBackground, and TextFieldNum is the widget that briefly
    // takes focus when it ends.
    flashTakenField(this, field, ui_->TextFieldNum, config_.ui.confirmBackground);
}

void edit::flashTakenField(QObject* context, QLineEdit* field, QWidget* focusAway,
                           std::chrono::milliseconds duration) {
    setControlBackground(field, TakenYellow());
    // The timer can fire after either widget is gone, so both are held by QPointer. Because the
    // context object owns the timer, the lambda does not run once the context is destroyed.
    QPointer<QLineEdit> guard(field);
    QPointer<QWidget> away(focusAway);
    QTimer::singleShot(duration, context, [guard, away] {
        // If anything repainted the field during the wait, its new background is left as it is.
        if (!guard || controlBackground(guard) != TakenYellow())
            return;
        setControlBackground(guard, FieldWhite());
        // Only while the field still has focus does focus move to the other widget and straight
        // back.
        if (away && guard->hasFocus()) {
            away->setFocus();
            guard->setFocus();
        }
    });
}

// Handles a typed Inst value. Input is rejected silently when the tag has no binding or the tone
// lacks that position. Each rejection or failed send calls restore, which rewrites the field from
// the stored word w, so the field never keeps text that was not accepted.
void ViewController::InstTextFieldAction(QLineEdit* sender) {
    ProjectToneData& tone = rec_.currentToneData.instToneData;
    const int i = controlTag(sender);
    const auto bound = instBinding(i);
    if (!sender || !bound || !hasPosition(tone, i))
        return;
    const int slot = bound->binding.slot;
    const int kind = bound->binding.valueKind;
    const int w = tone.pVal[i];
    const std::string text = typedText(sender, true);

    // A negative tune word is in note form. Its field shows only cents, and the note comes from
    // the tone stepper.
    if (isTune(i) && w < 0) {
        const TuneControls t = tuneControls(*ui_, i);
        const NoteParts parts = noteParts(w);
        auto restore = [&] { sender->setText(q(centsText(parts.cents, true))); };
        if (!matchesWhole(text, pattern::SignedInteger)) {
            log("Text Field Input Error !! " + text);
            showInfoText("[TextField] Input number !!");
            return restore();
        }
        // A failed parse becomes ParseNumberLimit and goes through the same range check as any
        // other number.
        const long long c = parseInteger(text).value_or(ParseNumberLimit);
        if (c < TuneCentsMin || c > TuneCentsMax) {
            showInfoText("[TextField] Out of Range !!");
            return restore();
        }
        // The same cents only rewrites the field in the signed form; nothing is sent.
        if (c == parts.cents)
            return restore();
        // The new code joins the note shown on the tone stepper with the typed cents. The note
        // from the stored word is used only when there is no tone stepper.
        const int note = t.toneStepper ? t.toneStepper->value() : parts.note;
        const int v = tuneCode(note, static_cast<int>(c));
        if (session_.changeValue(InstProcessor, i, v) != StatusOK)
            return restore();
        if (t.stepper)
            t.stepper->setValue(v);
        sender->setText(q(centsText(static_cast<int>(c), true)));
        setControlTextColour(sender, ChangedRed());
        highlightTakenField(sender);
        return;
    }

    // The mute sensitivity only chooses the suffix that restore appends to the stored value.
    const int muteSens = valueAt(tone, InstMuteSensIdx);
    auto restore = [&] {
        sender->setText(q(instValueText(i, w) + instValueSuffix(i, w, muteSens)));
    };
    long long v = 0;
    if (isMute(i)) {
        // A mute field takes a number, "ON" or "OFF"; anything else is out of range.
        v = parseMuteEntry(text);
    } else if (const auto n =
                   matchesWhole(text, pattern::Number) ? parseInstNumber(i, text) : std::nullopt) {
        v = *n;
    } else {
        log("Text Field Input Error !! " + text);
        showInfoText("[TextField] Input number !!");
        return restore();
    }
    if (!instInRange(i, v)) {
        showInfoText("[TextField] Out of Range !!");
        return restore();
    }
    // An unchanged value only normalises the field text; no change is sent.
    if (v == w)
        return restore();
    // If the session refuses the change, neither the stored word nor any widget has been touched
    // yet, so putting the text back is enough.
    if (session_.changeValue(InstProcessor, i, static_cast<int>(v)) != StatusOK)
        return restore();
    // The stepper handler resumes frequency steps from this value. A tune counts only in Hz form,
    // which is v >= 0.
    if (kind == ValueKindFrequency || (kind == ValueKindTune && v >= 0))
        instFreqTypePreVal[i] = static_cast<double>(v);
    // The field and its stepper share a slot. The stepper is moved only when the slot exists and
    // stepperPosition can place the new value.
    if (Stepper* stepper = slot < static_cast<int>(ui_->StepperInstCollection.size())
                               ? ui_->StepperInstCollection[slot]
                               : nullptr) {
        if (const auto pos = stepperPosition(kind, static_cast<int>(v)))
            stepper->setValue(*pos);
    }
    // The refresh redraws every Inst control from the tone. The muted level sliders are then
    // locked again, and this call order is kept by every handler here that refreshes.
    refreshInstView();
    lockMutedLevelSliders(*this);
    // After the refresh, which gives every field its plain background back.
    highlightTakenField(sender);
}

// Steps an Inst value in one of three ways. A note-form tune moves by cents in the stepper's last
// direction. A frequency, or a tune in Hz, steps from the last unrounded frequency. Any other kind
// maps the stepper position to a value.
void ViewController::InstStepperAction(Stepper* sender) {
    ProjectToneData& tone = rec_.currentToneData.instToneData;
    const int i = controlTag(sender);
    const auto bound = instBinding(i);
    if (!sender || !bound || !hasPosition(tone, i))
        return;
    const int slot = bound->binding.slot;
    const int kind = bound->binding.valueKind;
    const int w = tone.pVal[i];
    const int k = sender->value();
    QLineEdit* field = slot < static_cast<int>(ui_->TextFieldInstCollection.size())
                           ? ui_->TextFieldInstCollection[slot]
                           : nullptr;
    // Moves the stepper back to the position of the stored word and redraws the view. This also
    // undoes the widgets set early on the note-form path.
    auto putBack = [&] {
        if (const auto pos = stepperPosition(kind, w))
            sender->setValue(*pos);
        refreshInstView();
        lockMutedLevelSliders(*this);
    };

    long long v = 0;
    bool noteForm = false;
    std::optional<double> real; // the unrounded frequency this step reached
    if (kind == ValueKindTune && w < 0) {
        noteForm = true;
        // The position k is not used here: the new code comes from stepping w in the stepper's
        // last direction. The widgets are updated before the change is sent.
        v = stepTuneCents(w, sender->lastDirection());
        const TuneControls t = tuneControls(*ui_, i);
        const NoteParts parts = noteParts(static_cast<int>(v));
        sender->setValue(static_cast<int>(v));
        if (t.toneStepper)
            t.toneStepper->setValue(parts.note);
        if (t.toneNo)
            t.toneNo->setText(q(tuneNoteName(static_cast<int>(v))));
        if (field)
            field->setText(q(centsText(parts.cents, true)));
    } else if (kind == ValueKindFrequency || kind == ValueKindTune) {
        // When no frequency has been remembered yet, the step starts from the stored word.
        const double previous = instFreqTypePreVal.count(i) ? instFreqTypePreVal[i] : w;
        double f = frequencyStep(kind, k, previous);
        // The step is clamped to the position's minimum and maximum before it is remembered, so
        // the next step starts inside the range.
        f = std::clamp(f, static_cast<double>(instMinimum(i)), static_cast<double>(instMaximum(i)));
        instFreqTypePreVal[i] = f;
        real = f;
        v = roundFrequency(f);
        // The stepper shows the rounded value, but the unrounded f stays in instFreqTypePreVal.
        sender->setValue(static_cast<int>(v));
    } else {
        const auto stepped = stepperValue(kind, k);
        if (!stepped || !instInRange(i, *stepped))
            return putBack();
        v = *stepped;
    }
    // A frequency step that rounds back to w returns here but has already moved
    // instFreqTypePreVal. Repeated small steps therefore add up until the rounded value changes.
    if (v == w)
        return;
    if (session_.changeValue(InstProcessor, i, static_cast<int>(v)) != StatusOK)
        return putBack();
    // In note form the field already holds the cents, set before sending.
    if (field && !noteForm)
        field->setText(q(instValueText(i, static_cast<int>(v)) +
                         instValueSuffix(i, static_cast<int>(v), valueAt(tone, InstMuteSensIdx))));
    setControlTextColour(field, ChangedRed());
    refreshInstView();
    lockMutedLevelSliders(*this);
    // The refresh remembers the rounded value and shows cents in the plain form; the next step
    // goes on from the unrounded frequency, and cents keep the signed form of a step.
    if (real)
        instFreqTypePreVal[i] = *real;
    if (noteForm && field)
        field->setText(q(centsText(noteParts(static_cast<int>(v)).cents, true)));
}

// instComboIdx remembers the item last accepted for each position, with -1 when none is stored.
// Choosing that same item again does nothing.
void ViewController::InstComboBoxAction(ComboBox* sender, int item) {
    ProjectToneData& tone = rec_.currentToneData.instToneData;
    const int i = controlTag(sender);
    if (!sender || !hasPosition(tone, i))
        return;
    const int stored = instComboIdx.count(i) ? instComboIdx[i] : -1;
    log("InstCombo: itemIdx = " + std::to_string(item));
    log("instComboIdx = " + std::to_string(stored));
    if (item == stored)
        return;
    // A negative item sends nothing and only puts back the text of the stored item.
    if (item < 0) {
        sender->restoreItemText(stored);
        return;
    }
    // The item is recorded before sending and taken back if the session refuses it.
    instComboIdx[i] = item;
    // A scale chosen here is sent alone, which puts its mode back to 0.
    if (session_.changeValue(InstProcessor, i, item) != StatusOK) {
        instComboIdx[i] = stored;
        sender->selectItem(stored);
        return;
    }
    setControlTextColour(sender, ChangedRed());
    refreshInstView();
    lockMutedLevelSliders(*this);
}

void ViewController::SliderAction(QSlider* sender) {
    ProjectToneData& tone = rec_.currentToneData.instToneData;
    const int i = controlTag(sender);
    if (!sender || !hasPosition(tone, i))
        return;
    // Slider slots count from the main pan, so InstMixMainPanIdx gives slot 0.
    const int slot = i - InstMixMainPanIdx;
    const int w = tone.pVal[i];
    const int s = sender->value();
    // s is the shown value; for a packed mix position, v also carries the stored mode.
    const int v = mixWordFor(i, w, s);
    if (v == w)
        return;
    QLineEdit* now = slot >= 0 && slot < static_cast<int>(ui_->SliderNowValCollection.size())
                         ? ui_->SliderNowValCollection[slot]
                         : nullptr;
    if (session_.changeValue(InstProcessor, i, v) != StatusOK) {
        // The blocker stops the reset from emitting valueChanged, which would otherwise call this
        // handler again through the connection made in wireInstControls.
        const QSignalBlocker block(sender);
        sender->setValue(shownMixValue(i, w));
        if (now)
            now->setText(q(instValueText(i, shownMixValue(i, w))));
        return;
    }
    if (now) {
        // The now-value field shows the plain slider value, not the packed word.
        now->setText(q(instValueText(i, s)));
        setControlTextColour(now, ChangedRed());
    }
}

void ViewController::PanTextFieldAction(QLineEdit* sender) {
    ProjectToneData& tone = rec_.currentToneData.instToneData;
    const int i = controlTag(sender);
    if (!sender || !isPanNow(i) || !hasPosition(tone, i))
        return;
    const int w = tone.pVal[i];
    // Typed pans are compared with the shown value, so the mode part of a packed word never makes
    // them look different.
    const int shown = shownMixValue(i, w);
    auto restore = [&] { sender->setText(q(instValueText(i, shown))); };
    const std::string text = typedText(sender, true);
    if (!matchesWhole(text, pattern::Pan)) {
        log("Text Field Input Error !! " + text);
        showInfoText("[TextField] Input number !!");
        return restore();
    }
    const auto pan = parsePan(text);
    if (!pan || !instInRange(i, *pan)) {
        showInfoText("[TextField] Invalid Pan Value !!");
        return restore();
    }
    if (*pan == shown)
        return restore();
    // The typed pan keeps the stored mode, as a slider change does.
    const int v = mixWordFor(i, w, *pan);
    if (session_.changeValue(InstProcessor, i, v) != StatusOK)
        return restore();
    const int slot = i - InstMixMainPanIdx;
    if (slot >= 0 && slot < static_cast<int>(ui_->SliderInstCollection.size())) {
        QSlider* slider = ui_->SliderInstCollection[slot];
        // Blocked so that moving the slider to the typed pan does not send a second change.
        const QSignalBlocker block(slider);
        slider->setValue(*pan);
    }
    sender->setText(q(instValueText(i, *pan)));
    setControlTextColour(sender, ChangedRed());
}

// Sets the mode of a packed scale word. Unlike the handlers that go through session_.changeValue,
// it sends the word with cmdExtChangeEditBuffParam and then writes pVal, sets the scale-changed
// flag and marks the tone edited by itself.
void ViewController::InstStepperSCModeAction(Stepper* sender) {
    ProjectToneData& tone = rec_.currentToneData.instToneData;
    const int i = controlTag(sender);
    if (!sender || !isPackedScale(i) || !hasPosition(tone, i))
        return;
    const int v = tone.pVal[i];
    const int m = sender->value();
    const int scale = unpackScale(v).index;
    // Mode 1 stores the scale index negated, and any other mode adds m * 256. For scale 5: mode 1
    // gives -5, mode 2 gives 517, and mode 0 gives 5.
    const int next = m == 1 ? -scale : scale + m * 256;
    // Both an unchanged word and a refused send put the stepper back to the stored mode.
    if (next == v || cmdExtChangeEditBuffParam(InstProcessor, i, next) != StatusOK) {
        sender->setValue(unpackScale(v).mode);
        return;
    }
    if (const auto sc = scChangedIndex(i))
        setFlag(tone.isSCChanged, *sc);
    if (ImageView* image = ui_->modeImageView(i)) {
        image->setImageName(q(std::string(instModeImage(i, m))));
        image->setBorderColor(ChangedRed());
        // The mode image is hidden only when the new word is 0.
        image->setVisible(next != 0);
    }
    // pVal is written only after the instrument has accepted the word.
    tone.pVal[i] = static_cast<std::int16_t>(next);
    markToneEdited(InstProcessor);
}

void ViewController::InstStepperMixModeAction(Stepper* sender) {
    ProjectToneData& tone = rec_.currentToneData.instToneData;
    const int i = controlTag(sender);
    if (!sender || !isPackedMix(i) || !hasPosition(tone, i))
        return;
    const int v = tone.pVal[i];
    const int m = sender->value();
    // The level of a muted category is sent with its mode: it stays as it is until released.
    if (session_.isMutedLevel(i)) {
        sender->setValue(unpackMix(v).mode);
        return;
    }
    // Example: value 40 with mode 3 gives 40 + 768 = 808.
    const int next = unpackMix(v).value + m * 256;
    if (next == v || cmdExtChangeEditBuffParam(InstProcessor, i, next) != StatusOK) {
        sender->setValue(unpackMix(v).mode);
        return;
    }
    if (const auto mix = mixChangedIndex(i))
        setFlag(tone.isMixChanged, *mix);
    if (ImageView* image = ui_->modeImageView(i)) {
        image->setImageName(q(std::string(instModeImage(i, m))));
        image->setBorderColor(ChangedRed());
    }
    // Only positions already present in instModeComboIdx have their mode recorded there.
    if (instModeComboIdx.count(i))
        instModeComboIdx[i] = m;
    tone.pVal[i] = static_cast<std::int16_t>(next);
    markToneEdited(InstProcessor);
}

// Takes a typed note name for a tune in note form. The cents of the stored code are kept and only
// the note changes.
void ViewController::ToneNoTextFieldAction(QLineEdit* sender) {
    ProjectToneData& tone = rec_.currentToneData.instToneData;
    const int i = controlTag(sender);
    if (!sender || !isTune(i) || !hasPosition(tone, i))
        return;
    const TuneControls t = tuneControls(*ui_, i);
    const int w = tone.pVal[i];
    auto restore = [&] {
        // restore shows the name of the note the tone stepper currently holds.
        sender->setText(q(listItem(noteNames(), t.toneStepper->value()).value_or("")));
    };
    const std::string text = typedText(sender, true);
    if (w >= 0) // the note name only exists in note form
        return restore();
    if (!matchesWhole(text, pattern::NoteName)) {
        log("Text Field Input Error !! " + text);
        showInfoText("[TextField] Input number !!");
        return restore();
    }
    const auto n = noteIndexForName(text);
    const int v = n ? tuneCode(*n, noteParts(w).cents) : 0;
    // A name that is not found, or a code outside TuneCodeHighest to TuneCodeLowest, is reported
    // as a mismatch rather than as an input error.
    if (!n || v < TuneCodeHighest || v > TuneCodeLowest) {
        log("Text Field Input Mismatch !! " + text);
        showInfoText("[TextField] Input mismatch !!");
        return restore();
    }
    if (v == w)
        return restore();
    if (session_.changeValue(InstProcessor, i, v) != StatusOK)
        return restore();
    sender->setText(q(tuneNoteName(v)));
    setControlTextColour(sender, ChangedRed());
    // The tone stepper moves to the new note index and the value stepper to the whole new code, as
    // when cents are typed.
    t.toneStepper->setValue(*n);
    if (t.stepper)
        t.stepper->setValue(v);
    highlightTakenField(sender);
}

// Moves a note-form tune by exactly one note toward the tone stepper's new position, however far
// the stepper moved. A Hz-form tune ignores the stepper.
void ViewController::TuneToneStepperAction(Stepper* sender) {
    ProjectToneData& tone = rec_.currentToneData.instToneData;
    const int i = controlTag(sender);
    if (!sender || !isTune(i) || !hasPosition(tone, i))
        return;
    const int v = tone.pVal[i];
    if (v >= 0)
        return;
    const TuneControls t = tuneControls(*ui_, i);
    const int current = noteParts(v).note;
    const int a = sender->value();
    if (a == current)
        return;
    const int next = stepTuneNote(v, a > current ? 1 : -1);
    // The note field and value stepper show the new note before sending; on no change or a refused
    // send, all three widgets go back to the stored code.
    t.toneNo->setText(q(tuneNoteName(next)));
    if (t.stepper)
        t.stepper->setValue(next);
    if (next == v || session_.changeValue(InstProcessor, i, next) != StatusOK) {
        sender->setValue(current);
        t.toneNo->setText(q(tuneNoteName(v)));
        if (t.stepper)
            t.stepper->setValue(v);
        return;
    }
    setControlTextColour(t.toneNo, ChangedRed());
}

void ViewController::TuneRadioPushed(RadioGroup* sender) {
    ProjectToneData& tone = rec_.currentToneData.instToneData;
    const int i = controlTag(sender);
    if (!sender || !isTune(i) || !hasPosition(tone, i))
        return;
    // Positions other than main and sub fall through to xtra; isTune above limits i to the three
    // tune positions.
    std::string* stored = i == InstMainTuneIdx  ? &mainTuneRadioTitle
                          : i == InstSubTuneIdx ? &subTuneRadioTitle
                                                : &xtraTuneRadioTitle;
    const char* name = i == InstMainTuneIdx ? "Main" : i == InstSubTuneIdx ? "Sub" : "Xtra";
    const std::string title = sender->selectedTitle().toStdString();
    const int v = tone.pVal[i];
    // The "Cent" title asks for note form; any other title asks for Hz form.
    const bool toNotes = title == "Cent";
    // The form of the stored value decides: a title remembered from an earlier tone must not
    // block switching the tone loaded since.
    if (toNotes == (v < 0))
        return;
    *stored = title;
    log(std::string(name) + " Radio: --->" + title);

    // The same conversion serves the current tone and, through the callback, each value that the
    // session passes to switchForm.
    auto convert = [toNotes](int value) {
        return toNotes ? tuneInNoteForm(value) : tuneInHzForm(value);
    };
    const Session::FormSwitchEnd end = session_.switchForm(
        InstProcessor, i, convert(v),
        [&](const ProjectToneData&, int value) -> std::optional<int> { return convert(value); });
    if (end != Session::FormSwitchEnd::Refused)
        editHistory_->nameFormSwitch(InstProcessor, i, toNotes ? "Hz" : "cent",
                                     toNotes ? "cent" : "Hz");
    // The instrument (or the project) kept the old form: so does the window, and it says
    // when the tone was not saved.
    if (end == Session::FormSwitchEnd::Refused || end == Session::FormSwitchEnd::NotStoredPutBack)
        stored->clear();
    if (end == Session::FormSwitchEnd::NotStored || end == Session::FormSwitchEnd::NotStoredPutBack)
        showInfoText(notSavedText({"Inst Tone"}));
    // The view is redrawn on every end, refused ones too, so the radio group shows the form that
    // was actually kept.
    refreshInstView();
    lockMutedLevelSliders(*this);
}

void ViewController::wireInstControls() {
    MainWindowUi& u = *ui_;
    // Connects a typed field so that its handler receives the field itself.
    auto onTyped = [this](QLineEdit* field, void (ViewController::*handler)(QLineEdit*)) {
        connectTypedField(this, field, [this, field, handler] { (this->*handler)(field); });
    };
    for (QLineEdit* f : u.TextFieldInstCollection)
        onTyped(f, &ViewController::InstTextFieldAction);
    for (Stepper* s : u.StepperInstCollection)
        connect(s, &Stepper::action, this, [this, s] { InstStepperAction(s); });
    for (ComboBox* c : u.ComboBoxInstCollection)
        connect(c, &ComboBox::action, this, [this, c](int item) { InstComboBoxAction(c, item); });
    for (QSlider* s : u.SliderInstCollection) {
        // One change per gesture: a drag is sent when released, keys and clicks at once.
        connect(s, &QSlider::valueChanged, this, [this, s](int value) {
            // A value change with the slider not held down comes from keys, clicks or a setValue
            // call that was not blocked, and it is sent at once.
            if (!s->isSliderDown())
                return SliderAction(s);
            const int i = controlTag(s);
            // Casting to size_t turns a tag below InstMixMainPanIdx into a huge slot, so the
            // single size check rejects both ends.
            const std::size_t slot = static_cast<std::size_t>(i - InstMixMainPanIdx);
            if (slot < ui_->SliderNowValCollection.size()) // follows the drag; sent on release
                ui_->SliderNowValCollection[slot]->setText(q(instValueText(i, value)));
        });
        // The release sends the final value of a drag; the valueChanged calls during the drag only
        // updated the now-value field.
        connect(s, &QSlider::sliderReleased, this, [this, s] { SliderAction(s); });
    }
    for (QLineEdit* f :
         {u.MainPanNow, u.SubPanNow, u.XtraPanNow, u.DryCPanNow, u.DryEPanNow, u.MasterBalNow})
        onTyped(f, &ViewController::PanTextFieldAction);
    for (Stepper* s : u.ModeStepperCollection) {
        // Each mode stepper is bound by its tag at wiring time: scale positions get the scale-mode
        // handler and all others the mix-mode handler.
        if (isPackedScale(controlTag(s)))
            connect(s, &Stepper::action, this, [this, s] { InstStepperSCModeAction(s); });
        else
            connect(s, &Stepper::action, this, [this, s] { InstStepperMixModeAction(s); });
    }
    for (QLineEdit* f :
         {u.TextFieldInstMainToneNo, u.TextFieldInstSubToneNo, u.TextFieldInstXtraToneNo})
        onTyped(f, &ViewController::ToneNoTextFieldAction);
    for (Stepper* s : {u.StepperInstMainToneNo, u.StepperInstSubToneNo, u.StepperInstXtraToneNo})
        connect(s, &Stepper::action, this, [this, s] { TuneToneStepperAction(s); });
    for (RadioGroup* r : {u.MatrixMainTune, u.MatrixSubTune, u.MatrixXtraTune})
        connect(r, &RadioGroup::action, this, [this, r] { TuneRadioPushed(r); });
}

} // namespace vimbal
