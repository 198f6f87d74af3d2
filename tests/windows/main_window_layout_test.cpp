// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/main_window_layout.h"
#include "widgets/named_image.h"

#include <QApplication>
#include <QScrollBar>
#include <QSet>
#include <gtest/gtest.h>

using namespace vimbal;

namespace {

// One expected control: the objectName it must carry and the tag that controlTag must report for
// it.
struct Named {
    QString name;
    int tag;
};

// Checks the size first with ASSERT, so the loop never indexes past either vector. A null slot
// also stops the helper, because its name and tag could not be read. Each message names the
// failing slot index.
template <class W>
void expectCollection(const std::vector<W*>& got, const std::vector<Named>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_NE(got[i], nullptr) << "slot " << i;
        EXPECT_EQ(got[i]->objectName(), want[i].name) << "slot " << i;
        EXPECT_EQ(controlTag(got[i]), want[i].tag) << "slot " << i;
    }
}

// host is declared before ui, so it already exists when ui is built with &host. Members initialise
// in declaration order, and ui must not be moved above host.
class MainWindowLayout : public ::testing::Test {
  protected:
    QWidget host;
    MainWindowUi ui{&host};
};

} // namespace

// Slot order differs from tag order. MainMute (tag 10), SubMute (22) and XtraMute (35) sit near
// the end of the slots, and XtraBoost is tag 78. Tags 1, 9, 13, 21, 27 and 77 are missing here
// because the Inst combos below carry them.
TEST_F(MainWindowLayout, InstCollectionsHoldTheirControlsInSlotOrderTaggedByParameter) {
    // slot order and parameter index of every Inst value field
    const std::vector<Named> fields = {
        {"MainIn", 0},    {"MainHrmNo", 2},  {"MainTune", 3},  {"MainDecay", 4},  {"MainHFD", 5},
        {"MainDQM", 6},   {"MainDFM", 7},    {"MainPFM", 8},   {"MainOD", 11},    {"SubIn", 12},
        {"SubHrmNo", 14}, {"SubTune", 15},   {"SubDecay", 16}, {"SubHFD", 17},    {"SubDQM", 18},
        {"SubDFM", 19},   {"SubPFM", 20},    {"SubOD", 23},    {"SubDelay", 24},  {"SubDTap", 25},
        {"XtraIn", 26},   {"XtraTune", 28},  {"XtraDcay", 29}, {"XtraHold", 30},  {"XtraFltQ", 31},
        {"XtraDQM", 32},  {"XtraDFM", 33},   {"XtraPFM", 34},  {"XtraDelay", 36}, {"XtraDTap", 37},
        {"DryCEqF", 38},  {"DryCEqG", 39},   {"DryCEqQ", 40},  {"DryEEqF", 41},   {"DryEEqG", 42},
        {"DryEEqQ", 43},  {"CenterLPF", 44}, {"EdgeHPF", 45},  {"MuteSens", 46},  {"MuteMask", 47},
        {"MuteDcay", 48}, {"BendCurve", 49}, {"MainMute", 10}, {"SubMute", 22},   {"XtraMute", 35},
        {"XtraBoost", 78}};
    // Each Inst parameter has a text field and a stepper that share its name part and its tag, at
    // the same slot index in both collections.
    std::vector<Named> textFields, steppers;
    for (const Named& f : fields) {
        textFields.push_back({"TextFieldInst" + f.name, f.tag});
        steppers.push_back({"Stepper" + f.name, f.tag});
    }
    expectCollection(ui.TextFieldInstCollection, textFields);
    expectCollection(ui.StepperInstCollection, steppers);
    // The named stepper members are the same objects as collection entries. MainTune is slot 2 and
    // XtraHold slot 23 in the list above.
    EXPECT_EQ(ui.StepperMainTune, ui.StepperInstCollection[2]);
    EXPECT_EQ(ui.StepperXtraHold, ui.StepperInstCollection[23]);

    expectCollection(ui.ComboBoxInstCollection, {{"ComboBoxInstMainOvt", 1},
                                                 {"ComboBoxInstMainSC", 9},
                                                 {"ComboBoxInstSubOvt", 13},
                                                 {"ComboBoxInstSubSC", 21},
                                                 {"ComboBoxInstXtraType", 27},
                                                 {"ComboBoxInstXtraSC", 77}});

    const QStringList sliders = {"SliderMainPan",     "SliderSubPan",    "SliderXtraPan",
                                 "SliderDryCPan",     "SliderDryEPan",   "SliderMainLevel",
                                 "SliderSubLevel",    "SliderXtraLevel", "SliderDryCLev",
                                 "SliderDryELev",     "SliderMainSend",  "SliderSubSend",
                                 "SliderXtraSend",    "SliderDryCSend",  "SliderDryESend",
                                 "SliderMasterLevel", "SliderMasterBal"};
    // Slider tags run straight from 50: slot i has tag 50 + i, so SliderMasterBal at slot 16 is
    // tag 66.
    std::vector<Named> expectedSliders;
    for (int i = 0; i < 17; ++i)
        expectedSliders.push_back({sliders[i], 50 + i});
    expectCollection(ui.SliderInstCollection, expectedSliders);
    // The now-value fields take the slider tags slot for slot. Their names are only spot-checked
    // at four slots, because they do not follow the slider names exactly: DryEPanNow,
    // MasterLevNow.
    ASSERT_EQ(ui.SliderNowValCollection.size(), 17u);
    EXPECT_EQ(ui.SliderNowValCollection[0]->objectName(), "MainPanNow");
    EXPECT_EQ(ui.SliderNowValCollection[4]->objectName(), "DryEPanNow");
    EXPECT_EQ(ui.SliderNowValCollection[15]->objectName(), "MasterLevNow");
    EXPECT_EQ(ui.SliderNowValCollection[16]->objectName(), "MasterBalNow");
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(controlTag(ui.SliderNowValCollection[static_cast<std::size_t>(i)]), 50 + i);

    // Mode image views exist for the three scales and for the Main, Sub and Xtra pan and level.
    // Dry C and Dry E pan (53, 54) and level (58, 59) have none, while all five sends (60 to 64)
    // do.
    expectCollection(ui.PressureModeImageViewCollection, {{"ImageViewMainSC", 9},
                                                          {"ImageViewSubSC", 21},
                                                          {"ImageViewXtraSC", 77},
                                                          {"ImageViewMainPan", 50},
                                                          {"ImageViewSubPan", 51},
                                                          {"ImageViewXtraPan", 52},
                                                          {"ImageViewMainLev", 55},
                                                          {"ImageViewSubLev", 56},
                                                          {"ImageViewXtraLev", 57},
                                                          {"ImageViewMainSnd", 60},
                                                          {"ImageViewSubSnd", 61},
                                                          {"ImageViewXtraSnd", 62},
                                                          {"ImageViewCSnd", 63},
                                                          {"ImageViewESnd", 64}});
    // Every mode view draws a 2 px dark grey border.
    for (ImageView* v : ui.PressureModeImageViewCollection) {
        EXPECT_EQ(v->borderWidth(), 2);
        EXPECT_EQ(v->borderColor(), QColor(Qt::darkGray));
    }
}

TEST_F(MainWindowLayout, ModeSteppersKeepTheModeInsideTheirImageLists) {
    // Each family of parameters shares one image-name list.
    const std::vector<std::pair<std::vector<int>, const QStringList*>> families = {
        {{9, 21, 77}, &scaleModeImageNames()},
        {{50, 51, 52}, &panModeImageNames()},
        {{55, 56, 57}, &levelModeImageNames()},
        {{60, 61, 62, 63, 64}, &sendModeImageNames()}};
    for (const auto& [params, images] : families)
        for (int p : params) {
            Stepper* s = ui.modeStepper(p);
            ASSERT_NE(s, nullptr) << p;
            EXPECT_EQ(controlTag(s), p);
            EXPECT_EQ(s->minimum(), 0) << p;
            // A mode stepper's range is 0 to the list size minus 1, so a stepped mode always
            // indexes an existing image. A list of 4 names gives maximum 3.
            EXPECT_EQ(s->maximum(), images->size() - 1) << p;
            EXPECT_EQ(controlTag(ui.modeImageView(p)), p);
        }
    EXPECT_EQ(ui.modeStepper(53), nullptr); // Dry C pan has no mode
    EXPECT_EQ(ui.StepperMainSCMode->objectName(), "StepperMainSCMode");
    EXPECT_EQ(ui.StepperDryESndMode, ui.modeStepper(64));
}

// Effect slots without a control of a kind reuse a neighbour's, so the three collections stay 26
// long and index by slot.
TEST_F(MainWindowLayout, EffectSlotsRepeatANeighbourWhereTheyHaveNoControlOfAKind) {
    ASSERT_EQ(ui.LabelEffectCollection.size(), 26u);
    ASSERT_EQ(ui.UnitLabelCollection.size(), 26u);
    for (int s = 0; s < 26; ++s) {
        const auto i = static_cast<std::size_t>(s);
        EXPECT_EQ(ui.LabelEffectCollection[i]->objectName(), "Label" + QString::number(s));
        EXPECT_EQ(ui.UnitLabelCollection[i]->objectName(), "UnitLabel" + QString::number(s));
        EXPECT_EQ(controlTag(ui.LabelEffectCollection[i]), s);
    }
    // slot -> the control that slot holds (its own number, or the neighbour it repeats)
    const int fieldOf[26] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                             13, 14, 15, 15, 15, 18, 18, 20, 20, 20, 23, 24, 25};
    const int comboOf[26] = {0,  1,  1,  3,  3,  5,  6,  7,  8,  9,  10, 11, 12,
                             13, 14, 15, 16, 17, 17, 19, 19, 21, 22, 22, 22, 22};
    ASSERT_EQ(ui.TextFieldEffectCollection.size(), 26u);
    ASSERT_EQ(ui.StepperEffectCollection.size(), 26u);
    ASSERT_EQ(ui.ComboBoxEffectCollection.size(), 26u);
    for (int s = 0; s < 26; ++s) {
        const auto i = static_cast<std::size_t>(s);
        EXPECT_EQ(ui.TextFieldEffectCollection[i]->objectName(),
                  "TextField" + QString::number(fieldOf[s]));
        EXPECT_EQ(ui.StepperEffectCollection[i]->objectName(),
                  "StepperEffect" + QString::number(fieldOf[s]));
        EXPECT_EQ(ui.ComboBoxEffectCollection[i]->objectName(),
                  "ComboBox" + QString::number(comboOf[s]));
        // a control's tag is the slot it belongs to
        EXPECT_EQ(controlTag(ui.TextFieldEffectCollection[i]), fieldOf[s]);
        EXPECT_EQ(controlTag(ui.ComboBoxEffectCollection[i]), comboOf[s]);
    }
    // Four note fields and steppers, tagged 1 to 4 after their names, each stepping through values
    // 0 to 7.
    for (int k = 0; k < 4; ++k) {
        const auto i = static_cast<std::size_t>(k);
        EXPECT_EQ(ui.TextFieldNoteCollection[i]->objectName(),
                  "TextFieldNote" + QString::number(k + 1));
        EXPECT_EQ(ui.StepperNoteCollection[i]->objectName(),
                  "StepperNote" + QString::number(k + 1));
        EXPECT_EQ(controlTag(ui.TextFieldNoteCollection[i]), k + 1);
        EXPECT_EQ(ui.StepperNoteCollection[i]->maximum(), 7); // eight note values
    }
}

// Each meter is a collection of 15 segments named prefix plus index, with index 0 first.
TEST_F(MainWindowLayout, MetersAreFifteenSegmentsInNameOrder) {
    const std::vector<std::pair<const std::vector<ImageView*>*, QString>> meters = {
        {&ui.CenterInIndicatorCollection, "CenterIn"},
        {&ui.EdgeInIndicatorCollection, "EdgeIn"},
        {&ui.LoutIndicatorCollection, "Lout"},
        {&ui.RoutIndicatorCollection, "Rout"},
        {&ui.PressurePitchIndicatorCollection, "PressurePitch"},
        {&ui.PressureMuteIndicatorCollection, "PressureMute"}};
    for (const auto& [segments, prefix] : meters) {
        ASSERT_EQ(segments->size(), 15u);
        for (int j = 0; j < 15; ++j)
            EXPECT_EQ((*segments)[static_cast<std::size_t>(j)]->objectName(),
                      prefix + QString::number(j));
    }
    // the input meters use the vertical segment images
    EXPECT_EQ(ui.EdgeInIndicatorCollection[0]->imageName(), "peak_transp_v");
    EXPECT_EQ(ui.RoutIndicatorCollection[0]->imageName(), "peak_transp");
}

// Handlers look controls up by objectName, and a duplicate name would make findChild return only
// one of them. Widgets without a name, or with Qt's own qt_ prefix, are skipped.
TEST_F(MainWindowLayout, OutletNamesAreUniqueAndFindable) {
    QSet<QString> seen;
    for (const QWidget* w : host.findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith("qt_"))
            continue;
        EXPECT_FALSE(seen.contains(w->objectName())) << w->objectName().toStdString();
        seen.insert(w->objectName());
    }
    const QStringList outlets = {"ButtonConnect",
                                 "ButtonDiscon",
                                 "LabelVersion",
                                 "TextFieldInfo",
                                 "ComboBoxGrp",
                                 "TextFieldNum",
                                 "StepperNum",
                                 "TextFieldMax",
                                 "ComboBoxInstName",
                                 "ComboBoxEffectName",
                                 "ButtonGrpSave",
                                 "ButtonGrpOriginal",
                                 "ButtonDictionary",
                                 "ButtonCategoryMain",
                                 "ButtonCategorySub",
                                 "ButtonCategoryXtra",
                                 "ButtonCategoryDry",
                                 "MatrixMainTune",
                                 "MatrixSubTune",
                                 "MatrixXtraTune",
                                 "TextFieldInstMainToneNo",
                                 "TextFieldInstSubToneNo",
                                 "TextFieldInstXtraToneNo",
                                 "StepperInstMainToneNo",
                                 "StepperInstSubToneNo",
                                 "StepperInstXtraToneNo",
                                 "UnitMainTune",
                                 "UnitSubTune",
                                 "UnitXtraTune",
                                 "ButtonXtraJx",
                                 "ButtonXtraD",
                                 "TxtDlyTime1",
                                 "TxtDlyTime2",
                                 "TxtDlyTime3",
                                 "MatrixDlyTime1",
                                 "MatrixDlyTime2",
                                 "MatrixDlyTime3",
                                 "EffectVertLine",
                                 "EffectVertLine2",
                                 "CompGraphView",
                                 "ButtonInstSaveAs",
                                 "ButtonInstOriginal",
                                 "ButtonInstSave",
                                 "ButtonInstFactlib",
                                 "ButtonInstRnd",
                                 "ButtonEffectSaveAs",
                                 "ButtonEffectOriginal",
                                 "ButtonEffectSave",
                                 "ButtonEffectFactlib",
                                 "ButtonEffectRnd",
                                 "ButtonToneIn",
                                 "ButtonToneOut",
                                 "ButtonPrjIn",
                                 "ButtonPrjOut",
                                 "ButtonPrjEdit",
                                 "ButtonGrpEdit",
                                 "ButtonPrjEdit2"};
    // Each name a handler looks up must resolve to a widget under host.
    for (const QString& name : outlets)
        EXPECT_NE(host.findChild<QWidget*>(name), nullptr) << name.toStdString();
    EXPECT_NE(host.findChild<QScrollArea*>("TopView"), nullptr);

    // tags the handlers read: tone side, category, tune parameter, time group
    EXPECT_EQ(controlTag(ui.ButtonInstSave), 0);
    EXPECT_EQ(controlTag(ui.ButtonEffectOriginal), 1);
    EXPECT_EQ(controlTag(ui.ButtonCategoryDry), 3);
    EXPECT_EQ(controlTag(ui.TextFieldInstSubToneNo), 15);
    EXPECT_EQ(controlTag(ui.StepperInstXtraToneNo), 28);
    EXPECT_EQ(controlTag(ui.MatrixMainTune), 3);
    EXPECT_EQ(controlTag(ui.ButtonConnect), -1);
    EXPECT_EQ(ui.ButtonCategoryXtra->text(), "Xtra");
    EXPECT_EQ(ui.MatrixSubTune->cellTitle(1), "Cent");
    EXPECT_EQ(ui.MatrixDlyTime3->cellTitle(1), "bpm");
}

TEST_F(MainWindowLayout, GroupComboListsTheEightGroups) {
    QStringList items;
    for (int i = 0; i < ui.ComboBoxGrp->count(); ++i)
        items << ui.ComboBoxGrp->itemText(i);
    // Eight groups: four plain and four primed.
    EXPECT_EQ(items, QStringList({"A-", "B-", "C-", "D-", "A'", "B'", "C'", "D'"}));
    EXPECT_EQ(ui.LabelVersion->text(), "VER.X.XX");
    EXPECT_TRUE(ui.TextFieldMax->isReadOnly());
    // The entry handler does its own wrapping, so a stepper that also wrapped would wrap twice.
    EXPECT_FALSE(ui.StepperNum->wraps()); // the entry handler wraps by itself
}

// 1920x1040 must fit with no scroll bars. The failure message prints the content size hints that
// decide it.
TEST_F(MainWindowLayout, FitsAFullHdScreenAndScrollsOnASmallerOne) {
    host.resize(1920, 1040); // 1080 minus a title bar and panel
    host.show();
    QApplication::processEvents();
    EXPECT_FALSE(ui.TopView->horizontalScrollBar()->isVisible())
        << ui.content->minimumSizeHint().width();
    EXPECT_FALSE(ui.TopView->verticalScrollBar()->isVisible())
        << ui.content->sizeHint().width() << "x" << ui.content->sizeHint().height();

    // Below full size both scroll bars appear, and scrollToTop must bring the vertical one back to
    // 0 from any value.
    host.resize(1280, 720);
    QApplication::processEvents();
    EXPECT_TRUE(ui.TopView->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(ui.TopView->verticalScrollBar()->isVisible());
    ui.TopView->verticalScrollBar()->setValue(200);
    ui.scrollToTop();
    EXPECT_EQ(ui.TopView->verticalScrollBar()->value(), 0);
}

TEST_F(MainWindowLayout, ALongMessageShowsItsStartAndAllOfItInTheTooltip) {
    host.resize(800, 600);
    host.show();
    const QString message =
        "[Error] The tones of the Vimbal's edit buffers did not arrive whole: the panels do not "
        "show them. Disconnect and Connect again to read them.";
    // Also covers a short message and the empty string, which must give cursor 0 and an empty
    // tooltip.
    for (const QString& text : {message, QString("Vimbal Disconnected !!"), QString()}) {
        ui.TextFieldInfo->setText(text);
        QApplication::processEvents();
        EXPECT_EQ(ui.TextFieldInfo->cursorPosition(), 0)
            << "the start in view: " << text.toStdString();
        EXPECT_EQ(ui.TextFieldInfo->toolTip().toStdString(), text.toStdString());
    }
}

TEST_F(MainWindowLayout, TabVisitsTheFieldsInReadingOrder) {
    // focus chain positions of fields a reader meets in this order: the top bars, then the Inst
    // sections left to right (each top to bottom), the mix, then the effect rows
    std::vector<QWidget*> chain;
    QWidget* w = ui.ButtonConnect;
    // Walks nextInFocusChain from ButtonConnect until it comes round again. The 2000-step guard
    // ends the loop if the chain never returns to its start.
    for (int guard = 0; guard < 2000; ++guard) {
        chain.push_back(w);
        w = w->nextInFocusChain();
        if (w == ui.ButtonConnect)
            break;
    }
    const std::vector<QWidget*> reading = {ui.ButtonConnect,
                                           ui.TextFieldInfo,
                                           ui.ButtonToneIn,
                                           ui.ButtonPrjEdit2,
                                           ui.ComboBoxGrp,
                                           ui.TextFieldNum,
                                           ui.ComboBoxInstName,
                                           ui.ComboBoxEffectName,
                                           ui.ButtonCategoryMain,
                                           ui.TextFieldInstMainIn,
                                           ui.ComboBoxInstMainOvt,
                                           ui.TextFieldInstMainHrmNo,
                                           ui.TextFieldInstMainTune,
                                           ui.TextFieldInstMainToneNo,
                                           ui.TextFieldInstMainDecay,
                                           ui.TextFieldInstMainOD,
                                           ui.TextFieldInstSubIn,
                                           ui.TextFieldInstSubDTap,
                                           ui.TextFieldInstXtraIn,
                                           ui.TextFieldInstXtraBoost,
                                           ui.TextFieldInstDryCEqF,
                                           ui.TextFieldInstBendCurve,
                                           ui.SliderMainPan,
                                           ui.MainPanNow,
                                           ui.SliderMainLevel,
                                           ui.SliderSubPan,
                                           ui.MasterBalNow,
                                           ui.ButtonInstSave,
                                           ui.ComboBox0,
                                           ui.TextField0,
                                           ui.TextField1,
                                           ui.TextFieldNote1,
                                           ui.TextField2,
                                           ui.TextField15,
                                           ui.ComboBox16,
                                           ui.TextField25,
                                           ui.ButtonEffectSave};
    // Only relative order is checked. Positions must rise strictly along the reading list, and any
    // number of other widgets may lie between two listed ones.
    std::size_t last = 0;
    for (std::size_t i = 0; i < reading.size(); ++i) {
        const auto at = std::find(chain.begin(), chain.end(), reading[i]);
        ASSERT_NE(at, chain.end()) << reading[i]->objectName().toStdString();
        const auto pos = static_cast<std::size_t>(at - chain.begin());
        if (i > 0) {
            EXPECT_GT(pos, last) << reading[i]->objectName().toStdString() << " comes before "
                                 << reading[i - 1]->objectName().toStdString();
        }
        last = pos;
    }
}

TEST_F(MainWindowLayout, TimeRowsMakeRoomForTheNoteFieldAndGoBack) {
    host.resize(1920, 1040);
    host.show();
    // The host is shown first so the fields have laid-out widths to compare.
    const int normal = ui.TextField2->width();
    ui.setTimeNoteLayout(2, true);
    EXPECT_LT(ui.TextField2->width(), normal);
    // Only the given row changes; TextField1 keeps its width.
    EXPECT_EQ(ui.TextField1->width(), normal);
    // Switching the note off must restore the exact earlier width, not an approximation.
    ui.setTimeNoteLayout(2, false);
    EXPECT_EQ(ui.TextField2->width(), normal);
    ui.setTimeNoteLayout(9, true); // not a time row: nothing happens
}
