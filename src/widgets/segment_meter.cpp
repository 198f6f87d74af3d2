// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/segment_meter.h"

#include "widgets/image_view.h"

#include <QBoxLayout>

namespace vimbal {

SegmentMeter::SegmentMeter(const QString& prefix, Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation) {
    const bool vertical = orientation == Qt::Vertical;
    // segment 0 is the lowest level: bottom of a vertical meter, left of a horizontal one
    auto* box = new QBoxLayout(vertical ? QBoxLayout::BottomToTop : QBoxLayout::LeftToRight, this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(1);
    for (int i = 0; i < SegmentCount; ++i) {
        auto* segment = new ImageView(this);
        // The segment's index is appended to the prefix, so the prefix "m" names the segments "m0"
        // to "m14".
        segment->setObjectName(prefix + QString::number(i));
        // The same index is also kept as the "tag" property, for code that finds segments by tag
        // rather than by name.
        segment->setProperty("tag", i);
        // A vertical meter uses wide, flat segments and a horizontal one uses narrow, tall ones,
        // with 1 pixel between them.
        segment->setPreferredSize(vertical ? QSize(18, 8) : QSize(10, 14));
        // Every segment starts showing the off image of this meter's orientation.
        segment->setImageName(offImageName());
        box->addWidget(segment);
        segments_.push_back(segment);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString SegmentMeter::offImageName() const {
    return orientation_ == Qt::Vertical ? QStringLiteral("peak_transp_v")
                                        : QStringLiteral("peak_transp");
}

} // namespace vimbal
