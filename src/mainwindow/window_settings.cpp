// What the editor remembers between sessions: the main window's geometry here, the file panels'
// folders in questions.cpp. Nothing of the instrument's state is kept.

#include "mainwindow/view_controller.h"

#include <QCloseEvent>
#include <QSettings>

namespace vimbal {

std::shared_ptr<QSettings> openEditorSettings(const QString& file) {
    if (file.isEmpty())
        return std::make_shared<QSettings>("vimbal", "vimbal-editor");
    return std::make_shared<QSettings>(file, QSettings::IniFormat);
}

bool ViewController::restoreWindowGeometry() {
    const QByteArray geometry = settings_->value("MainWindow/geometry").toByteArray();
    return !geometry.isEmpty() && restoreGeometry(geometry);
}

void ViewController::closeEvent(QCloseEvent* event) {
    settings_->setValue("MainWindow/geometry", saveGeometry());
    settings_->sync();
    QMainWindow::closeEvent(event);
}

} // namespace vimbal
