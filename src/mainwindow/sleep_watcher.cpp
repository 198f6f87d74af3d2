// SPDX-License-Identifier: GPL-3.0-or-later
#include "sleep_watcher.h"

#include <QDBusConnection>

namespace vimbal {

// Nothing is subscribed until the system bus is reached, so the watcher may stay silent for its
// whole life.
SleepWatcher::SleepWatcher(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::systemBus();
    // listening_ keeps its false default here, so isListening() reports that no note will come.
    if (!bus.isConnected())
        return;
    // listening_ takes connect's result and is true only when the PrepareForSleep subscription was
    // made.
    listening_ = bus.connect("org.freedesktop.login1", "/org/freedesktop/login1",
                             "org.freedesktop.login1.Manager", "PrepareForSleep", this,
                             SLOT(prepareForSleep(bool)));
}

void SleepWatcher::prepareForSleep(bool sleeping) {
    // The note names the signal and its argument, for example "...PrepareForSleep(true)" just
    // before sleep.
    const QString note = QString("org.freedesktop.login1.Manager.PrepareForSleep(%1)")
                             .arg(sleeping ? "true" : "false");
    if (sleeping)
        emit willSleep(note);
    else
        emit didWake(note);
}

} // namespace vimbal
