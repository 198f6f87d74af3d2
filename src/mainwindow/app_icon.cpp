// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/app_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// Q_INIT_RESOURCE has to be used outside any namespace, so it is wrapped in this file-level
// function.
static void initAppIconResource() {
    Q_INIT_RESOURCE(app_icon);
}

namespace vimbal {

QIcon appIcon() {
    initAppIconResource();
    QSvgRenderer renderer(QStringLiteral(":/icons/org.vimbal.Editor.svg"));
    QIcon icon;
    // A missing or unreadable SVG gives an empty icon.
    if (!renderer.isValid())
        return icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // Each size starts transparent, and the painter is ended before the pixmap is added, so
        // the drawing is complete.
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace vimbal
