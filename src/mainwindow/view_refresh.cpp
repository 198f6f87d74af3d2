// SPDX-License-Identifier: GPL-3.0-or-later
// Showing the loaded tones: every Inst control from the Inst tone, the effect rows relabelled
// for the Effect tone's algorithm, and the compressor curve.

#include "catalogue/effect_tables.h"
#include "catalogue/inst_map.h"
#include "catalogue/value_text.h"
#include "mainwindow/view_controller.h"
#include "widgets/palette_colour.h"

#include <QStringList>

namespace vimbal {

namespace {


QString q(const std::string& s) {
    return QString::fromStdString(s);
}

QStringList toQStringList(const std::vector<std::string>& items) {
    QStringList list;
    for (const auto& s : items)
        list << q(s);
    return list;
}

bool flagAt(const std::vector<bool>& flags, int i) {
    return i >= 0 && i < static_cast<int>(flags.size()) && flags[i];
}

template <class T> T* at(const std::vector<T*>& list, int slot) {
    return slot >= 0 && slot < static_cast<int>(list.size()) ? list[slot] : nullptr;
}

QColor controlHighlight() {
    return ink::idleBase();
}

} // namespace

// Disables the Xtra controls that the given Xtra type does not use. It must run after
// refreshInstView re-enables the whole group and before that method's parameter loop, because the
// loop treats a disabled field as cleared by this rule. Type 0 clears the tune, filter Q, DQM, DFM
// and PFM fields, the scale combo, their steppers and the tune radio. Types 7 through 10 clear
// only the hold and filter Q fields and their steppers. Every other type leaves everything
// enabled.
void ViewController::applyXtraTypeRule(int xtraType) {
    MainWindowUi& u = *ui_;
    // Each greyed field loses its text as well as its enabled state, and gets the shared highlight
    // background.
    auto greyOut = [](QLineEdit* field) {
        field->clear();
        field->setEnabled(false);
        setControlBackground(field, controlHighlight());
    };
    if (xtraType == 0) {
        for (QLineEdit* f :
             {u.TextFieldInstXtraTune, u.TextFieldInstXtraFltQ, u.TextFieldInstXtraDQM,
              u.TextFieldInstXtraDFM, u.TextFieldInstXtraPFM})
            greyOut(f);
        // An index of -1 leaves the combo with no selection, to match the emptied fields beside
        // it.
        u.ComboBoxInstXtraSC->selectItem(-1);
        u.ComboBoxInstXtraSC->setEnabled(false);
        setControlBackground(u.ComboBoxInstXtraSC, controlHighlight());
        for (Stepper* s : {u.StepperXtraTune, u.StepperXtraFltQ, u.StepperXtraDQM, u.StepperXtraDFM,
                           u.StepperXtraPFM})
            s->setEnabled(false);
        u.MatrixXtraTune->setEnabled(false);
    } else if (xtraType >= 7 && xtraType <= 10) {
        greyOut(u.TextFieldInstXtraHold);
        greyOut(u.TextFieldInstXtraFltQ);
        u.StepperXtraHold->setEnabled(false);
        u.StepperXtraFltQ->setEnabled(false);
    }
}

// Switches one tune row between its frequency form and its note form. A value of 0 or more is a
// frequency: the unit label is shown, the tone-number field and stepper are hidden, and radio cell
// 0 is selected. A negative value is a note: the note name and stepper are shown, the field holds
// cents and cell 1 is selected. A position other than the three tune indices returns with nothing
// changed.
void ViewController::showTuneDisplay(int position, int value, const QColor& colour) {
    MainWindowUi& u = *ui_;
    QLineEdit* field = nullptr;
    QLineEdit* toneNo = nullptr;
    Stepper* toneStepper = nullptr;
    QLabel* unit = nullptr;
    RadioGroup* radio = nullptr;
    switch (position) {
    case InstMainTuneIdx:
        field = u.TextFieldInstMainTune, toneNo = u.TextFieldInstMainToneNo;
        toneStepper = u.StepperInstMainToneNo, unit = u.UnitMainTune, radio = u.MatrixMainTune;
        break;
    case InstSubTuneIdx:
        field = u.TextFieldInstSubTune, toneNo = u.TextFieldInstSubToneNo;
        toneStepper = u.StepperInstSubToneNo, unit = u.UnitSubTune, radio = u.MatrixSubTune;
        break;
    case InstXtraTuneIdx:
        field = u.TextFieldInstXtraTune, toneNo = u.TextFieldInstXtraToneNo;
        toneStepper = u.StepperInstXtraToneNo, unit = u.UnitXtraTune, radio = u.MatrixXtraTune;
        break;
    default:
        return;
    }
    // In the frequency form the field text is left untouched, so the caller must set it before
    // calling.
    if (value >= 0) {
        unit->show();
        toneNo->hide();
        toneStepper->hide();
        field->setToolTip("16 <-> 12544 Hz");
        radio->selectCell(0);
        return;
    }
    // noteParts splits the negative value into a note index for the stepper and cents for the
    // field; the field's earlier text is overwritten with the cents.
    const NoteParts parts = noteParts(value);
    toneNo->setText(q(tuneNoteName(value)));
    setControlTextColour(toneNo, colour);
    toneStepper->setValue(parts.note);
    toneNo->show();
    toneStepper->show();
    field->setText(q(centsText(parts.cents, false)));
    field->setToolTip("-50 <-> +49");
    unit->hide();
    radio->selectCell(1);
}

// Loads the Inst tone into the main window. An empty pVal returns at once and leaves the previous
// tone on screen. count is the smaller of pNum and pVal's size, so neither is over-read. value()
// gives 0 past count, so a short tone is treated as Xtra type 0 and has its Xtra controls greyed.
void ViewController::refreshInstView() {
    MainWindowUi& u = *ui_;
    const ProjectToneData& tone = rec_.currentToneData.instToneData;
    if (tone.pVal.empty())
        return;
    const int count = std::min<int>(tone.pNum, static_cast<int>(tone.pVal.size()));
    auto value = [&](int i) { return i < count ? static_cast<int>(tone.pVal[i]) : 0; };

    // Everything is re-enabled and given the normal background first, because the previous tone's
    // Xtra type may have greyed controls that this tone uses. The rule then greys again only what
    // this tone leaves unused.
    setGroupEnabled(u.instControls(), true);
    for (QLineEdit* f : u.TextFieldInstCollection)
        setControlBackground(f, ink::fieldBase());
    setControlBackground(u.ComboBoxInstXtraSC, ink::fieldBase());
    applyXtraTypeRule(value(InstXtraTypeIdx));

    // The Jx and D buttons start hidden and reappear only when the loop meets the values that call
    // for them.
    u.ButtonXtraD->hide();
    u.ButtonXtraJx->hide();
    for (ImageView* v : {u.ImageViewMainSC, u.ImageViewSubSC, u.ImageViewXtraSC})
        v->show();
    for (Stepper* s : {u.StepperMainSCMode, u.StepperSubSCMode, u.StepperXtraSCMode})
        s->show();
    // Cached indices are reset to -1, so a parameter this pass never reaches does not keep the
    // previous tone's selection.
    for (auto& [key, idx] : instComboIdx)
        idx = -1;
    for (auto& [key, idx] : instModeComboIdx)
        idx = -1;

    // Read once before the loop, because the suffix text of other fields depends on it.
    const int muteSens = value(InstMuteSensIdx);
    for (int i = 0; i < count; ++i) {
        // Positions InstXtraDelayFirstIdx through InstXtraJxLastIdx are not drawn by this loop.
        if (i >= InstXtraDelayFirstIdx && i <= InstXtraJxLastIdx)
            continue;
        const auto bound = instBinding(i);
        // Only parameters whose control lives in the main window are drawn; bindings without a
        // host, or hosted elsewhere, are skipped.
        if (!bound || bound->host != InstControlHost::MainWindow)
            continue;
        const ParamBinding& b = bound->binding;
        const int v = value(i);
        const bool changed = flagAt(tone.isChanged, i);
        // An Xtra type above InstXtraTypeLastNoise shows the Jx button, and a negative tap value
        // shows the D button.
        if (i == InstXtraTypeIdx && v > InstXtraTypeLastNoise)
            u.ButtonXtraJx->show();
        if (i == InstXtraDTapIdx && v < 0)
            u.ButtonXtraD->show();

        if (b.controlKind == UITypeComboBox) {
            ComboBox* combo = at(u.ComboBoxInstCollection, b.slot);
            if (!combo)
                continue;
            int item = v;
            int mode = 0;
            // A packed scale word holds the item index and a mode; the combo gets the index and
            // the mode goes to the image and the stepper.
            if (isPackedScale(i)) {
                const ScaleWord w = unpackScale(v);
                item = w.index;
                mode = w.mode;
            }
            // The Xtra scale of an Xtra type without pitch stays cleared.
            if (!(i == InstXtraSCIdx && value(InstXtraTypeIdx) == 0))
                combo->selectItem(item);
            // The index is cached even when the Xtra scale combo was left cleared, so the cache
            // can differ from what is on screen.
            instComboIdx[i] = item;
            setControlTextColour(combo, changed ? ink::changed() : ink::value());
            if (isPackedScale(i)) {
                ImageView* image = u.modeImageView(i);
                Stepper* stepper = u.modeStepper(i);
                const auto sc = scChangedIndex(i);
                // The mode image and stepper are hidden when item 0 is selected. The border is
                // marked when the change flag that scChangedIndex maps to is set.
                if (image) {
                    image->setImageName(q(std::string(instModeImage(i, mode))));
                    image->setBorderColor(sc && flagAt(tone.isSCChanged, *sc) ? ink::changed() : ink::frame());
                    image->setVisible(item != 0);
                }
                if (stepper) {
                    stepper->setValue(mode);
                    stepper->setVisible(item != 0);
                }
            }
        } else if (b.controlKind == UITypeSlider) {
            QSlider* slider = at(u.SliderInstCollection, b.slot);
            QLineEdit* now = at(u.SliderNowValCollection, b.slot);
            if (!slider || !now)
                continue;
            int shown = v;
            int mode = 0;
            if (isPackedMix(i)) {
                const MixWord w = unpackMix(v);
                shown = w.value;
                mode = w.mode;
            }
            {
                // While the blocker is in scope the slider emits no signals, so loading a tone
                // does not send out valueChanged as if the user had moved it.
                const QSignalBlocker block(slider);
                slider->setValue(shown);
            }
            now->setText(q(instValueText(i, shown)));
            setControlTextColour(now, changed ? ink::changed() : ink::value());
            if (isPackedMix(i)) {
                // The count check keeps operator[] from inserting new keys; only slider parameters
                // already listed get their mode cached.
                if (instModeComboIdx.count(i))
                    instModeComboIdx[i] = mode;
                const auto mix = mixChangedIndex(i);
                if (ImageView* image = u.modeImageView(i)) {
                    image->setImageName(q(std::string(instModeImage(i, mode))));
                    image->setBorderColor(mix && flagAt(tone.isMixChanged, *mix) ? ink::changed() : ink::frame());
                }
                if (Stepper* stepper = u.modeStepper(i))
                    stepper->setValue(mode);
            }
        } else {
            QLineEdit* field = at(u.TextFieldInstCollection, b.slot);
            Stepper* stepper = at(u.StepperInstCollection, b.slot);
            if (!field)
                continue;
            // A disabled field was emptied by applyXtraTypeRule. A tune row still gets its display
            // switched, and then the field is cleared again because the note form would have
            // written cents into it.
            if (!field->isEnabled()) { // cleared by the Xtra-type rule
                if (b.valueKind == ValueKindTune) {
                    showTuneDisplay(i, v, ink::value());
                    field->clear();
                }
                continue;
            }
            // Frequency values and tune values of 0 or more are remembered; tunes in note form
            // (negative) are not.
            if (b.valueKind == ValueKindFrequency || (b.valueKind == ValueKindTune && v >= 0))
                instFreqTypePreVal[i] = v;
            field->setText(q(instValueText(i, v) + instValueSuffix(i, v, muteSens)));
            if (stepper) {
                // When stepperPosition yields nothing, the stepper keeps whatever value it had.
                if (const auto pos = stepperPosition(b.valueKind, v))
                    stepper->setValue(*pos);
            }
            const QColor colour = changed ? ink::changed() : ink::value();
            setControlTextColour(field, colour);
            // The field text was set above, so the frequency form keeps it and the note form
            // replaces it with cents, both in the same colour.
            if (b.valueKind == ValueKindTune)
                showTuneDisplay(i, v, colour);
        }
    }
    // Emitted only after every control has been updated, and never on the early return for an
    // empty tone.
    emit shownInstToneChanged();
}

// Draws one delay-time row of the Effect view. A value of 0 or more is a plain time and a negative
// value is a tempo with a note. The caller has already set the field text and the stepper, which
// the tempo form overrides here.
void ViewController::showTimeRow(int algo, int slot, int v, int snapshotValue, bool changed) {
    MainWindowUi& u = *ui_;
    QLineEdit* field = at(u.TextFieldEffectCollection, slot);
    Stepper* stepper = at(u.StepperEffectCollection, slot);
    QLabel* unit = at(u.UnitLabelCollection, slot);
    const int noteIndexOfSlot = noteFieldIndexForSlot(slot);
    QLineEdit* noteField = at(u.TextFieldNoteCollection, noteIndexOfSlot);
    Stepper* noteStepper = at(u.StepperNoteCollection, noteIndexOfSlot);

    // Only slots that have a time selector get a title and a radio; cell 1 marks the tempo form.
    if (const auto selector = timeSelectorForSlot(algo, slot)) {
        QLabel* title = *selector == 1   ? u.TxtDlyTime1
                        : *selector == 2 ? u.TxtDlyTime2
                                         : u.TxtDlyTime3;
        RadioGroup* radio = *selector == 1   ? u.MatrixDlyTime1
                            : *selector == 2 ? u.MatrixDlyTime2
                                             : u.MatrixDlyTime3;
        title->setText(q(effectLabel(algo, slot)));
        title->show();
        radio->selectCell(v < 0 ? 1 : 0);
        radio->show();
    }
    // Plain time: only colour, tooltip and unit are set here, and the unit stays hidden when
    // effectUnit gives none.
    if (v >= 0) {
        setControlTextColour(field, changed ? ink::changed() : ink::value());
        field->setToolTip(q(effectRangeText(algo, slot)));
        if (const auto text = effectUnit(algo, slot)) {
            unit->setText(q(*text));
            unit->show();
        }
        return;
    }
    // The stepper holds the negated tempo. For example, tempo 120 becomes -120, which lies inside
    // -241..-59. The range is reset because the caller applied the plain-time range.
    stepper->setRange(-241, -59);
    stepper->setValue(-tempo(v));
    field->setText(QString::number(tempo(v)));
    field->setToolTip("60 <-> 240");
    unit->setText("/");
    unit->show();
    // Slots without a note field or note stepper show the tempo alone and leave the field colour
    // as the caller's setup left it.
    if (noteField && noteStepper) {
        noteField->setText(q(noteText(v)));
        noteStepper->setValue(noteIndex(v));
        noteField->show();
        noteStepper->show();
        u.setTimeNoteLayout(slot, true);
        // Against the snapshot: the note and the tempo are marked apart.
        const bool snapshotNote = snapshotValue < 0;
        setControlTextColour(
            noteField, !snapshotNote || noteIndex(snapshotValue) != noteIndex(v) ? ink::changed() : ink::value());
        setControlTextColour(field,
                             !snapshotNote || tempo(snapshotValue) != tempo(v) ? ink::changed() : ink::value());
    }
}

// Loads the Effect tone. Every effect widget is hidden first, then only the rows bound for this
// algorithm are shown, so rows left over from the previous algorithm disappear. keepTap keeps the
// current multi-tap selection; otherwise tap 0 is selected. An empty pVal returns with the view
// unchanged.
void ViewController::refreshEffectView(bool keepTap) {
    MainWindowUi& u = *ui_;
    const ProjectToneData& tone = rec_.currentToneData.effectToneData;
    if (tone.pVal.empty())
        return;
    const int algo = tone.algo;
    const int count = std::min<int>(tone.pNum, static_cast<int>(tone.pVal.size()));

    setGroupEnabled(u.effectControls(), true);
    for (const auto* list : {&u.ComboBoxEffectCollection})
        for (ComboBox* c : *list)
            c->hide();
    for (QLineEdit* f : u.TextFieldEffectCollection)
        f->hide();
    for (QLabel* l : u.LabelEffectCollection)
        l->hide();
    for (Stepper* s : u.StepperEffectCollection)
        s->hide();
    for (QLabel* l : u.UnitLabelCollection)
        l->hide();
    for (QLineEdit* f : u.TextFieldNoteCollection)
        f->hide();
    for (Stepper* s : u.StepperNoteCollection)
        s->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{
             u.TxtDlyTime1, u.TxtDlyTime2, u.TxtDlyTime3, u.MatrixDlyTime1, u.MatrixDlyTime2,
             u.MatrixDlyTime3, u.EffectVertLine, u.EffectVertLine2})
        w->hide();
    // Time rows go back to the layout without a note, and showTimeRow turns it on again per slot.
    for (int slot = 1; slot <= 4; ++slot)
        u.setTimeNoteLayout(slot, false);
    setControlBackground(u.ComboBox17, ink::fieldBase());
    setControlBackground(u.TextField18, ink::fieldBase());
    for (auto& [key, idx] : effectComboIdx)
        idx = -1;

    // With the multi-tap algorithm the labels in slots 0, 1, 3 and 4 take the multi-tap colour;
    // with any other algorithm they take the normal label colour.
    const bool multiTap = algo == EffectAlgoMultiTapDelay;
    for (int slot : {0, 1, 3, 4})
        setControlTextColour(u.LabelEffectCollection[slot], multiTap ? ink::multiTap() : ink::label());
    if (multiTap) {
        if (!keepTap)
            mtDlyTapSel = 0;
        // ComboBox0 becomes the tap selector, and the loop below shows only the positions that
        // belong to the selected tap.
        u.ComboBox0->setItems(toQStringList(effectItemList(EffectItemList::TapSelector)));
        u.ComboBox0->setMaxVisibleItems(MultiTapCount);
        u.ComboBox0->selectItem(mtDlyTapSel);
        setControlTextColour(u.ComboBox0, ink::value());
        u.Label0->setText(q(effectLabel(algo, 0)));
        u.Label0->setToolTip(q(effectTooltip(algo, 0)));
        u.Label0->show();
        u.ComboBox0->show();
    }

    // The copy kept for cancel is used to mark the tempo and note parts of time rows apart.
    const auto& snapshot = rec_.currentToneDataCopyForCancel.effectToneData;
    for (int j = 0; j < count; ++j) {
        if (multiTap && !isPositionShownForTap(algo, j, mtDlyTapSel))
            continue;
        const auto b = effectBinding(algo, j);
        if (!b)
            continue;
        const int slot = b->slot;
        const int v = tone.pVal[j];
        const bool changed = flagAt(tone.isChanged, j);
        if (b->control == EffectControlKind::ComboBox) {
            ComboBox* combo = at(u.ComboBoxEffectCollection, slot);
            if (!combo)
                continue;
            // Items are rebuilt for each algorithm. Max visible is at least 1, so an empty list
            // still gives a valid setting.
            const auto& items = effectItems(algo, j);
            combo->setItems(toQStringList(items));
            combo->setMaxVisibleItems(std::max<int>(1, static_cast<int>(items.size())));
            combo->selectItem(v);
            effectComboIdx[slot] = v;
            combo->show();
            setControlTextColour(combo, changed ? ink::changed() : ink::value());
        } else {
            QLineEdit* field = at(u.TextFieldEffectCollection, slot);
            Stepper* stepper = at(u.StepperEffectCollection, slot);
            if (!field || !stepper)
                continue;
            // Frequency values are remembered under effectFrequencyKey for this algorithm and
            // position.
            if (b->kind == EffectValueKind::Frequency)
                effectFreqTypePreVal[effectFrequencyKey(algo, j)] = v;
            field->setText(q(effectValueText(algo, j, v)));
            if (const auto range = effectStepperRange(algo, j))
                stepper->setRange(range->minimum, range->maximum);
            if (const auto pos = stepperPosition(static_cast<int>(b->kind), v))
                stepper->setValue(*pos);
            field->show();
            stepper->show();
            if (b->kind == EffectValueKind::Time) {
                // A position missing from the snapshot compares against 0. That counts as a plain
                // time, so a tempo-form row is marked changed in both parts.
                const int snap = j < static_cast<int>(snapshot.pVal.size()) ? snapshot.pVal[j] : 0;
                showTimeRow(algo, slot, v, snap, changed);
            } else {
                setControlTextColour(field, changed ? ink::changed() : ink::value());
                field->setToolTip(q(effectRangeText(algo, slot)));
                if (QLabel* unit = at(u.UnitLabelCollection, slot)) {
                    if (const auto text = effectUnit(algo, slot)) {
                        unit->setText(q(*text));
                        unit->show();
                    }
                }
            }
        }
        // Every bound row, combo or field, gets its label and tooltip from the algorithm's
        // catalogue.
        if (QLabel* label = at(u.LabelEffectCollection, slot)) {
            label->setText(q(effectLabel(algo, slot)));
            label->setToolTip(q(effectTooltip(algo, slot)));
            label->show();
        }
    }

    // Without ambience the two rows are left showing but disabled and emptied, with the grey
    // background; with ambience they were drawn by the loop.
    if (!effectHasAmbience(algo)) {
        // No ambience in this algorithm: its two rows keep their labels, so the user can tell
        // what the empty, greyed controls are.
        u.ComboBox17->setItems({});
        u.TextField18->clear();
        u.Label17->setText(q(effectLabel(algo, UiIdxAmb_from)));
        u.Label18->setText(q(effectLabel(algo, UiIdxAmb_to)));
        for (QWidget* w : std::initializer_list<QWidget*>{u.Label17, u.Label18})
            w->show();
        for (QWidget* w :
             std::initializer_list<QWidget*>{u.ComboBox17, u.TextField18, u.StepperEffect18}) {
            w->show();
            w->setEnabled(false);
        }
        setControlBackground(u.ComboBox17, controlHighlight());
        setControlBackground(u.TextField18, controlHighlight());
    }
    // The curve is redrawn on every refresh, before listeners are told the tone was shown.
    updateCompressorCurve();
    emit shownEffectToneChanged();
}

// Passes the whole current Effect tone to the graph, which draws the curve from it.
void ViewController::updateCompressorCurve() {
    ui_->CompGraphView->updateCurve(rec_.currentToneData.effectToneData);
}

} // namespace vimbal
