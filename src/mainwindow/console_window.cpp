// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/console_window.h"

#include "mainwindow/questions.h"
#include "model/atomic_file.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace vimbal {

namespace {
// With 250 ms between looks, the window checks the log four times a second.
constexpr int PollMs = 250;
}

ConsoleWindow::ConsoleWindow(std::shared_ptr<ConsoleLog> log, Questions& questions,
                             QWidget* parent)
    : QDialog(parent), log_(std::move(log)), questions_(questions) {
    setObjectName("ConsoleWindow");
    setWindowTitle("Console");
    auto* layout = new QVBoxLayout(this);
    view_ = new QPlainTextEdit(this);
    view_->setObjectName("ConsoleText");
    view_->setReadOnly(true);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The view keeps no more lines than the log does, so it drops its oldest lines as the log
    // does.
    view_->setMaximumBlockCount(static_cast<int>(ConsoleLog::DefaultCapacity));
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(view_);
    status_ = new QLabel(this);
    status_->setObjectName("ConsoleStatus");
    layout->addWidget(status_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* copy = buttons->addButton("&Copy", QDialogButtonBox::ActionRole);
    copy->setObjectName("ButtonConsoleCopy");
    QPushButton* save = buttons->addButton("&Save...", QDialogButtonBox::ActionRole);
    save->setObjectName("ButtonConsoleSave");
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName("ButtonConsoleClose");
    layout->addWidget(buttons);
    connect(copy, &QPushButton::clicked, this, &ConsoleWindow::copyAll);
    // The lambda drops saveAs's result, which the clicked signal has no use for.
    connect(save, &QPushButton::clicked, this, [this] { saveAs(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    resize(760, 420);

    poll_ = new QTimer(this);
    poll_->setInterval(PollMs);
    connect(poll_, &QTimer::timeout, this, &ConsoleWindow::refresh);
    poll_->start();
    // One look right away fills the window without waiting for the first timer tick.
    refresh();
}

void ConsoleWindow::refresh() {
    if (!log_)
        return;
    const std::uint64_t revision = log_->revision();
    // An unchanged revision means nothing is new. The first look, with the cursor still at 0,
    // always reads.
    if (revision == revision_ && next_ != 0)
        return;
    revision_ = revision;
    // The log returns the lines after the cursor and the cursor to use next time.
    const ConsoleLog::Since news = log_->since(next_);
    next_ = news.next;
    QScrollBar* bar = view_->verticalScrollBar();
    // This is checked before appending, so the view follows new lines only when the user was
    // already at the bottom. A user who scrolled up stays in place.
    const bool atEnd = bar->value() == bar->maximum();
    for (const std::string& line : news.lines)
        view_->appendPlainText(QString::fromStdString(line));
    if (atEnd)
        bar->setValue(bar->maximum());
    // The status line counts repeats of the last lines that are still going on, and it is emptied
    // once they stop.
    status_->setText(news.openRepeats > 0
                         ? QString("The last lines came %1 more times so far.").arg(news.openRepeats)
                         : QString());
}

QString ConsoleWindow::text() const {
    // The text comes from the log itself, not from the view, which may have dropped lines or not
    // have polled yet.
    QStringList lines;
    if (log_)
        for (const std::string& line : log_->lines())
            lines << QString::fromStdString(line);
    // Each line ends in a newline; no lines give an empty text.
    return lines.join('\n') + (lines.isEmpty() ? "" : "\n");
}

void ConsoleWindow::copyAll() {
    QApplication::clipboard()->setText(text());
    status_->setText("The console lines are on the clipboard.");
}

bool ConsoleWindow::saveAs() {
    const std::optional<QString> path = saveChoice(questions_, questions_.chooseSaveFile("txt"), "txt");
    // No path means the user cancelled, and nothing is written.
    if (!path)
        return false;
    const QByteArray bytes = text().toUtf8();
    const FileWriteResult written = writeFileAtomically(
        path->toStdString(),
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                  static_cast<std::size_t>(bytes.size())));
    if (!written) {
        status_->setText(QString("Not saved: %1: %2")
                             .arg(*path, QString::fromStdString(written.detail.empty()
                                                                    ? fileErrorText(written.error)
                                                                    : written.detail)));
        return false;
    }
    status_->setText("Saved to " + *path + ".");
    return true;
}

} // namespace vimbal
