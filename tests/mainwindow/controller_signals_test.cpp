// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window's controller tells the companion windows, and what each window does
// when it hears it. Against the simulated instrument.

#include "edit_test_support.h"
#include "windows/effect_randomizer.h"
#include "windows/inst_randomizer.h"
#include "windows/xtra_delay_editor.h"
#include "windows/xtra_jx_editor.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <map>

namespace vimbal::test {
namespace {

class ControllerSignals : public ::testing::Test {
  protected:
    void SetUp() override {
        h.uiTiming.confirmBackground = std::chrono::milliseconds(200);
        h.start();
        ASSERT_TRUE(h.connect());
    }
    XtraDelayController* delayEditorOn(const std::vector<std::pair<int, int>>& values) {
        loadRowTone(h, InstProcessor, h.sim.storedTone(InstProcessor, 0), values);
        h.ui().ButtonXtraD->click();
        return h.vc->findChild<XtraDelayController*>();
    }
    // Lets the signals that wait for the end of a handler arrive.
    static void settle() { QCoreApplication::processEvents(); }
    GuiHarness h;
};

TEST_F(ControllerSignals, ConnectionChangesAreTold) {
    QSignalSpy connected(h.vc.get(), &ViewController::connected);
    QSignalSpy disconnected(h.vc.get(), &ViewController::disconnected);
    QSignalSpy lost(h.vc.get(), &ViewController::linkLost);
    h.ui().ButtonDiscon->click();
    EXPECT_EQ(disconnected.count(), 1);
    ASSERT_TRUE(h.connect());
    EXPECT_EQ(connected.count(), 1);
    h.sim.stop();
    h.vc->updateViewOnTimer();
    h.vc->updateViewOnTimer();
    EXPECT_EQ(lost.count(), 1);
    EXPECT_EQ(disconnected.count(), 1);
}

// Every companion window closes when the connection goes, whichever way.
TEST_F(ControllerSignals, CompanionWindowsCloseWhenTheConnectionGoes) {
    for (bool linkLost : {false, true}) {
        SCOPED_TRACE(linkLost ? "link lost" : "disconnect");
        if (!h.vc->session().isSerialConnected()) { // after the Disconnect of the first round
            ASSERT_TRUE(h.connect());
        }
        loadRowTone(h, InstProcessor, h.sim.storedTone(InstProcessor, 0), {{27, 11}});
        h.ui().ButtonXtraD->click();
        h.ui().ButtonXtraJx->click();
        const std::vector<QPointer<QWidget>> windows{
            h.vc->findChild<XtraDelayController*>(), h.vc->findChild<XtraJxController*>(),
            openInstRndForm(*h.vc, nullptr), openEffectRndForm(*h.vc, nullptr)};
        for (const auto& w : windows)
            ASSERT_TRUE(w && w->isVisible());
        // The Jx button opened a window of its own, not the delay editor brought forward.
        ASSERT_NE(windows[0].data(), windows[1].data());
        if (linkLost) {
            h.sim.stop();
            h.vc->updateViewOnTimer();
            h.vc->updateViewOnTimer();
        } else {
            h.ui().ButtonDiscon->click();
        }
        for (const auto& w : windows)
            EXPECT_TRUE(!w || !w->isVisible()) << (w ? w->objectName().toStdString() : "");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A value changed in the main window reaches the delay editor: Xtra type 8 (a click sound)
// locks Atck and Dcay, type 6 frees them again.
TEST_F(ControllerSignals, DelayEditorFollowsValuesChangedInTheMainWindow) {
    XtraDelayController* delay = delayEditorOn({{27, 6}, {37, -1}, {68, 150}});
    ASSERT_NE(delay, nullptr);
    ASSERT_TRUE(delay->TextFieldXtraDAtck->isEnabled());
    pick("ComboBoxInstXtraType", 8)(h);
    ASSERT_EQ(h.vc->session().currentToneData().instToneData.pVal.at(27), 8);
    settle();
    EXPECT_FALSE(delay->TextFieldXtraDAtck->isEnabled());
    EXPECT_FALSE(delay->StepperXtraDDcay->isEnabled());
    EXPECT_EQ(delay->TextFieldXtraDAtck->text(), "");
    pick("ComboBoxInstXtraType", 6)(h);
    settle();
    EXPECT_TRUE(delay->TextFieldXtraDAtck->isEnabled());
    EXPECT_EQ(delay->TextFieldXtraDAtck->text(), "150");
}

// The window's own change is not shown again: its field keeps the yellow confirmation.
TEST_F(ControllerSignals, OwnChangesDoNotRedrawTheWindow) {
    XtraDelayController* delay = delayEditorOn({{27, 6}, {37, -1}, {67, 10}});
    ASSERT_NE(delay, nullptr);
    QSignalSpy changed(h.vc.get(), &ViewController::shownToneValueChanged);
    typeInto("TextFieldXtraDFluct", "11")(h);
    settle();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(1).toInt(), 67);
    EXPECT_EQ(changed.at(0).at(2).value<ValueSource>(), ValueSource::XtraDelayEditor);
    EXPECT_EQ(controlBackground(delay->TextFieldXtraDFluct), ink::takenBase());
}

// Original shown and left: the delay editor becomes read-only and editable again, the
// randomizer's Exec is locked and freed.
TEST_F(ControllerSignals, OriginalViewLocksAndFreesTheWindows) {
    XtraDelayController* delay = delayEditorOn({{27, 6}, {37, -1}});
    ASSERT_NE(delay, nullptr);
    InstRndForm* rnd = openInstRndForm(*h.vc, nullptr);
    QSignalSpy shown(h.vc.get(), &ViewController::originalShown);
    QSignalSpy left(h.vc.get(), &ViewController::originalLeft);
    typeInto("TextFieldXtraDFluct", "12")(h);

    h.ui().ButtonInstOriginal->click();
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0).at(0).toInt(), InstProcessor);
    EXPECT_FALSE(delay->TextFieldXtraDFluct->isEnabled());
    EXPECT_FALSE(rnd->Button_Exec->isEnabled());

    h.ui().ButtonInstOriginal->click();
    ASSERT_EQ(left.count(), 1);
    EXPECT_TRUE(delay->TextFieldXtraDFluct->isEnabled());
    EXPECT_EQ(delay->TextFieldXtraDFluct->text(), "12");
    EXPECT_TRUE(rnd->Button_Exec->isEnabled());
}

// Group Original shows the stored pair with both tones locked: both randomizers wait.
TEST_F(ControllerSignals, GroupOriginalLocksBothRandomizers) {
    InstRndForm* inst = openInstRndForm(*h.vc, nullptr);
    EffectRndForm* effect = openEffectRndForm(*h.vc, nullptr);
    pick("ComboBoxInstName", (h.vc->session().currentToneInfo().instNum + 1) % Dsp1PatchNum)(h);
    h.ui().ButtonGrpOriginal->click(); // the stored pair
    EXPECT_FALSE(inst->Button_Exec->isEnabled());
    EXPECT_FALSE(effect->Button_Exec->isEnabled());
    h.ui().ButtonGrpOriginal->click(); // the changed pair again
    EXPECT_TRUE(inst->Button_Exec->isEnabled());
    EXPECT_TRUE(effect->Button_Exec->isEnabled());
}

// A window button opens its window once it has an opener; until then it stays disabled
// whatever the button rules say, and its tooltip tells why.
TEST_F(ControllerSignals, WindowButtonsWithoutAWindowStayDisabled) {
    QPushButton* button = h.ui().ButtonGrpEdit;
    const QString layoutTip = "Edit the eight groups";
    int opened = 0;
    h.vc->setWindowOpener(button, nullptr);
    h.vc->updateViewOnTimer();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->toolTip().startsWith("Not available yet")) << button->toolTip().toStdString();

    h.vc->setWindowOpener(button, [&] { ++opened; });
    h.vc->updateViewOnTimer();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->toolTip(), layoutTip);
    button->click();
    EXPECT_EQ(opened, 1);
}

// Each button and Edit menu entry of a companion window reaches that window's opener and no
// other; a companion without one leaves its button and entry disabled.
TEST_F(ControllerSignals, CompanionButtonsAndEntriesReachTheirOwnOpener) {
    using W = CompanionWindow;
    loadRowTone(h, InstProcessor, h.sim.storedTone(InstProcessor, 0), {{27, 11}}); // shows Delay
    const MainWindowUi& u = h.ui();
    auto entry = [&](const char* name) { return h.vc->findChild<QAction*>(name); };
    struct Case {
        W window;
        QPushButton* button;
        QAction* entry;
    } cases[] = {
        {W::InstRandomizer, u.ButtonInstRnd, nullptr},
        {W::EffectRandomizer, u.ButtonEffectRnd, nullptr},
        {W::XtraDelayEditor, u.ButtonXtraD, nullptr},
        {W::XtraJxEditor, u.ButtonXtraJx, nullptr},
        {W::InstSaveAs, u.ButtonInstSaveAs, nullptr},
        {W::EffectSaveAs, u.ButtonEffectSaveAs, nullptr},
        {W::InstFactoryTones, u.ButtonInstFactlib, nullptr},
        {W::EffectFactoryTones, u.ButtonEffectFactlib, nullptr},
        {W::ChangesView, nullptr, entry("MenuChanges")},
        {W::HistoryView, nullptr, entry("MenuHistory")},
        {W::GroupEditor, u.ButtonGrpEdit, nullptr},
        {W::BlockDiagram, u.ButtonDictionary, nullptr},
        {W::ToneCopyEditor, u.ButtonPrjEdit, nullptr},
        {W::SdProjectEditor, u.ButtonPrjEdit2, nullptr},
        {W::Library, nullptr, entry("MenuLibrary")},
    };
    std::map<W, int> opened;
    for (const Case& c : cases)
        h.vc->setCompanionOpener(c.window, [&opened, w = c.window] { ++opened[w]; });
    h.vc->updateViewOnTimer();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.window));
        if (c.button) {
            ASSERT_TRUE(c.button->isEnabled());
            c.button->click();
        } else {
            ASSERT_NE(c.entry, nullptr);
            ASSERT_TRUE(c.entry->isEnabled());
            c.entry->trigger();
        }
        EXPECT_EQ(opened, (std::map<W, int>{{c.window, 1}}));
        opened.clear();
    }

    for (const Case& c : cases)
        h.vc->setCompanionOpener(c.window, nullptr);
    h.vc->updateViewOnTimer();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.window));
        EXPECT_FALSE(c.button ? c.button->isEnabled() : c.entry->isEnabled());
    }
}

} // namespace
} // namespace vimbal::test
