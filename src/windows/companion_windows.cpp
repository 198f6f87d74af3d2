#include "windows/companion_windows.h"

#include "mainwindow/view_controller.h"
#include "model/records.h"

namespace vimbal {

void installCompanionWindows(ViewController& presenter) {
    ViewController& vc = presenter;
    using W = CompanionWindow;
    vc.setCompanionOpener(W::InstRandomizer, [&vc] { showInstRandomizer(vc); });
    vc.setCompanionOpener(W::EffectRandomizer, [&vc] { showEffectRandomizer(vc); });
    vc.setCompanionOpener(W::XtraDelayEditor, [&vc] { showXtraDelayEditor(vc); });
    vc.setCompanionOpener(W::XtraJxEditor, [&vc] { showXtraJxEditor(vc); });
    vc.setCompanionOpener(W::InstSaveAs, [&vc] { showSaveAsDialog(vc, InstProcessor); });
    vc.setCompanionOpener(W::EffectSaveAs, [&vc] { showSaveAsDialog(vc, EffectProcessor); });
    vc.setCompanionOpener(W::InstFactoryTones,
                          [&vc] { showFactoryToneSelector(vc, InstProcessor); });
    vc.setCompanionOpener(W::EffectFactoryTones,
                          [&vc] { showFactoryToneSelector(vc, EffectProcessor); });
    vc.setCompanionOpener(W::ChangesView, [&vc] { showChangesView(vc); });
    vc.setCompanionOpener(W::HistoryView, [&vc] { showHistoryView(vc); });
    vc.setCompanionOpener(W::GroupEditor, [&vc] { showGroupEditor(vc); });
    vc.setCompanionOpener(W::BlockDiagram, [&vc] { showBlockDiagram(vc); });
    vc.setCompanionOpener(W::ToneCopyEditor, [&vc] { showToneCopyEditor(vc); });
    vc.setCompanionOpener(W::SdProjectEditor, [&vc] { showSdProjectEditor(vc); });
}

} // namespace vimbal
