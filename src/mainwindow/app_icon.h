// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application's icon, the same SVG that is installed into the hicolor theme.

#include <QIcon>

namespace vimbal {

// Drawn from the SVG at the usual sizes, so that no icon-engine plugin is needed.
QIcon appIcon();

} // namespace vimbal
