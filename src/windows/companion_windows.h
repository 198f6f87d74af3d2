// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The companion windows of the main window. The controller knows them only as openers; this
// layer installs one for each.

#include <functional>

class QWidget;

namespace vimbal {

class ViewController;

// Gives `presenter` the opener of every companion window: its buttons and Edit menu entries
// work from then on.
void installCompanionWindows(ViewController& presenter);

// The opener of a companion window installed elsewhere (the library): runs `open`, then gives
// each window it opened the place and the keys of a companion window.
std::function<void()> companionOpener(ViewController& vc,
                                      std::function<void(ViewController&)> open);
// A window just opened from `owner` (the main window, or one of its companion windows): transient
// for it, beside it, closed by Escape, its title whole, and inside the screen.
void settleCompanionWindow(ViewController& vc, QWidget* window, QWidget* owner);

// Each window's opener, beside the window.
void showInstRandomizer(ViewController& vc);
void showEffectRandomizer(ViewController& vc);
void showXtraDelayEditor(ViewController& vc);
void showXtraJxEditor(ViewController& vc);
void showSaveAsDialog(ViewController& vc, int dsp); // dsp 0 Inst, 1 Effect
void showFactoryToneSelector(ViewController& vc, int dsp);
void showChangesView(ViewController& vc);
void showHistoryView(ViewController& vc);
void showGroupEditor(ViewController& vc);
void showBlockDiagram(ViewController& vc);
void showToneCopyEditor(ViewController& vc);
void showSdProjectEditor(ViewController& vc);

} // namespace vimbal
