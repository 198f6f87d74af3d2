// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Named images of the application (meter segments, category backgrounds, mode indicators),
// looked up by the names the controller uses. The meter segments are drawn in the colours of
// the palette given (the application's when none is); the others are SVG resources.

#include <QPalette>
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
QPixmap namedImagePixmap(const QString& name, QSize size, qreal devicePixelRatio,
                         const QPalette& palette);
// Draws the image into target; nothing for an unknown name.
void renderNamedImage(QPainter& painter, const QString& name, const QRectF& target);
void renderNamedImage(QPainter& painter, const QString& name, const QRectF& target,
                      const QPalette& palette);

// Image name lists by mode, in mode order.
const QStringList& scaleModeImageNames(); // 13, modes 0..12
const QStringList& panModeImageNames();   // 12, modes 0..11
const QStringList& levelModeImageNames(); // 3, modes 0..2
const QStringList& sendModeImageNames();  // 2, modes 0..1

} // namespace vimbal
