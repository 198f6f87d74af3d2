// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Help > User Guide: the short manual for musicians, as installed with the package.

#include <QDialog>

class QTextBrowser;

namespace vimbal {

class UserGuideWindow : public QDialog {
    Q_OBJECT

  public:
    explicit UserGuideWindow(QWidget* parent);
    QTextBrowser* browser() const { return browser_; }

  private:
    QTextBrowser* browser_;
};

} // namespace vimbal
