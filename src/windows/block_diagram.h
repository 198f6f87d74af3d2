// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The block diagram window (BlockDiagramViewController), opened from the main window's
// Block Diagram button (outlet ButtonDictionary): a picture of the instrument's signal flow,
// each block labelled with the names of the main window's controls.

#include <QDialog>
#include <QWidget>

class QPushButton;
class QScrollArea;
class QSvgRenderer;

namespace vimbal {

class ViewController;

// Draws an SVG scaled to the widget, keeping its proportions, never smaller than
// MinimumScale: below it the smallest labels could not be read, and the window scrolls instead.
class DiagramView : public QWidget {
  public:
    static constexpr double MinimumScale = 0.86;

    DiagramView(const QString& resource, QWidget* parent = nullptr);
    bool isValid() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The scale the picture is drawn at in the widget's current size.
    double shownScale() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QSvgRenderer* renderer_;
};

class BlockDiagramViewController : public QDialog {
    Q_OBJECT

  public:
    explicit BlockDiagramViewController(ViewController& presenter, QWidget* parent = nullptr);

    DiagramView* diagram{};
    QScrollArea* scrollArea{};
    QPushButton* ButtonClose{};

    void ButtonClosePushed();
};

} // namespace vimbal
