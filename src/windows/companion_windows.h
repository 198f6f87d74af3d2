// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The companion windows of the main window. The controller knows them only as openers; this
// layer installs one for each.

namespace vimbal {

class ViewController;

// Gives `presenter` the opener of every companion window: its buttons and Edit menu entries
// work from then on.
void installCompanionWindows(ViewController& presenter);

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
