// The block diagram window: the committed picture images/block_diagram.svg and a Close button.

#include "windows/block_diagram.h"

#include "mainwindow/view_controller.h"
#include "windows/single_window.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

static void initDiagramResources() {
    Q_INIT_RESOURCE(block_diagram);
}

namespace vimbal {

DiagramView::DiagramView(const QString& resource, QWidget* parent) : QWidget(parent) {
    initDiagramResources();
    renderer_ = new QSvgRenderer(resource, this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(620, 350);
}

bool DiagramView::isValid() const {
    return renderer_->isValid();
}

QSize DiagramView::sizeHint() const {
    return renderer_->defaultSize();
}

void DiagramView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QSizeF picture = renderer_->viewBoxF().size();
    if (picture.isEmpty())
        return;
    const QSizeF fitted = picture.scaled(size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                        fitted);
    renderer_->render(&p, target);
}

BlockDiagramViewController::BlockDiagramViewController(ViewController&, QWidget* parent)
    : QDialog(parent) {
    setObjectName("BlockDiagramViewController");
    setWindowTitle("Block Diagram");
    auto* layout = new QVBoxLayout(this);
    diagram = new DiagramView(":/diagrams/block_diagram.svg", this);
    diagram->setObjectName("BlockDiagram");
    layout->addWidget(diagram, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    ButtonClose = new QPushButton("Close", this);
    ButtonClose->setObjectName("ButtonClose");
    ButtonClose->setAutoDefault(false);
    row->addWidget(ButtonClose);
    layout->addLayout(row);
    connect(ButtonClose, &QPushButton::clicked, this, [this] { ButtonClosePushed(); });
}

void BlockDiagramViewController::ButtonClosePushed() {
    close();
}

void ViewController::openBlockDiagram() {
    showSingleWindow<BlockDiagramViewController>(*this);
}

} // namespace vimbal
