// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File > Open Recent: the tone and project files last opened or saved, newest first, kept in the
// editor's settings.

#include <QString>
#include <QStringList>

class QMenu;
class QSettings;

namespace vimbal {

class ViewController;

inline constexpr int RecentFileCount = 8;

// Puts `path` first in the list (once), dropping the oldest beyond RecentFileCount.
void rememberRecentFile(QSettings& settings, const QString& path);
QStringList recentFiles(const QSettings& settings);

// The submenu, filled each time it opens; a tone file's entry is enabled when Load Tone is, a
// project file's when Load Project is.
void addOpenRecentMenu(ViewController& vc, QMenu* file);

// Opens a tone (.prm) or project (.prj) file as Load Tone... or Load Project... would.
void openRecentFile(ViewController& vc, const QString& path);

} // namespace vimbal
