// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/main_window_layout.h"

#include "widgets/wheel_pass_through.h"
#include "catalogue/inst_map.h"
#include "catalogue/value_text.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QEvent>
#include <algorithm>
#include <array>
#include <functional>

namespace vimbal {

// Reads the integer "tag" property that named() puts on a control, and gives -1 for a null control
// or one that has no tag. QVariant::toInt clears ok when the property is absent or not numeric, so
// an untagged widget also yields -1. No control carries -1 as a real tag, because named() stores
// only tags of 0 or more.
int controlTag(const QObject* control) {
    if (!control)
        return -1;
    bool ok = false;
    const int tag = control->property("tag").toInt(&ok);
    return ok ? tag : -1;
}

namespace {

// Control widths follow the font, so that larger desktop fonts still fit the values.
int textWidth(const QWidget* w, const char* sample, int padding) {
    // Measures the sample text in the widget's own font and adds fixed padding for frame and
    // margins, so each width grows with the desktop font instead of being a fixed pixel count.
    return w->fontMetrics().horizontalAdvance(QString::fromLatin1(sample)) + padding;
}
int fieldWidth(const QWidget* w) {
    return textWidth(w, "C100/E0", 18);
} // widest value (an Inst "In" balance)
int shortFieldWidth(const QWidget* w) {
    return textWidth(w, "C#-9", 14);
} // note, tempo
int comboWidth(const QWidget* w) {
    return textWidth(w, "Panning LR", 44);
}
int instComboWidth(const QWidget* w) {
    return textWidth(w, "MembrnH4", 40);
} // widest overtone, type or scale name
int nowWidth(const QWidget* w) {
    return textWidth(w, "R63", 22);
}
// Minimum height of every Inst and Effect grid row, so rows line up whether they hold a field, a
// combo or a mode pair.
constexpr int RowHeight = 24;
// Fixed width of each mix slider, so the Pan, Level and Send columns of the Mix grid stay the same
// width.
constexpr int MixSliderWidth = 84;

// Inst value-field slots: member pointers, caption and the Inst parameter each slot edits,
// with the stepper's limits (raw values, step-table positions for step-table parameters;
// tunes span both the note codes and the Hz range).
struct InstSlot {
    // Member pointers into MainWindowUi: instRow() writes the new field and stepper through them,
    // and the constructor reads them back to fill the Inst collections in slot order.
    QLineEdit* MainWindowUi::*field;
    Stepper* MainWindowUi::*stepper;
    // Used for the objectName of both widgets, so each widget is named like the member that holds
    // it.
    const char* name; // outlet name without the "TextFieldInst"/"Stepper" prefix
    // Inst parameter position. It becomes the "tag" of the field and the stepper and selects the
    // label's tooltip text.
    int param;
    // Range given to the slot's stepper with setRange; the field's own range text comes from
    // instMinimum/instMaximum in instLabelTip.
    int stepMin;
    int stepMax;
};

// Builds one InstSlot by token pasting, for example VIMBAL_SLOT(MainIn, 0, 0, 100) gives
// &MainWindowUi::TextFieldInstMainIn, &MainWindowUi::StepperMainIn, the name "MainIn", parameter 0
// and step range 0 to 100.
#define VIMBAL_SLOT(n, p, lo, hi)                                                                  \
    InstSlot {                                                                                     \
        &MainWindowUi::TextFieldInst##n, &MainWindowUi::Stepper##n, #n, p, lo, hi                  \
    }

// Array index is the slot number that instArea() passes to instRow(), not the parameter: slot 42
// is MainMute with parameter 10, and slot 45 is XtraBoost with parameter 78. The same index orders
// TextFieldInstCollection and StepperInstCollection, so entries must not be reordered without
// checking every caller that indexes those collections.
const std::array<InstSlot, 46> InstSlots = {
    VIMBAL_SLOT(MainIn, 0, 0, 100),          VIMBAL_SLOT(MainHrmNo, 2, 1, 32),
    VIMBAL_SLOT(MainTune, 3, -12749, 12544), VIMBAL_SLOT(MainDecay, 4, 1, 100),
    VIMBAL_SLOT(MainHFD, 5, -100, 200),      VIMBAL_SLOT(MainDQM, 6, 0, 100),
    VIMBAL_SLOT(MainDFM, 7, -100, 100),      VIMBAL_SLOT(MainPFM, 8, -100, 100),
    VIMBAL_SLOT(MainOD, 11, -100, 100),      VIMBAL_SLOT(SubIn, 12, 0, 100),
    VIMBAL_SLOT(SubHrmNo, 14, 1, 32),        VIMBAL_SLOT(SubTune, 15, -12749, 12544),
    VIMBAL_SLOT(SubDecay, 16, 1, 107),       VIMBAL_SLOT(SubHFD, 17, -100, 100),
    VIMBAL_SLOT(SubDQM, 18, 0, 200),         VIMBAL_SLOT(SubDFM, 19, -100, 100),
    VIMBAL_SLOT(SubPFM, 20, -100, 100),      VIMBAL_SLOT(SubOD, 23, -100, 100),
    VIMBAL_SLOT(SubDelay, 24, 0, 60),        VIMBAL_SLOT(SubDTap, 25, 0, 8),
    VIMBAL_SLOT(XtraIn, 26, 0, 100),         VIMBAL_SLOT(XtraTune, 28, -12749, 12544),
    VIMBAL_SLOT(XtraDcay, 29, 1, 107),       VIMBAL_SLOT(XtraHold, 30, 0, 76),
    VIMBAL_SLOT(XtraFltQ, 31, 5, 56),        VIMBAL_SLOT(XtraDQM, 32, 0, 200),
    VIMBAL_SLOT(XtraDFM, 33, -100, 100),     VIMBAL_SLOT(XtraPFM, 34, -100, 100),
    VIMBAL_SLOT(XtraDelay, 36, 0, 60),       VIMBAL_SLOT(XtraDTap, 37, -107, 8),
    VIMBAL_SLOT(DryCEqF, 38, 20, 20000),     VIMBAL_SLOT(DryCEqG, 39, -58, 58),
    VIMBAL_SLOT(DryCEqQ, 40, 5, 56),         VIMBAL_SLOT(DryEEqF, 41, 20, 20000),
    VIMBAL_SLOT(DryEEqG, 42, -58, 58),       VIMBAL_SLOT(DryEEqQ, 43, 5, 56),
    VIMBAL_SLOT(CenterLPF, 44, 20, 20000),   VIMBAL_SLOT(EdgeHPF, 45, 20, 20000),
    VIMBAL_SLOT(MuteSens, 46, 0, 100),       VIMBAL_SLOT(MuteMask, 47, 0, 76),
    VIMBAL_SLOT(MuteDcay, 48, 0, 100),       VIMBAL_SLOT(BendCurve, 49, 0, 8),
    VIMBAL_SLOT(MainMute, 10, -100, 101),    VIMBAL_SLOT(SubMute, 22, -100, 101),
    VIMBAL_SLOT(XtraMute, 35, -100, 101),    VIMBAL_SLOT(XtraBoost, 78, 0, 100),
};
#undef VIMBAL_SLOT

// The 14 mode indicators: parameter, image view, stepper and the stepper's largest mode.
struct ModeSlot {
    // Inst parameter whose mode the pair shows. modeSlotOf() searches this value, and it also
    // becomes the tag of the image and the stepper.
    int param;
    ImageView* MainWindowUi::*image;
    Stepper* MainWindowUi::*stepper;
    const char* imageName;
    const char* stepperName;
    // Upper end of the mode stepper's range; the lower end is always 0 (see modeWidgets).
    int maxMode;
};

// Expands to a ModeSlot whose member pointers and object names come from the same two tokens, so
// the widget names match the MainWindowUi members.
#define VIMBAL_MODE(p, img, stp, mx)                                                               \
    ModeSlot {                                                                                     \
        p, &MainWindowUi::img, &MainWindowUi::stp, #img, #stp, mx                                  \
    }

// Order matters: PressureModeImageViewCollection and ModeStepperCollection are filled in this
// order. Parameters 50 to 52, 55 to 57 and 60 to 64 coincide with mix parameters (50 + mix slot),
// which is how mixCell() finds the pan, level and send rows that get a mode pair.
const std::array<ModeSlot, 14> ModeSlots = {
    VIMBAL_MODE(9, ImageViewMainSC, StepperMainSCMode, 12),
    VIMBAL_MODE(21, ImageViewSubSC, StepperSubSCMode, 12),
    VIMBAL_MODE(77, ImageViewXtraSC, StepperXtraSCMode, 12),
    VIMBAL_MODE(50, ImageViewMainPan, StepperMainPanMode, 11),
    VIMBAL_MODE(51, ImageViewSubPan, StepperSubPanMode, 11),
    VIMBAL_MODE(52, ImageViewXtraPan, StepperXtraPanMode, 11),
    VIMBAL_MODE(55, ImageViewMainLev, StepperMainLevMode, 2),
    VIMBAL_MODE(56, ImageViewSubLev, StepperSubLevMode, 2),
    VIMBAL_MODE(57, ImageViewXtraLev, StepperXtraLevMode, 2),
    VIMBAL_MODE(60, ImageViewMainSnd, StepperMainSndMode, 1),
    VIMBAL_MODE(61, ImageViewSubSnd, StepperSubSndMode, 1),
    VIMBAL_MODE(62, ImageViewXtraSnd, StepperXtraSndMode, 1),
    VIMBAL_MODE(63, ImageViewCSnd, StepperDryCSndMode, 1),
    VIMBAL_MODE(64, ImageViewESnd, StepperDryESndMode, 1),
};
#undef VIMBAL_MODE

// Linear search over the 14 entries. Returns the array index, or -1 when the parameter has no mode
// indicator. Callers that index ModeSlots directly with the result (modeWidgets) must pass a
// parameter listed there.
int modeSlotOf(int param) {
    for (std::size_t i = 0; i < ModeSlots.size(); ++i)
        if (ModeSlots[i].param == param)
            return static_cast<int>(i);
    return -1;
}

// Mix sliders and their value fields by slot (parameter 50 + slot).
struct MixSlot {
    // Written by mixCell() alongside the by-index entries in SliderInstCollection and
    // SliderNowValCollection.
    QSlider* MainWindowUi::*slider;
    QLineEdit* MainWindowUi::*now;
    const char* sliderName;
    const char* nowName;
};

// Expands to a MixSlot with the slider and value-field member pointers and their names as strings
// for setObjectName.
#define VIMBAL_MIX(s, n)                                                                           \
    MixSlot {                                                                                      \
        &MainWindowUi::s, &MainWindowUi::n, #s, #n                                                 \
    }

// Slot order: 0 to 4 pans (Main, Sub, Xtra, Dry C, Dry E), 5 to 9 levels, 10 to 14 sends in the
// same voice order, 15 master level, 16 master balance. The parameter is 50 + slot, so for example
// slot 7 (Xtra level) is parameter 57.
const std::array<MixSlot, 17> MixSlots = {
    VIMBAL_MIX(SliderMainPan, MainPanNow),     VIMBAL_MIX(SliderSubPan, SubPanNow),
    VIMBAL_MIX(SliderXtraPan, XtraPanNow),     VIMBAL_MIX(SliderDryCPan, DryCPanNow),
    VIMBAL_MIX(SliderDryEPan, DryEPanNow),     VIMBAL_MIX(SliderMainLevel, MainLevNow),
    VIMBAL_MIX(SliderSubLevel, SubLevNow),     VIMBAL_MIX(SliderXtraLevel, XtraLevNow),
    VIMBAL_MIX(SliderDryCLev, DryCLevNow),     VIMBAL_MIX(SliderDryELev, DryELevNow),
    VIMBAL_MIX(SliderMainSend, MainSndNow),    VIMBAL_MIX(SliderSubSend, SubSndNow),
    VIMBAL_MIX(SliderXtraSend, XtraSndNow),    VIMBAL_MIX(SliderDryCSend, DryCSndNow),
    VIMBAL_MIX(SliderDryESend, DryESndNow),    VIMBAL_MIX(SliderMasterLevel, MasterLevNow),
    VIMBAL_MIX(SliderMasterBal, MasterBalNow),
};
#undef VIMBAL_MIX

// Names every widget for lookup and stylesheets and tags it only when a tag of 0 or more is given.
// The default -1 leaves no "tag" property, so controlTag() reports -1 for the widget.
template <class W> W* named(W* widget, const QString& name, int tag = -1) {
    widget->setObjectName(name);
    if (tag >= 0)
        widget->setProperty("tag", tag);
    return widget;
}

// Right-aligned, vertically centred row caption, so that captions sit flush against the control in
// the next grid column.
QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// An Inst label's tooltip: the parameter's full name and, for a value field, the range it
// takes, as the field writes its ends ("Main Decay: 0.1 <-> 12.7").
QString instLabelTip(int position, bool withRange) {
    // The parameter's full name, converted from a pointer-and-length pair because the name is not
    // necessarily null-terminated.
    QString tip = QString::fromUtf8(instParamName(position).data(),
                                    static_cast<qsizetype>(instParamName(position).size()));
    if (!withRange)
        return tip;
    // Tune slots span note codes and Hz, so their minimum and maximum values are not written as
    // ends. The fixed Hz range text is used instead.
    if (isTune(position))
        return tip + ": " + QString::fromUtf8(TuneHzRangeText.data(), TuneHzRangeText.size());
    // Both ends are formatted the way the field itself shows a value, then trimmed, because the
    // value text may carry padding.
    const QString low = QString::fromStdString(instValueText(position, instMinimum(position)));
    const QString high = QString::fromStdString(instValueText(position, instMaximum(position)));
    // If either end has no text form, the tooltip falls back to the bare name rather than showing
    // a half range.
    if (low.isEmpty() || high.isEmpty())
        return tip;
    return tip + ": " + low.trimmed() + " <-> " + high.trimmed();
}

// Sunken vertical separator, used between the time-form groups of the Effect area.
QFrame* verticalLine(const QString& name, QWidget* parent) {
    auto* line = named(new QFrame(parent), name);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The widgets of each effect row. Rows without a field or a combo of their own have none here
// (the collections repeat a neighbour's); rows 1 to 4 are the time rows with a note field.
struct EffectSlot {
    // Each pointer is a MainWindowUi member that effectValueCell() or effectArea()'s addRow
    // writes. A null field, combo or note pointer means that row creates no such widget.
    QLabel* MainWindowUi::*label;
    QLabel* MainWindowUi::*unit;
    QLineEdit* MainWindowUi::*field;
    Stepper* MainWindowUi::*stepper;
    ComboBox* MainWindowUi::*combo;
    QLineEdit* MainWindowUi::*note;
    Stepper* MainWindowUi::*noteStepper;
};

// f and c are HAS or NONE. HAS turns a member name into its member pointer, and NONE drops it for
// nullptr. For example, VIMBAL_ROW(16, NONE, HAS) gives row 16 a label, a unit and ComboBox16, but
// no TextField16 or StepperEffect16.
#define VIMBAL_ROW(n, f, c)                                                                        \
    EffectSlot {                                                                                   \
        &MainWindowUi::Label##n, &MainWindowUi::UnitLabel##n, f(TextField##n),                     \
            f(StepperEffect##n), c(ComboBox##n), nullptr, nullptr                                  \
    }
// Time row: always a value field and stepper plus a note field and note stepper, with the combo
// present or absent through c.
#define VIMBAL_TIME_ROW(n, c)                                                                      \
    EffectSlot {                                                                                   \
        &MainWindowUi::Label##n, &MainWindowUi::UnitLabel##n, &MainWindowUi::TextField##n,         \
            &MainWindowUi::StepperEffect##n, c(ComboBox##n), &MainWindowUi::TextFieldNote##n,      \
            &MainWindowUi::StepperNote##n                                                          \
    }
#define HAS(member) &MainWindowUi::member
#define NONE(member) nullptr

// Rows 2 and 4 have no combo, rows 16, 17, 19, 21 and 22 have no value field, and rows 18, 20, 23,
// 24 and 25 have no combo. The constructor's effect collections fill those gaps with a neighbour's
// widget, so every slot index of a collection finds a built widget.
const std::array<EffectSlot, 26> EffectSlots = {
    VIMBAL_ROW(0, HAS, HAS),   VIMBAL_TIME_ROW(1, HAS),   VIMBAL_TIME_ROW(2, NONE),
    VIMBAL_TIME_ROW(3, HAS),   VIMBAL_TIME_ROW(4, NONE),  VIMBAL_ROW(5, HAS, HAS),
    VIMBAL_ROW(6, HAS, HAS),   VIMBAL_ROW(7, HAS, HAS),   VIMBAL_ROW(8, HAS, HAS),
    VIMBAL_ROW(9, HAS, HAS),   VIMBAL_ROW(10, HAS, HAS),  VIMBAL_ROW(11, HAS, HAS),
    VIMBAL_ROW(12, HAS, HAS),  VIMBAL_ROW(13, HAS, HAS),  VIMBAL_ROW(14, HAS, HAS),
    VIMBAL_ROW(15, HAS, HAS),  VIMBAL_ROW(16, NONE, HAS), VIMBAL_ROW(17, NONE, HAS),
    VIMBAL_ROW(18, HAS, NONE), VIMBAL_ROW(19, NONE, HAS), VIMBAL_ROW(20, HAS, NONE),
    VIMBAL_ROW(21, NONE, HAS), VIMBAL_ROW(22, NONE, HAS), VIMBAL_ROW(23, HAS, NONE),
    VIMBAL_ROW(24, HAS, NONE), VIMBAL_ROW(25, HAS, NONE),
};
#undef VIMBAL_ROW
#undef VIMBAL_TIME_ROW
#undef HAS
#undef NONE

// Creates the controls in reading order and remembers that order for Tab.
class Builder {
  public:
    // Builds into ui_, which must outlive the builder. The builder itself only keeps the Tab
    // chain, and it is a temporary of the MainWindowUi constructor.
    explicit Builder(MainWindowUi& ui) : ui_(ui) {}

    // Every control is created with the scroll area's content widget as parent. Adding it to a
    // layout later reparents it to that layout's widget.
    QWidget* parent() const { return ui_.content; }

    // Value field, centred, with the font-based field width unless a width is given. It joins the
    // Tab chain.
    QLineEdit* field(const QString& name, int tag, int width = 0) {
        auto* f = named(new QLineEdit(parent()), name, tag);
        f->setFixedWidth(width > 0 ? width : fieldWidth(f));
        f->setAlignment(Qt::AlignCenter);
        return focus(f);
    }
    // Steppers never join the Tab chain: Tab moves between fields, combos, sliders and buttons,
    // and steppers are reached with the mouse.
    Stepper* stepper(const QString& name, int tag, int lo, int hi) {
        auto* s = named(new Stepper(parent()), name, tag);
        s->setRange(lo, hi);
        return s;
    }
    // Combo box at the default combo width unless a width is given. It joins the Tab chain.
    ComboBox* combo(const QString& name, int tag, int width = 0) {
        auto* c = named(new ComboBox(parent()), name, tag);
        c->setFixedWidth(width > 0 ? width : comboWidth(c));
        return focus(c);
    }
    // Push button that joins the Tab chain; it is tagged only when a tag is given.
    QPushButton* button(const QString& name, const QString& title, int tag = -1) {
        return focus(named(new QPushButton(title, parent()), name, tag));
    }
    // Appends to the Tab chain in creation order, so the order in which the section builders are
    // called is the order Tab follows.
    template <class W> W* focus(W* w) {
        chain_.push_back(w);
        return w;
    }
    // Links each chained widget to the next. It must run after every builder call, and the
    // constructor calls it last, otherwise later controls fall back to Qt's default order.
    void applyTabOrder() const {
        for (std::size_t i = 1; i < chain_.size(); ++i)
            QWidget::setTabOrder(chain_[i - 1], chain_[i]);
    }

    QWidget* connectionBar();
    QWidget* outcomeBox();
    QWidget* selectionBar();
    QWidget* fileButtons();
    QGroupBox* instArea();
    QGroupBox* effectArea();
    QGroupBox* meters();

    // Filled by instArea() and effectArea(): the tone button rows, which the window keeps in
    // view below the scrolling part, and the Effect area's two columns.
    QHBoxLayout* instToneRow{};
    QHBoxLayout* effectToneRow{};
    QBoxLayout* effectSides{};
    QWidget* effectRows{};
    QBoxLayout* effectExtras{};

  private:
    QGroupBox* instSection(const QString& title, ImageButton*& category, const char* categoryName,
                           int categoryTag, QGridLayout*& grid);
    QHBoxLayout* instRow(QGridLayout* grid, int row, int slot, const QString& text);
    void comboRow(QGridLayout* grid, int row, ComboBox*& combo, const char* name, int param,
                  const QString& text);
    void tuneRows(QGridLayout* grid, int row, int slot, RadioGroup*& radio, const char* radioName,
                  QLineEdit*& toneNo, const char* toneNoName, Stepper*& toneStepper,
                  const char* toneStepperName, QLabel*& unit, const char* unitName);
    QHBoxLayout* modeWidgets(int param);
    QWidget* mixCell(int slot);
    QWidget* effectValueCell(int slot);
    QHBoxLayout* toneButtons(bool inst);

    MainWindowUi& ui_;
    std::vector<QWidget*> chain_;
};

QWidget* Builder::connectionBar() {
    auto* bar = new QWidget(parent());
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // Created here, so Connect and Disconnect start the Tab chain.
    ui_.ButtonConnect = button("ButtonConnect", "Connect");
    ui_.ButtonDiscon = button("ButtonDiscon", "Disconnect");
    // Placeholder text until the instrument's version is shown; the minimum width keeps the row
    // from shifting when it changes.
    ui_.LabelVersion = named(new QLabel("VER.X.XX", parent()), "LabelVersion");
    ui_.LabelVersion->setMinimumWidth(80);
    ui_.LabelVersion->setAlignment(Qt::AlignCenter);
    ui_.TextFieldInfo = named(new QLineEdit(parent()), "TextFieldInfo");
    ui_.TextFieldInfo->setReadOnly(true);
    ui_.TextFieldInfo->setMinimumWidth(360);
    ui_.TextFieldInfo->setPlaceholderText("Messages");
    // A message longer than the line shows its start, where it says what happened; the
    // tooltip holds all of it.
    QLineEdit* info = ui_.TextFieldInfo;
    // Each new message scrolls the line back to its first character and copies the whole text into
    // the tooltip, so a message cut off by the field's width can still be read.
    QObject::connect(info, &QLineEdit::textChanged, info, [info](const QString& text) {
        info->setCursorPosition(0);
        info->setToolTip(text);
    });
    focus(ui_.TextFieldInfo);
    row->addWidget(ui_.ButtonConnect);
    row->addWidget(ui_.ButtonDiscon);
    row->addWidget(ui_.LabelVersion);
    row->addWidget(ui_.TextFieldInfo, 1);
    // Hidden outcome panel takes twice the message line's stretch when shown, since it wraps long
    // text over several lines.
    row->addWidget(outcomeBox(), 2);
    return bar;
}

QWidget* Builder::outcomeBox() {
    ui_.OutcomeBox = named(new QFrame(parent()), "OutcomeBox");
    ui_.OutcomeBox->setFrameShape(QFrame::StyledPanel);
    ui_.LabelOutcome = named(new QLabel(ui_.OutcomeBox), "LabelOutcome");
    ui_.LabelOutcome->setWordWrap(true);
    ui_.LabelOutcome->setTextFormat(Qt::PlainText);
    ui_.LabelOutcome->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ui_.LabelOutcome->setMinimumWidth(300);
    // A multiplication sign used as a close glyph on a flat 22 by 22 button at the top right of
    // the panel.
    ui_.ButtonOutcomeClose = named(new QPushButton(QString::fromUtf8("\u00d7"), ui_.OutcomeBox),
                                   "ButtonOutcomeClose");
    ui_.ButtonOutcomeClose->setFlat(true);
    ui_.ButtonOutcomeClose->setFixedSize(22, 22);
    ui_.ButtonOutcomeClose->setToolTip("Dismiss this message");
    auto* row = new QHBoxLayout(ui_.OutcomeBox);
    row->setContentsMargins(6, 2, 2, 2);
    row->addWidget(ui_.LabelOutcome, 1);
    row->addWidget(ui_.ButtonOutcomeClose, 0, Qt::AlignTop);
    // Starts hidden and is shown only when there is an outcome to report; it is created inside
    // connectionBar(), so it lives in the fixed top bar.
    ui_.OutcomeBox->hide();
    return ui_.OutcomeBox;
}

QWidget* Builder::selectionBar() {
    auto* box = named(new QGroupBox("Group entry and tone pair", parent()), "SelectionBox");
    auto* row = new QHBoxLayout(box);
    QFont big;
    big.setBold(true);
    big.setPointSize(15);

    ui_.ComboBoxGrp = combo("ComboBoxGrp", -1, 76);
    // Eight group names. ComboBoxGrp has no tag, so controlTag() gives -1 for it.
    ui_.ComboBoxGrp->setItems({"A-", "B-", "C-", "D-", "A'", "B'", "C'", "D'"});
    ui_.TextFieldNum = field("TextFieldNum", -1, 48);
    // Range 0 to 0 at build time, so the entry stepper cannot move until a range is set for the
    // selected group.
    ui_.StepperNum = stepper("StepperNum", -1, 0, 0);
    ui_.StepperNum->setFixedHeight(30);
    // Read-only count field. It is out of the Tab chain and takes no focus, unlike TextFieldNum
    // beside it.
    ui_.TextFieldMax = named(new QLineEdit(parent()), "TextFieldMax");
    ui_.TextFieldMax->setReadOnly(true);
    ui_.TextFieldMax->setFixedWidth(48);
    ui_.TextFieldMax->setFocusPolicy(Qt::NoFocus);
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui_.ComboBoxGrp, ui_.TextFieldNum, ui_.TextFieldMax})
        w->setFont(big);
    ui_.ComboBoxGrp->lineEdit()->setAlignment(Qt::AlignCenter);
    ui_.TextFieldNum->setAlignment(Qt::AlignCenter);
    ui_.TextFieldMax->setAlignment(Qt::AlignCenter);

    // Tags 0 and 1 tell the Inst name combo from the Effect name combo, the same tags
    // toneButtons() uses for the two sides.
    ui_.ComboBoxInstName = combo("ComboBoxInstName", 0, 210);
    ui_.ComboBoxEffectName = combo("ComboBoxEffectName", 1, 210);
    ui_.ButtonGrpSave = button("ButtonGrpSave", "Save");
    ui_.ButtonGrpOriginal = button("ButtonGrpOriginal", "Original");
    ui_.ButtonDictionary = button("ButtonDictionary", "Block Diagram");
    ui_.ButtonDictionary->setToolTip("Show the instrument's signal flow, each block labelled "
                                     "with the controls that set it");
    ui_.ButtonGrpSave->setToolTip("Write the shown tone pair into this group entry");
    ui_.ButtonGrpOriginal->setToolTip("Switch between the changed and the stored tone pair");

    row->addWidget(new QLabel("Group", parent()));
    row->addWidget(ui_.ComboBoxGrp);
    row->addSpacing(10);
    row->addWidget(new QLabel("Entry", parent()));
    row->addWidget(ui_.TextFieldNum);
    row->addWidget(ui_.StepperNum);
    row->addWidget(new QLabel("of", parent()));
    row->addWidget(ui_.TextFieldMax);
    row->addSpacing(16);
    row->addWidget(new QLabel("Inst tone", parent()));
    row->addWidget(ui_.ComboBoxInstName);
    row->addSpacing(6);
    row->addWidget(new QLabel("Effect tone", parent()));
    row->addWidget(ui_.ComboBoxEffectName);
    row->addSpacing(10);
    row->addWidget(ui_.ButtonGrpSave);
    row->addWidget(ui_.ButtonGrpOriginal);
    row->addStretch(1);
    row->addWidget(ui_.ButtonDictionary);
    return box;
}

QWidget* Builder::fileButtons() {
    auto* box = named(new QWidget(parent()), "FileButtons");
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    ui_.ButtonToneIn = button("ButtonToneIn", "Load Tone...");
    ui_.ButtonToneOut = button("ButtonToneOut", "Save Tone...");
    ui_.ButtonPrjIn = button("ButtonPrjIn", "Load Project...");
    ui_.ButtonPrjOut = button("ButtonPrjOut", "Save Project...");
    ui_.ButtonPrjEdit = button("ButtonPrjEdit", "Tone Copy...");
    ui_.ButtonGrpEdit = button("ButtonGrpEdit", "Group Edit...");
    ui_.ButtonPrjEdit2 = button("ButtonPrjEdit2", "SD Projects...");
    ui_.ButtonToneIn->setToolTip("Load a tone pair file (.prm) into the edit buffers");
    ui_.ButtonToneOut->setToolTip("Save the shown tone pair to a file (.prm)");
    ui_.ButtonPrjIn->setToolTip("Load a project file (.prj) into the instrument");
    ui_.ButtonPrjOut->setToolTip("Save the instrument's project to a file (.prj)");
    ui_.ButtonPrjEdit->setToolTip("Assemble the 80 tone pairs of a project from another project");
    ui_.ButtonGrpEdit->setToolTip("Edit the eight groups");
    ui_.ButtonPrjEdit2->setToolTip(
        "Copy group entries and their tones from a project file (SD card)");
    // The row order comes from fileAndProjectButtons(), so it works only after all seven buttons
    // above are assigned.
    for (QWidget* b : ui_.fileAndProjectButtons())
        row->addWidget(b);
    row->addStretch(1);
    return box;
}

QGroupBox* Builder::instSection(const QString& title, ImageButton*& category,
                                const char* categoryName, int categoryTag, QGridLayout*& grid) {
    // the category button heads the section, so the box needs no title of its own
    auto* box = named(new QGroupBox(parent()), "InstSection" + title);
    auto* column = new QVBoxLayout(box);
    column->setSpacing(4);
    // Category tags 0 to 3 are Main, Sub, Xtra and Dry in call order. The button is focusable, so
    // Tab reaches it before the section's fields.
    category = named(new ImageButton(title, parent()), categoryName, categoryTag);
    category->setImageName("Transp");
    category->setToolTip("Mute or sound the " + title + " voice while listening");
    focus(category);
    column->addWidget(category, 0, Qt::AlignHCenter);
    // Handed back through the grid reference, so the caller fills this section's rows before
    // calling instSection() again for the next section.
    grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    // Column 5 takes the spare width, so columns 0 to 4 (caption, field pair, mode or button) keep
    // their natural widths.
    grid->setColumnStretch(5, 1);
    column->addLayout(grid);
    column->addStretch(1);
    return box;
}

QHBoxLayout* Builder::instRow(QGridLayout* grid, int row, int slot, const QString& text) {
    // slot indexes InstSlots, and the object names come from the slot's name, for example
    // "TextFieldInstMainIn" and "StepperMainIn".
    const InstSlot& s = InstSlots[static_cast<std::size_t>(slot)];
    auto* f = field(QStringLiteral("TextFieldInst") + s.name, s.param);
    auto* st = stepper(QStringLiteral("Stepper") + s.name, s.param, s.stepMin, s.stepMax);
    // Written through the slot's member pointers, so the named MainWindowUi members and the later
    // collections refer to these widgets.
    ui_.*(s.field) = f;
    ui_.*(s.stepper) = st;
    auto* pair = new QHBoxLayout; // the stepper sits right against its field
    pair->setSpacing(2);
    pair->addWidget(f);
    pair->addWidget(st);
    // The stretch stays last, so a caller can insert widgets (such as the Hz unit) just after the
    // stepper.
    pair->addStretch(1);
    QLabel* label = caption(text, parent());
    // Tooltip with range, for example the parameter's full name followed by ": low <-> high".
    label->setToolTip(instLabelTip(s.param, true));
    grid->addWidget(label, row, 0);
    // The field pair spans columns 1 and 2, leaving columns 3 and 4 for a mode pair or a button on
    // the same row.
    grid->addLayout(pair, row, 1, 1, 2);
    grid->setRowMinimumHeight(row, RowHeight);
    // Returned so tuneRows() can insert the unit label into the same line.
    return pair;
}

void Builder::comboRow(QGridLayout* grid, int row, ComboBox*& c, const char* name, int param,
                       const QString& text) {
    c = combo(name, param);
    // Replaces combo()'s default width with the narrower Inst width sized for overtone, type and
    // scale names.
    c->setFixedWidth(instComboWidth(c));
    QLabel* label = caption(text, parent());
    // No range in the tooltip, since a combo offers its choices directly.
    label->setToolTip(instLabelTip(param, false));
    grid->addWidget(label, row, 0);
    grid->addWidget(c, row, 1, 1, 2);
    grid->setRowMinimumHeight(row, RowHeight);
}

void Builder::tuneRows(QGridLayout* grid, int row, int slot, RadioGroup*& radio,
                       const char* radioName, QLineEdit*& toneNo, const char* toneNoName,
                       Stepper*& toneStepper, const char* toneStepperName, QLabel*& unit,
                       const char* unitName) {
    const int param = InstSlots[static_cast<std::size_t>(slot)].param;
    // Takes two grid rows, row and row + 1, so the caller advances its row counter by 2
    // afterwards.
    QHBoxLayout* pair = instRow(grid, row, slot, "Tune");
    unit = named(new QLabel("Hz", parent()), unitName);
    // Index 2 is after the field (0) and stepper (1) and before the stretch, so "Hz" sits right
    // after the stepper.
    pair->insertWidget(2, unit);
    // second line: the form of the tune and, in note form, the note name and its stepper
    radio = named(new RadioGroup({"Hz", "Cent"}, Qt::Horizontal, parent()), radioName, param);
    radio->setToolTip("Show the tune in Hz or as a note with cents");
    // Both radio cells join the Tab chain, after the tune field and before the note field.
    focus(radio->cell(0));
    focus(radio->cell(1));
    toneNo = field(toneNoName, param, shortFieldWidth(parent()));
    toneNo->setToolTip("Note name, e.g. A4 or C#3");
    // Note stepper over codes 12 to 127, separate from the tune stepper's -12749 to 12544.
    toneStepper = stepper(toneStepperName, param, 12, 127);
    // Hz form until a tone says otherwise: the note name appears only in note form
    toneNo->hide();
    toneStepper->hide();
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    line->addWidget(radio);
    line->addSpacing(6);
    line->addWidget(toneNo);
    line->addWidget(toneStepper);
    line->addStretch(1);
    // The second line spans columns 1 to 5, wider than a field pair, so the radio group and note
    // controls fit under the tune field.
    grid->addLayout(line, row + 1, 1, 1, 5);
    grid->setRowMinimumHeight(row + 1, RowHeight);
}

QHBoxLayout* Builder::modeWidgets(int param) {
    // No check on the index: param must be one of the 14 ModeSlots parameters, since an unknown
    // one would index with -1 converted to size_t.
    const ModeSlot& m = ModeSlots[static_cast<std::size_t>(modeSlotOf(param))];
    // Image view and stepper share the parameter as tag and are stored through the slot's member
    // pointers, so modeImageView() and modeStepper() can find them.
    auto* image = named(new ImageView(parent()), m.imageName, param);
    image->setPreferredSize(QSize(40, 20));
    image->setBorder(2, Qt::darkGray);
    // Mode stepper range 0 to maxMode, for example 0 to 12 for the scale modes and 0 to 1 for the
    // send modes.
    auto* st = stepper(m.stepperName, param, 0, m.maxMode);
    st->setFixedHeight(22);
    ui_.*(m.image) = image;
    ui_.*(m.stepper) = st;
    auto* pair = new QHBoxLayout;
    pair->setSpacing(2);
    pair->addWidget(image);
    pair->addWidget(st);
    return pair;
}

QGroupBox* Builder::instArea() {
    auto* area = named(new QGroupBox("Inst tone", parent()), "InstArea");
    auto* column = new QVBoxLayout(area);
    auto* sections = new QHBoxLayout;
    column->addLayout(sections);

    // Out-parameter of each instSection() call. Each section's rows go into the grid that call
    // handed back.
    QGridLayout* g = nullptr;
    int r = 0;

    // Main
    auto* main = instSection("Main", ui_.ButtonCategoryMain, "ButtonCategoryMain", 0, g);
    // The third argument of instRow is the InstSlots index, not the parameter: slot 0 is MainIn
    // (parameter 0) and slot 1 is MainHrmNo (parameter 2).
    instRow(g, r++, 0, "In");
    comboRow(g, r++, ui_.ComboBoxInstMainOvt, "ComboBoxInstMainOvt", 1, "Overtone");
    instRow(g, r++, 1, "HrmNo");
    // Tune uses InstSlots slot 2 (parameter 3) and fills two grid rows, hence r += 2 below.
    tuneRows(g, r, 2, ui_.MatrixMainTune, "MatrixMainTune", ui_.TextFieldInstMainToneNo,
             "TextFieldInstMainToneNo", ui_.StepperInstMainToneNo, "StepperInstMainToneNo",
             ui_.UnitMainTune, "UnitMainTune");
    r += 2;
    instRow(g, r++, 3, "Decay");
    instRow(g, r++, 4, "HFD");
    instRow(g, r++, 5, "DQM");
    instRow(g, r++, 6, "DFM");
    instRow(g, r++, 7, "PFM");
    // The Scale combo and the scale mode pair share one row: the combo in columns 1 and 2, the
    // mode pair in columns 3 and 4. The row counter advances only after the mode pair.
    comboRow(g, r, ui_.ComboBoxInstMainSC, "ComboBoxInstMainSC", 9, "Scale");
    g->addLayout(modeWidgets(9), r++, 3, 1, 2);
    // Slot 42 is MainMute (parameter 10). The Mute fields sit at the end of InstSlots, but here
    // they appear between Scale and OD.
    instRow(g, r++, 42, "Mute");
    instRow(g, r++, 8, "OD");
    sections->addWidget(main);

    // Sub
    auto* sub = instSection("Sub", ui_.ButtonCategorySub, "ButtonCategorySub", 1, g);
    r = 0;
    instRow(g, r++, 9, "In");
    comboRow(g, r++, ui_.ComboBoxInstSubOvt, "ComboBoxInstSubOvt", 13, "Overtone");
    instRow(g, r++, 10, "HrmNo");
    tuneRows(g, r, 11, ui_.MatrixSubTune, "MatrixSubTune", ui_.TextFieldInstSubToneNo,
             "TextFieldInstSubToneNo", ui_.StepperInstSubToneNo, "StepperInstSubToneNo",
             ui_.UnitSubTune, "UnitSubTune");
    r += 2;
    instRow(g, r++, 12, "Decay");
    instRow(g, r++, 13, "HFD");
    instRow(g, r++, 14, "DQM");
    instRow(g, r++, 15, "DFM");
    instRow(g, r++, 16, "PFM");
    comboRow(g, r, ui_.ComboBoxInstSubSC, "ComboBoxInstSubSC", 21, "Scale");
    g->addLayout(modeWidgets(21), r++, 3, 1, 2);
    instRow(g, r++, 43, "Mute");
    instRow(g, r++, 17, "OD");
    instRow(g, r++, 18, "Delay");
    instRow(g, r++, 19, "DTap");
    sections->addWidget(sub);

    // Xtra
    auto* xtra = instSection("Xtra", ui_.ButtonCategoryXtra, "ButtonCategoryXtra", 2, g);
    r = 0;
    instRow(g, r++, 20, "In");
    // Type row shares its grid row with the Jx button in columns 3 and 4, so r is not advanced
    // until after the button.
    comboRow(g, r, ui_.ComboBoxInstXtraType, "ComboBoxInstXtraType", 27, "Type");
    ui_.ButtonXtraJx = button("ButtonXtraJx", "Jx...");
    ui_.ButtonXtraJx->setToolTip("Edit the Jx sound of the Xtra voice");
    g->addWidget(ui_.ButtonXtraJx, r++, 3, 1, 2);
    tuneRows(g, r, 21, ui_.MatrixXtraTune, "MatrixXtraTune", ui_.TextFieldInstXtraToneNo,
             "TextFieldInstXtraToneNo", ui_.StepperInstXtraToneNo, "StepperInstXtraToneNo",
             ui_.UnitXtraTune, "UnitXtraTune");
    r += 2;
    instRow(g, r++, 22, "Decay");
    instRow(g, r++, 23, "Hold");
    instRow(g, r++, 24, "FltQ");
    instRow(g, r++, 25, "DQM");
    instRow(g, r++, 26, "DFM");
    instRow(g, r++, 27, "PFM");
    comboRow(g, r, ui_.ComboBoxInstXtraSC, "ComboBoxInstXtraSC", 77, "Scale");
    g->addLayout(modeWidgets(77), r++, 3, 1, 2);
    instRow(g, r++, 44, "Mute");
    instRow(g, r++, 28, "Delay");
    // DTap row also holds the Delay button, again advancing r only once.
    instRow(g, r, 29, "DTap");
    ui_.ButtonXtraD = button("ButtonXtraD", "Delay...");
    ui_.ButtonXtraD->setToolTip("Edit the delay of the Xtra voice");
    g->addWidget(ui_.ButtonXtraD, r++, 3, 1, 2);
    // The column keeps its width whether the Xtra type shows these buttons or not.
    for (QPushButton* b : {ui_.ButtonXtraJx, ui_.ButtonXtraD}) {
        // Both buttons get one fixed width sized for the longer caption, and
        // setRetainSizeWhenHidden keeps their space when hidden, so the section's column width
        // does not change.
        b->setFixedWidth(textWidth(b, "Delay...", 24));
        QSizePolicy policy = b->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        b->setSizePolicy(policy);
    }
    instRow(g, r++, 45, "Boost");
    sections->addWidget(xtra);

    // Dry
    auto* dry = instSection("Dry", ui_.ButtonCategoryDry, "ButtonCategoryDry", 3, g);
    r = 0;
    const std::array<const char*, 12> dryCaptions = {
        "C EQ Freq", "C EQ Gain", "C EQ Q",    "E EQ Freq", "E EQ Gain",  "E EQ Q",
        "C LPF",     "E HPF",     "Mute Sens", "Mute Mask", "Mute Decay", "Bend Curve"};
    // The 12 Dry rows are InstSlots 30 to 41, for example i = 0 gives slot 30, DryCEqF (parameter
    // 38).
    for (int i = 0; i < 12; ++i)
        instRow(g, r++, 30 + i, dryCaptions[static_cast<std::size_t>(i)]);
    sections->addWidget(dry);

    // Mix: one line per voice, pan / level / send side by side
    auto* mix = named(new QGroupBox("Mix", parent()), "InstSectionMix");
    auto* grid = new QGridLayout(mix);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    const std::array<const char*, 3> heads = {"Pan", "Level", "Send"};
    for (int c = 0; c < 3; ++c) {
        auto* head = new QLabel(heads[static_cast<std::size_t>(c)], parent());
        head->setAlignment(Qt::AlignCenter);
        QFont f = head->font();
        f.setBold(true);
        head->setFont(f);
        grid->addWidget(head, 0, 1 + c);
    }
    const std::array<const char*, 6> voices = {"Main", "Sub", "Xtra", "Dry C", "Dry E", "Master"};
    // Sized to 17 before mixCell() runs, because mixCell() writes its slider and value field by
    // slot index.
    ui_.SliderInstCollection.resize(17);
    ui_.SliderNowValCollection.resize(17);
    for (int v = 0; v < 6; ++v) {
        grid->addWidget(caption(voices[static_cast<std::size_t>(v)], parent()), v + 1, 0);
        for (int c = 0; c < 3; ++c) {
            int slot = -1;
            // Voice rows 0 to 4 take slot c * 5 + v. For example, Dry C (v = 3) in the Send column
            // (c = 2) gives slot 13, parameter 63. The Master row has only a level (slot 15) and,
            // under the pans, the balance (slot 16); its Send cell stays empty.
            if (v < 5)
                slot = c * 5 + v;
            else if (c == 1)
                slot = 15; // master level
            else if (c == 0)
                slot = 16; // master balance sits under the pans
            if (slot >= 0)
                grid->addWidget(mixCell(slot), v + 1, 1 + c);
        }
    }
    auto* mixAndMeters = new QHBoxLayout;
    mixAndMeters->addWidget(mix);
    // The Levels meter box is built here, beside the Mix box, so its place in the Tab chain
    // follows the mix controls.
    mixAndMeters->addWidget(meters());
    mixAndMeters->addStretch(1);
    column->addLayout(mixAndMeters);
    column->addStretch(1);
    // Built last, so the Inst tone buttons follow all Inst controls in the Tab chain and come
    // before the Effect area's controls.
    instToneRow = toneButtons(true);
    return area;
}

QWidget* Builder::mixCell(int slot) {
    // Mix parameters are 50 + slot, so the tags run from 50 (Main pan) to 66 (master balance).
    const int param = 50 + slot;
    auto* cell = new QWidget(parent());
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* slider = named(new QSlider(Qt::Horizontal, parent()),
                         MixSlots[static_cast<std::size_t>(slot)].sliderName, param);
    slider->setFixedWidth(MixSliderWidth);
    // The wheel is handled by WheelPassThrough instead of only moving the slider, so the scroll
    // area is not stuck on a slider under the pointer.
    WheelPassThrough::install(slider);
    // Pans and the master balance run from 1 to 127 and levels and sends from 0 to 127; the pan
    // field tip's L63, C00 and R63 are its ends and centre.
    slider->setRange(slot <= 4 || slot == 16 ? 1 : 0, 127);
    focus(slider);
    const bool pan = slot <= 4 || slot == 16;
    auto* now = field(MixSlots[static_cast<std::size_t>(slot)].nowName, param, nowWidth(parent()));
    // Only pan and balance values can be typed. Level and send values are read-only and take no
    // focus, although their fields are still in the Tab chain through field().
    if (!pan) {
        now->setReadOnly(true);
        now->setFocusPolicy(Qt::NoFocus);
    } else {
        now->setToolTip("Pan: L63 .. C00 .. R63, or 1 .. 127");
    }
    ui_.SliderInstCollection[static_cast<std::size_t>(slot)] = slider;
    ui_.SliderNowValCollection[static_cast<std::size_t>(slot)] = now;
    ui_.*(MixSlots[static_cast<std::size_t>(slot)].slider) = slider;
    ui_.*(MixSlots[static_cast<std::size_t>(slot)].now) = now;
    row->addWidget(slider);
    row->addWidget(now);
    // Parameters 50 to 52, 55 to 57 and 60 to 64 have a mode pair. The others (Dry pans and
    // levels, master level and balance) get blank space of about the pair's width (40-pixel image
    // plus 2-pixel gap, plus 16), so the columns line up.
    if (modeSlotOf(param) >= 0) {
        row->addLayout(modeWidgets(param));
    } else {
        row->addSpacing(40 + 2 + 16); // keeps the columns aligned without a mode
    }
    row->addStretch(1);
    return cell;
}

QWidget* Builder::effectValueCell(int slot) {
    // combo, or value field and stepper, then unit; time rows add a note field and stepper
    auto* cell = new QWidget(parent());
    cell->setMinimumHeight(RowHeight);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // The object names and the tag use the row slot itself (for example "ComboBox5" with tag 5),
    // unlike the Inst side, which tags with the parameter.
    const QString n = QString::number(slot);
    const auto s = static_cast<std::size_t>(slot);
    const EffectSlot& members = EffectSlots[s];

    // until a tone is shown every row shows its value field (or its combo where it has no
    // field); the effect refresh then shows the one control each row needs
    if (members.combo) {
        auto* c = combo("ComboBox" + n, slot);
        ui_.*(members.combo) = c;
        row->addWidget(c);
        // Where a row has both a combo and a field, only the field shows at first. Rows without a
        // field show the combo.
        c->setVisible(!members.field);
    }
    if (members.field) {
        auto* f = field("TextField" + n, slot);
        // Starts at 0 to 100 for every row; the row's real limits are not set here.
        auto* st = stepper("StepperEffect" + n, slot, 0, 100);
        ui_.*(members.field) = f;
        ui_.*(members.stepper) = st;
        row->addWidget(f);
        row->addWidget(st);
    }
    // Each row has a unit label, which is stored through the slot's member pointer for
    // UnitLabelCollection.
    auto* unit = named(new QLabel(parent()), "UnitLabel" + n, slot);
    unit->setMinimumWidth(28);
    ui_.*(members.unit) = unit;
    row->addWidget(unit);
    if (members.note) {
        auto* note = field("TextFieldNote" + n, slot, shortFieldWidth(parent()));
        note->setToolTip("Note value: 4, .8, 8, .16, 16, T4, T8, T16");
        auto* noteStepper = stepper("StepperNote" + n, slot, 0, 7);
        ui_.*(members.note) = note;
        ui_.*(members.noteStepper) = noteStepper;
        // Hidden until a time row is switched to note form; setTimeNoteLayout() resizes the value
        // field for that case.
        note->hide();
        noteStepper->hide();
        row->addWidget(note);
        row->addWidget(noteStepper);
    }
    row->addStretch(1);
    return cell;
}

QGroupBox* Builder::effectArea() {
    auto* area = named(new QGroupBox("Effect tone", parent()), "EffectArea");
    auto* column = new QVBoxLayout(area);
    auto* sides = new QHBoxLayout;
    column->addLayout(sides);

    // Builds one Effect row: the label, tagged with the slot, in column 0, and the value cell in
    // column 1. The same slot selects the EffectSlots entry.
    auto addRow = [&](QGridLayout* grid, int row, int slot) {
        auto* label = named(new QLabel(parent()), "Label" + QString::number(slot), slot);
        label->setMinimumWidth(96);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui_.*(EffectSlots[static_cast<std::size_t>(slot)].label) = label;
        grid->addWidget(label, row, 0);
        grid->addWidget(effectValueCell(slot), row, 1);
        grid->setRowMinimumHeight(row, RowHeight);
    };

    auto* own = named(new QGroupBox("Algorithm", parent()), "EffectOwnRows");
    auto* ownGrid = new QGridLayout(own);
    ownGrid->setVerticalSpacing(3);
    // Rows 0 to 15 go in the Algorithm box at grid rows 0 to 15; the stretch on row 16 keeps them
    // packed at the top.
    for (int slot = 0; slot <= 15; ++slot)
        addRow(ownGrid, slot, slot);
    ownGrid->setRowStretch(16, 1);
    sides->addWidget(own);

    auto* right = new QVBoxLayout;
    auto* shared =
        named(new QGroupBox("Position, ambience, compressor", parent()), "EffectSharedRows");
    auto* sharedGrid = new QGridLayout(shared);
    sharedGrid->setVerticalSpacing(3);
    // Rows 16 to 25 go in the shared box at grid rows 0 to 9, so the grid row is slot - 16.
    for (int slot = 16; slot <= 25; ++slot)
        addRow(sharedGrid, slot - 16, slot);
    right->addWidget(shared);

    auto* curveBox = named(new QGroupBox("Compressor curve", parent()), "CompGraphBox");
    auto* curveRow = new QGridLayout(curveBox);
    ui_.CompGraphView = named(new TestView(parent()), "CompGraphView");
    ui_.CompGraphView->setBackgroundColor(QColor(250, 248, 240));
    auto* output = named(new QLabel("Output\nlevel", parent()), "CompGraphOutputLabel");
    output->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* input = named(new QLabel("Input level", parent()), "CompGraphInputLabel");
    input->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The empty outer columns stretch equally, which centres the curve view, with its output label
    // on the left and the input label under it.
    curveRow->setColumnStretch(0, 1);
    curveRow->setColumnStretch(2, 1);
    curveRow->addWidget(output, 0, 0);
    curveRow->addWidget(ui_.CompGraphView, 0, 1);
    curveRow->addWidget(input, 1, 1);
    right->addWidget(curveBox);

    // ms / note form of the time rows, one group per column
    auto* times = named(new QGroupBox("Time form", parent()), "TimeFormBox");
    auto* timeRow = new QHBoxLayout(times);
    // Member pointers for the three time-form captions and radio groups, so the loop below can
    // assign members by index.
    std::array<QLabel * MainWindowUi::*, 3> captions = {
        &MainWindowUi::TxtDlyTime1, &MainWindowUi::TxtDlyTime2, &MainWindowUi::TxtDlyTime3};
    std::array<RadioGroup * MainWindowUi::*, 3> radios = {&MainWindowUi::MatrixDlyTime1,
                                                          &MainWindowUi::MatrixDlyTime2,
                                                          &MainWindowUi::MatrixDlyTime3};
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        auto* text = named(new QLabel(parent()), "TxtDlyTime" + n, i + 1);
        text->setMinimumWidth(64);
        // The radio groups are tagged 1 to 3, like their captions; both cells of each join the Tab
        // chain.
        auto* radio = named(new RadioGroup({"ms", "bpm"}, Qt::Vertical, parent()),
                            "MatrixDlyTime" + n, i + 1);
        radio->setToolTip("Time in milliseconds, or as a note value at a tempo (bpm)");
        focus(radio->cell(0));
        focus(radio->cell(1));
        ui_.*(captions[static_cast<std::size_t>(i)]) = text;
        ui_.*(radios[static_cast<std::size_t>(i)]) = radio;
        auto* group = new QVBoxLayout;
        group->addWidget(text);
        group->addWidget(radio);
        group->addStretch(1);
        // Separator lines go before the second and third groups only, so three groups get two
        // lines.
        if (i == 1) {
            ui_.EffectVertLine = verticalLine("EffectVertLine", parent());
            timeRow->addWidget(ui_.EffectVertLine);
        } else if (i == 2) {
            ui_.EffectVertLine2 = verticalLine("EffectVertLine2", parent());
            timeRow->addWidget(ui_.EffectVertLine2);
        }
        timeRow->addLayout(group);
    }
    right->addWidget(times);
    right->addStretch(1);
    sides->addLayout(right);
    sides->addStretch(1);
    column->addStretch(1);
    // Handed to the constructor: sides flips between side by side and stacked, and the two
    // columns' widths decide when it may be side by side.
    effectSides = sides;
    effectRows = own;
    effectExtras = right;
    effectToneRow = toneButtons(false);
    return area;
}

QHBoxLayout* Builder::toneButtons(bool inst) {
    const QString side = inst ? "Inst" : "Effect";
    // Tag 0 marks Inst tone buttons and tag 1 Effect ones, matching the name combos' tags.
    const int tag = inst ? 0 : 1;
    auto* row = new QHBoxLayout;
    // Object names join the side with the action, for example "ButtonInstSaveAs" or
    // "ButtonEffectFactlib".
    auto* saveAs = button("Button" + side + "SaveAs", "Save As...", tag);
    auto* original = button("Button" + side + "Original", "Original", tag);
    auto* save = button("Button" + side + "Save", "Save", tag);
    auto* factory = button("Button" + side + "Factlib", "Factory...", tag);
    auto* random = button("Button" + side + "Rnd", "Random...", tag);
    saveAs->setToolTip("Save the " + side + " tone under another name or slot");
    original->setToolTip("Switch between the edited and the saved " + side + " tone");
    save->setToolTip("Save the " + side + " tone into the project");
    factory->setToolTip("Pick a factory " + side + " tone");
    random->setToolTip("Make a random " + side + " tone");
    if (inst) {
        ui_.ButtonInstSaveAs = saveAs;
        ui_.ButtonInstOriginal = original;
        ui_.ButtonInstSave = save;
        ui_.ButtonInstFactlib = factory;
        ui_.ButtonInstRnd = random;
    } else {
        ui_.ButtonEffectSaveAs = saveAs;
        ui_.ButtonEffectOriginal = original;
        ui_.ButtonEffectSave = save;
        ui_.ButtonEffectFactlib = factory;
        ui_.ButtonEffectRnd = random;
    }
    auto* label = new QLabel(side + " tone:", parent());
    // Both rows' captions get the width of the longer "Effect tone:", so the Inst and Effect
    // buttons start at the same x when stacked.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance("Effect tone:") + 4);
    row->addWidget(label);
    // Display order here is Save, Original, Save As, Factory, Random, independent of the order the
    // buttons were created above.
    for (QPushButton* b : {save, original, saveAs, factory, random})
        row->addWidget(b);
    row->addStretch(1);
    return row;
}

QGroupBox* Builder::meters() {
    auto* box = named(new QGroupBox("Levels", parent()), "MeterBox");
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    ui_.CenterInMeter = named(new SegmentMeter("CenterIn", Qt::Vertical, parent()), "CenterIn");
    ui_.EdgeInMeter = named(new SegmentMeter("EdgeIn", Qt::Vertical, parent()), "EdgeIn");
    ui_.LoutMeter = named(new SegmentMeter("Lout", Qt::Horizontal, parent()), "Lout");
    ui_.RoutMeter = named(new SegmentMeter("Rout", Qt::Horizontal, parent()), "Rout");
    ui_.PressurePitchMeter =
        named(new SegmentMeter("PressurePitch", Qt::Horizontal, parent()), "PressurePitch");
    ui_.PressureMuteMeter =
        named(new SegmentMeter("PressureMute", Qt::Horizontal, parent()), "PressureMute");
    ui_.CenterInMeter->setToolTip("Centre pad input");
    ui_.EdgeInMeter->setToolTip("Edge pad input");

    auto* inputs = new QGridLayout;
    inputs->setHorizontalSpacing(10);
    inputs->addWidget(ui_.CenterInMeter, 0, 0, Qt::AlignHCenter);
    inputs->addWidget(ui_.EdgeInMeter, 0, 1, Qt::AlignHCenter);
    inputs->addWidget(new QLabel("C in", parent()), 1, 0, Qt::AlignHCenter);
    inputs->addWidget(new QLabel("E in", parent()), 1, 1, Qt::AlignHCenter);
    // The two vertical input meters span rows 0 to 3 of column 0. The four horizontal meters with
    // captions fill columns 1 and 2.
    grid->addLayout(inputs, 0, 0, 4, 1);

    const std::array<std::pair<const char*, SegmentMeter*>, 4> rows = {
        {{"L out", ui_.LoutMeter},
         {"R out", ui_.RoutMeter},
         {"Pitch", ui_.PressurePitchMeter},
         {"Mute", ui_.PressureMuteMeter}}};
    for (int i = 0; i < 4; ++i) {
        const auto& [text, meter] = rows[static_cast<std::size_t>(i)];
        grid->addWidget(caption(text, parent()), i, 1);
        grid->addWidget(meter, i, 2);
    }
    auto* pressure = new QLabel("Pitch and Mute: pad pressure", parent());
    QFont small = pressure->font();
    // The note on pad pressure is drawn at 85% of the default point size and spans both caption
    // and meter columns under them.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    pressure->setFont(small);
    grid->addWidget(pressure, 4, 1, 1, 2);

    // Each meter's segment widgets are copied into the matching collection, and meterSegments()
    // joins all six.
    auto collect = [](SegmentMeter* m) { return m->segments(); };
    ui_.CenterInIndicatorCollection = collect(ui_.CenterInMeter);
    ui_.EdgeInIndicatorCollection = collect(ui_.EdgeInMeter);
    ui_.LoutIndicatorCollection = collect(ui_.LoutMeter);
    ui_.RoutIndicatorCollection = collect(ui_.RoutMeter);
    ui_.PressurePitchIndicatorCollection = collect(ui_.PressurePitchMeter);
    ui_.PressureMuteIndicatorCollection = collect(ui_.PressureMuteMeter);
    return box;
}

// Lays `box` out side by side while `watched` is as wide as that needs (`wideWidth`), and one
// above the other while it is narrower.
class SideBySideWhenWide : public QObject {
  public:
    // Parented to the watched widget, so the filter is deleted with it; the caller keeps no
    // pointer. wideWidth is called again on each resize, so it always uses current size hints.
    SideBySideWhenWide(QBoxLayout* box, QWidget* watched, std::function<int()> wideWidth)
        : QObject(watched), box_(box), wideWidth_(std::move(wideWidth)) {
        watched->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Reacts only to resizes. Returning false lets the widget handle every event as usual.
        if (event->type() == QEvent::Resize) {
            const auto direction = static_cast<QWidget*>(watched)->width() >= wideWidth_()
                                       ? QBoxLayout::LeftToRight
                                       : QBoxLayout::TopToBottom;
            // Calls setDirection only on a change, so a resize that keeps the same side does not
            // relayout the box.
            if (box_->direction() != direction)
                box_->setDirection(direction);
        }
        return false;
    }

  private:
    QBoxLayout* box_;
    std::function<int()> wideWidth_;
};

} // namespace

MainWindowUi::MainWindowUi(QWidget* hostWidget) : host(hostWidget) {
    // The host gets a margin-free column: fixed connection bar, scroll area with the rest, then
    // the fixed tone button bar.
    auto* outer = new QVBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    TopView = named(new QScrollArea(host), "TopView");
    TopView->setWidgetResizable(true);
    TopView->setFrameShape(QFrame::NoFrame);
    // Created without a parent; setWidget() below hands it to the scroll area. The builders parent
    // every control to it.
    content = named(new QWidget, "TopViewContent");

    // One builder for the whole window, so the Tab chain runs across all areas in the order of the
    // calls below.
    Builder b(*this);
    // Connect and the message line above, the tone buttons below: both stay in view whatever
    // part of the rest the window has scrolled to.
    QWidget* connection = b.connectionBar();
    connection->layout()->setContentsMargins(8, 6, 8, 4);
    outer->addWidget(connection);
    outer->addWidget(TopView, 1);

    auto* page = new QVBoxLayout(content);
    page->setContentsMargins(8, 4, 8, 4);
    page->setSpacing(6);
    page->addWidget(b.fileButtons());
    page->addWidget(b.selectionBar());
    auto* middle = new QHBoxLayout;
    // Inst area before Effect area: together with the builders' own order, this fixes the Tab
    // sequence and which tone row is built first.
    QGroupBox* inst = b.instArea();
    middle->addWidget(inst);
    middle->addWidget(b.effectArea());
    middle->addStretch(1);
    page->addLayout(middle);
    page->addStretch(1);
    TopView->setWidget(content);

    auto* toneBar = named(new QWidget(host), "ToneButtonBar");
    // One above the other until the window is known to be wide enough: side by side they
    // would make the window wider than a small screen before it ever had a size.
    auto* toneRows = new QBoxLayout(QBoxLayout::TopToBottom, toneBar);
    toneRows->setContentsMargins(16, 4, 16, 6);
    toneRows->setSpacing(6);
    // The tone rows are built by instArea() and effectArea() but placed here in the host's fixed
    // bar, not inside content.
    toneRows->addLayout(b.instToneRow);
    toneRows->addLayout(b.effectToneRow);
    outer->addWidget(toneBar);

    // On a narrow screen the Effect area's second column goes under its first, and the two
    // tone button rows one above the other, rather than off the right-hand edge.
    QBoxLayout* sides = b.effectSides;
    QWidget* rows = b.effectRows;
    QBoxLayout* extras = b.effectExtras;
    // Watches the viewport, the width actually available to content. now is the sides box's
    // current minimum width, and wide is what the two columns need side by side. The result is
    // content's minimum width with wide in place of now. For example, content 1400 with stacked
    // sides of 500 and wide 900 gives 1400 - 500 + 900 = 1800, so the columns go side by side at a
    // viewport of 1800 or more.
    new SideBySideWhenWide(sides, TopView->viewport(), [this, sides, rows, extras] {
        const int now = sides->minimumSize().width();
        const int wide =
            rows->minimumSizeHint().width() + sides->spacing() + extras->minimumSize().width();
        return content->minimumSizeHint().width() - now + std::max(now, wide);
    });
    QHBoxLayout* instRow = b.instToneRow;
    QHBoxLayout* effectRow = b.effectToneRow;
    // Width needed for both tone rows on one line: margins, both size hints and a 24-pixel gap.
    // For example, 16 + 500 + 24 + 520 + 16 = 1076.
    new SideBySideWhenWide(toneRows, toneBar, [toneRows, instRow, effectRow] {
        const QMargins m = toneRows->contentsMargins();
        constexpr int gap = 24;
        return m.left() + instRow->sizeHint().width() + gap + effectRow->sizeHint().width() +
               m.right();
    });

    // collections in slot order
    for (const InstSlot& s : InstSlots) {
        TextFieldInstCollection.push_back(this->*(s.field));
        StepperInstCollection.push_back(this->*(s.stepper));
    }
    // Order is Main overtone, Main scale, Sub overtone, Sub scale, Xtra type and Xtra scale. It
    // differs from the grid order, so index users must follow this list.
    ComboBoxInstCollection = {ComboBoxInstMainOvt, ComboBoxInstMainSC,   ComboBoxInstSubOvt,
                              ComboBoxInstSubSC,   ComboBoxInstXtraType, ComboBoxInstXtraSC};
    // Mode collections follow the ModeSlots order.
    for (const ModeSlot& m : ModeSlots) {
        PressureModeImageViewCollection.push_back(this->*(m.image));
        ModeStepperCollection.push_back(this->*(m.stepper));
    }

    // Exactly 26 entries each, one per Effect slot; labels and units exist for every row, so no
    // entry repeats.
    LabelEffectCollection = {Label0,  Label1,  Label2,  Label3,  Label4,  Label5,  Label6,
                             Label7,  Label8,  Label9,  Label10, Label11, Label12, Label13,
                             Label14, Label15, Label16, Label17, Label18, Label19, Label20,
                             Label21, Label22, Label23, Label24, Label25};
    UnitLabelCollection = {
        UnitLabel0,  UnitLabel1,  UnitLabel2,  UnitLabel3,  UnitLabel4,  UnitLabel5,  UnitLabel6,
        UnitLabel7,  UnitLabel8,  UnitLabel9,  UnitLabel10, UnitLabel11, UnitLabel12, UnitLabel13,
        UnitLabel14, UnitLabel15, UnitLabel16, UnitLabel17, UnitLabel18, UnitLabel19, UnitLabel20,
        UnitLabel21, UnitLabel22, UnitLabel23, UnitLabel24, UnitLabel25};
    // slots without a control of a kind repeat their neighbour's
    TextFieldEffectCollection = {
        TextField0,  TextField1,  TextField2,  TextField3,  TextField4,  TextField5,  TextField6,
        TextField7,  TextField8,  TextField9,  TextField10, TextField11, TextField12, TextField13,
        TextField14, TextField15, TextField15, TextField15, TextField18, TextField18, TextField20,
        TextField20, TextField20, TextField23, TextField24, TextField25};
    StepperEffectCollection = {StepperEffect0,  StepperEffect1,  StepperEffect2,  StepperEffect3,
                               StepperEffect4,  StepperEffect5,  StepperEffect6,  StepperEffect7,
                               StepperEffect8,  StepperEffect9,  StepperEffect10, StepperEffect11,
                               StepperEffect12, StepperEffect13, StepperEffect14, StepperEffect15,
                               StepperEffect15, StepperEffect15, StepperEffect18, StepperEffect18,
                               StepperEffect20, StepperEffect20, StepperEffect20, StepperEffect23,
                               StepperEffect24, StepperEffect25};
    ComboBoxEffectCollection = {
        ComboBox0,  ComboBox1,  ComboBox1,  ComboBox3,  ComboBox3,  ComboBox5,  ComboBox6,
        ComboBox7,  ComboBox8,  ComboBox9,  ComboBox10, ComboBox11, ComboBox12, ComboBox13,
        ComboBox14, ComboBox15, ComboBox16, ComboBox17, ComboBox17, ComboBox19, ComboBox19,
        ComboBox21, ComboBox22, ComboBox22, ComboBox22, ComboBox22};
    // Only time rows 1 to 4 have note widgets, so these collections are indexed by slot - 1.
    TextFieldNoteCollection = {TextFieldNote1, TextFieldNote2, TextFieldNote3, TextFieldNote4};
    StepperNoteCollection = {StepperNote1, StepperNote2, StepperNote3, StepperNote4};

    // Must come after every builder call so that the chain holds all focusable controls.
    b.applyTabOrder();
}

std::vector<QWidget*> MainWindowUi::instControls() const {
    // The three tune radio groups come first, then the Inst collections; the pan and balance
    // fields, tone-number widgets and the Jx and Delay buttons are added by name.
    std::vector<QWidget*> group = {MatrixMainTune, MatrixSubTune, MatrixXtraTune};
    group.insert(group.end(), TextFieldInstCollection.begin(), TextFieldInstCollection.end());
    group.insert(group.end(), ComboBoxInstCollection.begin(), ComboBoxInstCollection.end());
    group.insert(group.end(), SliderInstCollection.begin(), SliderInstCollection.end());
    group.insert(group.end(), StepperInstCollection.begin(), StepperInstCollection.end());
    for (QWidget* w : std::initializer_list<QWidget*>{
             MainPanNow, SubPanNow, XtraPanNow, DryCPanNow, DryEPanNow, MasterBalNow,
             TextFieldInstMainToneNo, TextFieldInstSubToneNo, TextFieldInstXtraToneNo,
             StepperInstMainToneNo, StepperInstSubToneNo, StepperInstXtraToneNo, ButtonXtraJx,
             ButtonXtraD})
        group.push_back(w);
    // The read-only level and send values and the mode steppers grey with the rest.
    for (QWidget* w : SliderNowValCollection)
        if (std::find(group.begin(), group.end(), w) == group.end())
            group.push_back(w);
    // Mode steppers come last. The mode image views and the category buttons are not part of this
    // group.
    group.insert(group.end(), ModeStepperCollection.begin(), ModeStepperCollection.end());
    return group;
}

std::vector<QWidget*> MainWindowUi::effectControls() const {
    std::vector<QWidget*> group;
    // The effect collections repeat neighbours in their gaps, so each widget is added only once.
    auto addUnique = [&group](QWidget* w) {
        if (std::find(group.begin(), group.end(), w) == group.end())
            group.push_back(w);
    };
    // Unit labels are not added, so they are left out of this group.
    for (QWidget* w : LabelEffectCollection)
        addUnique(w);
    for (QWidget* w : TextFieldEffectCollection)
        addUnique(w);
    for (QWidget* w : ComboBoxEffectCollection)
        addUnique(w);
    for (QWidget* w : StepperEffectCollection)
        addUnique(w);
    for (QWidget* w : TextFieldNoteCollection)
        addUnique(w);
    for (QWidget* w : StepperNoteCollection)
        addUnique(w);
    for (QWidget* w : std::initializer_list<QWidget*>{
             TxtDlyTime1, TxtDlyTime2, TxtDlyTime3, MatrixDlyTime1, MatrixDlyTime2, MatrixDlyTime3})
        addUnique(w);
    return group;
}

std::vector<QWidget*> MainWindowUi::instToneButtons() const {
    return {ButtonInstSaveAs, ButtonInstOriginal, ButtonInstSave, ButtonInstFactlib, ButtonInstRnd};
}

std::vector<QWidget*> MainWindowUi::effectToneButtons() const {
    return {ButtonEffectSaveAs, ButtonEffectOriginal, ButtonEffectSave, ButtonEffectFactlib,
            ButtonEffectRnd};
}

std::vector<QWidget*> MainWindowUi::selectionControls() const {
    return {ComboBoxGrp,   TextFieldNum,      StepperNum,      TextFieldMax,
            ButtonGrpSave, ButtonGrpOriginal, ButtonDictionary};
}

std::vector<QWidget*> MainWindowUi::fileAndProjectButtons() const {
    return {ButtonToneIn,  ButtonToneOut, ButtonPrjIn,   ButtonPrjOut,
            ButtonPrjEdit, ButtonGrpEdit, ButtonPrjEdit2};
}

std::vector<QWidget*> MainWindowUi::nameCombos() const {
    return {ComboBoxInstName, ComboBoxEffectName};
}

std::vector<QWidget*> MainWindowUi::categoryButtons() const {
    return {ButtonCategoryMain, ButtonCategorySub, ButtonCategoryXtra, ButtonCategoryDry};
}

std::vector<QWidget*> MainWindowUi::meterSegments() const {
    std::vector<QWidget*> all;
    for (const auto* meter : {&CenterInIndicatorCollection, &EdgeInIndicatorCollection,
                              &LoutIndicatorCollection, &RoutIndicatorCollection,
                              &PressurePitchIndicatorCollection, &PressureMuteIndicatorCollection})
        all.insert(all.end(), meter->begin(), meter->end());
    return all;
}

void MainWindowUi::setTimeNoteLayout(int slot, bool noteForm) {
    // Only time rows 1 to 4 switch form; any other slot is ignored.
    if (slot < 1 || slot > 4)
        return;
    QLineEdit* value = TextFieldEffectCollection[static_cast<std::size_t>(slot)];
    // In note form the value field shrinks to the short width (it then holds a tempo), and in ms
    // form it returns to the full field width.
    value->setFixedWidth(noteForm ? shortFieldWidth(value) : fieldWidth(value));
}

ImageView* MainWindowUi::modeImageView(int instParam) const {
    const int m = modeSlotOf(instParam);
    // Null when the Inst parameter has no mode indicator, for example parameter 53 (Dry C pan).
    return m < 0 ? nullptr : this->*(ModeSlots[static_cast<std::size_t>(m)].image);
}

Stepper* MainWindowUi::modeStepper(int instParam) const {
    const int m = modeSlotOf(instParam);
    // Same lookup as modeImageView, returning the stepper of the pair or null.
    return m < 0 ? nullptr : this->*(ModeSlots[static_cast<std::size_t>(m)].stepper);
}

void MainWindowUi::scrollToTop() {
    // Resets both scroll bars, so the view shows the page's top left again.
    TopView->horizontalScrollBar()->setValue(0);
    TopView->verticalScrollBar()->setValue(0);
}

} // namespace vimbal
