#pragma once
// The block diagram window (BlockDiagramViewController), opened from the main window's
// Dictionary button: a picture of the instrument's signal flow, each block labelled with the
// names of the main window's controls.

#include <QDialog>
#include <QWidget>

class QPushButton;
class QSvgRenderer;

namespace vimbal {

class ViewController;

// Draws an SVG scaled to the widget, keeping its proportions.
class DiagramView : public QWidget {
  public:
    DiagramView(const QString& resource, QWidget* parent = nullptr);
    bool isValid() const;
    QSize sizeHint() const override;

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
    QPushButton* ButtonClose{};

    void ButtonClosePushed();
};

} // namespace vimbal
