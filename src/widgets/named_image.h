// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Named images of the application (meter segments, category backgrounds, mode indicators),
// drawn as SVG resources and looked up by the names the controller uses.

#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace vimbal {

bool hasNamedImage(const QString& name);
QString namedImagePath(const QString& name); // resource path, empty for an unknown name
QStringList namedImageNames();
// The image rendered at the given size; a null pixmap for an unknown name.
QPixmap namedImagePixmap(const QString& name, QSize size, qreal devicePixelRatio = 1.0);
// Draws the image into target; nothing for an unknown name.
void renderNamedImage(QPainter& painter, const QString& name, const QRectF& target);

// Image name lists by mode, in mode order.
const QStringList& scaleModeImageNames(); // 13, modes 0..12
const QStringList& panModeImageNames();   // 12, modes 0..11
const QStringList& levelModeImageNames(); // 3, modes 0..2
const QStringList& sendModeImageNames();  // 2, modes 0..1

} // namespace vimbal
