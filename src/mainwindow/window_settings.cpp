// SPDX-License-Identifier: GPL-3.0-or-later
// What the editor remembers between sessions: the main window's geometry here, the file panels'
// folders in questions.cpp. Nothing of the instrument's state is kept.

#include "mainwindow/view_controller.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>

#include <algorithm>

namespace vimbal {

std::shared_ptr<QSettings> openEditorSettings(const QString& file) {
    if (file.isEmpty())
        return std::make_shared<QSettings>("vimbal", "vimbal-editor");
    return std::make_shared<QSettings>(file, QSettings::IniFormat);
}

// Shrinks the frame to at most the available size, then clamps its corner so the whole frame lies
// inside. QRect's right() is left + width - 1, hence the + 1. Example: available 0,0 1920x1080 and
// a 400x300 frame at 1800,50 keeps its size and moves left to 1919 - 400 + 1 = 1520. An invalid
// area leaves the frame as it was.
QRect fitIntoScreen(const QRect& frame, const QRect& available) {
    if (!available.isValid())
        return frame;
    QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()));
    // boundedTo has already made the width no larger than the available width, so the clamp's
    // upper bound is never below its lower bound.
    fitted.moveLeft(std::clamp(fitted.left(), available.left(),
                               available.right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(fitted.top(), available.top(),
                              available.bottom() - fitted.height() + 1));
    return fitted;
}

namespace {

QRect availableAreaOf(const QWidget& window) {
    // A window not yet on a screen is measured against the primary screen. With no screen at all
    // the empty rect is invalid, and callers then leave the window alone.
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The frame around the window: the real one once the window manager has drawn it.
QMargins frameMargins(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    // A shown window whose frame still equals its geometry has no decoration yet and counts as
    // frameless. Only a hidden window uses the assumed frame.
    if (window.isVisible() && frame != inner)
        return {inner.left() - frame.left(), inner.top() - frame.top(),
                frame.right() - inner.right(), frame.bottom() - inner.bottom()};
    return window.isVisible() ? QMargins() : AssumedWindowFrame;
}

} // namespace

bool ViewController::restoreWindowGeometry() {
    const QByteArray geometry = settings_->value("MainWindow/geometry").toByteArray();
    // Returns false when nothing was saved or Qt rejects the saved data. The geometry is only
    // written by closeEvent.
    if (geometry.isEmpty() || !restoreGeometry(geometry))
        return false;
    // The saved geometry may come from another screen layout, so it is pulled back onto the
    // current one.
    fitWindowOnScreen();
    return true;
}

void ViewController::fitWindowOnScreen() {
    // move() places the frame's corner; the frame's size is the window's with its margins.
    const QMargins frame = frameMargins(*this);
    const QRect current(pos(), size().grownBy(frame));
    const QRect fitted = fitIntoScreen(current, availableAreaOf(*this));
    if (fitted.size() != current.size())
        resize(fitted.size().shrunkBy(frame));
    if (fitted.topLeft() != current.topLeft())
        move(fitted.topLeft());
}

void ViewController::sizeToScreen() {
    // The content's preferred size plus a fixed 24 pixels each way, plus the menu bar's height.
    const QSize whole = ui_->content->sizeHint() + QSize(24, 24) +
                        QSize(0, menuBar()->sizeHint().height());
    const QRect available = availableAreaOf(*this);
    QSize size = whole;
    if (available.isValid())
        size = whole.boundedTo(available.marginsRemoved(frameMargins(*this)).size());
    resize(size);
    if (available.isValid()) {
        const QSize frame = size.grownBy(frameMargins(*this));
        // Centres the frame. Example: area 0,0 1920x1080 has centre 959,539, and a 1000x800 frame
        // moves to 459,139.
        move(available.center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
    // Corrects the result when the margins differ from the estimate above.
    fitWindowOnScreen();
}

void ViewController::closeEvent(QCloseEvent* event) {
    // Work not in the Vimbal's project is asked about once; the instrument keeps playing it.
    std::vector<QString> unsaved;
    if (rec_.isToneInstEdited || rec_.isToneInstLoaded)
        unsaved.push_back("the Inst tone");
    if (rec_.isToneEffectEdited || rec_.isToneEffectLoaded)
        unsaved.push_back("the Effect tone");
    if (rec_.isTonePairChanged)
        unsaved.push_back("the tone pair of the group entry");
    // Quitting only asks when the link is up and something is unsaved. Otherwise it proceeds at
    // once.
    if (session_.isLinkUp() && !unsaved.empty()) {
        QString what = unsaved.front();
        // Items are joined as "A and B" or "A, B and C".
        for (std::size_t i = 1; i < unsaved.size(); ++i)
            what += (i + 1 == unsaved.size() ? " and " : ", ") + unsaved[i];
        if (!askToProceed("Quit without saving?",
                          "Changes to " + what +
                              " are not saved in the Vimbal's project. The Vimbal keeps playing "
                              "them until another tone is chosen or it is switched off.",
                          "Quit")) {
            // Refusing also skips saving the geometry, and the window stays open.
            event->ignore();
            return;
        }
    }
    settings_->setValue("MainWindow/geometry", saveGeometry());
    // Writes the settings at once rather than at some later point.
    settings_->sync();
    QMainWindow::closeEvent(event);
}

} // namespace vimbal
