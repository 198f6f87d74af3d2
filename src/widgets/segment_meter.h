// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A 15-segment level meter made of image views named <prefix>0 .. <prefix>14 (segment 0 at
// the bottom of a vertical meter, at the left of a horizontal one).

#include <QWidget>
#include <vector>

namespace vimbal {

class ImageView;

class SegmentMeter : public QWidget {
    Q_OBJECT

  public:
    static constexpr int SegmentCount = 15;

    SegmentMeter(const QString& prefix, Qt::Orientation orientation, QWidget* parent = nullptr);

    const std::vector<ImageView*>& segments() const { return segments_; }
    Qt::Orientation orientation() const { return orientation_; }
    // The off image of this meter's orientation ("peak_transp_v" or "peak_transp").
    QString offImageName() const;

  private:
    std::vector<ImageView*> segments_;
    Qt::Orientation orientation_;
};

} // namespace vimbal
