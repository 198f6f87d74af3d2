// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/project_window.h"

#include "mainwindow/view_controller.h"
#include "model/project_file.h"
#include "windows/window_status.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vimbal {

void setUpProjectWindow(QDialog& window, const QString& objectName, const QString& title) {
    window.setObjectName(objectName);
    window.setWindowTitle(title);
    // Asking only for the title hint on top of CustomizeWindowHint keeps the title bar but leaves
    // out the frame's own close, minimize and maximize buttons, so the window's Close button is
    // the way out.
    window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // WindowModal blocks input to the parent window and its ancestors only, so other top-level
    // windows of the program stay usable.
    window.setWindowModality(Qt::WindowModal);
    // Once closed, the dialog is deleted, so openProjectWindow never finds a closed window and
    // builds a fresh one next time.
    window.setAttribute(Qt::WA_DeleteOnClose);
}

// The vertical layout created on `window` becomes its top-level layout and reparents `controls`
// and `close` to the window. The message line takes stretch 1 so it fills the row's width while
// `close` keeps its own size, pinned to the bottom of the row.
WindowStatus* addStatusRow(QDialog& window, QWidget* controls, QPushButton* close) {
    auto* status = new WindowStatus(&window);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status, 1);
    bottom->addWidget(close, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(controls);
    layout->addLayout(bottom);
    return status;
}

void followLink(QDialog& window, ViewController& presenter, WindowStatus& status,
                std::initializer_list<QWidget*> controls) {
    // An outcome on the line (what was written, what may be incomplete) stays: the link state
    // is added after it.
    auto gone = [&status, list = std::vector<QWidget*>(controls)](const QString& why) {
        for (QWidget* w : list)
            w->setEnabled(false);
        status.showLinkState(why);
    };
    // `window` is the connection context, so both connections end when the window is destroyed,
    // and the captured `status` reference is never used after that.
    QObject::connect(&presenter, &ViewController::disconnected, &window,
                     [gone] { gone("[Error] The Vimbal is disconnected."); });
    QObject::connect(&presenter, &ViewController::linkLost, &window,
                     [gone] { gone("[Error] The link to the Vimbal is lost."); });
}

bool linkUp(const ViewController& presenter, WindowStatus& status) {
    // Callers simply return on false: the reason has already been written to the message line.
    if (presenter.session().isLinkUp())
        return true;
    status.showMessage("[Error] The Vimbal is not connected.");
    return false;
}

std::optional<OpenedProject> openProjectFile(ViewController& presenter, WindowStatus& status,
                                             const std::string& unreadableLine) {
    QString refusal;
    // `refusal` is filled only when a chosen file is turned down. An empty refusal together with
    // no path means the panel was cancelled, and nothing is shown.
    const auto path = openChoice(presenter.questions().chooseOpenFile("prj"), "prj", &refusal);
    if (!path) {
        if (!refusal.isEmpty())
            status.showMessage(refusal);
        return std::nullopt;
    }
    // The URL is logged before reading, so the console names the file even when it is refused
    // below.
    presenter.log("URL: " + path->toStdString());
    const QString name = QFileInfo(*path).fileName();
    ProjectFileReadResult file = loadProjectFile(path->toStdString());
    // An unreadable file is handled ahead of the general check so the console gets the caller's
    // own line instead of the reader's last one.
    if (file.check == ProjectFileCheck::Unreadable) {
        presenter.log(unreadableLine);
        status.showMessage("[Error] " + name + " cannot be read.");
        return std::nullopt;
    }
    if (!file.accepted()) {
        // A short or damaged file would put garbage tones and entries into the window.
        if (!file.consoleLines.empty())
            presenter.log(file.consoleLines.back());
        // For example, "<failure text> song.prj is not used.", with the failure text chosen by the
        // check result.
        status.showMessage(QString::fromStdString(projectFileFailureText(file.check).user) + " " +
                           name + " is not used.");
        return std::nullopt;
    }
    // `file` is local, so its image is moved into the result instead of copied.
    return OpenedProject{name, std::move(file.image)};
}

std::optional<QString> chooseProjectSaveFile(ViewController& presenter, WindowStatus& status) {
    // The link is checked only after a path is chosen. A cancelled panel therefore says nothing,
    // and the URL is logged even when the link then turns out to be down.
    const auto path =
        saveChoice(presenter.questions(), presenter.questions().chooseSaveFile("prj"), "prj");
    if (!path)
        return std::nullopt;
    presenter.log("URL: " + path->toStdString());
    if (!linkUp(presenter, status))
        return std::nullopt;
    return path;
}

std::optional<QString> chooseProjectFileToReplace(ViewController& presenter, WindowStatus& status) {
    std::optional<QString> path = presenter.questions().chooseSaveFileToReplace("prj");
    if (!path)
        return std::nullopt;
    // Appends the extension when the suffix differs, ignoring case: "song" becomes "song.prj" and
    // "song.txt" becomes "song.txt.prj", while "song.PRJ" stays as it is.
    if (QFileInfo(*path).suffix().compare("prj", Qt::CaseInsensitive) != 0)
        *path += ".prj";
    presenter.log("URL: " + path->toStdString());
    if (!linkUp(presenter, status))
        return std::nullopt;
    return path;
}

void saveProjectImage(ViewController& presenter, BusyStretch& busy, const QString& path,
                      std::span<const std::uint8_t> image) {
    const QString name = QFileInfo(path).fileName();
    const FileWriteResult written = saveProjectFile(path.toStdString(), image);
    // Both branches end `busy`, so the busy stretch never stays open. A failure reads, for
    // example, "[Error] a.prj is not Saved (<detail>).".
    if (!written.ok()) {
        presenter.log(ProjectFileWriteErrorLine);
        busy.done("[Error] " + name + " is not Saved (" + QString::fromStdString(written.detail) +
                  ").");
        return;
    }
    busy.done(name + " is Saved.");
}

void openProjectWindow(ViewController& presenter, QDialog* open,
                       const std::function<QDialog*()>& make) {
    // A window that exists but is hidden falls through, and a new one is built.
    if (open && open->isVisible()) {
        open->raise();
        open->activateWindow();
        return;
    }
    // Without a serial connection nothing opens, and no message is given.
    if (!presenter.session().isSerialConnected())
        return;
    // The `||` short-circuits: the tone-pair question is asked only when the overwrite question
    // did not stop.
    if (presenter.confirmToneDataOverwrite() == ConfirmStop ||
        presenter.alertTonePairChangedAndOperation() == ConfirmStop)
        return;
    make()->show();
}

} // namespace vimbal
