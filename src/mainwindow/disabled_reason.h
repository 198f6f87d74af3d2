// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A disabled button says why in its tooltip: its own tooltip, then the reason on a line of its
// own. Enabled again, it shows its own tooltip alone.

#include <QString>

class QWidget;

namespace vimbal {

// Enables or disables `control`; `why` is what the user must do first, shown while disabled.
void setEnabledFor(QWidget* control, bool enabled, const QString& why);

// The tooltip the control shows while enabled.
QString ownToolTip(const QWidget* control);

class MainWindowUi;

inline const QString EditedToneFirstText = "Save or revert the edited tone first";
inline const QString ChangedPairFirstText =
    "Save or revert the changed tone pair first (group Save or Original)";
inline const QString ConnectFirstText = "Connect to the Vimbal first";

// The main window's tone, file and project buttons, disabled until the instrument is connected.
void explainDisconnected(const MainWindowUi& u);

} // namespace vimbal
