// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The compressor curve view of the main window's effect area: a dashed 8x8 grid and the curve
// of the shown Effect tone. A drawn curve stays on screen until the next curve update.

#include "catalogue/compressor_curve.h"

#include <QColor>
#include <QWidget>
#include <optional>
#include <vector>

namespace vimbal {

struct ProjectToneData;

class TestView : public QWidget {
    Q_OBJECT

  public:
    static constexpr int MARGIN = 2;
    static constexpr int MAX_POINT = CurveMaxPoint;
    static constexpr int SUBLINE_PERIOD = 24;

    explicit TestView(QWidget* parent = nullptr);

    // Curve update for the shown Effect tone: the compressor curve when its switch is on,
    // otherwise the empty curve (192 vertices at the origin). Tones whose switch position lies
    // beyond their values change nothing.
    void updateCurve(const ProjectToneData& effectTone);
    void updateCurve(int algo, const std::vector<std::int16_t>& pVal);

    // Vertices waiting to be drawn (0 once drawn) and the vertices on screen.
    int nPoint() const { return nPoint_; }
    const std::vector<CurvePoint>& graphPoint() const { return graphPoint_; }
    const std::vector<CurvePoint>& shownCurve() const { return shown_; }

    void setBackgroundColor(const QColor& color);
    std::optional<QColor> backgroundColor() const { return background_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void updateCurve(int algo, const std::vector<std::int16_t>& pVal, int n);

    std::vector<CurvePoint> graphPoint_;
    std::vector<CurvePoint> shown_;
    int nPoint_ = 0;
    std::optional<QColor> background_;
};

} // namespace vimbal
