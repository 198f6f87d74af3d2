// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/companion_windows.h"

#include "mainwindow/view_controller.h"
#include "model/records.h"

#include <QDialog>
#include <QFontMetrics>
#include <QKeySequence>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <vector>

namespace vimbal {

namespace {

// The window manager's buttons and icon take about this much of a title bar beside the title.
constexpr int TitleBarControls = 150;

std::vector<QWidget*> openWindows(ViewController& vc) {
    std::vector<QWidget*> open;
    for (QWidget* w : vc.findChildren<QWidget*>())
        if (w->isWindow() && w->isVisible())
            open.push_back(w);
    return open;
}

// Right of the owner's window when the screen has room there, else left of it, else over its
// right-hand side; always inside the screen's available area.
QRect besideWindow(const QRect& main, const QSize& frame, const QRect& available) {
    QPoint corner(main.right() + 1 - frame.width(), main.top());
    if (available.right() - main.right() >= frame.width())
        corner.setX(main.right() + 1);
    else if (main.left() - available.left() >= frame.width())
        corner.setX(main.left() - frame.width());
    return fitIntoScreen(QRect(corner, frame), available);
}

// Moves the window's content into a scroll area, for a window whose layout needs more room than
// the screen has: the window can then be as small as the screen.
void makeScrollable(QWidget* window) {
    QLayout* layout = window->layout();
    if (!layout || qobject_cast<QScrollArea*>(window->findChild<QScrollArea*>("CompanionScroll")))
        return;
    auto* content = new QWidget;
    content->setObjectName("CompanionContent");
    content->setLayout(layout); // takes the layout, and its widgets, from the window
    auto* scroll = new QScrollArea(window);
    scroll->setObjectName("CompanionScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

// A window that is already shown but not yet framed by the window manager takes a position as
// that of its inside: its title bar would go above the place meant for it, off the screen at the
// top. Once the frame is there, the window is moved again so that the frame's corner is there.
class PlaceWhenFramed : public QObject {
  public:
    PlaceWhenFramed(QWidget* window, QPoint corner) : QObject(window), corner_(corner) {
        window->installEventFilter(this);
        QTimer::singleShot(2000, this, [this] { deleteLater(); }); // no frame is coming
    }

  protected:
    // The frame comes without an event of its own: it is looked for at every event of the window
    // (its first paint, its activation, ...) until it is there.
    bool eventFilter(QObject* watched, QEvent*) override {
        auto* window = static_cast<QWidget*>(watched);
        if (window->frameGeometry() != window->geometry()) {
            window->removeEventFilter(this);
            if (window->frameGeometry().topLeft() != corner_)
                window->move(corner_);
            deleteLater();
        }
        return false;
    }

  private:
    QPoint corner_;
};

} // namespace

// A window just opened from the main window, or from one of its companion windows (`owner`): it
// belongs to its owner (transient for it, so that the window manager keeps it above and beside),
// Escape closes it, its title is not cut, and it opens beside its owner, inside the screen.
void settleCompanionWindow(ViewController& vc, QWidget* window, QWidget* owner) {
    if (!owner)
        owner = &vc;
    if (window->windowHandle() && owner->window()->windowHandle())
        window->windowHandle()->setTransientParent(owner->window()->windowHandle());
    if (!qobject_cast<QDialog*>(window)) { // a dialog closes on Escape by itself
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
        escape->setContext(Qt::WindowShortcut);
        QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
    }
    QScreen* screen = owner->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const int titleWidth =
        QFontMetrics(window->font()).horizontalAdvance(window->windowTitle()) + TitleBarControls;
    if (window->minimumWidth() < titleWidth)
        window->setMinimumWidth(available.isValid() ? std::min(titleWidth, available.width())
                                                    : titleWidth);
    if (!screen)
        return;
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins frame = outer != inner ? QMargins(inner.left() - outer.left(),
                                                     inner.top() - outer.top(),
                                                     outer.right() - inner.right(),
                                                     outer.bottom() - inner.bottom())
                                          : AssumedWindowFrame;
    const QSize room = available.size().shrunkBy(frame);
    const QSize needed = window->minimumSizeHint().expandedTo(window->minimumSize());
    if (needed.width() > room.width() || needed.height() > room.height()) {
        const QSize whole = window->size().expandedTo(needed);
        window->setMinimumSize(window->minimumSize().boundedTo(room));
        makeScrollable(window);
        window->resize(whole.boundedTo(room));
    }
    const QSize size = window->size().grownBy(frame).boundedTo(available.size());
    const QRect place = besideWindow(owner->window()->frameGeometry(), size, available);
    const QSize fitted = place.size().shrunkBy(frame).expandedTo(window->minimumSize());
    if (fitted != window->size())
        window->resize(fitted);
    window->move(place.topLeft());
    if (outer == inner)
        new PlaceWhenFramed(window, place.topLeft());
}

std::function<void()> companionOpener(ViewController& vc,
                                      std::function<void(ViewController&)> open) {
    return [&vc, open = std::move(open)] {
        const std::vector<QWidget*> before = openWindows(vc);
        open(vc);
        for (QWidget* w : openWindows(vc))
            if (std::find(before.begin(), before.end(), w) == before.end())
                settleCompanionWindow(vc, w, &vc);
    };
}

void installCompanionWindows(ViewController& presenter) {
    ViewController& vc = presenter;
    using W = CompanionWindow;
    auto install = [&vc](W window, std::function<void(ViewController&)> open) {
        vc.setCompanionOpener(window, companionOpener(vc, std::move(open)));
    };
    install(W::InstRandomizer, showInstRandomizer);
    install(W::EffectRandomizer, showEffectRandomizer);
    install(W::XtraDelayEditor, showXtraDelayEditor);
    install(W::XtraJxEditor, showXtraJxEditor);
    install(W::InstSaveAs, [](ViewController& v) { showSaveAsDialog(v, InstProcessor); });
    install(W::EffectSaveAs, [](ViewController& v) { showSaveAsDialog(v, EffectProcessor); });
    install(W::InstFactoryTones,
            [](ViewController& v) { showFactoryToneSelector(v, InstProcessor); });
    install(W::EffectFactoryTones,
            [](ViewController& v) { showFactoryToneSelector(v, EffectProcessor); });
    install(W::ChangesView, showChangesView);
    install(W::HistoryView, showHistoryView);
    install(W::GroupEditor, showGroupEditor);
    install(W::BlockDiagram, showBlockDiagram);
    install(W::ToneCopyEditor, showToneCopyEditor);
    install(W::SdProjectEditor, showSdProjectEditor);
}

} // namespace vimbal
