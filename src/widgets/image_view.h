// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shows one named image scaled into the view, with an optional coloured border.

#include <QColor>
#include <QString>
#include <QWidget>

namespace vimbal {

class ImageView : public QWidget {
    Q_OBJECT

  public:
    explicit ImageView(QWidget* parent = nullptr);

    // An empty or unknown name shows nothing.
    void setImageName(const QString& name);
    QString imageName() const { return name_; }
    void setBorder(int width, const QColor& color);
    void setBorderColor(const QColor& color);
    int borderWidth() const { return borderWidth_; }
    QColor borderColor() const { return borderColor_; }
    void setPreferredSize(QSize size);

    QSize sizeHint() const override { return preferred_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString name_;
    int borderWidth_ = 0;
    QColor borderColor_;
    QSize preferred_{32, 16};
};

} // namespace vimbal
