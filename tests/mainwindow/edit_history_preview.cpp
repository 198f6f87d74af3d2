// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the Edit menu and the Changes view after a few edits, for looking at them:
//   xvfb-run -a -s "-screen 0 1920x1080x24" edit_history_preview MENU.png CHANGES.png
//       [HISTORY.png RANDOMIZED.png DRY.png]
// (scripts/screenshot.sh --edit-history does the first two). It runs the editor on the
// simulated instrument, makes three edits, opens the Edit menu and grabs the screen, then opens
// Edit > Changes and grabs that window. With the three more files it then switches the Main
// tune's form and grabs Edit > History, runs an Inst randomizer Exec and grabs the Changes
// view, and lets the instrument refuse the Dry edge level during a Save with Dry muted and
// grabs the category buttons and the message line.
#include "mainwindow/view_controller.h"
#include "sim/sim_instrument.h"
#include "widgets/combo_box.h"
#include "windows/changes_view.h"
#include "windows/companion_windows.h"
#include "windows/history_view.h"
#include "windows/inst_randomizer.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <iostream>

using namespace vimbal;

namespace {

void typeInto(QLineEdit* field, const char* text) {
    field->setText(text);
    field->setModified(true);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::qWait(50);
}

bool save(const QPixmap& picture, const char* file) {
    if (picture.save(file, "PNG"))
        return true;
    std::cerr << "edit_history_preview: cannot write " << file << "\n";
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3 && argc != 6) {
        std::cerr << "usage: edit_history_preview MENU.png CHANGES.png "
                     "[HISTORY.png RANDOMIZED.png DRY.png]\n";
        return 2;
    }
    sim::SimInstrument simulator;
    if (!simulator.start()) {
        std::cerr << "edit_history_preview: " << simulator.lastError() << "\n";
        return 1;
    }
    ViewControllerConfig config;
    config.discovery.requestedPath = simulator.path();
    config.console = [](const std::string&) {};
    config.watchSleep = false;
    config.settingsFile = QDir::temp().filePath("edit_history_preview.conf");
    ViewController window(config);
    installCompanionWindows(window);
    window.resize(window.ui().content->sizeHint() +
                  QSize(24, 24 + window.menuBar()->sizeHint().height()));
    window.move(0, 0);
    window.show();
    for (int i = 0; i < 500 && !window.ui().ButtonConnect->isEnabled(); ++i)
        QTest::qWait(20);
    window.ui().ButtonConnect->click();
    if (!window.session().isEditMode()) {
        std::cerr << "edit_history_preview: not connected\n";
        return 1;
    }
    MainWindowUi& u = window.ui();
    typeInto(u.TextFieldInstMainDecay, "1.5");
    emit u.ComboBoxInstMainOvt->activated(3);
    QTest::qWait(50);
    typeInto(u.TextFieldEffectCollection[1], "20");

    auto* edit = window.findChild<QMenu*>("MenuEdit");
    QAction* entry = edit->menuAction();
    edit->popup(window.mapToGlobal(window.menuBar()->actionGeometry(entry).bottomLeft() +
                                   window.menuBar()->pos()));
    QTest::qWait(300);
    const QRect area =
        window.frameGeometry().united(edit->geometry()).intersected(QRect(0, 0, 900, 400));
    if (!save(window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()),
              argv[1]))
        return 1;
    edit->hide();

    window.findChild<QAction*>("MenuChanges")->trigger();
    QTest::qWait(300);
    auto* changes = window.findChild<ChangesView*>();
    if (!changes || !save(changes->grab(), argv[2]))
        return 1;
    if (argc == 3)
        return 0;

    u.MatrixMainTune->cell(u.MatrixMainTune->selectedCell() == 0 ? 1 : 0)->click();
    QTest::qWait(50);
    typeInto(u.TextFieldInstMainDecay, "2.0");
    window.findChild<QAction*>("MenuHistory")->trigger();
    QTest::qWait(300);
    auto* history = window.findChild<HistoryView*>();
    if (!history || !save(history->grab(), argv[3]))
        return 1;

    u.ButtonInstSave->click();
    QTest::qWait(50);
    InstRndForm* randomizer = openInstRndForm(window, nullptr);
    randomizer->Button_Exec->click();
    QTest::qWait(300);
    if (!save(changes->grab(), argv[4]))
        return 1;
    randomizer->close();

    u.ButtonCategoryDry->click();
    typeInto(u.TextFieldInstMainDecay, "3.0");
    sim::SimFaults faults;
    faults.statusOn = {{"vME3:0, 59,", "1"}};
    simulator.setFaults(faults);
    u.ButtonInstSave->click();
    QTest::qWait(300);
    const QRect dry = u.ButtonCategoryMain->geometry()
                          .united(u.ButtonCategoryDry->geometry())
                          .adjusted(-8, -8, 8, 8);
    const QPoint at = u.ButtonCategoryMain->parentWidget()->mapTo(&window, dry.topLeft());
    const QRect info(u.TextFieldInfo->mapTo(&window, QPoint(0, 0)), u.TextFieldInfo->size());
    const QRect area2 = QRect(at, dry.size()).united(info).adjusted(-8, -8, 8, 8);
    if (!save(window.grab(area2), argv[5]))
        return 1;
    return 0;
}
