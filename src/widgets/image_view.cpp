// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/image_view.h"

#include "widgets/named_image.h"

#include <QPainter>

namespace vimbal {

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ImageView::setImageName(const QString& name) {
    // Setting the same name again skips the repaint.
    if (name == name_)
        return;
    name_ = name;
    update();
}

void ImageView::setBorder(int width, const QColor& color) {
    // A negative width is clamped to 0, which draws no border and uses the whole widget for the
    // image.
    borderWidth_ = std::max(0, width);
    borderColor_ = color;
    update();
}

void ImageView::setBorderColor(const QColor& color) {
    borderColor_ = color;
    update();
}

void ImageView::setPreferredSize(QSize size) {
    preferred_ = size;
    // A fixed size keeps layouts from stretching the view, and `sizeHint` reports the same size.
    setFixedSize(size);
    updateGeometry();
}

void ImageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int b = borderWidth_;
    const QRectF inner = QRectF(rect()).adjusted(b, b, -b, -b);
    // Opacity is lowered for the image only and set back to 1 before the border, so a disabled
    // view keeps a fully opaque border.
    if (!isEnabled())
        painter.setOpacity(0.45);
    renderNamedImage(painter, name_, inner, palette());
    painter.setOpacity(1.0);
    if (b > 0 && borderColor_.isValid()) {
        QPen pen(borderColor_, b);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so insetting by half the width keeps the whole stroke
        // inside the widget. For example, a 4-pixel border is drawn on a rectangle inset by 2.
        painter.drawRect(QRectF(rect()).adjusted(b / 2.0, b / 2.0, -b / 2.0, -b / 2.0));
    }
}

} // namespace vimbal
