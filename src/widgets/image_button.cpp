// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/image_button.h"

#include "widgets/named_image.h"

#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace vimbal {

ImageButton::ImageButton(const QString& title, QWidget* parent) : QPushButton(title, parent) {
    // Flat, because `paintEvent` below draws the whole button itself.
    setFlat(true);
}

void ImageButton::setImageName(const QString& name) {
    name_ = name;
    update();
}

void ImageButton::setTitleColor(const QColor& color) {
    titleColor_ = color;
    update();
}

QSize ImageButton::sizeHint() const {
    const QSize title = fontMetrics().size(Qt::TextSingleLine, text());
    // The button is at least 72 by 26, and otherwise the title size plus 24 by 10 of padding. For
    // example, a title 100 wide and 14 tall gives 124 by 26.
    return {std::max(72, title.width() + 24), std::max(26, title.height() + 10)};
}

void ImageButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    // Without a known image, a plain rounded rectangle in palette colours stands in, so the button
    // stays visible.
    if (!name_.isEmpty() && hasNamedImage(name_)) {
        renderNamedImage(painter, name_, area, palette());
    } else {
        painter.setPen(palette().color(QPalette::Mid));
        painter.setBrush(palette().color(QPalette::Button));
        painter.drawRoundedRect(area, 5, 5);
    }
    // While pressed, a translucent black layer darkens whatever was drawn beneath it.
    if (isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 50));
        painter.drawRoundedRect(area, 5, 5);
    }
    QColor title = titleColor_;
    // A disabled button keeps its title colour at half opacity rather than switching to the
    // palette's disabled text colour.
    if (!isEnabled())
        title.setAlphaF(0.5);
    painter.setPen(title);
    QFont f = font();
    f.setBold(true);
    painter.setFont(f);
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // The focus frame sits 3 pixels inside the edge, within the 1-pixel inset of the image.
        option.rect = rect().adjusted(3, 3, -3, -3);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
}

} // namespace vimbal
