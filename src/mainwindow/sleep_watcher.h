// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Will-sleep and did-wake notifications from logind's PrepareForSleep signal on the system
// bus. Without a system bus (containers, CI) the program simply gets no notifications.

#include <QObject>
#include <QString>

namespace vimbal {

class SleepWatcher : public QObject {
    Q_OBJECT
  public:
    explicit SleepWatcher(QObject* parent = nullptr);
    bool isListening() const { return listening_; }

  signals:
    // `note` describes the notification for the console line.
    void willSleep(const QString& note);
    void didWake(const QString& note);

  private slots:
    void prepareForSleep(bool sleeping);

  private:
    bool listening_ = false;
};

} // namespace vimbal
