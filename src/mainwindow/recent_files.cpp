// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/recent_files.h"

#include "mainwindow/view_controller.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace vimbal {

namespace {
// Holds absolute paths, newest first.
constexpr const char* RecentKey = "Files/recent";
}

QStringList recentFiles(const QSettings& settings) {
    return settings.value(RecentKey).toStringList();
}

void rememberRecentFile(QSettings& settings, const QString& path) {
    // Making the path absolute lets a relative and an absolute form of the same file share one
    // entry. removeAll then moves an existing entry to the front instead of adding it twice.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList list = recentFiles(settings);
    list.removeAll(absolute);
    list.prepend(absolute);
    // A ninth new path pushes the oldest of eight off the end.
    while (list.size() > RecentFileCount)
        list.removeLast();
    settings.setValue(RecentKey, list);
}

void addOpenRecentMenu(ViewController& vc, QMenu* file) {
    QMenu* recent = file->addMenu("Open &Recent");
    recent->setObjectName("MenuOpenRecent");
    // The menu is rebuilt on each opening, so entries follow the current list, file existence and
    // button states.
    QObject::connect(recent, &QMenu::aboutToShow, recent, [&vc, recent] {
        recent->clear();
        const QStringList list = recentFiles(vc.settings());
        for (int i = 0; i < list.size(); ++i) {
            const QString path = list[i];
            // Any name not ending in ".prj", in any case, is treated as a tone.
            const bool project = path.endsWith(".prj", Qt::CaseInsensitive);
            QString text = QFileInfo(path).fileName();
            // Doubling '&' keeps a file name from being read as a shortcut marker.
            text.replace('&', "&&");
            QAction* entry = recent->addAction(
                (i < 9 ? "&" + QString::number(i + 1) + " " : QString()) + text);
            entry->setObjectName("MenuRecent" + QString::number(i));
            entry->setToolTip(path);
            entry->setData(path);
            // An entry works only while its Load button is enabled and the file still exists.
            entry->setEnabled((project ? vc.ui().ButtonPrjIn : vc.ui().ButtonToneIn)->isEnabled() &&
                              QFileInfo::exists(path));
            QObject::connect(entry, &QAction::triggered, &vc,
                             [&vc, path] { openRecentFile(vc, path); });
        }
        if (list.isEmpty())
            recent->addAction("No recent files")->setEnabled(false);
    });
}

} // namespace vimbal
