// Pictures of the Edit menu and the Changes view after a few edits, for looking at them:
//   xvfb-run -a -s "-screen 0 1920x1080x24" edit_history_preview MENU.png CHANGES.png
// (scripts/screenshot.sh --edit-history does this). It runs the editor on the simulated
// instrument, makes three edits, opens the Edit menu and grabs the screen, then opens
// Edit > Changes and grabs that window.
#include "mainwindow/view_controller.h"
#include "sim/sim_instrument.h"
#include "widgets/combo_box.h"
#include "windows/changes_view.h"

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
    if (argc != 3) {
        std::cerr << "usage: edit_history_preview MENU.png CHANGES.png\n";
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
    window.resize(window.ui().content->sizeHint() +
                  QSize(24, 24 + window.menuBar()->sizeHint().height()));
    window.move(0, 0);
    window.show();
    for (int i = 0; i < 500 && !window.ui().ButtonConnect->isEnabled(); ++i)
        QTest::qWait(20);
    window.ui().ButtonConnect->click();
    if (!window.isEditMode) {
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
    return 0;
}
