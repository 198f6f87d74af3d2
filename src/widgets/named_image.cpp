// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/named_image.h"

#include "widgets/palette_colour.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <map>
#include <memory>
#include <optional>

// Kept at global scope, outside the namespace, because Q_INIT_RESOURCE cannot be used inside one.
static void initImageResources() {
    Q_INIT_RESOURCE(images);
}

namespace vimbal {

namespace {

// One renderer per image for the life of the program (null for a name without an image). The
// cache owns them, so they are freed with it at exit.
QSvgRenderer* renderer(const QString& name) {
    // A null entry is cached as well, so a name without a usable SVG is looked up only once.
    static std::map<QString, std::unique_ptr<QSvgRenderer>> cache;
    if (auto it = cache.find(name); it != cache.end())
        return it->second.get();
    const QString path = namedImagePath(name);
    std::unique_ptr<QSvgRenderer> r;
    if (!path.isEmpty()) {
        r = std::make_unique<QSvgRenderer>(path);
        // A file that does not parse as SVG is stored as null, the same as a missing one.
        if (!r->isValid())
            r.reset();
    }
    return cache.emplace(name, std::move(r)).first->second.get();
}

// A meter segment: "peak_" + transp, green, yellow or red, + "_v" for the vertical meters.
struct MeterSegment {
    QColor fill, edge;
    QSizeF natural; // its drawing's own size: the shape scales with the target as an SVG would
};

// Parses the name itself. For example, "peak_green_v" is vertical and takes the 5 characters after
// "peak_", "green". Any other colour word, or a missing "peak_" prefix, gives no segment.
std::optional<MeterSegment> meterSegment(const QString& name, const QPalette& p) {
    if (!name.startsWith(QLatin1String("peak_")))
        return std::nullopt;
    const bool vertical = name.endsWith(QLatin1String("_v"));
    const QString colour = name.mid(5, name.size() - 5 - (vertical ? 2 : 0));
    MeterSegment s;
    // Vertical segments are drawn wider than tall, at 18 by 8, and horizontal ones taller than
    // wide, at 10 by 14.
    s.natural = vertical ? QSizeF(18, 8) : QSizeF(10, 14);
    if (colour == QLatin1String("transp")) {
        s.fill = ink::meterUnlit(p);
        s.edge = ink::meterUnlitEdge(p);
        return s;
    }
    if (colour == QLatin1String("green"))
        s.fill = ink::meterGreen(p);
    else if (colour == QLatin1String("yellow"))
        s.fill = ink::meterYellow(p);
    else if (colour == QLatin1String("red"))
        s.fill = ink::meterRed(p);
    else
        return std::nullopt;
    // Lit colours get an edge drawn darker than the fill, using `darker(140)`. The unlit segment
    // instead takes its edge from the palette.
    s.edge = s.fill.darker(140);
    return s;
}

void paintMeterSegment(QPainter& painter, const MeterSegment& s, const QRectF& target) {
    painter.save();
    painter.translate(target.topLeft());
    // Stretches the natural drawing onto the target. For example, a vertical segment drawn into 36
    // by 16 is scaled by 2 in both directions.
    painter.scale(target.width() / s.natural.width(), target.height() / s.natural.height());
    painter.setPen(QPen(s.edge, 1));
    painter.setBrush(s.fill);
    // The half-pixel inset puts the 1-unit edge fully inside the natural size instead of half
    // outside it.
    painter.drawRoundedRect(QRectF(QPointF(0.5, 0.5), s.natural - QSizeF(1, 1)), 1.5, 1.5);
    painter.restore();
}

} // namespace

QString namedImagePath(const QString& name) {
    // The function-local static runs the resource setup exactly once, on the first lookup, before
    // any path is tested.
    static const bool loaded = (initImageResources(), true);
    (void)loaded;
    // A name containing '/' is refused, so a name cannot reach files outside the images directory.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    const QString path = QStringLiteral(":/images/") + name + QStringLiteral(".svg");
    return QFile::exists(path) ? path : QString();
}

bool hasNamedImage(const QString& name) {
    // The palette only matters for colours, so a default one is enough to test whether the name is
    // known.
    return meterSegment(name, QPalette()).has_value() || !namedImagePath(name).isEmpty();
}

QStringList namedImageNames() {
    // The fixed meter and colour names come first. The mode lists follow without repeats, so
    // "minus_minus" and "HatenaHatena", which appear in two lists, are added once.
    QStringList names = {"peak_transp_v", "peak_green_v", "peak_yellow_v", "peak_red_v",
                         "peak_transp",   "peak_green",   "peak_yellow",   "peak_red",
                         "Green",         "Yellow",       "Red",           "Transp"};
    for (const QStringList* list : {&scaleModeImageNames(), &panModeImageNames(),
                                    &levelModeImageNames(), &sendModeImageNames()})
        for (const QString& n : *list)
            if (!names.contains(n))
                names << n;
    return names;
}

QPixmap namedImagePixmap(const QString& name, QSize size, qreal devicePixelRatio) {
    return namedImagePixmap(name, size, devicePixelRatio, QGuiApplication::palette());
}

QPixmap namedImagePixmap(const QString& name, QSize size, qreal devicePixelRatio,
                         const QPalette& palette) {
    // An unknown name or an empty size gives a null pixmap rather than a transparent one.
    if (!hasNamedImage(name) || size.isEmpty())
        return {};
    // The pixmap is allocated in device pixels and tagged with the ratio, so it paints at `size`
    // in logical pixels and stays sharp on high-density screens.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderNamedImage(painter, name, QRectF(QPointF(0, 0), QSizeF(size)), palette);
    return pixmap;
}

void renderNamedImage(QPainter& painter, const QString& name, const QRectF& target) {
    renderNamedImage(painter, name, target, QGuiApplication::palette());
}

void renderNamedImage(QPainter& painter, const QString& name, const QRectF& target,
                      const QPalette& palette) {
    // Meter segments are matched first, so a "peak_" name never reaches the SVG lookup. An unknown
    // name draws nothing.
    if (const std::optional<MeterSegment> segment = meterSegment(name, palette))
        paintMeterSegment(painter, *segment, target);
    else if (QSvgRenderer* r = renderer(name))
        r->render(&painter, target);
}

// Each list is built on first use and returned by reference for the life of the program.
const QStringList& scaleModeImageNames() {
    static const QStringList names = {"PUp",  "PDwn", "HatenaUp", "HatenaDwn", "HatenaHatena",
                                      "SUp",  "SDwn", "SHat",     "Sv",        "KUp",
                                      "KDwn", "KHat", "Kv"};
    return names;
}

const QStringList& panModeImageNames() {
    static const QStringList names = {"minus_minus",  "PlusR",        "PlusL",   "PlusSmallR",
                                      "PlusSmallL",   "LSmallR",      "RSmallL", "HatenaSmallR",
                                      "HatenaSmallL", "HatenaHatena", "UpRDwnL", "UpLDwnR"};
    return names;
}

const QStringList& levelModeImageNames() {
    static const QStringList names = {"minus_minus", "PPlus", "PMinus"};
    return names;
}

const QStringList& sendModeImageNames() {
    static const QStringList names = {"MPlus", "MMinus"};
    return names;
}

} // namespace vimbal
