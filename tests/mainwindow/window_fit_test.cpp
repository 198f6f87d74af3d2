// SPDX-License-Identifier: GPL-3.0-or-later
// The windows fit the screen and belong to the main window: a remembered or first size inside
// the screen's available area with the frame, every companion window transient for the window
// it was opened from, beside it, closed by Escape, with its title whole; the Tools menu follows the
// buttons; the message line with no instrument, and Instrument > Demo.

#include "edit_test_support.h"
#include "windows/library_window.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

namespace vimbal::test {
namespace {

struct FitCase {
    const char* name;
    QRect frame, available, fitted;
};

class FitIntoScreen : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitIntoScreen, MovesAndShrinksTheFrameIntoTheAvailableArea) {
    const FitCase& c = GetParam();
    EXPECT_EQ(fitIntoScreen(c.frame, c.available), c.fitted);
}

INSTANTIATE_TEST_SUITE_P(
    Geometries, FitIntoScreen,
    ::testing::Values(
        FitCase{"AlreadyInside", {100, 80, 800, 600}, {0, 0, 1366, 740}, {100, 80, 800, 600}},
        FitCase{"TallerThanTheScreen", {0, 0, 1300, 820}, {0, 0, 1366, 740}, {0, 0, 1300, 740}},
        FitCase{"OffTheBottom", {100, 300, 800, 600}, {0, 0, 1366, 768}, {100, 168, 800, 600}},
        FitCase{"WiderAndOffTheRight", {600, 0, 2000, 700}, {0, 0, 1366, 768}, {0, 0, 1366, 700}},
        FitCase{"BelowAPanelAtTheTop", {0, 0, 800, 600}, {0, 32, 1366, 736}, {0, 32, 800, 600}},
        FitCase{"LeftOfASecondScreen", {1800, -50, 800, 600}, {1920, 0, 1920, 1050},
                {1920, 0, 800, 600}},
        FitCase{"NoScreenKnown", {5, 5, 300, 200}, {}, {5, 5, 300, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

QRect availableArea(QWidget* w) {
    return w->screen()->availableGeometry();
}

// The window with its frame; before the window manager draws one, the frame it is expected to get.
// (A window not shown yet has its frame's corner at pos().)
QRect withFrame(QWidget* w) {
    return w->isVisible() ? w->frameGeometry()
                          : QRect(w->pos(), w->size().grownBy(AssumedWindowFrame));
}

TEST(WindowFit, TheFirstSizeFitsTheScreenWithItsFrame) {
    GuiHarness h;
    h.start(false);
    h.vc->sizeToScreen();
    const QRect available = availableArea(h.vc.get());
    EXPECT_TRUE(available.contains(withFrame(h.vc.get())))
        << available.width() << "x" << available.height();
    // The content scrolls where the window is smaller than the whole layout.
    const QSize whole = h.ui().content->sizeHint();
    if (whole.height() > h.vc->height()) {
        EXPECT_GT(h.ui().TopView->verticalScrollBar()->maximum(), 0);
    }
}

// Whole on screen: not clipped by the scrolling view (nor by the window) anywhere.
bool wholeInView(QWidget* w) {
    return w->isVisible() && w->visibleRegion().boundingRect() == w->rect();
}

// What a reviewer saw on a 1366x768 laptop: the main window scrolled both ways, the message line
// and the Save rows were never on screen together, and buttons at the right were cut ("Sav").
TEST(WindowFit, TheMessageLineAndTheSaveRowsStayInViewAndNothingIsCutAtTheRight) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    h.vc->sizeToScreen();
    h.vc->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.vc.get()));
    QTest::qWait(20);
    MainWindowUi& u = h.ui();
    const QRect available = availableArea(h.vc.get());
    QScrollBar* across = u.TopView->horizontalScrollBar();
    QScrollBar* down = u.TopView->verticalScrollBar();
    const bool laptopOrWider = available.width() >= 1366;
    if (laptopOrWider) {
        EXPECT_EQ(across->maximum(), 0)
            << "content " << u.content->minimumSizeHint().width() << " px wide in a "
            << u.TopView->viewport()->width() << " px view";
    }
    const std::vector<QWidget*> alwaysInView = {
        u.TextFieldInfo,    u.ButtonConnect,    u.ButtonInstSave,       u.ButtonInstOriginal,
        u.ButtonInstSaveAs, u.ButtonEffectSave, u.ButtonEffectOriginal, u.ButtonEffectSaveAs};
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{across->maximum(), down->maximum()}}) {
        across->setValue(x);
        down->setValue(y);
        QApplication::processEvents();
        for (QWidget* w : alwaysInView)
            EXPECT_TRUE(wholeInView(w))
                << w->objectName().toStdString() << " with the view scrolled to " << x << "," << y;
    }
    if (!laptopOrWider)
        return;
    // Scrolled down only: every button and value field is whole across the width.
    across->setValue(0);
    for (QWidget* w : u.content->findChildren<QWidget*>()) {
        if (!w->isVisible() || !(qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                                 w->objectName() == "CompGraphView"))
            continue;
        const int left = w->mapTo(u.TopView->viewport(), QPoint(0, 0)).x();
        EXPECT_TRUE(left >= 0 && left + w->width() <= u.TopView->viewport()->width())
            << w->objectName().toStdString() << " spans " << left << ".." << left + w->width();
    }
}

// The controls go grey when the line is lost; the focus leaving them must not scroll the
// window away from what the user was looking at (the reviewer saw Connect go off screen).
TEST(WindowFit, ALostLineLeavesTheViewWhereItWas) {
    for (const char* focused :
         {"TextFieldInstMainDecay", "ComboBoxGrp", "TextFieldInstDryCEqF", "MainPanNow"}) {
        SCOPED_TRACE(focused);
        GuiHarness h;
        h.start();
        ASSERT_TRUE(h.connect());
        h.vc->resize(700, 500);
        h.vc->show();
        h.vc->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(h.vc.get()));
        MainWindowUi& u = h.ui();
        QWidget* field = h.find<QWidget>(focused);
        field->setFocus();
        u.TopView->ensureWidgetVisible(field);
        QApplication::processEvents();
        const QPoint before(u.TopView->horizontalScrollBar()->value(),
                            u.TopView->verticalScrollBar()->value());
        h.sim.stop();
        h.vc->updateViewOnTimer();
        h.vc->updateViewOnTimer();
        ASSERT_EQ(h.text("TextFieldInfo"), "Vimbal Disconnected !!");
        QApplication::processEvents();
        EXPECT_EQ(u.TopView->horizontalScrollBar()->value(), before.x());
        EXPECT_EQ(u.TopView->verticalScrollBar()->value(), before.y());
    }
}

TEST(WindowFit, ARememberedGeometryIsFittedIntoTheScreen) {
    GuiHarness h;
    h.start(false);
    h.vc->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.vc.get()));
    const QRect available = availableArea(h.vc.get());
    h.vc->setGeometry(QRect(available.topLeft() + QPoint(200, 300), available.size() * 2));
    QTest::qWait(20);
    h.vc->close();

    h.start(false);
    ASSERT_TRUE(h.vc->restoreWindowGeometry());
    EXPECT_TRUE(available.contains(withFrame(h.vc.get())));
}

struct CompanionCase {
    const char* name;
    const char* entry; // the menu entry that opens it
    const char* window; // the window, for the reader
    std::vector<std::pair<int, int>> instTone = {};
    // A button of the window the entry opens, which opens the window under test: that one
    // belongs to the window it was opened from.
    const char* then = nullptr;
};

QList<QWidget*> openWindows(GuiHarness& h) {
    QList<QWidget*> open;
    for (QWidget* w : h.vc->findChildren<QWidget*>())
        if (w->isWindow() && w->isVisible())
            open << w;
    return open;
}

// The window that `act` opened.
QPointer<QWidget> opened(GuiHarness& h, const std::function<void()>& act) {
    const QList<QWidget*> before = openWindows(h);
    act();
    QPointer<QWidget> window;
    for (QWidget* w : openWindows(h))
        if (!before.contains(w))
            window = w;
    return window;
}

class CompanionWindows : public EditSuite<CompanionCase> {
  protected:
    static void SetUpTestSuite() {
        EditSuite<CompanionCase>::SetUpTestSuite();
        libraryDir = new QTemporaryDir;
        installLibrary(*harness->vc, libraryDir->filePath("library.sqlite").toStdString())
            ->finish();
    }
    static void TearDownTestSuite() {
        EditSuite<CompanionCase>::TearDownTestSuite();
        delete libraryDir;
        libraryDir = nullptr;
    }
    static inline QTemporaryDir* libraryDir = nullptr;
};

TEST_P(CompanionWindows, OpenBesideTheMainWindowAndCloseOnEscape) {
    GuiHarness& h = *harness;
    const CompanionCase& c = GetParam();
    loadRowTone(h, InstProcessor, h.sim.storedTone(InstProcessor, 0), c.instTone);
    h.vc->markToneUnedited(InstProcessor);
    h.vc->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.vc.get()));
    const QRect available = availableArea(h.vc.get());
    h.vc->resize(std::min(600, available.width() / 2), std::min(500, available.height() - 60));
    h.vc->move(available.topLeft());

    auto* entry = h.vc->findChild<QAction*>(c.entry);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    QPointer<QWidget> window = opened(h, [entry] { entry->trigger(); });
    QPointer<QWidget> owner = h.vc.get();
    if (c.then) {
        ASSERT_FALSE(window.isNull());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        auto* button = window->findChild<QPushButton*>(c.then);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        owner = window;
        window = opened(h, [button] { button->click(); });
    }
    ASSERT_FALSE(window.isNull()) << "no " << c.window << " opened";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_EQ(window->windowHandle()->transientParent(), owner->windowHandle());
    EXPECT_TRUE(available.contains(withFrame(window))) << window->width() << "x" << window->height();
    // Beside the window it was opened from, right of it, else left of it, else over its right-hand
    // side; level with it wherever the screen leaves room below.
    const QRect beside = owner->frameGeometry();
    const QRect placed = withFrame(window);
    if (available.right() - beside.right() >= placed.width()) {
        EXPECT_EQ(placed.left(), beside.right() + 1);
    } else if (beside.left() - available.left() >= placed.width()) {
        EXPECT_EQ(placed.right(), beside.left() - 1);
    } else {
        EXPECT_TRUE(placed.right() == beside.right() || placed.left() == available.left());
    }
    if (available.bottom() - beside.top() >= placed.height()) {
        EXPECT_EQ(placed.top(), beside.top());
    }
    EXPECT_GT(window->width(),
              QFontMetrics(window->font()).horizontalAdvance(window->windowTitle()));

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window->focusWidget() ? window->focusWidget() : window.data(),
                    Qt::Key_Escape);
    EXPECT_TRUE(h.waitFor([&] { return window.isNull() || !window->isVisible(); }));
    delete window.data();
    if (owner != h.vc.get())
        delete owner.data();
}

INSTANTIATE_TEST_SUITE_P(
    EveryWindow, CompanionWindows,
    ::testing::Values(
        CompanionCase{"GroupEditor", "MenuGroupEditor", "vimbal::GrpEditForm"},
        CompanionCase{"ToneInfo", "MenuGroupEditor", "vimbal::ToneInfoForm", {}, "button_toneInfo"},
        CompanionCase{"BlockDiagram", "MenuBlockDiagram", "vimbal::BlockDiagramViewController"},
        CompanionCase{"ToneCopy", "MenuToneCopy", "vimbal::ToneEditForm"},
        CompanionCase{"SdProjects", "MenuSdProjects", "vimbal::EditFormViewController"},
        CompanionCase{"InstFactoryTones", "MenuInstFactoryTones", "vimbal::FactoryToneSelector"},
        CompanionCase{"EffectFactoryTones", "MenuEffectFactoryTones",
                      "vimbal::FactoryToneSelector"},
        CompanionCase{"InstRandomizer", "MenuInstRandomizer", "vimbal::RandomizerForm"},
        CompanionCase{"EffectRandomizer", "MenuEffectRandomizer", "vimbal::RandomizerForm"},
        CompanionCase{"InstSaveAs", "MenuInstSaveAs", "vimbal::SaveAsDialog"},
        CompanionCase{"EffectSaveAs", "MenuEffectSaveAs", "vimbal::SaveAsDialog"},
        CompanionCase{"XtraDelay", "MenuXtraDelay", "vimbal::XtraDelayController", {{37, -1}}},
        CompanionCase{"XtraJx", "MenuXtraJx", "vimbal::XtraJxController", {{27, 11}, {28, 200}}},
        CompanionCase{"History", "MenuHistory", "vimbal::HistoryView"},
        CompanionCase{"Changes", "MenuChanges", "vimbal::ChangesView"},
        CompanionCase{"Library", "MenuLibrary", "vimbal::LibraryWindow"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ToolsCase {
    const char* entry;
    const char* button;
};

class ToolsMenu : public EditSuite<ToolsCase> {};

TEST_P(ToolsMenu, EntryIsEnabledExactlyWhenItsButtonIs) {
    GuiHarness& h = *harness;
    auto* entry = h.vc->findChild<QAction*>(GetParam().entry);
    auto* button = h.find<QPushButton>(GetParam().button);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(h.vc->findChild<QMenu*>("MenuTools")->actions().contains(entry));
    const bool was = button->isEnabled();
    const bool hidden = button->isHidden();
    // A hidden button counts as off (the Xtra buttons hide for a type without them).
    struct State {
        bool enabled, hidden, entry;
    };
    for (const State& s : {State{false, false, false}, State{true, false, true},
                           State{true, true, false}, State{false, true, false},
                           State{true, false, true}}) {
        button->setEnabled(s.enabled);
        button->setHidden(s.hidden);
        EXPECT_EQ(entry->isEnabled(), s.entry)
            << "button " << (s.enabled ? "enabled" : "disabled") << (s.hidden ? ", hidden" : "");
    }
    button->setEnabled(was);
    button->setHidden(hidden);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ToolsMenu,
    ::testing::Values(ToolsCase{"MenuGroupEditor", "ButtonGrpEdit"},
                      ToolsCase{"MenuBlockDiagram", "ButtonDictionary"},
                      ToolsCase{"MenuToneCopy", "ButtonPrjEdit"},
                      ToolsCase{"MenuSdProjects", "ButtonPrjEdit2"},
                      ToolsCase{"MenuInstFactoryTones", "ButtonInstFactlib"},
                      ToolsCase{"MenuEffectFactoryTones", "ButtonEffectFactlib"},
                      ToolsCase{"MenuInstRandomizer", "ButtonInstRnd"},
                      ToolsCase{"MenuEffectRandomizer", "ButtonEffectRnd"},
                      ToolsCase{"MenuInstSaveAs", "ButtonInstSaveAs"},
                      ToolsCase{"MenuEffectSaveAs", "ButtonEffectSaveAs"},
                      ToolsCase{"MenuXtraDelay", "ButtonXtraD"},
                      ToolsCase{"MenuXtraJx", "ButtonXtraJx"}),
    [](const auto& info) { return std::string(info.param.entry); });

// What the reviewer met: the simulator's first tone (Xtra type "LPF Nz", DTap +1) hides both
// Xtra buttons, and their entries go off with them.
TEST(ToolsMenuXtra, EntriesAreOffWhileTheShownToneHidesTheirButtons) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    for (const auto& [entryName, buttonName] : {std::pair{"MenuXtraJx", "ButtonXtraJx"},
                                                std::pair{"MenuXtraDelay", "ButtonXtraD"}}) {
        auto* entry = h.vc->findChild<QAction*>(entryName);
        auto* button = h.find<QPushButton>(buttonName);
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(button->isEnabled() && button->isHidden()) << buttonName;
        EXPECT_FALSE(entry->isEnabled()) << entryName;
    }
}

TEST(NoInstrument, TheMessageLineSaysHowToGoOnAndDemoConnectsTheSimulator) {
    sim::SimInstrument demo;
    int started = 0;
    GuiHarness h;
    h.start(false); // no instrument at the searched path
    EXPECT_EQ(h.text("TextFieldInfo"),
              "No Vimbal found. Plug it in (USB), or try the demo: Instrument > Demo.");
    auto* entry = h.vc->findChild<QAction*>("MenuDemo");
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->isEnabled()) << "no demo without a simulator to start";

    GuiHarness d;
    d.startDemo = [&] {
        ++started;
        if (!demo.start())
            return DemoStart{{}, demo.lastError()};
        return DemoStart{demo.path(), {}};
    };
    d.start(false);
    auto* demoEntry = d.vc->findChild<QAction*>("MenuDemo");
    ASSERT_TRUE(demoEntry->isEnabled());
    demoEntry->trigger();
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(d.logged("Demo mode: simulated Vimbal on " + demo.path()));
    EXPECT_TRUE(d.connect()) << "Connect reaches the simulated instrument";
    EXPECT_NE(d.text("TextFieldInfo"),
              "No Vimbal found. Plug it in (USB), or try the demo: Instrument > Demo.");
    d.vc.reset();
    demo.stop();
}

TEST(NoInstrument, ADemoThatCannotStartSaysWhy) {
    GuiHarness h;
    h.startDemo = [] { return DemoStart{{}, "no pseudo-terminal"}; };
    h.start(false);
    h.vc->findChild<QAction*>("MenuDemo")->trigger();
    EXPECT_EQ(h.text("TextFieldInfo"), "The demo cannot start: no pseudo-terminal");
}

} // namespace
} // namespace vimbal::test
