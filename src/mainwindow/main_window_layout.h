// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's controls: every control is a named member whose objectName is its outlet
// name and whose "tag" property is its tag (Inst parameter index, effect slot, tone side or
// category), and the ordered collections that the controller walks by slot. The layout only
// creates and arranges the controls; filling them from the records is the controller's job.

#include "widgets/combo_box.h"
#include "widgets/image_button.h"
#include "widgets/image_view.h"
#include "widgets/radio_group.h"
#include "widgets/segment_meter.h"
#include "widgets/stepper.h"
#include "widgets/compressor_curve_view.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <vector>

namespace vimbal {

// Tag of a control, -1 when it has none.
int controlTag(const QObject* control);

class MainWindowUi {
  public:
    // Builds every control into host (which gets a layout holding the scrolling TopView).
    explicit MainWindowUi(QWidget* host);
    MainWindowUi(const MainWindowUi&) = delete;
    MainWindowUi& operator=(const MainWindowUi&) = delete;

    QWidget* host{};
    QScrollArea* TopView{}; // scrolls the whole window content on small screens
    QWidget* content{};     // the widget inside TopView

    // ---- connection bar
    QPushButton *ButtonConnect{}, *ButtonDiscon{};
    QLabel* LabelVersion{};     // "VER.X.XX" until a version is known
    QLineEdit* TextFieldInfo{}; // one-line message field (read-only)
    // Beside it, the outcome of the last action that replaced, or meant to replace, the
    // instrument's project: it stays until the user dismisses it (ButtonOutcomeClose) or a
    // later outcome takes its place. Hidden while there is none.
    QFrame* OutcomeBox{};
    QLabel* LabelOutcome{};
    QPushButton* ButtonOutcomeClose{};

    // ---- selection bar
    ComboBox* ComboBoxGrp{};   // items "A-", "B-", "C-", "D-", "A'", "B'", "C'", "D'"
    QLineEdit* TextFieldNum{}; // entry number, 1-based
    Stepper* StepperNum{};     // entry number, 0-based (no wrap: the handler wraps)
    QLineEdit* TextFieldMax{}; // entry count (read-only)
    ComboBox *ComboBoxInstName{}, *ComboBoxEffectName{};
    QPushButton *ButtonGrpSave{}, *ButtonGrpOriginal{}, *ButtonDictionary{};

    // ---- category buttons (titles "Main", "Sub", "Xtra", "Dry"; tags 0..3)
    ImageButton *ButtonCategoryMain{}, *ButtonCategorySub{}, *ButtonCategoryXtra{};
    ImageButton* ButtonCategoryDry{};

    // ---- Inst value fields and their steppers (tag = Inst parameter index)
    QLineEdit *TextFieldInstMainIn{}, *TextFieldInstMainHrmNo{}, *TextFieldInstMainTune{};
    QLineEdit *TextFieldInstMainDecay{}, *TextFieldInstMainHFD{}, *TextFieldInstMainDQM{};
    QLineEdit *TextFieldInstMainDFM{}, *TextFieldInstMainPFM{}, *TextFieldInstMainOD{};
    QLineEdit *TextFieldInstSubIn{}, *TextFieldInstSubHrmNo{}, *TextFieldInstSubTune{};
    QLineEdit *TextFieldInstSubDecay{}, *TextFieldInstSubHFD{}, *TextFieldInstSubDQM{};
    QLineEdit *TextFieldInstSubDFM{}, *TextFieldInstSubPFM{}, *TextFieldInstSubOD{};
    QLineEdit *TextFieldInstSubDelay{}, *TextFieldInstSubDTap{}, *TextFieldInstXtraIn{};
    QLineEdit *TextFieldInstXtraTune{}, *TextFieldInstXtraDcay{}, *TextFieldInstXtraHold{};
    QLineEdit *TextFieldInstXtraFltQ{}, *TextFieldInstXtraDQM{}, *TextFieldInstXtraDFM{};
    QLineEdit *TextFieldInstXtraPFM{}, *TextFieldInstXtraDelay{}, *TextFieldInstXtraDTap{};
    QLineEdit *TextFieldInstDryCEqF{}, *TextFieldInstDryCEqG{}, *TextFieldInstDryCEqQ{};
    QLineEdit *TextFieldInstDryEEqF{}, *TextFieldInstDryEEqG{}, *TextFieldInstDryEEqQ{};
    QLineEdit *TextFieldInstCenterLPF{}, *TextFieldInstEdgeHPF{}, *TextFieldInstMuteSens{};
    QLineEdit *TextFieldInstMuteMask{}, *TextFieldInstMuteDcay{}, *TextFieldInstBendCurve{};
    QLineEdit *TextFieldInstMainMute{}, *TextFieldInstSubMute{}, *TextFieldInstXtraMute{};
    QLineEdit* TextFieldInstXtraBoost{};

    Stepper *StepperMainIn{}, *StepperMainHrmNo{}, *StepperMainTune{}, *StepperMainDecay{};
    Stepper *StepperMainHFD{}, *StepperMainDQM{}, *StepperMainDFM{}, *StepperMainPFM{};
    Stepper *StepperMainOD{}, *StepperSubIn{}, *StepperSubHrmNo{}, *StepperSubTune{};
    Stepper *StepperSubDecay{}, *StepperSubHFD{}, *StepperSubDQM{}, *StepperSubDFM{};
    Stepper *StepperSubPFM{}, *StepperSubOD{}, *StepperSubDelay{}, *StepperSubDTap{};
    Stepper *StepperXtraIn{}, *StepperXtraTune{}, *StepperXtraDcay{}, *StepperXtraHold{};
    Stepper *StepperXtraFltQ{}, *StepperXtraDQM{}, *StepperXtraDFM{}, *StepperXtraPFM{};
    Stepper *StepperXtraDelay{}, *StepperXtraDTap{}, *StepperDryCEqF{}, *StepperDryCEqG{};
    Stepper *StepperDryCEqQ{}, *StepperDryEEqF{}, *StepperDryEEqG{}, *StepperDryEEqQ{};
    Stepper *StepperCenterLPF{}, *StepperEdgeHPF{}, *StepperMuteSens{}, *StepperMuteMask{};
    Stepper *StepperMuteDcay{}, *StepperBendCurve{}, *StepperMainMute{}, *StepperSubMute{};
    Stepper *StepperXtraMute{}, *StepperXtraBoost{};

    // tune display: Hz/"Cent" radios, note-name fields and tone-number steppers (tags 3, 15, 28)
    RadioGroup *MatrixMainTune{}, *MatrixSubTune{}, *MatrixXtraTune{}; // cells "Hz", "Cent"
    QLineEdit *TextFieldInstMainToneNo{}, *TextFieldInstSubToneNo{}, *TextFieldInstXtraToneNo{};
    Stepper *StepperInstMainToneNo{}, *StepperInstSubToneNo{}, *StepperInstXtraToneNo{};
    QLabel *UnitMainTune{}, *UnitSubTune{}, *UnitXtraTune{}; // "Hz"

    // ---- Inst combos (tag = Inst parameter index)
    ComboBox *ComboBoxInstMainOvt{}, *ComboBoxInstMainSC{}, *ComboBoxInstSubOvt{};
    ComboBox *ComboBoxInstSubSC{}, *ComboBoxInstXtraType{}, *ComboBoxInstXtraSC{};

    // ---- Mix sliders (tag = 50 + slot) and their value fields (same tags); the pan fields
    // (MainPanNow .. DryEPanNow, MasterBalNow) are editable, the others read-only
    QSlider *SliderMainPan{}, *SliderSubPan{}, *SliderXtraPan{}, *SliderDryCPan{};
    QSlider *SliderDryEPan{}, *SliderMainLevel{}, *SliderSubLevel{}, *SliderXtraLevel{};
    QSlider *SliderDryCLev{}, *SliderDryELev{}, *SliderMainSend{}, *SliderSubSend{};
    QSlider *SliderXtraSend{}, *SliderDryCSend{}, *SliderDryESend{}, *SliderMasterLevel{};
    QSlider* SliderMasterBal{};
    QLineEdit *MainPanNow{}, *SubPanNow{}, *XtraPanNow{}, *DryCPanNow{}, *DryEPanNow{};
    QLineEdit *MainLevNow{}, *SubLevNow{}, *XtraLevNow{}, *DryCLevNow{}, *DryELevNow{};
    QLineEdit *MainSndNow{}, *SubSndNow{}, *XtraSndNow{}, *DryCSndNow{}, *DryESndNow{};
    QLineEdit *MasterLevNow{}, *MasterBalNow{};

    // ---- mode images and steppers (tag = Inst parameter index); scale steppers 0..12,
    // pan 0..11, level 0..2, send 0..1
    ImageView *ImageViewMainSC{}, *ImageViewSubSC{}, *ImageViewXtraSC{}, *ImageViewMainPan{};
    ImageView *ImageViewSubPan{}, *ImageViewXtraPan{}, *ImageViewMainLev{}, *ImageViewSubLev{};
    ImageView *ImageViewXtraLev{}, *ImageViewMainSnd{}, *ImageViewSubSnd{}, *ImageViewXtraSnd{};
    ImageView *ImageViewCSnd{}, *ImageViewESnd{};
    Stepper *StepperMainSCMode{}, *StepperSubSCMode{}, *StepperXtraSCMode{};
    Stepper *StepperMainPanMode{}, *StepperSubPanMode{}, *StepperXtraPanMode{};
    Stepper *StepperMainLevMode{}, *StepperSubLevMode{}, *StepperXtraLevMode{};
    Stepper *StepperMainSndMode{}, *StepperSubSndMode{}, *StepperXtraSndMode{};
    Stepper *StepperDryCSndMode{}, *StepperDryESndMode{};

    QPushButton *ButtonXtraJx{}, *ButtonXtraD{}; // open the Xtra Jx and Xtra delay editors

    // ---- Effect rows (tag = slot). Slots without a control of a kind repeat a neighbour's
    // control in the collections below, so only these exist as widgets.
    QLabel *Label0{}, *Label1{}, *Label2{}, *Label3{}, *Label4{}, *Label5{}, *Label6{};
    QLabel *Label7{}, *Label8{}, *Label9{}, *Label10{}, *Label11{}, *Label12{}, *Label13{};
    QLabel *Label14{}, *Label15{}, *Label16{}, *Label17{}, *Label18{}, *Label19{}, *Label20{};
    QLabel *Label21{}, *Label22{}, *Label23{}, *Label24{}, *Label25{};
    QLabel *UnitLabel0{}, *UnitLabel1{}, *UnitLabel2{}, *UnitLabel3{}, *UnitLabel4{};
    QLabel *UnitLabel5{}, *UnitLabel6{}, *UnitLabel7{}, *UnitLabel8{}, *UnitLabel9{};
    QLabel *UnitLabel10{}, *UnitLabel11{}, *UnitLabel12{}, *UnitLabel13{}, *UnitLabel14{};
    QLabel *UnitLabel15{}, *UnitLabel16{}, *UnitLabel17{}, *UnitLabel18{}, *UnitLabel19{};
    QLabel *UnitLabel20{}, *UnitLabel21{}, *UnitLabel22{}, *UnitLabel23{}, *UnitLabel24{};
    QLabel* UnitLabel25{};
    QLineEdit *TextField0{}, *TextField1{}, *TextField2{}, *TextField3{}, *TextField4{};
    QLineEdit *TextField5{}, *TextField6{}, *TextField7{}, *TextField8{}, *TextField9{};
    QLineEdit *TextField10{}, *TextField11{}, *TextField12{}, *TextField13{}, *TextField14{};
    QLineEdit *TextField15{}, *TextField18{}, *TextField20{}, *TextField23{}, *TextField24{};
    QLineEdit* TextField25{};
    Stepper *StepperEffect0{}, *StepperEffect1{}, *StepperEffect2{}, *StepperEffect3{};
    Stepper *StepperEffect4{}, *StepperEffect5{}, *StepperEffect6{}, *StepperEffect7{};
    Stepper *StepperEffect8{}, *StepperEffect9{}, *StepperEffect10{}, *StepperEffect11{};
    Stepper *StepperEffect12{}, *StepperEffect13{}, *StepperEffect14{}, *StepperEffect15{};
    Stepper *StepperEffect18{}, *StepperEffect20{}, *StepperEffect23{}, *StepperEffect24{};
    Stepper* StepperEffect25{};
    ComboBox *ComboBox0{}, *ComboBox1{}, *ComboBox3{}, *ComboBox5{}, *ComboBox6{}, *ComboBox7{};
    ComboBox *ComboBox8{}, *ComboBox9{}, *ComboBox10{}, *ComboBox11{}, *ComboBox12{};
    ComboBox *ComboBox13{}, *ComboBox14{}, *ComboBox15{}, *ComboBox16{}, *ComboBox17{};
    ComboBox *ComboBox19{}, *ComboBox21{}, *ComboBox22{};

    // note fields and steppers of the time rows (tag = slot 1..4)
    QLineEdit *TextFieldNote1{}, *TextFieldNote2{}, *TextFieldNote3{}, *TextFieldNote4{};
    Stepper *StepperNote1{}, *StepperNote2{}, *StepperNote3{}, *StepperNote4{};
    // time form groups: caption and radio (cells "ms", "bpm"; tags 1..3)
    QLabel *TxtDlyTime1{}, *TxtDlyTime2{}, *TxtDlyTime3{};
    RadioGroup *MatrixDlyTime1{}, *MatrixDlyTime2{}, *MatrixDlyTime3{};
    QFrame *EffectVertLine{}, *EffectVertLine2{};

    TestView* CompGraphView{};

    // ---- meters (segment image views EdgeIn0 .. PressureMute14 live in the collections)
    SegmentMeter *CenterInMeter{}, *EdgeInMeter{}, *LoutMeter{}, *RoutMeter{};
    SegmentMeter *PressurePitchMeter{}, *PressureMuteMeter{};

    // ---- tone buttons (tag 0 Inst, 1 Effect)
    QPushButton *ButtonInstSaveAs{}, *ButtonInstOriginal{}, *ButtonInstSave{};
    QPushButton *ButtonInstFactlib{}, *ButtonInstRnd{};
    QPushButton *ButtonEffectSaveAs{}, *ButtonEffectOriginal{}, *ButtonEffectSave{};
    QPushButton *ButtonEffectFactlib{}, *ButtonEffectRnd{};

    // ---- file and project buttons
    QPushButton *ButtonToneIn{}, *ButtonToneOut{}, *ButtonPrjIn{}, *ButtonPrjOut{};
    QPushButton* ButtonPrjEdit{};  // tone copy editor
    QPushButton* ButtonGrpEdit{};  // group editor
    QPushButton* ButtonPrjEdit2{}; // SD-card project editor

    // ---- collections, in slot order
    std::vector<QLineEdit*> TextFieldInstCollection; // 46
    std::vector<Stepper*> StepperInstCollection;     // 46, same slots
    std::vector<ComboBox*> ComboBoxInstCollection;   // 6
    std::vector<QSlider*> SliderInstCollection;      // 17, slot = parameter - 50
    std::vector<QLineEdit*> SliderNowValCollection;  // 17
    // 14: the three scale mode images, then the eleven mix mode images (pan Main, Sub, Xtra,
    // level Main, Sub, Xtra, send Main, Sub, Xtra, Dry C, Dry E)
    std::vector<ImageView*> PressureModeImageViewCollection;
    std::vector<Stepper*> ModeStepperCollection; // the 14 mode steppers in the same order

    std::vector<QLabel*> LabelEffectCollection;        // 26
    std::vector<QLabel*> UnitLabelCollection;          // 26
    std::vector<QLineEdit*> TextFieldEffectCollection; // 26 (with repeats)
    std::vector<Stepper*> StepperEffectCollection;     // 26 (with repeats)
    std::vector<ComboBox*> ComboBoxEffectCollection;   // 26 (with repeats)
    std::vector<QLineEdit*> TextFieldNoteCollection;   // 4, index = slot - 1
    std::vector<Stepper*> StepperNoteCollection;       // 4

    std::vector<ImageView*> CenterInIndicatorCollection; // 15 each, segment 0 first
    std::vector<ImageView*> EdgeInIndicatorCollection;
    std::vector<ImageView*> LoutIndicatorCollection;
    std::vector<ImageView*> RoutIndicatorCollection;
    std::vector<ImageView*> PressurePitchIndicatorCollection;
    std::vector<ImageView*> PressureMuteIndicatorCollection;

    // ---- the control groups that are enabled and disabled as a whole
    std::vector<QWidget*> instControls() const;
    std::vector<QWidget*> effectControls() const;
    std::vector<QWidget*> instToneButtons() const;
    std::vector<QWidget*> effectToneButtons() const;
    std::vector<QWidget*> selectionControls() const;
    std::vector<QWidget*> fileAndProjectButtons() const;
    std::vector<QWidget*> nameCombos() const;
    std::vector<QWidget*> categoryButtons() const;
    std::vector<QWidget*> meterSegments() const;

    // ---- conveniences for the controller
    // A time row (slot 1..4) in note form: the value field narrows and the note field and
    // stepper take the room beside it. false puts the normal layout back.
    void setTimeNoteLayout(int slot, bool noteForm);
    // The mode image view and stepper of an Inst parameter (9, 21, 77, 50..52, 55..57,
    // 60..64); nullptr for other parameters.
    ImageView* modeImageView(int instParam) const;
    Stepper* modeStepper(int instParam) const;
    // Scrolls TopView back to the top left.
    void scrollToTop();
};

} // namespace vimbal
