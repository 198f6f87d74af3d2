// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar. Ctrl+O, Ctrl+S and Ctrl+Q are spelled out: not every platform theme binds the
// standard Open, Save and Quit keys. Every entry that stands for a button runs that button's
// handler, the way a click does, and is enabled exactly when the button is. All menus are built
// here.

#include "mainwindow/edit_history.h"
#include "mainwindow/view_controller.h"
#include "mainwindow/console_window.h"
#include "mainwindow/recent_files.h"
#include "mainwindow/user_guide_window.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QUndoStack>

#ifndef VIMBAL_VERSION
#error "VIMBAL_VERSION is the program's version"
#endif

namespace vimbal {

namespace {

// The Help windows exist once: asking again brings the open one forward.
template <class Window, class... Args> void showOnce(QWidget* owner, Args&&... args) {
    if (auto* open = owner->findChild<Window*>()) {
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    auto* window = new Window(std::forward<Args>(args)..., owner);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

// Keeps an action's enabled state equal to its button's, whatever enables or disables the
// button (the button itself, or a group or window around it). A button hidden for the shown
// tone counts as off: its entry would open what the window does not offer.
class EnabledMirror : public QObject {
  public:
    EnabledMirror(QAction* action, QAbstractButton* button) : QObject(action), action_(action) {
        follow(button);
        button->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::EnabledChange:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            follow(static_cast<QWidget*>(watched));
            break;
        default:
            break;
        }
        return false;
    }

  private:
    void follow(const QWidget* button) {
        action_->setEnabled(button->isEnabled() && !button->isHidden());
    }

    QAction* action_;
};

QAction* addEntry(QMenu* menu, const QString& text, const char* name,
                  const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    return action;
}

// A click moves the focus to the button first, which commits a value still being typed; the
// menu and its shortcut do the same.
QAction* addButtonEntry(QMenu* menu, const QString& text, const char* name, QAbstractButton* button,
                        const QKeySequence& shortcut = {}) {
    QAction* action = addEntry(menu, text, name, shortcut);
    new EnabledMirror(action, button);
    QObject::connect(action, &QAction::triggered, button, [button] {
        button->setFocus(Qt::ShortcutFocusReason);
        button->click();
    });
    return action;
}

} // namespace

void ViewController::buildMenuBar() {
    MainWindowUi& u = *ui_;
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu("&File");
    file->setObjectName("MenuFile");
    addButtonEntry(file, "&Load Tone...", "MenuLoadTone", u.ButtonToneIn,
                   QKeySequence(Qt::CTRL | Qt::Key_O));
    addButtonEntry(file, "&Save Tone...", "MenuSaveTone", u.ButtonToneOut,
                   QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addSeparator();
    addButtonEntry(file, "Load &Project...", "MenuLoadProject", u.ButtonPrjIn);
    addButtonEntry(file, "Save P&roject...", "MenuSaveProject", u.ButtonPrjOut);
    file->addSeparator();
    addOpenRecentMenu(*this, file);
    addRestoreBackupEntry(file);
    file->addSeparator();
    addLibraryEntries(file);
    file->addSeparator();
    QAction* quit = addEntry(file, "&Quit", "MenuQuit", QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, &QWidget::close);

    addEditMenu(bar);

    QMenu* instrument = bar->addMenu("&Instrument");
    instrument->setObjectName("MenuInstrument");
    addButtonEntry(instrument, "&Connect", "MenuConnect", u.ButtonConnect);
    addButtonEntry(instrument, "&Disconnect", "MenuDisconnect", u.ButtonDiscon);
    QAction* demo = addEntry(instrument, "D&emo", "MenuDemo");
    demo->setEnabled(static_cast<bool>(config_.startDemo));
    connect(demo, &QAction::triggered, this, &ViewController::startDemo);
    instrument->addSeparator();
    addStrictTimingEntry(instrument);

    // Every companion window that a button opens, with the keys of the most used.
    QMenu* tools = bar->addMenu("&Tools");
    tools->setObjectName("MenuTools");
    struct ToolEntry {
        const char* text;
        const char* name;
        CompanionWindow window;
        QKeySequence shortcut;
    };
    using W = CompanionWindow;
    const ToolEntry entries[] = {
        {"&Group Editor...", "MenuGroupEditor", W::GroupEditor, QKeySequence(Qt::CTRL | Qt::Key_G)},
        {"&Block Diagram...", "MenuBlockDiagram", W::BlockDiagram,
         QKeySequence(Qt::CTRL | Qt::Key_B)},
        {"&Tone Copy...", "MenuToneCopy", W::ToneCopyEditor, QKeySequence(Qt::CTRL | Qt::Key_T)},
        {"&SD Projects...", "MenuSdProjects", W::SdProjectEditor, {}},
        {nullptr, nullptr, W::GroupEditor, {}},
        {"&Inst Factory Tones...", "MenuInstFactoryTones", W::InstFactoryTones, {}},
        {"&Effect Factory Tones...", "MenuEffectFactoryTones", W::EffectFactoryTones, {}},
        {"Inst &Randomizer...", "MenuInstRandomizer", W::InstRandomizer,
         QKeySequence(Qt::CTRL | Qt::Key_R)},
        {"Effect R&andomizer...", "MenuEffectRandomizer", W::EffectRandomizer,
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
        {"Inst Save &As...", "MenuInstSaveAs", W::InstSaveAs,
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"Effect Sa&ve As...", "MenuEffectSaveAs", W::EffectSaveAs, {}},
        {nullptr, nullptr, W::GroupEditor, {}},
        {"Xtra &Delay...", "MenuXtraDelay", W::XtraDelayEditor, {}},
        {"Xtra &Jx...", "MenuXtraJx", W::XtraJxEditor, {}},
    };
    for (const ToolEntry& e : entries) {
        if (!e.text)
            tools->addSeparator();
        else if (QPushButton* button = companionButton(e.window))
            addButtonEntry(tools, e.text, e.name, button, e.shortcut);
    }

    QMenu* help = bar->addMenu("&Help");
    help->setObjectName("MenuHelp");
    QAction* about = addEntry(help, "&About Vimbal Editor", "MenuAbout");
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, &ViewController::showAbout);
    QAction* guide = addEntry(help, "&User Guide", "MenuUserGuide", QKeySequence::HelpContents);
    connect(guide, &QAction::triggered, this, [this] { showOnce<UserGuideWindow>(this); });
    QAction* console = addEntry(help, "&Console", "MenuConsole");
    console->setEnabled(config_.consoleLog != nullptr);
    connect(console, &QAction::triggered, this, &ViewController::openConsoleWindow);
}

// The library can be browsed without the instrument: its window auditions only when connected.
void ViewController::addLibraryEntries(QMenu* file) {
    QAction* library =
        addEntry(file, "L&ibrary...", "MenuLibrary", QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(library, &QAction::triggered, this, &ViewController::openLibrary);
    QAction* imports = addEntry(file, "Add Passing Tones to Library", "MenuLibraryImports");
    imports->setCheckable(true);
    imports->setChecked(settings_->value(LibraryImportSettingKey, true).toBool());
    imports->setToolTip("Every tone and project file opened or saved, every project downloaded "
                        "or backed up, and the factory tones go into the tone library.");
    connect(imports, &QAction::toggled, this,
            [this](bool on) { settings_->setValue(LibraryImportSettingKey, on); });
}

void ViewController::openConsoleWindow() {
    if (config_.consoleLog)
        showOnce<ConsoleWindow>(this, config_.consoleLog, *questions_);
}

// Undo and Redo name the step they would take ("Undo Main Decay 1.2 → 1.5").
void ViewController::addEditMenu(QMenuBar* bar) {
    QMenu* edit = bar->addMenu("&Edit");
    edit->setObjectName("MenuEdit");
    QUndoStack* steps = &editHistory_->stack();
    actionUndo = addEntry(edit, "&Undo", "MenuUndo", QKeySequence(Qt::CTRL | Qt::Key_Z));
    actionRedo =
        addEntry(edit, "&Redo", "MenuRedo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    auto named = [](QAction* action, const QString& verb, const QString& step) {
        QString text = step;
        action->setText(verb + (text.isEmpty() ? "" : " " + text.replace('&', "&&")));
    };
    auto follow = [this, steps, named] {
        named(actionUndo, "&Undo", steps->undoText());
        named(actionRedo, "&Redo", steps->redoText());
        actionUndo->setEnabled(steps->canUndo());
        actionRedo->setEnabled(steps->canRedo());
    };
    connect(steps, &QUndoStack::indexChanged, this, follow);
    connect(steps, &QUndoStack::undoTextChanged, this, follow);
    connect(steps, &QUndoStack::redoTextChanged, this, follow);
    connect(steps, &QUndoStack::canUndoChanged, this, follow);
    connect(steps, &QUndoStack::canRedoChanged, this, follow);
    follow();
    connect(actionUndo, &QAction::triggered, this, [this] { editHistory_->undo(); });
    connect(actionRedo, &QAction::triggered, this, [this] { editHistory_->redo(); });
    edit->addSeparator();
    connect(addEntry(edit, "&History", "MenuHistory"), &QAction::triggered, this,
            &ViewController::openHistoryView);
    connect(addEntry(edit, "&Changes", "MenuChanges"), &QAction::triggered, this,
            &ViewController::openChangesView);
}

QString ViewController::aboutText() const {
    QString text =
        QString("Vimbal Editor %1\nAn editor for the Vimbal hand-percussion instrument.\n\n")
            .arg(VIMBAL_VERSION);
    const QString version = ui_->LabelVersion->text();
    if (rec_.isSerialConnected && rec_.link.isOpen() && version != "VER.X.XX")
        text += "Instrument: " + version;
    else
        text += "Instrument: not connected";
    return text;
}

// Window-modal but not blocking: the sync tick keeps the meters running behind it.
void ViewController::showAbout() {
    auto* box = new QMessageBox(QMessageBox::Information, "About Vimbal Editor", aboutText(),
                                QMessageBox::Ok, this);
    box->setObjectName("AboutBox");
    box->setIconPixmap(windowIcon().pixmap(64, 64));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace vimbal
