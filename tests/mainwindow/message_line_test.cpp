// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's message line: a passing message is cleared by its own timer only, and the
// outcome of a project upload stays beside the link state until the user dismisses it.

#include "gui_harness.h"
#include "model/project_file.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdlib>
#include <fstream>

namespace vimbal::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct WhileAMessageWaits {
    const char* name;
    std::function<void(GuiHarness&)> then; // comes while the first message waits to be cleared
    QString shown;                         // what the line shows after it
    bool clearedByItsOwnTimer;             // false: nothing clears it
};

void PrintTo(const WhileAMessageWaits& c, std::ostream* os) {
    *os << c.name;
}

class MessageClearTimer : public ::testing::TestWithParam<WhileAMessageWaits> {};

// The first message's timer runs out after the second text came: it must leave that text
// alone. A later message is cleared a whole delay after it was shown, the link state never.
TEST_P(MessageClearTimer, ClearsOnlyItsOwnMessage) {
    constexpr int Delay = 600;
    GuiHarness h;
    h.uiTiming.infoClearDelay = std::chrono::milliseconds(Delay);
    h.start();
    ASSERT_TRUE(h.connect());
    QElapsedTimer clock;
    clock.start();
    std::vector<std::pair<qint64, QString>> texts; // each text the line took, and when
    QObject guard;
    QObject::connect(h.ui().TextFieldInfo, &QLineEdit::textChanged, &guard,
                     [&](const QString& t) { texts.emplace_back(clock.elapsed(), t); });

    h.vc->showInfoText("[Error] Project ID is invalid.");
    QTest::qWait(Delay / 2);
    const qint64 then = clock.elapsed();
    GetParam().then(h);
    ASSERT_EQ(h.text("TextFieldInfo"), GetParam().shown);
    // Long past the first message's timer and the second one's.
    QTest::qWait(Delay + Delay / 2);
    ASSERT_GE(clock.elapsed(), then + Delay);

    const auto cleared = std::find_if(texts.begin(), texts.end(), [&](const auto& t) {
        return t.first >= then && t.second.isEmpty();
    });
    if (GetParam().clearedByItsOwnTimer) {
        ASSERT_NE(cleared, texts.end()) << "the later message was never cleared";
        // Timers may come up to a twentieth early.
        EXPECT_GE(cleared->first - then, Delay * 9 / 10)
            << "cleared " << (cleared->first - then) << " ms after it was shown";
    } else {
        EXPECT_EQ(cleared, texts.end()) << "cleared after " << (cleared->first - then) << " ms";
        EXPECT_EQ(h.text("TextFieldInfo"), GetParam().shown);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MessageClearTimer,
    ::testing::Values(
        WhileAMessageWaits{"ALaterMessage",
                           [](GuiHarness& h) { h.vc->showInfoText("[Error] Tone ID is invalid."); },
                           "[Error] Tone ID is invalid.", true},
        WhileAMessageWaits{"TheSameMessageAgain",
                           [](GuiHarness& h) {
                               h.vc->showInfoText("[Error] Project ID is invalid.");
                           },
                           "[Error] Project ID is invalid.", true},
        WhileAMessageWaits{"TheLinkLost",
                           [](GuiHarness& h) {
                               h.sim.stop();
                               h.vc->updateViewOnTimer();
                               h.vc->updateViewOnTimer();
                           },
                           "Vimbal Disconnected !!", false}),
    [](const auto& info) { return std::string(info.param.name); });

class OpenPanels : public ScriptedQuestions {
  public:
    std::optional<QString> openPath;
    std::optional<QString> chooseOpenFile(const QString&) override { return openPath; }
    std::optional<QString> chooseOpenFileIn(const QString&, const QString&) override {
        return openPath;
    }
};

void writeBytes(const QString& path, const Bytes& bytes) {
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The instrument's project with another current entry: a sound project that differs from it.
Bytes otherProject(const Bytes& image) {
    Bytes other = image;
    setProjectSelection(other, 1, 0);
    updateProjectChecksum(other);
    return other;
}

class UploadLineDrop : public ::testing::TestWithParam<bool> {};

// Project In and Restore Backup, with the instrument gone halfway through the upload: the outcome
// says what may have happened and how the backup it names brings the project back, and stays
// there beside the link state through the sync ticks that follow, until it is dismissed.
TEST_P(UploadLineDrop, SaysTheProjectMayBeIncompleteBesideTheLinkState) {
    const bool restore = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto panels = std::make_shared<OpenPanels>();
    GuiHarness h;
    h.questions = panels;
    h.start();
    ASSERT_TRUE(h.connect());
    h.vc->updateFileAndProjectButtons();
    const QString older = restore ? QDir(h.backups.path()).filePath("20200101-120000.prj")
                                  : dir.filePath("p.prj");
    writeBytes(older, otherProject(h.sim.projectImage()));
    panels->openPath = older;
    sim::SimFaults faults;
    faults.dieOn = {"vME9"};
    h.sim.setFaults(faults);

    if (restore)
        h.vc->findChild<QAction*>("MenuItemRestoreBackup")->trigger();
    else
        h.ui().ButtonPrjIn->click();

    QStringList taken = QDir(h.backups.path()).entryList({"*.prj"}, QDir::Files);
    taken.removeAll("20200101-120000.prj");
    ASSERT_EQ(taken.size(), 1);
    const QString outcome =
        "[Error] The line to the Vimbal dropped during the upload: the Vimbal's project may be "
        "incomplete. The project it held before is kept as backup " +
        taken[0] + ": once the Vimbal is back, choose it in File > Restore Backup... to bring it "
                   "back.";
    EXPECT_EQ(h.text("LabelOutcome"), outcome);
    for (int tick = 0; tick < 3; ++tick)
        h.vc->updateViewOnTimer();
    EXPECT_EQ(h.text("TextFieldInfo"), "Vimbal Disconnected !!");
    EXPECT_EQ(h.text("LabelOutcome"), outcome);
    QWidget* box = h.find("OutcomeBox");
    auto* dismiss = h.find<QPushButton>("ButtonOutcomeClose");
    ASSERT_TRUE(box && dismiss);
    EXPECT_FALSE(box->isHidden());
    if (const char* shots = std::getenv("VIMBAL_SHOT_DIR"); shots && !restore) {
        h.vc->resize(1500, 260);
        h.vc->grab().save(QString(shots) + "/main_window_outcome.png", "PNG");
    }
    dismiss->click();
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(h.text("LabelOutcome"), "");
}

INSTANTIATE_TEST_SUITE_P(Ways, UploadLineDrop, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "RestoreBackup" : "ProjectIn");
});

} // namespace
} // namespace vimbal::test
