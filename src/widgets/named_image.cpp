// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/named_image.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <map>
#include <memory>

static void initImageResources() {
    Q_INIT_RESOURCE(images);
}

namespace vimbal {

namespace {

// One renderer per image for the life of the program (null for a name without an image). The
// cache owns them, so they are freed with it at exit.
QSvgRenderer* renderer(const QString& name) {
    static std::map<QString, std::unique_ptr<QSvgRenderer>> cache;
    if (auto it = cache.find(name); it != cache.end())
        return it->second.get();
    const QString path = namedImagePath(name);
    std::unique_ptr<QSvgRenderer> r;
    if (!path.isEmpty()) {
        r = std::make_unique<QSvgRenderer>(path);
        if (!r->isValid())
            r.reset();
    }
    return cache.emplace(name, std::move(r)).first->second.get();
}

} // namespace

QString namedImagePath(const QString& name) {
    static const bool loaded = (initImageResources(), true);
    (void)loaded;
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    const QString path = QStringLiteral(":/images/") + name + QStringLiteral(".svg");
    return QFile::exists(path) ? path : QString();
}

bool hasNamedImage(const QString& name) {
    return !namedImagePath(name).isEmpty();
}

QStringList namedImageNames() {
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
    QSvgRenderer* r = renderer(name);
    if (!r || size.isEmpty())
        return {};
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    r->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

void renderNamedImage(QPainter& painter, const QString& name, const QRectF& target) {
    if (QSvgRenderer* r = renderer(name))
        r->render(&painter, target);
}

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
