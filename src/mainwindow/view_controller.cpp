// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/view_controller.h"

#include "mainwindow/app_icon.h"
#include "mainwindow/edit_history.h"
#include "mainwindow/sleep_watcher.h"
#include "widgets/palette_colour.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTimer>
#include <QUndoStack>

namespace vimbal {

// config_ is declared before session_ and rec_, so it is already moved in when session_ takes its
// console and link timing; rec_ is a reference into the session's records and lives as long as the
// window.
ViewController::ViewController(ViewControllerConfig config, QWidget* parent)
    : QMainWindow(parent), config_(std::move(config)), session_(config_.console, config_.link),
      rec_(session_.records()) {
    // From here on the session's notifications (values taken, edits, info text) reach this
    // window's SessionListener overrides.
    session_.setListener(this);
    setWindowTitle("Vimbal Editor");
    auto* host = new QWidget(this);
    setCentralWidget(host);
    setWindowIcon(appIcon());
    ui_ = std::make_unique<MainWindowUi>(host);
    // Settings are opened before the questions seam because the default QtQuestions is built with
    // them; a seam passed in the config wins and ignores the settings.
    settings_ = openEditorSettings(config_.settingsFile);
    questions_ =
        config_.questions ? config_.questions : std::make_shared<QtQuestions>(this, settings_);

    // Both timers get their intervals from UiTiming but are not started here.
    timerForConnect = new QTimer(this);
    timerForConnect->setInterval(config_.ui.portSearchInterval);
    connect(timerForConnect, &QTimer::timeout, this, &ViewController::initComPortOnTimer);
    timerForSync = new QTimer(this);
    timerForSync->setInterval(config_.ui.syncInterval);
    connect(timerForSync, &QTimer::timeout, this, &ViewController::updateViewOnTimer);

    // Without watchSleep, sleepWatcher_ stays null and no sleep or wake note ever arrives.
    if (config_.watchSleep) {
        sleepWatcher_ = new SleepWatcher(this);
        connect(sleepWatcher_, &SleepWatcher::willSleep, this, &ViewController::receiveSleepNote);
        connect(sleepWatcher_, &SleepWatcher::didWake, this, &ViewController::receiveWakeNote);
    }
    editHistory_ = new EditHistory(*this);
    // The menu bar is built before the companion loop below: companionMenuEntry finds the Changes,
    // History and Library entries by object name, and before buildMenuBar there would be none to
    // disable.
    wireActions();
    buildMenuBar();
    // Companion buttons and menu entries wait for their windows to be installed.
    for (std::size_t i = 0; i < CompanionWindowCount; ++i)
        setCompanionOpener(static_cast<CompanionWindow>(i), nullptr);
    // viewDidLoad runs last, once every control is wired and every companion button and entry is
    // disabled.
    viewDidLoad();
}

ViewController::~ViewController() {
    // Quitting neither returns the instrument to home mode nor says goodbye; the link's own
    // destructor restores the line settings and closes it.
    timerForConnect->stop();
    // Stopped first so that no connect or sync tick fires while the rest of the window is taken
    // down.
    timerForSync->stop();
    // Emptied now, while the window is whole. Left to QWidget's deletion of the children after
    // this body, the stack would announce its clearing to the Edit menu and the changes view,
    // which read a window that is half destroyed by then.
    editHistory_->stack().clear();
}

// Only InstProcessor selects the Inst index; any other dsp value reads the Effect one.
int ViewController::shownNameItem(int dsp) const {
    return dsp == InstProcessor ? instNameComboIdx : effectNameComboIdx;
}

// The conditional yields a reference to one of the two members, so the assignment writes that
// member.
void ViewController::noteNameItemShown(int dsp, int item) {
    (dsp == InstProcessor ? instNameComboIdx : effectNameComboIdx) = item;
}

// -1 for a position the map does not hold; the maps start with -1 for every known key, so -1 also
// means nothing shown yet.
int ViewController::shownInstComboItem(int position) const {
    const auto found = instComboIdx.find(position);
    return found == instComboIdx.end() ? -1 : found->second;
}

int ViewController::shownEffectComboItem(int slot) const {
    const auto found = effectComboIdx.find(slot);
    return found == effectComboIdx.end() ? -1 : found->second;
}

// A null console sink drops the line.
void ViewController::log(const std::string& line) const {
    if (config_.console)
        config_.console(line);
}

void ViewController::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // showEvent comes again after every hide and show; appeared_ lets viewDidAppear run for the
    // first one only.
    if (!appeared_) {
        appeared_ = true;
        viewDidAppear();
    }
}

void ViewController::wireActions() {
    MainWindowUi& u = *ui_;
    connect(u.ButtonConnect, &QPushButton::clicked, this, [this] { ButtonConnectPushed(); });
    connect(u.ButtonDiscon, &QPushButton::clicked, this, [this] { ButtonDisconPushed(); });
    connect(u.ButtonOutcomeClose, &QPushButton::clicked, this, [this] { showOutcome({}); });
    // The link state and other direct texts count as shown too: no older clear timer blanks them.
    connect(u.TextFieldInfo, &QLineEdit::textChanged, this, [this] { ++infoShown_; });
    connect(u.ComboBoxGrp, &ComboBox::action, this, [this](int idx) { ComboBoxGrpAction(idx); });
    // Return commits the entry number; leaving the field commits it only when it was typed in.
    connect(u.TextFieldNum, &QLineEdit::returnPressed, this, [this] { TextFieldNumAction(); });
    connect(u.TextFieldNum, &QLineEdit::editingFinished, this, [this] {
        // isModified is set only by the user's typing, so leaving the field after a programmatic
        // setText commits nothing.
        if (ui_->TextFieldNum->isModified())
            TextFieldNumAction();
    });
    connect(u.StepperNum, &Stepper::action, this, [this] { StepperNumAction(); });
    connect(u.ComboBoxInstName, &ComboBox::action, this,
            [this](int idx) { InstNameComboBoxAction(idx); });
    connect(u.ComboBoxEffectName, &ComboBox::action, this,
            [this](int idx) { EffectNameComboBoxAction(idx); });
    for (QWidget* button : u.categoryButtons()) {
        // Only push buttons are wired; any other widget in the category list is skipped. Each
        // button's category comes from its tag at click time.
        auto* b = qobject_cast<QPushButton*>(button);
        if (!b)
            continue;
        connect(b, &QPushButton::clicked, this, [this, b] { ButtonCategoryPushed(controlTag(b)); });
    }
    // Save, revert and files
    wireSaveRevertAndFiles();
    // Inst and Effect editing (the tap selector of slot 0 is one of the effect combos)
    wireInstControls();
    wireEffectControls();
    // The buttons of the companion windows get their openers from setCompanionOpener.
}

void ViewController::setWindowOpener(QPushButton* button, std::function<void()> open) {
    if (!button)
        return;
    // try_emplace records the layout's tooltip only on the first call for a button, before it is
    // overwritten below; later calls keep that stored text and only replace the opener.
    auto [it, first] = windowButtons_.try_emplace(button, WindowButton{{}, button->toolTip()});
    it->second.open = std::move(open);
    // Connected once per button. The slot looks the opener up on each click, so a later
    // setWindowOpener takes effect without reconnecting.
    if (first)
        connect(button, &QPushButton::clicked, this, [this, button] {
            const auto found = windowButtons_.find(button);
            if (found != windowButtons_.end() && found->second.open)
                found->second.open();
        });
    // With an opener only the tooltip comes back; the button is not enabled here. E.g. null first:
    // disabled with the "Not available yet" tip; then an opener: the layout tip returns, and
    // enabling is left to setGroupEnabled through opensWindow.
    if (it->second.open) {
        button->setToolTip(it->second.toolTip);
    } else {
        button->setToolTip("Not available yet: this window is not part of the editor so far.");
        button->setEnabled(false);
    }
}

// companionOpeners_ is indexed by the enum's value, so the count must equal the last enumerator
// plus one; an enumerator added after Library without raising CompanionWindowCount stops the
// build.
static_assert(static_cast<std::size_t>(CompanionWindow::Library) + 1 ==
              CompanionWindowCount);

void ViewController::setCompanionOpener(CompanionWindow window, std::function<void()> open) {
    auto& opener = companionOpeners_[static_cast<std::size_t>(window)];
    opener = std::move(open);
    const bool installed = static_cast<bool>(opener);
    // The button gets a wrapper around openCompanion, not the opener itself, so every click reads
    // companionOpeners_ at that moment. The three windows without a button get only their menu
    // entry switched.
    if (QPushButton* button = companionButton(window))
        setWindowOpener(button,
                        installed ? std::function<void()>([this, window] { openCompanion(window); })
                                  : nullptr);
    if (QAction* entry = companionMenuEntry(window))
        entry->setEnabled(installed);
}

void ViewController::openCompanion(CompanionWindow window) {
    if (const auto& open = companionOpeners_[static_cast<std::size_t>(window)])
        open();
}

// ChangesView, HistoryView and Library have no button on the main window; they are reached through
// companionMenuEntry instead.
QPushButton* ViewController::companionButton(CompanionWindow window) const {
    const MainWindowUi& u = *ui_;
    switch (window) {
    case CompanionWindow::InstRandomizer:
        return u.ButtonInstRnd;
    case CompanionWindow::EffectRandomizer:
        return u.ButtonEffectRnd;
    case CompanionWindow::XtraDelayEditor:
        return u.ButtonXtraD;
    case CompanionWindow::XtraJxEditor:
        return u.ButtonXtraJx;
    case CompanionWindow::InstSaveAs:
        return u.ButtonInstSaveAs;
    case CompanionWindow::EffectSaveAs:
        return u.ButtonEffectSaveAs;
    case CompanionWindow::InstFactoryTones:
        return u.ButtonInstFactlib;
    case CompanionWindow::EffectFactoryTones:
        return u.ButtonEffectFactlib;
    case CompanionWindow::GroupEditor:
        return u.ButtonGrpEdit;
    case CompanionWindow::BlockDiagram:
        return u.ButtonDictionary;
    case CompanionWindow::ToneCopyEditor:
        return u.ButtonPrjEdit;
    case CompanionWindow::SdProjectEditor:
        return u.ButtonPrjEdit2;
    case CompanionWindow::ChangesView:
    case CompanionWindow::HistoryView:
    case CompanionWindow::Library:
        break;
    }
    return nullptr;
}

QAction* ViewController::companionMenuEntry(CompanionWindow window) const {
    switch (window) {
    case CompanionWindow::ChangesView:
        // findChild returns null when no action of that name exists, and the caller then skips the
        // entry.
        return findChild<QAction*>("MenuChanges");
    case CompanionWindow::HistoryView:
        return findChild<QAction*>("MenuHistory");
    case CompanionWindow::Library:
        return findChild<QAction*>("MenuLibrary");
    default:
        return nullptr;
    }
}

// Each open member does nothing while its window has no opener installed.
void ViewController::openInstRandomizer() {
    openCompanion(CompanionWindow::InstRandomizer);
}
void ViewController::openEffectRandomizer() {
    openCompanion(CompanionWindow::EffectRandomizer);
}
void ViewController::openXtraDelayEditor() {
    openCompanion(CompanionWindow::XtraDelayEditor);
}
void ViewController::openXtraJxEditor() {
    openCompanion(CompanionWindow::XtraJxEditor);
}
void ViewController::openSaveAsDialog(int dsp) {
    openCompanion(dsp == InstProcessor ? CompanionWindow::InstSaveAs
                                       : CompanionWindow::EffectSaveAs);
}
void ViewController::openFactoryToneSelector(int dsp) {
    openCompanion(dsp == InstProcessor ? CompanionWindow::InstFactoryTones
                                       : CompanionWindow::EffectFactoryTones);
}
void ViewController::openChangesView() {
    openCompanion(CompanionWindow::ChangesView);
}
void ViewController::openHistoryView() {
    openCompanion(CompanionWindow::HistoryView);
}
void ViewController::openLibrary() {
    openCompanion(CompanionWindow::Library);
}
void ViewController::openGroupEditor() {
    openCompanion(CompanionWindow::GroupEditor);
}
void ViewController::openBlockDiagram() {
    openCompanion(CompanionWindow::BlockDiagram);
}
void ViewController::openToneCopyEditor() {
    openCompanion(CompanionWindow::ToneCopyEditor);
}
void ViewController::openSdProjectEditor() {
    openCompanion(CompanionWindow::SdProjectEditor);
}

bool ViewController::opensWindow(const QWidget* button) const {
    const auto found = windowButtons_.find(button);
    // True for any widget never given to setWindowOpener; false only for a registered button whose
    // opener is null.
    return found == windowButtons_.end() || static_cast<bool>(found->second.open);
}

void ViewController::setGroupEnabled(const std::vector<QWidget*>& controls, bool enabled) {
    // A control that goes grey with the focus hands it along the Tab order, and the scrolling
    // view follows each step, away from what the user was looking at: the focus waits on the
    // message line instead, which never scrolls.
    QWidget* focus = QApplication::focusWidget();
    // Only when disabling, and only if the focus lies inside the scrolling content and within one
    // of these controls (or a child of one).
    if (!enabled && focus && ui_->content->isAncestorOf(focus))
        for (QWidget* w : controls)
            if (w && (w == focus || w->isAncestorOf(focus))) {
                ui_->TextFieldInfo->setFocus(Qt::OtherFocusReason);
                break;
            }
    // Enabling too is gated by opensWindow, so a companion button without an opener stays grey
    // whatever the caller asks.
    for (QWidget* w : controls)
        if (w)
            w->setEnabled(enabled && opensWindow(w));
}

// Qt stacks override cursors, so nested WaitCursors each restore only their own on destruction.
WaitCursor::WaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}
WaitCursor::~WaitCursor() {
    QApplication::restoreOverrideCursor();
}

void setControlTextColour(QWidget* control, const QColor& colour) {
    if (!control)
        return;
    // ComboBox keeps its own text colour, so it is set there and not through the palette.
    if (auto* combo = qobject_cast<ComboBox*>(control)) {
        combo->setTextColor(colour);
        return;
    }
    QPalette pal = control->palette();
    // A label draws with WindowText; other controls get both Text and ButtonText, covering line
    // edits and buttons.
    if (qobject_cast<QLabel*>(control)) {
        setEnabledColour(pal, QPalette::WindowText, colour);
    } else {
        setEnabledColour(pal, QPalette::Text, colour);
        setEnabledColour(pal, QPalette::ButtonText, colour);
    }
    control->setPalette(pal);
}

QColor controlTextColour(const QWidget* control) {
    if (!control)
        return {};
    // Colours are read from the Active group, the one these setters write for enabled controls.
    if (auto* combo = qobject_cast<const ComboBox*>(control))
        return combo->textColor();
    if (qobject_cast<const QLabel*>(control))
        return control->palette().color(QPalette::Active, QPalette::WindowText);
    return control->palette().color(QPalette::Active, QPalette::Text);
}

void setControlBackground(QWidget* control, const QColor& colour) {
    if (!control)
        return;
    if (auto* combo = qobject_cast<ComboBox*>(control)) {
        combo->setBackgroundColor(colour);
        return;
    }
    QPalette pal = control->palette();
    setEnabledColour(pal, QPalette::Base, colour);
    control->setPalette(pal);
}

QColor controlBackground(const QWidget* control) {
    if (!control)
        return {};
    // An editable combo draws its text area with its line edit, so the Base colour is read there;
    // a combo without one falls through to its own palette.
    if (auto* combo = qobject_cast<const QComboBox*>(control); combo && combo->lineEdit())
        return combo->lineEdit()->palette().color(QPalette::Active, QPalette::Base);
    return control->palette().color(QPalette::Active, QPalette::Base);
}

} // namespace vimbal
