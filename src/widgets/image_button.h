// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A push button drawn as a named image with its title centred on top, in a chosen colour
// (the category buttons).

#include <QPushButton>

namespace vimbal {

class ImageButton : public QPushButton {
    Q_OBJECT

  public:
    explicit ImageButton(const QString& title, QWidget* parent = nullptr);

    void setImageName(const QString& name);
    QString imageName() const { return name_; }
    void setTitleColor(const QColor& color);
    QColor titleColor() const { return titleColor_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString name_;
    QColor titleColor_{Qt::black};
};

} // namespace vimbal
