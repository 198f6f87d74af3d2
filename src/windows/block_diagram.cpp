// SPDX-License-Identifier: GPL-3.0-or-later
// The block diagram window: the committed picture images/block_diagram.svg and a Close button.

#include "windows/block_diagram.h"

#include "mainwindow/view_controller.h"
#include "windows/companion_windows.h"
#include "windows/single_window.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QVBoxLayout>

// Q_INIT_RESOURCE declares a function in the global namespace, so it has to be called from outside
// namespace vimbal. Each DiagramView constructor calls it.
static void initDiagramResources() {
    Q_INIT_RESOURCE(block_diagram);
}

namespace vimbal {

DiagramView::DiagramView(const QString& resource, QWidget* parent) : QWidget(parent) {
    initDiagramResources();
    // The renderer is a child of the view and is deleted with it.
    renderer_ = new QSvgRenderer(resource, this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The floor set here is what makes the scroll area show scroll bars instead of shrinking the
    // picture further.
    setMinimumSize(minimumSizeHint());
}

QSize DiagramView::minimumSizeHint() const {
    // A viewBox of 1000×600 gives a minimum of 860×516.
    return (renderer_->viewBoxF().size() * MinimumScale).toSize();
}

double DiagramView::shownScale() const {
    const QSizeF picture = renderer_->viewBoxF().size();
    if (picture.isEmpty())
        return 0;
    // For example, a 1000×600 picture in a 500×500 widget fits as 500×300, which gives 0.5. An
    // empty viewBox gives 0, not a division by zero.
    return picture.scaled(size(), Qt::KeepAspectRatio).width() / picture.width();
}

bool DiagramView::isValid() const {
    return renderer_->isValid();
}

QSize DiagramView::sizeHint() const {
    return renderer_->defaultSize();
}

void DiagramView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The ground is white whatever the theme, so the picture keeps the look it was drawn with.
    p.fillRect(rect(), Qt::white);
    const QSizeF picture = renderer_->viewBoxF().size();
    if (picture.isEmpty())
        return;
    const QSizeF fitted = picture.scaled(size(), Qt::KeepAspectRatio);
    // The leftover space is split evenly, which centres the fitted picture in the widget.
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                        fitted);
    renderer_->render(&p, target);
}

BlockDiagramViewController::BlockDiagramViewController(ViewController&, QWidget* parent)
    : QDialog(parent) {
    setObjectName("BlockDiagramViewController");
    setWindowTitle("Block Diagram");
    auto* layout = new QVBoxLayout(this);
    // The path lies in the resources that initDiagramResources() registers.
    diagram = new DiagramView(":/diagrams/block_diagram.svg", this);
    diagram->setObjectName("BlockDiagram");
    // A small window scrolls the picture rather than shrinking its labels out of reach.
    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName("BlockDiagramScroll");
    scrollArea->setFrameShape(QFrame::NoFrame);
    // The diagram grows with the scroll area, but never below its minimum size.
    scrollArea->setWidgetResizable(true);
    scrollArea->setWidget(diagram);
    scrollArea->setMinimumSize(320, 200);
    layout->addWidget(scrollArea, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    ButtonClose = new QPushButton("Close", this);
    ButtonClose->setObjectName("ButtonClose");
    // With autoDefault off, Enter does not close the window by way of the Close button.
    ButtonClose->setAutoDefault(false);
    row->addWidget(ButtonClose);
    layout->addLayout(row);
    connect(ButtonClose, &QPushButton::clicked, this, [this] { ButtonClosePushed(); });
    // The picture at its own size where the screen has room for it.
    QSize size = diagram->sizeHint() + QSize(24, 70);
    if (const QScreen* screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.95);
    resize(size);
}

void BlockDiagramViewController::ButtonClosePushed() {
    close();
}

void showBlockDiagram(ViewController& vc) {
    showSingleWindow<BlockDiagramViewController>(vc);
}

} // namespace vimbal
