// SPDX-License-Identifier: GPL-3.0-or-later
// The Help menu. Console: the lines of this run, a run of one line shown once with its count,
// Copy and Save for a problem report. User Guide: the manual, inside the program.

#include "gui_harness.h"
#include "mainwindow/console_window.h"
#include "mainwindow/user_guide_window.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBrowser>

namespace vimbal::test {
namespace {

class SavingQuestions : public ScriptedQuestions {
  public:
    std::optional<QString> saveTo;
    std::optional<QString> chooseSaveFile(const QString&) override { return saveTo; }
};

ConsoleWindow* openConsole(GuiHarness& h) {
    auto* entry = h.vc->findChild<QAction*>("MenuConsole");
    EXPECT_NE(entry, nullptr);
    if (!entry)
        return nullptr;
    EXPECT_TRUE(entry->isEnabled());
    entry->trigger();
    return h.vc->findChild<ConsoleWindow*>("ConsoleWindow");
}

TEST(ConsoleWindow, FoldsTheRepeatsOfThePortSearch) {
    GuiHarness h;
    h.consoleLog = std::make_shared<ConsoleLog>(silentConsole());
    h.start(false); // no instrument: the search repeats its lines
    ASSERT_TRUE(h.waitFor([&] { return h.count("No modems were found.") >= 6; }));
    ConsoleWindow* window = openConsole(h);
    ASSERT_NE(window, nullptr);
    auto shown = [&] { return h.vc->findChild<QPlainTextEdit*>("ConsoleText")->toPlainText(); };
    // Once alone ("No modems ..." over and over), or twice as the second line of a group
    // ("Found /dev/ttyS0", "No modems ...") on a machine with serial ports.
    EXPECT_LE(shown().count("No modems were found."), 2) << shown().toStdString();
    EXPECT_TRUE(h.vc->findChild<QLabel*>("ConsoleStatus")->text().contains("more times so far"));

    // Looking again while the run goes on adds no line.
    const QString before = shown();
    ASSERT_TRUE(h.waitFor([&] { return h.count("No modems were found.") >= 12; }));
    window->refresh();
    EXPECT_EQ(shown(), before);

    h.consoleLog->add("Found /dev/ttyUSB0");
    window->refresh();
    EXPECT_TRUE(shown().endsWith("times)\nFound /dev/ttyUSB0")) << shown().toStdString();
}

TEST(ConsoleWindow, CopyAndSaveGiveTheLinesAndAFailedSaveSaysWhy) {
    GuiHarness h;
    auto questions = std::make_shared<SavingQuestions>();
    h.questions = questions;
    h.consoleLog = std::make_shared<ConsoleLog>(silentConsole());
    h.start();
    ASSERT_TRUE(h.connect());
    ConsoleWindow* window = openConsole(h);
    ASSERT_NE(window, nullptr);
    QString expected;
    for (const std::string& line : h.consoleLog->lines())
        expected += QString::fromStdString(line) + "\n";
    ASSERT_TRUE(expected.contains("Using port at parth")) << expected.toStdString();

    window->copyAll();
    EXPECT_EQ(QApplication::clipboard()->text(), expected);

    QTemporaryDir dir;
    questions->saveTo = dir.filePath("report.txt");
    ASSERT_TRUE(window->saveAs());
    QFile saved(*questions->saveTo);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), expected);

    questions->saveTo = dir.filePath("no-such-folder/report.txt");
    EXPECT_FALSE(window->saveAs());
    EXPECT_TRUE(h.vc->findChild<QLabel*>("ConsoleStatus")->text().startsWith("Not saved: "));
}

TEST(ConsoleWindow, WithoutALogTheEntryIsOff) {
    GuiHarness h;
    h.start();
    auto* entry = h.vc->findChild<QAction*>("MenuConsole");
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->isEnabled());
}

TEST(UserGuide, OpensFromTheHelpMenuWithEveryChapter) {
    GuiHarness h;
    h.start();
    h.vc->findChild<QAction*>("MenuUserGuide")->trigger();
    auto* guide = h.vc->findChild<UserGuideWindow*>("UserGuideWindow");
    ASSERT_NE(guide, nullptr);
    const QString text = guide->browser()->toPlainText();
    for (const char* topic : {"Connecting the Vimbal", "70-vimbal.rules", "dialout",
                              "Editing, Save and Original", "Groups",
                              "Building a project from tones", "File > Restore Backup...",
                              "Help > Console"})
        EXPECT_TRUE(text.contains(topic)) << topic;
}

} // namespace
} // namespace vimbal::test
