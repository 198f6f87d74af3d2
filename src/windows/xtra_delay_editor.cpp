// SPDX-License-Identifier: GPL-3.0-or-later
// Editing the Xtra delay values of the current Inst tone: typed values and steppers, each
// change sent to the instrument's Inst edit buffer and mirrored in the main window's record.

#include "windows/xtra_delay_editor.h"

#include "catalogue/inst_map.h"
#include "catalogue/text_entry.h"
#include "catalogue/value_text.h"
#include "mainwindow/inst_controls.h"
#include "mainwindow/view_controller.h"
#include "widgets/stepper.h"
#include "windows/companion_windows.h"
#include "windows/single_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace vimbal {

using namespace edit;

namespace {

// Xtra Types 7 to 10 are the click sounds, which have no delay envelope.
bool isClickSound(int xtraType) {
    return xtraType >= 7 && xtraType <= 10;
}

QColor controlHighlight() {
    return ink::idleBase();
}

// The stepper range that covers a position's value range.
void setStepperRangeFor(Stepper* stepper, int position, int kind) {
    const int lo = stepperPosition(kind, instMinimum(position)).value_or(0);
    const int hi = stepperPosition(kind, instMaximum(position)).value_or(StepTableSize - 1);
    stepper->setRange(lo, hi);
}

} // namespace

// buildLayout must run first because viewDidLoad indexes the fields and steppers it creates. The
// connections come last, after the window has shown the tone once.
XtraDelayController::XtraDelayController(ViewController& presenter, QWidget* parent)
    : QDialog(parent), vc_(presenter) {
    setObjectName("XtraDelayController");
    setWindowTitle("Xtra Delay");
    setModal(false);
    buildLayout();
    viewDidLoad();
    followMainWindow();
}

void XtraDelayController::followMainWindow() {
    // The window shows the main window's current Inst tone: whoever changes it, the window shows
    // it again; without a connection there is nothing left to edit.
    connect(&vc_, &ViewController::shownInstToneChanged, this, [this] { followShownTone(); });
    // Changes this editor made itself are skipped, since its handlers already updated their own
    // controls. Any other change to the Inst processor rereads the tone, and that reread may close
    // the window.
    connect(&vc_, &ViewController::shownToneValueChanged, this,
            [this](int dsp, int, ValueSource source) {
                if (dsp == InstProcessor && source != ValueSource::XtraDelayEditor)
                    followShownTone();
            });
    // Showing or leaving the original reruns viewDidLoad, which checks isOriginalShown to decide
    // whether the fields and steppers stay editable.
    connect(&vc_, &ViewController::originalShown, this, [this](int dsp) {
        if (dsp == InstProcessor)
            viewDidLoad();
    });
    connect(&vc_, &ViewController::originalLeft, this, [this](int dsp) {
        if (dsp == InstProcessor)
            viewDidLoad();
    });
    connect(&vc_, &ViewController::disconnected, this, &QWidget::close);
    connect(&vc_, &ViewController::linkLost, this, &QWidget::close);
}

void XtraDelayController::buildLayout() {
    auto* grid = new QGridLayout(this);
    // The field and the stepper of a row carry the same position in their "tag" property. The
    // action handlers read it back with controlTag to find the stored value and its binding.
    auto row = [&](int r, const char* label, const char* fieldName, const char* stepperName,
                   int position, QLineEdit*& field, Stepper*& stepper) {
        grid->addWidget(new QLabel(label, this), r, 0);
        field = new QLineEdit(this);
        field->setObjectName(fieldName);
        field->setProperty("tag", position);
        field->setAlignment(Qt::AlignRight);
        field->setMaximumWidth(80);
        grid->addWidget(field, r, 1);
        stepper = new Stepper(this);
        stepper->setObjectName(stepperName);
        stepper->setProperty("tag", position);
        grid->addWidget(stepper, r, 2);
    };
    // viewDidLoad and the actions index the collections by each position's binding slot. A control
    // therefore only reaches the right value if its slot agrees with this row order: Fluct, Atck,
    // Dcay.
    row(0, "Fluct", "TextFieldXtraDFluct", "StepperXtraDFluct", 67, TextFieldXtraDFluct,
        StepperXtraDFluct);
    row(1, "Atck", "TextFieldXtraDAtck", "StepperXtraDAtck", 68, TextFieldXtraDAtck,
        StepperXtraDAtck);
    row(2, "Dcay", "TextFieldXtraDDcay", "StepperXtraDDcay", 69, TextFieldXtraDDcay,
        StepperXtraDDcay);
    XtraDelayCloseButton = new QPushButton("Close", this);
    XtraDelayCloseButton->setObjectName("XtraDelayCloseButton");
    // Left as an auto-default button, Close could become the dialog's default, and Return typed in
    // a field would then also close the window.
    XtraDelayCloseButton->setAutoDefault(false);
    grid->addWidget(XtraDelayCloseButton, 3, 0, 1, 3, Qt::AlignRight);

    // Each field passes its own pointer, so one handler serves all three rows.
    for (QLineEdit* f : {TextFieldXtraDFluct, TextFieldXtraDAtck, TextFieldXtraDDcay})
        connectTypedField(this, f, [this, f] { XtraDTextFieldAction(f); });
    for (Stepper* s : {StepperXtraDFluct, StepperXtraDAtck, StepperXtraDDcay})
        connect(s, &Stepper::action, this, [this, s] { XtraDStepperAction(s); });
    connect(XtraDelayCloseButton, &QPushButton::clicked, this,
            [this] { XtraDelayCloseButtonPushed(); });
}

// The window edits the Xtra delay: once the shown tone runs no delay (its DTap changed, another
// tone chosen), it goes, as the main window's Delay... button does.
void XtraDelayController::followShownTone() {
    const ProjectToneData& tone = vc_.session().currentToneData().instToneData;
    // A tone too short to hold the DTap position does not close the window. viewDidLoad then
    // disables the positions that tone lacks.
    if (hasPosition(tone, InstXtraDTapIdx) &&
        !isXtraDelayMode(tone.pVal[static_cast<std::size_t>(InstXtraDTapIdx)])) {
        close();
        return;
    }
    viewDidLoad();
}

void XtraDelayController::viewDidLoad() {
    // The collections are rebuilt on every call in Fluct, Atck, Dcay order, so slot 0, 1 and 2
    // name those rows.
    TextFieldXtraDCollection = {TextFieldXtraDFluct, TextFieldXtraDAtck, TextFieldXtraDDcay};
    StepperXtraDCollection = {StepperXtraDFluct, StepperXtraDAtck, StepperXtraDDcay};

    const ProjectToneData& tone = vc_.session().currentToneData().instToneData;
    // A position with no binding is skipped and its controls keep whatever state they had.
    for (int p = InstXtraDelayFirstIdx; p <= InstXtraDelayLastIdx; ++p) {
        const auto bound = instBinding(p);
        if (!bound)
            continue;
        const int s = bound->binding.slot;
        const int k = bound->binding.valueKind;
        QLineEdit* field = TextFieldXtraDCollection[static_cast<std::size_t>(s)];
        Stepper* stepper = StepperXtraDCollection[static_cast<std::size_t>(s)];
        setStepperRangeFor(stepper, p, k);
        // Enabled state and background are reset on each pass, because an earlier pass may have
        // shut a row for a short tone, the original view or a click sound.
        field->setEnabled(true);
        stepper->setEnabled(true);
        setControlBackground(field, FieldWhite());
        if (!hasPosition(tone, p)) {
            // A tone too short to hold the value: nothing to show or edit.
            field->clear();
            field->setEnabled(false);
            stepper->setEnabled(false);
            continue;
        }
        const int v = tone.pVal[static_cast<std::size_t>(p)];
        field->setText(q(instValueText(p, v)));
        // If a value has no stepper position, the stepper keeps its previous position while the
        // field still shows the value.
        if (const auto pos = stepperPosition(k, v))
            stepper->setValue(*pos);
        // isChanged may be shorter than pVal. A position past its end counts as unchanged and is
        // drawn in the normal ink.
        const bool changed = p < static_cast<int>(tone.isChanged.size()) &&
                             tone.isChanged[static_cast<std::size_t>(p)];
        setControlTextColour(field, changed ? ChangedRed() : ink::value());
    }

    // In the original view the values stay visible but nothing is editable. Returning here skips
    // the click-sound branch, so the Atck and Dcay rows keep their values and white background.
    if (vc_.isOriginalShown(InstProcessor)) {
        for (QLineEdit* f : TextFieldXtraDCollection)
            f->setEnabled(false);
        for (Stepper* s : StepperXtraDCollection)
            s->setEnabled(false);
        return;
    }
    // For Xtra types 7 to 10 (both ends included), slots 1 and 2 (Atck and Dcay) are emptied,
    // tinted and shut, while Fluct stays editable. Type 6 or 11 leaves all three rows open.
    if (static_cast<int>(tone.pVal.size()) > InstXtraTypeIdx &&
        isClickSound(tone.pVal[InstXtraTypeIdx])) {
        for (int slot : {1, 2}) {
            QLineEdit* f = TextFieldXtraDCollection[static_cast<std::size_t>(slot)];
            f->clear();
            setControlBackground(f, controlHighlight());
            f->setEnabled(false);
            StepperXtraDCollection[static_cast<std::size_t>(slot)]->setEnabled(false);
        }
    }
}

void XtraDelayController::XtraDTextFieldAction(QLineEdit* sender) {
    const ProjectToneData& tone = vc_.session().currentToneData().instToneData;
    const int p = controlTag(sender);
    const auto bound = instBinding(p);
    // A position bound to another host, or one the tone is too short to hold, is ignored without a
    // message.
    if (!sender || !bound || bound->host != InstControlHost::XtraDelayEditor ||
        !hasPosition(tone, p))
        return;
    const int s = bound->binding.slot;
    const int k = bound->binding.valueKind;
    const int v = tone.pVal[static_cast<std::size_t>(p)];
    // The stored value v is captured before any change, so every rejection puts back the text of
    // what the instrument holds, not what was typed.
    auto restore = [&] { sender->setText(q(instValueText(p, v))); };

    const std::string text = typedText(sender, true);
    if (!matchesWhole(text, pattern::Number)) {
        vc_.log("Text Field Input Error !! " + text);
        vc_.showInfoText("[TextField] Input number !!");
        return restore();
    }
    // Text that parseInstNumber cannot read becomes ParseNumberLimit and then goes through the
    // same range check as any other number.
    const long long w = parseInstNumber(p, text).value_or(ParseNumberLimit);
    if (!instInRange(p, w)) {
        vc_.showInfoText("[TextField] Out of Range !!");
        return restore();
    }
    // A value equal to the stored one sends nothing, but the field is still rewritten, so the same
    // number typed with different formatting returns to the canonical text. A refused change also
    // puts the stored text back.
    if (w == v || vc_.session().changeValue(InstProcessor, p, static_cast<int>(w),
                                                  ValueSource::XtraDelayEditor) != StatusOK)
        return restore();
    // On success the stepper moves to the new value's position, the field shows the formatted
    // value in changed red, and confirmTaken flashes the field.
    if (const auto pos = stepperPosition(k, static_cast<int>(w)))
        StepperXtraDCollection[static_cast<std::size_t>(s)]->setValue(*pos);
    sender->setText(q(instValueText(p, static_cast<int>(w))));
    setControlTextColour(sender, ChangedRed());
    confirmTaken(sender);
}

void XtraDelayController::confirmTaken(QLineEdit* field) {
    flashTakenField(this, field, XtraDelayCloseButton, vc_.config().ui.confirmBackground);
}

void XtraDelayController::XtraDStepperAction(Stepper* sender) {
    const ProjectToneData& tone = vc_.session().currentToneData().instToneData;
    const int p = controlTag(sender);
    const auto bound = instBinding(p);
    if (!sender || !bound || bound->host != InstControlHost::XtraDelayEditor ||
        !hasPosition(tone, p))
        return;
    const int s = bound->binding.slot;
    const int k = bound->binding.valueKind;
    const int v = tone.pVal[static_cast<std::size_t>(p)];
    // A stepper position with no value in its table is ignored and nothing is sent.
    const auto stepped = stepperValue(k, sender->value());
    if (!stepped)
        return;
    // The stepped value is cut to the position's limits. If a step past instMaximum(p) lands on
    // the maximum already stored, w equals v and nothing is sent.
    const int w = std::clamp(*stepped, instMinimum(p), instMaximum(p));
    if (w == v)
        return;
    // On refusal the stepper goes back to the stored value's position, so the stepper and the
    // instrument agree again.
    if (vc_.session().changeValue(InstProcessor, p, w, ValueSource::XtraDelayEditor) != StatusOK) {
        if (const auto pos = stepperPosition(k, v))
            sender->setValue(*pos);
        return;
    }
    // Only an accepted step updates the field, through showTakenInstValue with the slot's field.
    showTakenInstValue(TextFieldXtraDCollection[static_cast<std::size_t>(s)], p, w);
}

void XtraDelayController::XtraDelayCloseButtonPushed() {
    close();
}

} // namespace vimbal

namespace vimbal {

// Opening goes through showSingleWindow with the view controller that the constructor requires.
void showXtraDelayEditor(ViewController& vc) {
    showSingleWindow<XtraDelayController>(vc);
}

} // namespace vimbal
