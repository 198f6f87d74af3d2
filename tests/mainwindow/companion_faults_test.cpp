// SPDX-License-Identifier: GPL-3.0-or-later
// Companion windows that acted on a stale picture of the main window: each case here lost data
// or sent a wrong value once. Against the simulated instrument; expected values by hand.

#include "catalogue/effect_tables.h"
#include "catalogue/value_text.h"
#include "edit_test_support.h"
#include "windows/effect_randomizer.h"
#include "windows/inst_randomizer.h"
#include "windows/xtra_delay_editor.h"
#include "windows/xtra_jx_editor.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>

namespace vimbal::test {
namespace {

// Never runs dry: a fixed walk through the values, so every run draws the same.
class EndlessRandom : public RandomSource {
  public:
    std::uint64_t next64() override { return next_ += 0x9e3779b97f4a7c15ULL; }

  private:
    std::uint64_t next_ = 12345;
};

class CompanionFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        h.start();
        ASSERT_TRUE(h.connect());
        h.console.clear();
        h.sim.clearTranscript();
    }
    InstRndForm* instRandomizer() {
        return openInstRndForm(*h.vc, std::make_unique<EndlessRandom>());
    }
    EffectRndForm* effectRandomizer() {
        return openEffectRndForm(*h.vc, std::make_unique<EndlessRandom>());
    }
    // A stored Effect tone whose algorithm differs from `algo`.
    int effectToneOtherThan(int algo) {
        for (int slot = 0; slot < Dsp2PatchNum; ++slot)
            if (h.sim.storedTone(EffectProcessor, slot).algo != algo)
                return slot;
        ADD_FAILURE() << "every stored Effect tone has algorithm " << algo;
        return 0;
    }
    // Loads the stored Inst tone 0 with Xtra type Jx 1, the given values, and opens the Jx
    // editor.
    XtraJxController* jxEditorOn(const std::vector<std::pair<int, int>>& values) {
        std::vector<std::pair<int, int>> tone{{27, 11}, {28, 200}};
        tone.insert(tone.end(), values.begin(), values.end());
        loadRowTone(h, InstProcessor, h.sim.storedTone(InstProcessor, 0), tone);
        h.ui().ButtonXtraJx->click();
        return h.vc->findChild<XtraJxController*>();
    }
    std::string projectWrite() {
        return "vME5:0," + std::to_string(h.vc->session().currentToneInfo().instNum) + ",1\r\n";
    }
    GuiHarness h;
};

// F1: a randomizer opened on tone A, Exec on tone B chosen by name, closed: the snapshot must
// be B's stored tone, or Original sends A and Save writes A over B in the project.
TEST_F(CompanionFaults, F1_InstRandomizerClosedOnAnotherToneGivesBackThatTonesSnapshot) {
    const int b = (h.vc->session().currentToneInfo().instNum + 1) % Dsp1PatchNum;
    InstRndForm* form = instRandomizer();
    const ProjectToneData toneA = form->originalInstTone();
    const ProjectToneData storedB = h.sim.storedTone(InstProcessor, b);
    ASSERT_NE(storedB.pVal, toneA.pVal);
    pick("ComboBoxInstName", b)(h);
    ASSERT_EQ(h.vc->session().currentToneInfo().instNum, b);
    form->Button_Exec->click();
    ASSERT_NE(h.vc->session().currentToneData().instToneData.pVal, storedB.pVal);
    form->close();

    EXPECT_EQ(h.vc->session().currentToneDataCopyForCancel().instToneData.pVal, storedB.pVal);
    h.ui().ButtonInstOriginal->click();
    EXPECT_EQ(h.sim.editBuffers().instToneData.pVal, storedB.pVal);
    h.ui().ButtonInstSave->click();
    EXPECT_EQ(h.sim.storedTone(InstProcessor, b).pVal, storedB.pVal);
}

TEST_F(CompanionFaults, F1_EffectRandomizerClosedOnAnotherToneKeepsThatTonesSnapshot) {
    const int algoA = h.vc->session().currentToneData().effectToneData.algo;
    const int b = effectToneOtherThan(algoA);
    const int algoB = h.sim.storedTone(EffectProcessor, b).algo;
    EffectRndForm* form = effectRandomizer();
    pick("ComboBoxEffectName", b)(h);
    ASSERT_EQ(h.vc->session().currentToneData().effectToneData.algo, algoB);
    form->Button_Exec->click();
    form->close();

    EXPECT_EQ(h.vc->session().currentToneDataCopyForCancel().effectToneData.algo, algoB);
    h.ui().ButtonEffectOriginal->click();
    EXPECT_EQ(h.sim.editBuffers().effectToneData.algo, algoB);
}

// Closing after the randomized tone was saved leaves the saved tone as the Original.
TEST_F(CompanionFaults, RandomizerClosedAfterSaveKeepsTheSavedSnapshot) {
    InstRndForm* form = instRandomizer();
    form->Button_Exec->click();
    const ProjectToneData randomized = h.vc->session().currentToneData().instToneData;
    h.ui().ButtonInstSave->click();
    ASSERT_FALSE(h.vc->session().isToneInstEdited());
    form->close();
    EXPECT_EQ(h.vc->session().currentToneDataCopyForCancel().instToneData.pVal, randomized.pVal);
}

// F2: an edit, Original, Exec: the Original view is locked, so Exec must not randomize the
// saved tone into the snapshot that holds the edit.
TEST_F(CompanionFaults, F2_ExecIsLockedWhileOriginalIsShown) {
    InstRndForm* form = instRandomizer();
    auto* hrmNo = h.find<QLineEdit>("TextFieldInstMainHrmNo");
    const int p = controlTag(hrmNo);
    const int typed = h.vc->session().currentToneData().instToneData.pVal.at(p) == 5 ? 6 : 5;
    typeInto("TextFieldInstMainHrmNo", std::to_string(typed).c_str())(h);
    ASSERT_EQ(h.vc->session().currentToneData().instToneData.pVal.at(p), typed);
    h.ui().ButtonInstOriginal->click();
    ASSERT_TRUE(h.vc->session().isToneInstOriginal());

    form->ComboBox_Target->setCurrentIndex(SEL_SUB_PRM);
    form->Button_Exec->click();
    EXPECT_FALSE(form->Button_Exec->isEnabled());
    EXPECT_FALSE(hrmNo->isEnabled()); // the view still shows Original

    h.ui().ButtonInstOriginal->click(); // back to the edit
    EXPECT_TRUE(form->Button_Exec->isEnabled());
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal.at(p), typed);
    EXPECT_EQ(h.sim.editBuffers().instToneData.pVal.at(p), typed);
}

// F3: the Jx editor must show the form of the tone as it is now. Clicking the form it holds
// sends nothing; before, it converted the value a second time and wrote it into the project.
struct StaleFormCase {
    const char* name;
    int openedFr;
    std::function<void(GuiHarness&)> change;
    int cell;           // the cell clicked afterwards
    const char* shown;  // FR field afterwards
};

void PrintTo(const StaleFormCase& c, std::ostream* os) {
    *os << c.name;
}

class CompanionFormFaults : public CompanionFaults,
                            public ::testing::WithParamInterface<StaleFormCase> {};

TEST_P(CompanionFormFaults, F3_JxEditorFollowsTheToneAndClickingItsFormSendsNothing) {
    const StaleFormCase& c = GetParam();
    XtraJxController* jx = jxEditorOn({{71, c.openedFr}});
    ASSERT_NE(jx, nullptr);
    c.change(h);
    const int now = h.vc->session().currentToneData().instToneData.pVal.at(71);
    h.sim.clearTranscript();

    chooseCell("MatrixXtraJxFR", c.cell)(h);
    EXPECT_EQ(h.sim.transcriptText(), "");
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal.at(71), now);
    EXPECT_EQ(jx->MatrixXtraJxFR->selectedCell(), now < 0 ? 1 : 0);
    if (c.shown) {
        EXPECT_EQ(jx->TextFieldXtraJxFR->text(), c.shown);
    }
    EXPECT_EQ(jx->TextFieldXtraJxFR->text(), QString::fromStdString(instValueText(71, now)));
}

void loadFr(GuiHarness& h, int fr) {
    loadRowTone(h, InstProcessor, h.sim.storedTone(InstProcessor, 0),
                {{27, 11}, {28, 200}, {71, fr}});
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CompanionFormFaults,
    ::testing::Values(
        StaleFormCase{"RatioThenToneInHz", -150,
                      [](GuiHarness& h) { loadFr(h, 3000); }, 0, "3000"},
        StaleFormCase{"HzThenToneInRatio", 3000,
                      [](GuiHarness& h) { loadFr(h, -150); }, 1, "1.50"},
        StaleFormCase{"RatioThenRandomizerExec", -150,
                      [](GuiHarness& h) {
                          // Simple Xtra draws give FR a frequency in Hz.
                          InstRndForm* form =
                              openInstRndForm(*h.vc, std::make_unique<EndlessRandom>());
                          form->ComboBox_Target->setCurrentIndex(SEL_XTRA_PRM);
                          form->Button_Exec->click();
                          ASSERT_GT(h.vc->session().currentToneData().instToneData.pVal.at(71), 0);
                      },
                      0, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The ratio rule: a ratio whose frequency lies below FR's minimum switches to that minimum.
TEST_F(CompanionFaults, RatioToHzStaysWithinTheRangeOfFR) {
    XtraJxController* jx = jxEditorOn({{28, 100}, {71, -10}});
    ASSERT_NE(jx, nullptr);
    chooseCell("MatrixXtraJxFR", 0)(h);
    EXPECT_EQ(h.sim.transcriptText(), "vME3:0, 71,16,1\r\n" + projectWrite());
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal.at(71), 16);
    EXPECT_EQ(jx->TextFieldXtraJxFR->text(), "16");
}

// F4: the delay editor must show the tone as it is now, and step from there.
TEST_F(CompanionFaults, F4_DelayEditorStepsFromTheCurrentValue) {
    loadRowTone(h, InstProcessor, h.sim.storedTone(InstProcessor, 0),
                {{27, 6}, {37, -1}, {67, 10}});
    h.ui().ButtonXtraD->click();
    auto* delay = h.vc->findChild<XtraDelayController*>();
    ASSERT_NE(delay, nullptr);
    loadRowTone(h, InstProcessor, h.sim.storedTone(InstProcessor, 0),
                {{27, 6}, {37, -1}, {67, 96}});
    EXPECT_EQ(delay->TextFieldXtraDFluct->text(), "96");
    clickUp("StepperXtraDFluct")(h);
    EXPECT_EQ(h.sim.transcriptText(), "vME3:0, 67,97,1\r\n");
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal.at(67), 97);
}

// An Xtra editor goes once the shown tone no longer has its button: no value may reach a tone
// that is no Jx sound, or runs no delay.
TEST_F(CompanionFaults, XtraEditorsCloseWhenTheShownToneLosesTheirButton) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> tone; // position, value
        QPushButton* button;
        Act hide; // the main window's change that hides the button
    };
    const Case cases[] = {
        {"Jx, Xtra type to a noise", {{27, 11}}, h.ui().ButtonXtraJx,
         pick("ComboBoxInstXtraType", 6)},
        {"Delay, DTap up to 0", {{27, 6}, {37, -1}}, h.ui().ButtonXtraD,
         clickUp("StepperXtraDTap")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadRowTone(h, InstProcessor, h.sim.storedTone(InstProcessor, 0), c.tone);
        ASSERT_FALSE(c.button->isHidden());
        c.button->click();
        QWidget* editor = nullptr;
        for (QWidget* w : h.vc->findChildren<QWidget*>())
            if (w->isVisible() && (qobject_cast<XtraDelayController*>(w) ||
                                   qobject_cast<XtraJxController*>(w)))
                editor = w;
        ASSERT_NE(editor, nullptr) << "the editor did not open";
        c.hide(h);
        EXPECT_TRUE(c.button->isHidden());
        EXPECT_FALSE(editor->isVisible());
    }
}

// F5: after Disconnect or a lost link, no randomizer may mark the empty window as edited.
struct GoneCase {
    const char* name;
    bool linkLost;
    int dsp;
};

void PrintTo(const GoneCase& c, std::ostream* os) {
    *os << c.name;
}

class CompanionGoneFaults : public CompanionFaults,
                            public ::testing::WithParamInterface<GoneCase> {};

TEST_P(CompanionGoneFaults, F5_RandomizerClosesAndExecChangesNothing) {
    const GoneCase& c = GetParam();
    const bool inst = c.dsp == InstProcessor;
    QPointer<RandomizerForm> form =
        inst ? static_cast<RandomizerForm*>(instRandomizer()) : effectRandomizer();
    if (c.linkLost) {
        h.sim.stop();
        h.vc->updateViewOnTimer();
        h.vc->updateViewOnTimer();
    } else {
        h.ui().ButtonDiscon->click();
    }
    ASSERT_FALSE(h.vc->session().isSerialConnected());
    if (form && form->isVisible())
        form->Button_Exec->click();

    EXPECT_TRUE(!form || !form->isVisible());
    EXPECT_FALSE(inst ? h.vc->session().isToneInstEdited() : h.vc->session().isToneEffectEdited());
    MainWindowUi& u = h.ui();
    EXPECT_FALSE((inst ? u.ButtonInstOriginal : u.ButtonEffectOriginal)->isEnabled());
    EXPECT_FALSE((inst ? u.ButtonInstSave : u.ButtonEffectSave)->isEnabled());
    EXPECT_FALSE((inst ? u.ComboBoxInstName : u.ComboBoxEffectName)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Ways, CompanionGoneFaults,
                         ::testing::Values(GoneCase{"InstDisconnect", false, InstProcessor},
                                           GoneCase{"EffectDisconnect", false, EffectProcessor},
                                           GoneCase{"InstLinkLost", true, InstProcessor},
                                           GoneCase{"EffectLinkLost", true, EffectProcessor}),
                         [](const auto& info) { return std::string(info.param.name); });

// F6: the Effect randomizer's targets are those of the algorithm shown now.
TEST_F(CompanionFaults, F6_EffectTargetsFollowTheShownAlgorithm) {
    auto targets = [](EffectRndForm* form) {
        QStringList items;
        for (int i = 0; i < form->ComboBox_Target->count(); ++i)
            items << form->ComboBox_Target->itemText(i);
        return items;
    };
    const QStringList multiTap{"TimePrm", "Lev Prm", "Pan Prm", "TimePan", "T+L+P", "FB/HFD"};
    h.showTone(EffectProcessor, h.storedEffectTone(EffectAlgoReverb));
    EffectRndForm* form = effectRandomizer();
    EXPECT_EQ(targets(form), QStringList({"Reg.Prm"}));

    h.showTone(EffectProcessor, h.storedEffectTone(EffectAlgoMultiTapDelay));
    EXPECT_EQ(targets(form), multiTap);
    form->ComboBox_Target->setCurrentIndex(SEL_FB_HFD);
    h.showTone(EffectProcessor, h.storedEffectTone(EffectAlgoMultiTapDelay));
    EXPECT_EQ(form->ComboBox_Target->currentIndex(), SEL_FB_HFD); // still the same list

    h.showTone(EffectProcessor, h.storedEffectTone(EffectAlgoDelay));
    EXPECT_EQ(targets(form), QStringList({"Reg.Prm"}));
    h.sim.clearTranscript();
    form->Button_Exec->click();
    EXPECT_TRUE(h.logged("Target: Reg.Prm"));
}

} // namespace
} // namespace vimbal::test
