// SPDX-License-Identifier: GPL-3.0-or-later
// The sync tick (meters, button rule, link lost), start-up port search, sleep and wake.

#include "gui_harness.h"
#include "mainwindow/sleep_watcher.h"

#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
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
    if (c.instEdited)
        h.vc->markToneEdited(InstProcessor);
    if (c.effectEdited)
        h.vc->markToneEdited(EffectProcessor);
    h.vc->session().markPairChanged(c.pairChanged);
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

std::size_t sentCount(const GuiHarness& h, const std::string& command) {
    const std::string wire = h.sim.transcriptText();
    std::size_t n = 0;
    for (auto at = wire.find(command); at != std::string::npos; at = wire.find(command, at + 1))
        ++n;
    return n;
}

// An instrument silent on the meter poll must not hold the window for a read timeout on every
// tick: after one tick without an answer the window says so, the query goes out alone with
// growing waits between, and the first answer brings the normal tick back.
TEST(SilentInstrument, TheWindowSaysSoThePollBacksOffAndAnAnswerCarriesOn) {
    using namespace std::chrono_literals;
    GuiHarness h;
    h.uiTiming.silentProbeFirst = 100ms;
    h.uiTiming.silentProbeLongest = 400ms;
    h.start();
    ASSERT_TRUE(h.connect());
    answerMeters(h, "2,0,0,0", "3,0");
    h.vc->updateViewOnTimer();
    sim::SimFaults silent;
    silent.silentOn = {"vMG8", "vMG9"};
    h.sim.setFaults(silent);
    h.sim.clearTranscript();

    h.vc->updateViewOnTimer(); // waits its read timeout once
    EXPECT_TRUE(h.vc->isInstrumentSilent());
    EXPECT_EQ(h.text("TextFieldInfo"), "The Vimbal does not answer");
    EXPECT_EQ(h.sim.transcriptText(), "vMG8\r\n");
    EXPECT_TRUE(h.logged("[ERR] GetPeakLevel"));

    // Ticks every 10 ms: the query goes out again only after 0.1, 0.2, 0.4, 0.4 ... s (a few ms
    // are allowed for the clock read after the tick that sent it).
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> sentAt;
    while (clock.elapsed() < 1600) {
        h.vc->updateViewOnTimer();
        if (h.vc->silentProbesSent() > static_cast<int>(sentAt.size()))
            sentAt.push_back(clock.elapsed());
        QTest::qWait(10);
    }
    EXPECT_TRUE(h.waitFor([&] { return sentCount(h, "vMG8\r\n") == sentAt.size() + 1; }));
    EXPECT_EQ(sentCount(h, "vMG9\r\n"), 0u) << "no tick waits for the pressure reply";
    EXPECT_EQ(h.text("TextFieldInfo"), "The Vimbal does not answer");
    ASSERT_GE(sentAt.size(), 3u);
    EXPECT_LE(sentAt.size(), 5u);
    const qint64 waits[] = {100, 200, 400, 400, 400};
    for (std::size_t k = 0; k < sentAt.size(); ++k)
        EXPECT_GE(sentAt[k] - (k == 0 ? 0 : sentAt[k - 1]), waits[k] - 5) << "probe " << k;

    // A passing message shown meanwhile has its time; once it is cleared, the state is back.
    h.vc->showInfoText("p.prm is Loaded.");
    h.vc->updateViewOnTimer();
    EXPECT_EQ(h.text("TextFieldInfo"), "p.prm is Loaded.");
    h.ui().TextFieldInfo->setText(""); // as its clear does
    h.vc->updateViewOnTimer();
    EXPECT_EQ(h.text("TextFieldInfo"), "The Vimbal does not answer");

    // Answering again: the next probe's reply ends the silence, and the ticks carry on.
    answerMeters(h, "7,0,0,0", "2,0");
    EXPECT_TRUE(h.waitFor([&] {
        h.vc->updateViewOnTimer();
        return !h.vc->isInstrumentSilent();
    }));
    EXPECT_EQ(h.text("TextFieldInfo"), "");
    h.sim.clearTranscript();
    h.vc->updateViewOnTimer();
    EXPECT_EQ(h.sim.transcriptText(), "vMG8\r\nvMG9\r\n");
    EXPECT_EQ(pattern(h.ui().CenterInIndicatorCollection), "GGGGGGG........");
    EXPECT_EQ(pattern(h.ui().PressurePitchIndicatorCollection), "GG.............");
    EXPECT_TRUE(h.vc->session().isSerialConnected());
}

TEST(SilentInstrument, AnInstrumentGoneWhileSilentIsALostLink) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    sim::SimFaults silent;
    silent.silentOn = {"vMG8"};
    h.sim.setFaults(silent);
    h.vc->updateViewOnTimer();
    ASSERT_TRUE(h.vc->isInstrumentSilent());
    h.sim.stop();
    EXPECT_TRUE(h.waitFor([&] {
        h.vc->updateViewOnTimer();
        return !h.vc->session().isSerialConnected();
    }));
    h.vc->updateViewOnTimer();
    EXPECT_EQ(h.text("TextFieldInfo"), "Vimbal Disconnected !!");
    EXPECT_FALSE(h.vc->isInstrumentSilent());
}

void expectLinkLostAppearance(GuiHarness& h) {
    EXPECT_EQ(h.text("TextFieldInfo"), "Vimbal Disconnected !!");
    EXPECT_FALSE(h.ui().ButtonConnect->isEnabled());
    EXPECT_FALSE(h.ui().ButtonDiscon->isEnabled());
    EXPECT_FALSE(h.ui().ComboBoxGrp->isEnabled());
    EXPECT_FALSE(h.ui().ButtonToneIn->isEnabled());
    EXPECT_EQ(h.ui().ComboBoxInstName->count(), 0);
    EXPECT_EQ(h.text("LabelVersion"), "VER.X.XX");
    EXPECT_EQ(h.ui().ButtonCategoryDry->imageName(), "Transp");
    EXPECT_FALSE(h.vc->syncTimer()->isActive());
    EXPECT_FALSE(h.vc->session().isSerialDevFound());
    EXPECT_TRUE(h.vc->session().currentToneData().instToneData.pVal.empty());
}

TEST(LinkLost, ReadErrorShowsDisconnectedAndSearchesAgain) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    h.sim.stop(); // the instrument goes away: reads and writes fail
    h.vc->updateViewOnTimer();
    EXPECT_FALSE(h.vc->session().isSerialConnected());
    EXPECT_EQ(h.vc->fileDescriptor(), -1);
    h.vc->updateViewOnTimer();
    expectLinkLostAppearance(h);
    EXPECT_TRUE(h.vc->isSyncTimerStarted());
    EXPECT_TRUE(h.vc->connectTimer()->isActive());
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
    EXPECT_TRUE(h.vc->isSleeping());
    h.vc->updateViewOnTimer();
    expectLinkLostAppearance(h);
    EXPECT_FALSE(h.vc->connectTimer()->isActive()) << "no port search while asleep";

    h.console.clear();
    h.vc->receiveWakeNote("PrepareForSleep(false)");
    EXPECT_TRUE(h.logged("receiveWakeNote: PrepareForSleep(false)"));
    EXPECT_TRUE(h.waitFor([&] { return h.logged("Using port at parth " + h.sim.path()); }));
    EXPECT_FALSE(h.vc->connectTimer()->isActive());
    ASSERT_TRUE(h.connect());

    // Once awake, losing the line again searches for the instrument again.
    h.sim.stop();
    h.vc->updateViewOnTimer();
    h.vc->updateViewOnTimer();
    EXPECT_EQ(h.text("TextFieldInfo"), "Vimbal Disconnected !!");
    EXPECT_TRUE(h.vc->connectTimer()->isActive());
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
    EXPECT_TRUE(h.vc->isSleeping());
    EXPECT_EQ(h.vc->fileDescriptor(), -1);
    EXPECT_TRUE(h.logged("receiveSleepNote: org.freedesktop.login1.Manager.PrepareForSleep(true)"));
    ASSERT_TRUE(QMetaObject::invokeMethod(watcher, "prepareForSleep", Q_ARG(bool, false)));
    EXPECT_TRUE(h.logged("receiveWakeNote: org.freedesktop.login1.Manager.PrepareForSleep(false)"));
    EXPECT_TRUE(h.vc->isSyncTimerStarted());
}

TEST(Startup, SearchesUntilTheBridgeAppearsAndEnablesConnectLater) {
    const std::string link = "/tmp/vimbal-window-test-" + std::to_string(::getpid());
    sim::SimOptions options;
    options.linkPath = link;
    GuiHarness h(options);
    h.missingPath = link;
    h.start(false);
    EXPECT_TRUE(h.waitFor([&] { return h.count("No modems were found.") >= 3; }));
    EXPECT_TRUE(h.vc->connectTimer()->isActive());
    EXPECT_FALSE(h.ui().ButtonConnect->isEnabled());

    ASSERT_TRUE(h.sim.start()) << h.sim.lastError();
    EXPECT_TRUE(h.waitFor([&] { return h.vc->session().isSerialDevFound(); }));
    EXPECT_TRUE(h.logged("Using port at parth " + link));
    EXPECT_FALSE(h.vc->connectTimer()->isActive());
    EXPECT_FALSE(h.ui().ButtonConnect->isEnabled()) << "Connect waits its delay";
    EXPECT_TRUE(h.waitFor([&] { return h.ui().ButtonConnect->isEnabled(); }));
}

// A device node can outlive its device (a line drop leaves it behind for a moment): the search
// offers Connect only for a port that still opens, when it finds it and again when Connect is
// about to be enabled. A socket stands in for a node with nothing behind it (open: ENXIO).
TEST(Startup, OffersConnectOnlyForAPortThatStillOpens) {
    namespace fs = std::filesystem;
    const std::string stem = "/tmp/vimbal-window-test-opens-" + std::to_string(::getpid());
    const std::string link = stem + ".port";
    const std::string dead = stem + ".socket";
    fs::remove(link);
    fs::remove(dead);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", dead.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    auto pointLinkAt = [&](const std::string& target) {
        fs::remove(link);
        fs::create_symlink(target, link);
    };

    sim::SimOptions options;
    options.linkPath = link;
    GuiHarness h(options);
    h.missingPath = link;
    h.uiTiming.connectEnableDelay = std::chrono::milliseconds(300);
    pointLinkAt(dead);
    h.start(false);
    const std::string refused = link + " does not open: No such device or address";
    EXPECT_TRUE(h.waitFor([&] { return h.count(refused) >= 3; }));
    EXPECT_FALSE(h.vc->session().isSerialDevFound());
    EXPECT_FALSE(h.logged("Using port at parth " + link));
    EXPECT_TRUE(h.vc->connectTimer()->isActive());

    // Found, then gone before Connect's delay is over: not offered, and searched for again.
    ASSERT_TRUE(h.sim.start()) << h.sim.lastError();
    ASSERT_TRUE(h.waitFor([&] { return h.vc->session().isSerialDevFound(); }));
    pointLinkAt(dead);
    h.console.clear();
    EXPECT_TRUE(h.waitFor([&] { return h.logged(refused) && !h.vc->session().isSerialDevFound(); }));
    EXPECT_TRUE(h.vc->connectTimer()->isActive());
    QTest::qWait(400);
    EXPECT_FALSE(h.ui().ButtonConnect->isEnabled());

    // Back: offered as before, and it connects.
    pointLinkAt(h.sim.slavePath());
    EXPECT_TRUE(h.waitFor([&] { return h.ui().ButtonConnect->isEnabled(); }));
    EXPECT_TRUE(h.connect());
    ::close(sock);
    fs::remove(dead);
}

} // namespace
} // namespace vimbal::test
