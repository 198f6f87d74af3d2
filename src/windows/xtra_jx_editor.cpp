// SPDX-License-Identifier: GPL-3.0-or-later
// Editing the Jx values of the current Inst tone: the Jx type, FR and MR in Hz or as a ratio
// to the Xtra tune, and the modulation and level values.

#include "windows/xtra_jx_editor.h"

#include "catalogue/inst_map.h"
#include "catalogue/text_entry.h"
#include "catalogue/value_text.h"
#include "mainwindow/edit_history.h"
#include "mainwindow/inst_controls.h"
#include "mainwindow/view_controller.h"
#include "widgets/combo_box.h"
#include "widgets/radio_group.h"
#include "widgets/stepper.h"
#include "windows/companion_windows.h"
#include "windows/single_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vimbal {

using namespace edit;

namespace {

// FR and MR are the two positions that hold either a frequency or a ratio. refresh reads a
// negative stored value as the ratio form and zero or above as Hz.
constexpr int FrIdx = 71;
constexpr int MrIdx = 72;
// These titles are both the radio cell labels and the strings radioTitle stores, compared against
// selectedTitle to tell the current form.
constexpr const char* RatioTitle = "Ratio";
constexpr const char* HzTitle = "Hz";
// Step-table indexes of the ratios 0.10 and 10.00.
constexpr int RatioStepMin = 10;
constexpr int RatioStepMax = 88;
// Used as the stepper's upper end in Hz form instead of instMaximum.
constexpr int JxHzMax = 12544;

bool isRatioPosition(int p) {
    return p == FrIdx || p == MrIdx;
}

// Positions past the end of the flags count as unchanged.
bool flagAt(const std::vector<bool>& flags, int p) {
    return p >= 0 && p < static_cast<int>(flags.size()) && flags[static_cast<std::size_t>(p)];
}

QColor inkFor(bool changed) {
    return changed ? ChangedRed() : ink::value();
}

} // namespace

// Same order as the delay editor: controls are built, then filled, then connected.
XtraJxController::XtraJxController(ViewController& presenter, QWidget* parent)
    : QDialog(parent), vc_(presenter) {
    setObjectName("XtraJxController");
    setWindowTitle("Xtra Jx");
    setModal(false);
    buildLayout();
    viewDidLoad();
    followMainWindow();
}

void XtraJxController::followMainWindow() {
    // The Jx values live in the main window's current Inst tone: whoever changes the tone, the
    // window shows it again (form and locks included); without a connection it closes.
    connect(&vc_, &ViewController::shownInstToneChanged, this, [this] { followShownTone(); });
    // The editor's own changes are not echoed back, since its handlers already set the controls
    // they touched.
    connect(&vc_, &ViewController::shownToneValueChanged, this,
            [this](int dsp, int, ValueSource source) {
                if (dsp == InstProcessor && source != ValueSource::XtraJxEditor)
                    followShownTone();
            });
    connect(&vc_, &ViewController::disconnected, this, &QWidget::close);
    connect(&vc_, &ViewController::linkLost, this, &QWidget::close);
}

void XtraJxController::buildLayout() {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Type", this), 0, 0);
    ComboBoxXtraJxType = new ComboBox(this);
    ComboBoxXtraJxType->setObjectName("ComboBoxXtraJxType");
    // ComboBoxJxFTypeAction takes its position from this tag, while refresh fills the combo at
    // InstXtraJxFirstIdx. The two must name the same position.
    ComboBoxXtraJxType->setProperty("tag", 70);
    // The item index is the stored value: refresh selects item v, and choosing "Type 2" sends 1.
    ComboBoxXtraJxType->setItems({"Type 1", "Type 2", "Type 3"});
    grid->addWidget(ComboBoxXtraJxType, 0, 1, 1, 2);

    auto row = [&](int r, const char* label, const char* name, int position, QLineEdit*& field,
                   Stepper*& stepper) {
        grid->addWidget(new QLabel(label, this), r, 0);
        field = new QLineEdit(this);
        field->setObjectName(QString("TextFieldXtraJx") + name);
        field->setProperty("tag", position);
        field->setAlignment(Qt::AlignRight);
        field->setMaximumWidth(80);
        grid->addWidget(field, r, 1);
        stepper = new Stepper(this);
        stepper->setObjectName(QString("StepperXtraJx") + name);
        stepper->setProperty("tag", position);
        grid->addWidget(stepper, r, 2);
    };
    row(1, "FR", "FR", FrIdx, TextFieldXtraJxFR, StepperXtraJxFR);
    row(2, "MR", "MR", MrIdx, TextFieldXtraJxMR, StepperXtraJxMR);
    row(3, "XFMod", "XFMod", 73, TextFieldXtraJxXFMod, StepperXtraJxXFMod);
    row(4, "CarLev", "CarLev", 74, TextFieldXtraJxCarLev, StepperXtraJxCarLev);
    row(5, "ModLev", "ModLev", 75, TextFieldXtraJxModLev, StepperXtraJxModLev);
    row(6, "RingLev", "RingLev", 76, TextFieldXtraJxRingLev, StepperXtraJxRingLev);

    // Cell 0 is Hz and cell 1 is Ratio, matching selectCell in refresh. The unit label is shown
    // only in Hz form.
    auto formControls = [&](int r, const char* suffix, int position, QLabel*& unitLabel,
                            RadioGroup*& radio) {
        unitLabel = new QLabel(HzTitle, this);
        unitLabel->setObjectName(QString("UnitXtraJx") + suffix);
        grid->addWidget(unitLabel, r, 3);
        radio = new RadioGroup({HzTitle, RatioTitle}, Qt::Vertical, this);
        radio->setObjectName(QString("MatrixXtraJx") + suffix);
        radio->setProperty("tag", position);
        grid->addWidget(radio, r, 4);
    };
    formControls(1, "FR", FrIdx, UnitXtraJxFR, MatrixXtraJxFR);
    formControls(2, "MR", MrIdx, UnitXtraJxMR, MatrixXtraJxMR);

    XtraJxCloseButton = new QPushButton("Close", this);
    XtraJxCloseButton->setObjectName("XtraJxCloseButton");
    XtraJxCloseButton->setAutoDefault(false);
    grid->addWidget(XtraJxCloseButton, 7, 0, 1, 5, Qt::AlignRight);

    connect(ComboBoxXtraJxType, &ComboBox::action, this,
            [this](int item) { ComboBoxJxFTypeAction(item); });
    // Each radio group has its own slot, and both lead to formSwitched with their position.
    connect(MatrixXtraJxFR, &RadioGroup::action, this, [this] { RadioButtonPushed(); });
    connect(MatrixXtraJxMR, &RadioGroup::action, this, [this] { RadioButtonMRPushed(); });
    for (QLineEdit* f : {TextFieldXtraJxFR, TextFieldXtraJxMR, TextFieldXtraJxXFMod,
                         TextFieldXtraJxCarLev, TextFieldXtraJxModLev, TextFieldXtraJxRingLev})
        connectTypedField(this, f, [this, f] { XtraJxTextFieldAction(f); });
    for (Stepper* s : {StepperXtraJxFR, StepperXtraJxMR, StepperXtraJxXFMod, StepperXtraJxCarLev,
                       StepperXtraJxModLev, StepperXtraJxRingLev})
        connect(s, &Stepper::action, this, [this, s] { XtraJxStepperAction(s); });
    connect(XtraJxCloseButton, &QPushButton::clicked, this, [this] { XtraCloseButtonPushed(); });
}

// These helpers return the FR member for FrIdx and the MR member for any other position, so
// callers pass only the two ratio positions.
double& XtraJxController::preVal(int position) {
    return position == FrIdx ? xtraJxFrPreVal : xtraJxMrPreVal;
}
std::string& XtraJxController::radioTitle(int position) {
    return position == FrIdx ? selectedRadioTitleJxFr : selectedRadioTitleJxMr;
}
RadioGroup* XtraJxController::matrix(int position) {
    return position == FrIdx ? MatrixXtraJxFR : MatrixXtraJxMR;
}
QLabel* XtraJxController::unit(int position) {
    return position == FrIdx ? UnitXtraJxFR : UnitXtraJxMR;
}

void XtraJxController::viewDidLoad() {
    TextFieldXtraJxCollection = {TextFieldXtraJxFR,     TextFieldXtraJxMR,
                                 TextFieldXtraJxXFMod,  TextFieldXtraJxCarLev,
                                 TextFieldXtraJxModLev, TextFieldXtraJxRingLev};
    StepperXtraJxCollection = {StepperXtraJxFR,     StepperXtraJxMR,     StepperXtraJxXFMod,
                               StepperXtraJxCarLev, StepperXtraJxModLev, StepperXtraJxRingLev};
    // Fixed ranges are set only for the positions after MR. The FR and MR ranges depend on the
    // form and are set in refresh.
    for (int p = 73; p <= InstXtraJxLastIdx; ++p) {
        const auto bound = instBinding(p);
        StepperXtraJxCollection[static_cast<std::size_t>(bound->binding.slot)]->setRange(
            instMinimum(p), instMaximum(p));
    }
    refresh();
}

// The window edits a Jx sound: once the shown tone is none (its Xtra type changed, another
// tone chosen), it goes, as the main window's Jx... button does.
void XtraJxController::followShownTone() {
    const ProjectToneData& tone = vc_.session().currentToneData().instToneData;
    if (hasPosition(tone, InstXtraTypeIdx) &&
        !isXtraJxType(tone.pVal[static_cast<std::size_t>(InstXtraTypeIdx)])) {
        close();
        return;
    }
    refresh();
}

void XtraJxController::refresh() {
    const ProjectToneData& tone = vc_.session().currentToneData().instToneData;
    // complete is true only when the tone reaches the last Jx position. Filtering on parentWidget
    // keeps this to the window's direct children, such as the radio groups, and the close button
    // always stays usable.
    const bool complete = hasPosition(tone, InstXtraJxLastIdx);
    // A tone too short to hold the Jx values leaves nothing to edit.
    for (QWidget* w : findChildren<QWidget*>())
        if (w != XtraJxCloseButton && w->parentWidget() == this)
            w->setEnabled(complete);
    if (!complete)
        return;

    for (int p = InstXtraJxFirstIdx; p <= InstXtraJxLastIdx; ++p) {
        const int v = tone.pVal[static_cast<std::size_t>(p)];
        const bool c = flagAt(tone.isChanged, p);
        if (p == InstXtraJxFirstIdx) {
            ComboBoxXtraJxType->selectItem(v);
            // comboBoxJxFTypeIdx mirrors the stored type, so choosing the item already shown is
            // recognised and not sent again.
            comboBoxJxFTypeIdx = v;
            setControlTextColour(ComboBoxXtraJxType, inkFor(c));
            continue;
        }
        const auto bound = instBinding(p);
        const int s = bound->binding.slot;
        Stepper* stepper = StepperXtraJxCollection[static_cast<std::size_t>(s)];
        if (isRatioPosition(p)) {
            // Ratio form: the stepper runs over the step-table indexes RatioStepMin to
            // RatioStepMax and sits at the position of the code's magnitude. A stored -25, for
            // example, puts it at the step position of 25.
            if (v < 0) {
                unit(p)->hide();
                matrix(p)->selectCell(1);
                stepper->setRange(RatioStepMin, RatioStepMax);
                stepper->setValue(stepperPosition(ValueKindStepTable, std::abs(v)).value_or(0));
            } else {
                // Hz form: the stepper holds the frequency itself, and preVal records it as the
                // starting point for frequency steps.
                unit(p)->show();
                matrix(p)->selectCell(0);
                stepper->setRange(instMinimum(p), JxHzMax);
                preVal(p) = v;
                stepper->setValue(v);
            }
            // radioTitle now records the form on screen, which formSwitched and both action
            // handlers consult.
            radioTitle(p) = matrix(p)->selectedTitle().toStdString();
        } else if (const auto pos = stepperPosition(bound->binding.valueKind, v)) {
            stepper->setValue(*pos);
        }
        QLineEdit* field = TextFieldXtraJxCollection[static_cast<std::size_t>(s)];
        field->setText(q(instValueText(p, v)));
        setControlTextColour(field, inkFor(c));
    }
}

void XtraJxController::ComboBoxJxFTypeAction(int item) {
    const ProjectToneData& tone = vc_.session().currentToneData().instToneData;
    const int p = controlTag(ComboBoxXtraJxType);
    // Choosing the item already accepted sends nothing.
    if (!hasPosition(tone, p) || item == comboBoxJxFTypeIdx)
        return;
    if (item < 0) {
        // A negative item puts back the combo text of the accepted type.
        ComboBoxXtraJxType->restoreItemText(comboBoxJxFTypeIdx);
        return;
    }
    // The index is set before sending, so a repeated choice during the exchange is not sent twice.
    // A refusal then resets it from the stored value.
    comboBoxJxFTypeIdx = item;
    if (vc_.session().changeValue(InstProcessor, p, item, ValueSource::XtraJxEditor) != StatusOK) {
        // The instrument keeps its type: so do the combo and the accepted index, so that
        // choosing the same item again is tried again.
        const int stored = tone.pVal[static_cast<std::size_t>(p)];
        ComboBoxXtraJxType->selectItem(stored);
        comboBoxJxFTypeIdx = stored;
        return;
    }
    setControlTextColour(ComboBoxXtraJxType, ChangedRed());
    // After a type change all Jx values are reread from the tone.
    refresh();
}

void XtraJxController::RadioButtonPushed() {
    formSwitched(FrIdx);
}

void XtraJxController::RadioButtonMRPushed() {
    formSwitched(MrIdx);
}

void XtraJxController::formSwitched(int p) {
    const ProjectToneData& tone = vc_.session().currentToneData().instToneData;
    // Converting in either direction needs the tone's Xtra tune, so without it the switch is
    // ignored and the radio keeps the choice the user made.
    if (!hasPosition(tone, p) || !hasPosition(tone, InstXtraTuneIdx))
        return;
    const std::string t = matrix(p)->selectedTitle().toStdString();
    const int v = tone.pVal[static_cast<std::size_t>(p)];
    // The stored value's form decides: a value already in the chosen form is not converted
    // again, whatever the window showed before.
    if (t == radioTitle(p) || (t == RatioTitle) == (v < 0)) {
        refresh();
        return;
    }
    // The old title is kept in case the instrument or project keeps the old form.
    const std::string previousTitle = radioTitle(p);
    radioTitle(p) = t;
    vc_.log("changed --->" + t);

    const bool toRatio = t == RatioTitle;
    // A value already in the target form passes through unchanged. Otherwise the Xtra tune
    // reference of the given tone converts Hz to a ratio code or back.
    auto converted = [&](const ProjectToneData& from, int value) {
        if (toRatio == (value < 0))
            return value;
        const double r = xtraTuneReference(from.pVal[InstXtraTuneIdx]);
        return toRatio ? ratioFromFrequency(r, value) : frequencyFromRatio(r, value, p);
    };
    // The second converter applies the same conversion to a tone that switchForm hands it, and
    // yields no value when that tone lacks the Xtra tune.
    const Session::FormSwitchEnd end = vc_.session().switchForm(
        InstProcessor, p, converted(tone, v),
        [&](const ProjectToneData& from, int value) -> std::optional<int> {
            if (!hasPosition(from, InstXtraTuneIdx))
                return std::nullopt;
            return converted(from, value);
        },
        ValueSource::XtraJxEditor);
    // Unless refused, the history entry is named after the forms switched from and to.
    if (end != Session::FormSwitchEnd::Refused)
        vc_.editHistory().nameFormSwitch(InstProcessor, p, toRatio ? "Hz" : "ratio",
                                         toRatio ? "ratio" : "Hz");
    // The instrument (or the project) kept the value in its old form: so does the window.
    if (end == Session::FormSwitchEnd::Refused || end == Session::FormSwitchEnd::NotStoredPutBack)
        radioTitle(p) = previousTitle;
    // In both not-stored outcomes a not-saved notice is shown for the Inst tone.
    if (end == Session::FormSwitchEnd::NotStored || end == Session::FormSwitchEnd::NotStoredPutBack)
        vc_.showInfoText(ViewController::notSavedText({"Inst Tone"}));
    refresh();
}

void XtraJxController::XtraJxTextFieldAction(QLineEdit* sender) {
    const ProjectToneData& tone = vc_.session().currentToneData().instToneData;
    const int p = controlTag(sender);
    const auto bound = instBinding(p);
    if (!sender || !bound || bound->host != InstControlHost::XtraJxEditor || !hasPosition(tone, p))
        return;
    const int s = bound->binding.slot;
    const int v = tone.pVal[static_cast<std::size_t>(p)];
    auto restore = [&] { sender->setText(q(instValueText(p, v))); };

    const std::string text = typedText(sender, true);
    if (!matchesWhole(text, pattern::Number)) {
        vc_.log("Text Field Input Error !! " + text);
        vc_.showInfoText("[TextField] Input number !!");
        return restore();
    }
    // The form comes from radioTitle, not from the stored value's sign. In ratio form the entry is
    // parsed as a ratio and must fall within RatioCodeMin to RatioCodeMax.
    const bool ratioForm = isRatioPosition(p) && radioTitle(p) == RatioTitle;
    long long w = 0;
    bool inRange = false;
    if (ratioForm) {
        w = parseRatioEntry(text).value_or(ParseNumberLimit);
        inRange = w >= RatioCodeMin && w <= RatioCodeMax;
    } else {
        w = parseInstNumber(p, text).value_or(ParseNumberLimit);
        inRange = instInRange(p, w);
    }
    if (!inRange) {
        vc_.showInfoText("[TextField] Out of Range !!");
        return restore();
    }
    // An unchanged value or a refusal puts back the stored value's text.
    if (w == v || vc_.session().changeValue(InstProcessor, p, static_cast<int>(w),
                                                  ValueSource::XtraJxEditor) != StatusOK)
        return restore();

    const int value = static_cast<int>(w);
    Stepper* stepper = StepperXtraJxCollection[static_cast<std::size_t>(s)];
    // Ratio form moves the stepper to the step position of the code's magnitude. Hz form sets the
    // stepper and preVal to the typed frequency, so the next step starts from it.
    if (ratioForm) {
        stepper->setValue(stepperPosition(ValueKindStepTable, std::abs(value)).value_or(0));
    } else if (isRatioPosition(p)) {
        stepper->setValue(value);
        preVal(p) = value;
    } else if (const auto pos = stepperPosition(bound->binding.valueKind, value)) {
        stepper->setValue(*pos);
    }
    sender->setText(q(instValueText(p, value)));
    setControlTextColour(sender, ChangedRed());
    confirmTaken(sender);
}

void XtraJxController::confirmTaken(QLineEdit* field) {
    flashTakenField(this, field, XtraJxCloseButton, vc_.config().ui.confirmBackground);
}

void XtraJxController::XtraJxStepperAction(Stepper* sender) {
    const ProjectToneData& tone = vc_.session().currentToneData().instToneData;
    const int p = controlTag(sender);
    const auto bound = instBinding(p);
    if (!sender || !bound || bound->host != InstControlHost::XtraJxEditor || !hasPosition(tone, p))
        return;
    const int s = bound->binding.slot;
    const int k = bound->binding.valueKind;
    const int n = sender->value();
    const int v = tone.pVal[static_cast<std::size_t>(p)];
    const bool ratioForm = isRatioPosition(p) && radioTitle(p) == RatioTitle;
    // The previous frequency is kept so that a refused step can restore it.
    const double previousReal = isRatioPosition(p) ? preVal(p) : 0.0;

    int w = 0;
    if (isRatioPosition(p) && !ratioForm) {
        // frequencyStep derives the next frequency from stepper value n and the previous real
        // frequency, within the position's limits. preVal keeps the unrounded result so repeated
        // steps do not gather rounding error, while w rounds half up: 261.63 stores 262.
        const double f =
            std::clamp(frequencyStep(ValueKindFrequency, n, previousReal),
                       static_cast<double>(instMinimum(p)), static_cast<double>(instMaximum(p)));
        preVal(p) = f;
        w = static_cast<int>(std::floor(f + 0.5));
        sender->setValue(w);
    } else if (ratioForm) {
        // The stepper position's table entry becomes the code, negated unless n is negative, and
        // is then clamped to the ratio code range.
        const int entry = stepperValue(ValueKindStepTable, std::abs(n)).value_or(0);
        w = std::clamp(n < 0 ? entry : -entry, RatioCodeMin, RatioCodeMax);
    } else {
        const auto stepped = stepperValue(k, n);
        if (!stepped)
            return;
        w = *stepped;
    }
    // A step that lands on the stored value sends nothing.
    if (w == v)
        return;
    if (vc_.session().changeValue(InstProcessor, p, w, ValueSource::XtraJxEditor) != StatusOK) {
        // On refusal each form puts its stepper back on the stored value: Hz directly, ratio via
        // the step position of the magnitude, and the rest via their value kind.
        if (isRatioPosition(p) && !ratioForm) {
            // The next step starts from the frequency the instrument still has.
            preVal(p) = previousReal;
            sender->setValue(v);
        } else if (ratioForm) {
            sender->setValue(stepperPosition(ValueKindStepTable, std::abs(v)).value_or(0));
        } else if (const auto pos = stepperPosition(k, v)) {
            sender->setValue(*pos);
        }
        return;
    }
    // Only an accepted step rewrites the field, through showTakenInstValue.
    showTakenInstValue(TextFieldXtraJxCollection[static_cast<std::size_t>(s)], p, w);
}

void XtraJxController::XtraCloseButtonPushed() {
    close();
}

} // namespace vimbal

namespace vimbal {

// Opening goes through showSingleWindow with the view controller that the constructor requires.
void showXtraJxEditor(ViewController& vc) {
    showSingleWindow<XtraJxController>(vc);
}

} // namespace vimbal
