// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/compressor_curve_view.h"

#include "model/records.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace vimbal {

TestView::TestView(QWidget* parent) : QWidget(parent) {
    // Sized to the full vertex count up front, so `compressorCurve` and the fill below always
    // write into MAX_POINT slots.
    graphPoint_.assign(MAX_POINT, CurvePoint{});
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(QStringLiteral("Compressor curve: output against input, -48 to 0 dB"));
}

QSize TestView::sizeHint() const {
    // With MARGIN 2, the view is MAX_POINT + 4 pixels square: the drawing area plus a 2-pixel
    // border on each side.
    return {MAX_POINT + 2 * MARGIN, MAX_POINT + 2 * MARGIN};
}

void TestView::updateCurve(const ProjectToneData& effectTone) {
    // Uses at most `pNum` values and never more than `pVal` holds. For example, a negative `pNum`
    // gives 0, and `pNum` 40 with 30 values gives 30.
    const auto count = std::min<std::size_t>(
        static_cast<std::size_t>(std::max<int>(effectTone.pNum, 0)), effectTone.pVal.size());
    updateCurve(effectTone.algo, effectTone.pVal, static_cast<int>(count));
}

void TestView::updateCurve(int algo, const std::vector<std::int16_t>& pVal) {
    updateCurve(algo, pVal, static_cast<int>(pVal.size()));
}

void TestView::updateCurve(int algo, const std::vector<std::int16_t>& pVal, int n) {
    // every value up to the gain must be there, not only the switch
    const int s = compressorSwitchPosition(algo);
    // The highest index read is s + 6, so it must lie below n. A switch at position 10 needs at
    // least 17 values, and shorter tones leave the curve unchanged.
    if (s < 0 || s + 6 >= n)
        return;
    int count = 0;
    // Only the value 1 turns the curve on. The values at s + 4 and s + 5 are not used for it.
    if (pVal[static_cast<std::size_t>(s)] == 1) {
        const CompGraphParamList params{
            pVal[static_cast<std::size_t>(s) + 1], pVal[static_cast<std::size_t>(s) + 2],
            pVal[static_cast<std::size_t>(s) + 3], pVal[static_cast<std::size_t>(s) + 6]};
        count = compressorCurve(params, graphPoint_);
    } else {
        std::fill(graphPoint_.begin(), graphPoint_.end(), CurvePoint{});
        count = MAX_POINT;
    }
    // A repaint is scheduled only when the pending count changes. After a paint the count is 0, so
    // the next update with vertices always repaints. Equal counts mean a repaint is already
    // pending and will pick up the new vertices.
    const bool changed = count != nPoint_;
    nPoint_ = count;
    if (changed)
        update();
}

void TestView::setBackgroundColor(const QColor& color) {
    background_ = color;
    update();
}

void TestView::paintEvent(QPaintEvent*) {
    // The vertices waiting to be drawn become the curve on screen; it is drawn on every repaint
    // until the next curve update replaces it.
    if (nPoint_ != 0) {
        // Takes the pending vertices once. Later repaints, such as those after a resize or expose,
        // redraw `shown_` without a new update.
        shown_.assign(graphPoint_.begin(), graphPoint_.begin() + nPoint_);
        nPoint_ = 0;
    }

    QPainter painter(this);
    if (background_)
        painter.fillRect(rect(), *background_);
    // y grows upward from the bottom edge
    painter.translate(0, height());
    painter.scale(1, -1);

    QPen grid(QColor(139, 69, 19), 1);
    grid.setDashPattern({2, 2});
    grid.setCapStyle(Qt::FlatCap);
    painter.setPen(grid);
    QPainterPath lines;
    // With MAX_POINT 192 and a period of 24, k runs from 0 to 8. That draws 9 vertical and 9
    // horizontal lines at 2, 26, …, 194, which form the 8x8 grid.
    for (int k = 0; k <= MAX_POINT / SUBLINE_PERIOD; ++k) {
        const double at = MARGIN + k * SUBLINE_PERIOD;
        lines.moveTo(at, MARGIN);
        lines.lineTo(at, MARGIN + MAX_POINT);
        lines.moveTo(MARGIN, at);
        lines.lineTo(MARGIN + MAX_POINT, at);
    }
    painter.drawPath(lines);

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::blue, 2));
    QPainterPath curve;
    // Each pair of neighbours is drawn as its own segment, so fewer than two vertices draw no
    // curve. Vertex coordinates are used as given, in the flipped frame with y measured from the
    // bottom.
    for (std::size_t i = 0; i + 1 < shown_.size(); ++i) {
        curve.moveTo(shown_[i].x, shown_[i].y);
        curve.lineTo(shown_[i + 1].x, shown_[i + 1].y);
    }
    painter.drawPath(curve);
}

} // namespace vimbal
