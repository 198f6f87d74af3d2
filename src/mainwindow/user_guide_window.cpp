// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/user_guide_window.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the resource registration sits in this
// global helper and the constructor calls it from within vimbal.
static void initUserGuideResource() {
    Q_INIT_RESOURCE(user_guide);
}

namespace vimbal {

UserGuideWindow::UserGuideWindow(QWidget* parent) : QDialog(parent) {
    // Registers the embedded guide before setSource below reads the qrc: path; without it the
    // browser would find no page there.
    initUserGuideResource();
    setObjectName("UserGuideWindow");
    setWindowTitle("Vimbal Editor User Guide");
    auto* layout = new QVBoxLayout(this);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("UserGuideText");
    // Links that lead outside the guide open in the system's browser instead of replacing the page
    // in this dialog.
    browser_->setOpenExternalLinks(true);
    browser_->setSource(QUrl("qrc:/guide/user-guide.html"));
    layout->addWidget(browser_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName("ButtonUserGuideClose");
    // The Close button sends rejected, which closes the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(640, 560);
}

} // namespace vimbal
