// The sync tick (meters, button rule, link lost), start-up port search, sleep and wake.

#include "gui_harness.h"
#include "mainwindow/sleep_watcher.h"

#include <unistd.h>

namespace vimbal::test {
namespace {

// A meter as one character per segment, segment 0 first: G green, Y yellow, R red, . off.
std::string pattern(const std::vector<ImageView*>& meter) {
    std::string out;
    for (const ImageView* v : meter) {
        const QString n = v->imageName();
        out += n.startsWith("peak_green")    ? 'G'
               : n.startsWith("peak_yellow") ? 'Y'
               : n.startsWith("peak_red")    ? 'R'
               : n.startsWith("peak_transp") ? '.'
                                             : '?';
    }
    return out;
}

void answerMeters(GuiHarness& h, const std::string& peaks, const std::string& pressures) {
    sim::SimFaults faults;
    faults.statusOn = {{"vMG8", peaks}, {"vMG9", pressures}};
    h.sim.setFaults(faults);
}

TEST(SyncTick, PeakMetersJumpUpAndFallOneSegmentPerTick) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    answerMeters(h, "10,0,15,0", "20,4");
    h.vc->updateViewOnTimer();
    EXPECT_EQ(pattern(h.ui().CenterInIndicatorCollection), "GGGGGGGGYY.....");
    EXPECT_EQ(pattern(h.ui().LoutIndicatorCollection), "GGGGGGGGYYYYYYR");
    EXPECT_EQ(h.ui().LoutIndicatorCollection[14]->imageName(), "peak_red");
    EXPECT_EQ(h.ui().CenterInIndicatorCollection[0]->imageName(), "peak_green_v");
    EXPECT_EQ(pattern(h.ui().PressurePitchIndicatorCollection), "GGGGGGGGGGGGGGG");
    EXPECT_EQ(pattern(h.ui().PressureMuteIndicatorCollection), "GGGG...........");

    // Lower readings: one segment per tick, never below the reading. A reply with fewer
    // values than meters counts the missing ones as 0.
    answerMeters(h, "3,0,0", "0");
    const std::vector<std::string> centre = {
        "GGGGGGGGY......", "GGGGGGGG.......", "GGGGGGG........", "GGGGGG.........",
        "GGGGG..........", "GGGG...........", "GGG............", "GGG............"};
    for (std::size_t tick = 0; tick < centre.size(); ++tick) {
        h.vc->updateViewOnTimer();
        EXPECT_EQ(pattern(h.ui().CenterInIndicatorCollection), centre[tick]) << "tick " << tick;
        if (tick == 0) {
            EXPECT_EQ(pattern(h.ui().LoutIndicatorCollection), "GGGGGGGGYYYYYY.");
        }
    }
    EXPECT_EQ(pattern(h.ui().PressurePitchIndicatorCollection), "...............");
    EXPECT_EQ(pattern(h.ui().PressureMuteIndicatorCollection), "...............");
}

struct ButtonRuleCase {
    bool instEdited, effectEdited, pairChanged;
    bool projectButtons, toneButtons;
};

class FileAndProjectButtons : public ::testing::TestWithParam<ButtonRuleCase> {};

TEST_P(FileAndProjectButtons, FollowTheEditState) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    const auto& c = GetParam();
    h.vc->isToneInstEdited = c.instEdited;
    h.vc->isToneEffectEdited = c.effectEdited;
    h.vc->isTonePairChanged = c.pairChanged;
    h.vc->updateViewOnTimer();
    // A button whose window is not available yet stays disabled.
    for (const char* name :
         {"ButtonPrjIn", "ButtonPrjOut", "ButtonPrjEdit", "ButtonGrpEdit", "ButtonPrjEdit2"})
        EXPECT_EQ(h.find(name)->isEnabled(), c.projectButtons && h.vc->opensWindow(h.find(name)))
            << name;
    for (const char* name : {"ButtonToneIn", "ButtonToneOut"})
        EXPECT_EQ(h.find(name)->isEnabled(), c.toneButtons) << name;
}

INSTANTIATE_TEST_SUITE_P(Rule, FileAndProjectButtons,
                         ::testing::Values(ButtonRuleCase{false, true, false, false, false},
                                           ButtonRuleCase{true, false, true, false, false},
                                           ButtonRuleCase{false, false, true, false, true},
                                           ButtonRuleCase{false, false, false, true, true}));

void expectLinkLostAppearance(GuiHarness& h) {
    EXPECT_EQ(h.text("TextFieldInfo"), "Vimbal Disconected !!");
    EXPECT_FALSE(h.ui().ButtonConnect->isEnabled());
    EXPECT_FALSE(h.ui().ButtonDiscon->isEnabled());
    EXPECT_FALSE(h.ui().ComboBoxGrp->isEnabled());
    EXPECT_FALSE(h.ui().ButtonToneIn->isEnabled());
    EXPECT_EQ(h.ui().ComboBoxInstName->count(), 0);
    EXPECT_EQ(h.text("LabelVersion"), "VER.X.XX");
    EXPECT_EQ(h.ui().ButtonCategoryDry->imageName(), "Transp");
    EXPECT_FALSE(h.vc->timerForSync->isActive());
    EXPECT_FALSE(h.vc->isSerialDevFound);
    EXPECT_TRUE(h.vc->currentToneData.instToneData.pVal.empty());
}

TEST(LinkLost, ReadErrorShowsDisconnectedAndSearchesAgain) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    h.sim.stop(); // the instrument goes away: reads and writes fail
    h.vc->updateViewOnTimer();
    EXPECT_FALSE(h.vc->isSerialConnected);
    EXPECT_EQ(h.vc->fileDescriptor(), -1);
    h.vc->updateViewOnTimer();
    expectLinkLostAppearance(h);
    EXPECT_TRUE(h.vc->isTimerStarted);
    EXPECT_TRUE(h.vc->timerForConnect->isActive());
    // The search runs again (another program may by now own a pseudo-terminal of that name).
    EXPECT_TRUE(h.waitFor([&] {
        return h.logged("No modems were found.") || h.logged("Using port at parth " + h.sim.path());
    }));
}

// A value field that has shown a value (and so got its text colour) must still look disabled
// once the link is lost: greyed text on the style's disabled background, not black on white.
TEST(LinkLost, ValueFieldsThatShowedValuesLookDisabled) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    h.sim.stop();
    h.vc->updateViewOnTimer();
    h.vc->updateViewOnTimer();
    for (const char* name : {"TextFieldInstMainDecay", "TextFieldInstSubHrmNo",
                             "TextFieldInstXtraToneNo", "TextField1", "TextFieldNum"}) {
        SCOPED_TRACE(name);
        auto* field = h.find<QLineEdit>(name);
        ASSERT_NE(field, nullptr);
        EXPECT_FALSE(field->isEnabled());
        const QPalette standard = QApplication::palette(field);
        EXPECT_EQ(field->palette().color(QPalette::Disabled, QPalette::Text),
                  standard.color(QPalette::Disabled, QPalette::Text));
        EXPECT_EQ(field->palette().color(QPalette::Disabled, QPalette::Base),
                  standard.color(QPalette::Disabled, QPalette::Base));
    }
}

TEST(LinkLost, SleepClosesTheLineAndWakeFindsTheInstrumentAgain) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    h.vc->receiveSleepNote("PrepareForSleep(true)");
    EXPECT_TRUE(h.logged("receiveSleepNote: PrepareForSleep(true)"));
    EXPECT_EQ(h.vc->fileDescriptor(), -1);
    EXPECT_TRUE(h.vc->isSleep);
    h.vc->updateViewOnTimer();
    expectLinkLostAppearance(h);
    EXPECT_FALSE(h.vc->timerForConnect->isActive()) << "no port search while asleep";

    h.console.clear();
    h.vc->receiveWakeNote("PrepareForSleep(false)");
    EXPECT_TRUE(h.logged("receiveWakeNote: PrepareForSleep(false)"));
    EXPECT_TRUE(h.waitFor([&] { return h.logged("Using port at parth " + h.sim.path()); }));
    EXPECT_FALSE(h.vc->timerForConnect->isActive());
    ASSERT_TRUE(h.connect());

    // Once awake, losing the line again searches for the instrument again.
    h.sim.stop();
    h.vc->updateViewOnTimer();
    h.vc->updateViewOnTimer();
    EXPECT_EQ(h.text("TextFieldInfo"), "Vimbal Disconected !!");
    EXPECT_TRUE(h.vc->timerForConnect->isActive());
}

TEST(SleepWake, LogindPrepareForSleepReachesTheController) {
    GuiHarness h;
    h.watchSleep = true;
    h.start();
    ASSERT_TRUE(h.connect());
    auto* watcher = h.vc->findChild<SleepWatcher*>();
    ASSERT_NE(watcher, nullptr);
    // What logind's PrepareForSleep(true) and PrepareForSleep(false) deliver.
    ASSERT_TRUE(QMetaObject::invokeMethod(watcher, "prepareForSleep", Q_ARG(bool, true)));
    EXPECT_TRUE(h.vc->isSleep);
    EXPECT_EQ(h.vc->fileDescriptor(), -1);
    EXPECT_TRUE(h.logged("receiveSleepNote: org.freedesktop.login1.Manager.PrepareForSleep(true)"));
    ASSERT_TRUE(QMetaObject::invokeMethod(watcher, "prepareForSleep", Q_ARG(bool, false)));
    EXPECT_TRUE(h.logged("receiveWakeNote: org.freedesktop.login1.Manager.PrepareForSleep(false)"));
    EXPECT_TRUE(h.vc->isTimerStarted);
}

TEST(Startup, SearchesUntilTheBridgeAppearsAndEnablesConnectLater) {
    const std::string link = "/tmp/vimbal-window-test-" + std::to_string(::getpid());
    sim::SimOptions options;
    options.linkPath = link;
    GuiHarness h(options);
    h.missingPath = link;
    h.start(false);
    EXPECT_TRUE(h.waitFor([&] { return h.count("No modems were found.") >= 3; }));
    EXPECT_TRUE(h.vc->timerForConnect->isActive());
    EXPECT_FALSE(h.ui().ButtonConnect->isEnabled());

    ASSERT_TRUE(h.sim.start()) << h.sim.lastError();
    EXPECT_TRUE(h.waitFor([&] { return h.vc->isSerialDevFound; }));
    EXPECT_TRUE(h.logged("Using port at parth " + link));
    EXPECT_FALSE(h.vc->timerForConnect->isActive());
    EXPECT_FALSE(h.ui().ButtonConnect->isEnabled()) << "Connect waits its delay";
    EXPECT_TRUE(h.waitFor([&] { return h.ui().ButtonConnect->isEnabled(); }));
}

} // namespace
} // namespace vimbal::test
