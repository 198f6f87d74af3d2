// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar: each entry runs its button's handler and is enabled exactly when the button is;
// About tells the program's and the instrument's versions; Quit closes the window.

#include "gui_harness.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>

namespace vimbal::test {
namespace {

// Records every file panel the window asks for and cancels each one, so a triggered menu entry can
// be matched to the handler it ran without any file being read or written.
class MenuQuestions : public ScriptedQuestions {
  public:
    // One string per panel request, in call order: "open " or "save " followed by the extension
    // the handler passed, compared as a whole vector in the handlers test.
    std::vector<QString> panels; // "open prm", "save prj", ...
    // Returning no path is a cancelled panel, so the handler stops right after asking.
    std::optional<QString> chooseOpenFile(const QString& extension) override {
        panels.push_back("open " + extension);
        return std::nullopt;
    }
    std::optional<QString> chooseSaveFile(const QString& extension) override {
        panels.push_back("save " + extension);
        return std::nullopt;
    }
};

// Pairs a menu action's object name with a pointer to the MainWindowUi member holding its button,
// so one table serves the enabled-state check.
struct Entry {
    const char* action;
    QPushButton* MainWindowUi::*button;
};

// The six entries whose enabled state must follow a button; Library, Quit, Undo and the other menu
// items are not in this table and are not compared.
const Entry entries[] = {
    {"MenuLoadTone", &MainWindowUi::ButtonToneIn},
    {"MenuSaveTone", &MainWindowUi::ButtonToneOut},
    {"MenuLoadProject", &MainWindowUi::ButtonPrjIn},
    {"MenuSaveProject", &MainWindowUi::ButtonPrjOut},
    {"MenuConnect", &MainWindowUi::ButtonConnect},
    {"MenuDisconnect", &MainWindowUi::ButtonDiscon},
};

// Looks an action up by object name among the window's children; a missing one fails the test
// through EXPECT_NE, which does not stop the test, and the null pointer is still returned.
QAction* action(GuiHarness& h, const char* name) {
    QAction* a = h.vc->findChild<QAction*>(name);
    EXPECT_NE(a, nullptr) << "no menu entry " << name;
    return a;
}

// Every entry's enabled state against its button's, as one readable line per mismatch.
std::string mismatches(GuiHarness& h) {
    std::string out;
    for (const Entry& e : entries) {
        // Applying the member pointer to the window's UI struct reaches that entry's button.
        const bool button = (h.ui().*e.button)->isEnabled();
        // The line names the action's wrong state: with ButtonConnect enabled but MenuConnect
        // disabled it appends "MenuConnect disabled\n", and an empty result means every entry
        // agrees.
        if (action(h, e.action)->isEnabled() != button)
            out += std::string(e.action) + (button ? " disabled\n" : " enabled\n");
    }
    return out;
}

TEST(MenuBar, HoldsTheFileEditInstrumentToolsAndHelpMenusInOrder) {
    GuiHarness h;
    h.start();
    QStringList titles;
    // The bar's own actions are the menu titles in bar order; texts keep their ampersands, so the
    // mnemonic letters are checked too.
    for (QAction* a : h.vc->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Instrument", "&Tools", "&Help"}));
    QStringList file;
    for (QAction* a : h.vc->findChild<QMenu*>("MenuFile")->actions())
        if (!a->isSeparator())
            file << a->text();
    EXPECT_EQ(file, QStringList({"&Load Tone...", "&Save Tone...", "Load &Project...",
                                 "Save P&roject...", "Open &Recent", "Restore &Backup...",
                                 "L&ibrary...", "Add Passing Tones to Library", "&Quit"}));
    EXPECT_EQ(action(h, "MenuLibrary")->shortcut(), QKeySequence("Ctrl+L"));
    EXPECT_EQ(action(h, "MenuLoadTone")->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(action(h, "MenuSaveTone")->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(action(h, "MenuQuit")->shortcut(), QKeySequence("Ctrl+Q"));
    QStringList edit;
    for (QAction* a : h.vc->findChild<QMenu*>("MenuEdit")->actions())
        if (!a->isSeparator())
            edit << a->text();
    EXPECT_EQ(edit, QStringList({"&Undo", "&Redo", "&History", "&Changes"}));
    EXPECT_EQ(action(h, "MenuUndo")->shortcut(), QKeySequence("Ctrl+Z"));
    EXPECT_EQ(action(h, "MenuRedo")->shortcut(), QKeySequence("Ctrl+Shift+Z"));
    // Right after start, with no edit made, Undo has to be disabled.
    EXPECT_FALSE(action(h, "MenuUndo")->isEnabled());
}

TEST(MenuBar, EntriesAreEnabledExactlyWhenTheirButtonsAre) {
    GuiHarness h;
    h.start();
    // Before the port search has found the bridge, Connect must be disabled on the button and in
    // the menu alike.
    EXPECT_EQ(mismatches(h), "") << "at start";
    EXPECT_FALSE(action(h, "MenuConnect")->isEnabled());

    // Polls until the search enables the button; the ASSERT ends the test if it never does, since
    // every later step needs a found bridge.
    ASSERT_TRUE(h.waitFor([&] { return h.ui().ButtonConnect->isEnabled(); }));
    EXPECT_EQ(mismatches(h), "") << "bridge found";

    // Triggering the menu entry has to connect just as a click on the button would.
    action(h, "MenuConnect")->trigger();
    ASSERT_TRUE(h.vc->session().isEditMode()) << "Connect from the menu connects";
    EXPECT_EQ(mismatches(h), "") << "connected";
    EXPECT_TRUE(action(h, "MenuLoadProject")->isEnabled());

    // An edit locks the project files at the next tick, and the tone files with them.
    h.vc->markToneEdited(InstProcessor);
    // Running the tick by hand applies the edit's lock now instead of waiting for the sync timer.
    h.vc->updateViewOnTimer();
    EXPECT_FALSE(h.ui().ButtonPrjIn->isEnabled());
    EXPECT_EQ(mismatches(h), "") << "edited";

    // A whole group disabled at once (the window's own disconnected look) reaches the menu too.
    h.vc->showDisconnectedAppearance(false);
    EXPECT_EQ(mismatches(h), "") << "disconnected look";
}

TEST(MenuBar, EntriesRunTheButtonsHandlers) {
    GuiHarness h;
    // Installed before start so the window is built with these panels.
    auto questions = std::make_shared<MenuQuestions>();
    h.questions = questions;
    h.start();
    ASSERT_TRUE(h.waitFor([&] { return h.ui().ButtonConnect->isEnabled(); }));
    action(h, "MenuConnect")->trigger();
    ASSERT_TRUE(h.vc->session().isEditMode());

    // Each file entry asks for one panel; the expected list shows tone files use the "prm"
    // extension and projects "prj".
    for (const char* name : {"MenuLoadTone", "MenuSaveTone", "MenuLoadProject", "MenuSaveProject"})
        action(h, name)->trigger();
    EXPECT_EQ(questions->panels,
              std::vector<QString>({"open prm", "save prm", "open prj", "save prj"}));
    EXPECT_TRUE(h.vc->syncTimer()->isActive()) << "a cancelled panel leaves the tick running";

    // Cleared so the transcript holds only what Disconnect sends.
    h.sim.clearTranscript();
    action(h, "MenuDisconnect")->trigger();
    EXPECT_FALSE(h.vc->session().isSerialConnected());
    // The menu entry must send exactly the one command the Disconnect button sends, and nothing
    // else.
    EXPECT_EQ(h.sim.transcriptText(), "vMS1:0\r\n") << "back to home mode, as the button does";
    EXPECT_TRUE(action(h, "MenuConnect")->isEnabled());
}

TEST(MenuBar, AboutTellsTheVersionsAndTheInstrumentsOnlyWhenConnected) {
    GuiHarness h;
    h.start();
    const QString program = QString("Vimbal Editor ") + VIMBAL_VERSION;
    EXPECT_TRUE(h.vc->aboutText().startsWith(program)) << h.vc->aboutText().toStdString();
    EXPECT_TRUE(h.vc->aboutText().endsWith("Instrument: not connected"));

    ASSERT_TRUE(h.connect());
    action(h, "MenuAbout")->trigger();
    // The box is found among the window's children by its object name, so About has to parent it
    // to the window and name it "AboutBox".
    auto* box = h.vc->findChild<QMessageBox*>("AboutBox");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->text().startsWith(program));
    EXPECT_TRUE(box->text().endsWith("Instrument: VER.1.02")) << box->text().toStdString();
    EXPECT_TRUE(h.vc->syncTimer()->isActive()) << "the meters keep running behind About";
    box->close();

    // A lost link is no connected instrument.
    h.sim.stop();
    h.vc->updateViewOnTimer();
    ASSERT_FALSE(h.vc->session().isLinkUp());
    EXPECT_TRUE(h.vc->aboutText().endsWith("Instrument: not connected"));
}

TEST(MenuBar, QuitClosesTheWindowAndRemembersItsGeometry) {
    GuiHarness h;
    h.start();
    h.vc->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.vc.get()));
    h.vc->activateWindow();
    if (!QTest::qWaitForWindowActive(h.vc.get()))
        GTEST_SKIP() << "this platform does not activate windows, so no shortcut can reach one";
    // A real Ctrl+Q key event checks the shortcut, not only the action's handler.
    QTest::keyClick(h.vc.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(h.vc->isVisible());
    // Closing must have stored a non-empty geometry under "MainWindow/geometry" in the window's
    // settings.
    EXPECT_FALSE(h.vc->settings().value("MainWindow/geometry").toByteArray().isEmpty());
}

} // namespace
} // namespace vimbal::test
