// SPDX-License-Identifier: GPL-3.0-or-later
// Connect and Disconnect: opening the line, the version and mode checks, loading the
// instrument's state into the window, and going back to home mode.

#include "mainwindow/view_controller.h"

namespace vimbal {

void ViewController::ButtonConnectPushed() {
    MainWindowUi& u = *ui_;
    WaitCursor busy;
    if (!rec_.isSerialConnected) {
        if (rec_.bsdPath.empty())
            return;
        if (!session_.openLine()) {
            showInfoText(
                QString::fromStdString(rec_.link.openFailureReason(config_.udevRuleDirs)));
            if (rec_.link.openFailure() == OpenFailure::NoSuchDevice)
                searchAgainForGonePort();
            return;
        }
    }
    log(rec_.link.timing().strict ? "Link timing: strict (documented pauses and quiet times)"
                                  : "Link timing: fast (length-aware reads)");

    const ConnectResult result = session_.connect();
    // The instrument that answered shows its version, also when it is asked to go home first.
    if (!result.version.empty() && result.end != ConnectEnd::LineLost)
        u.LabelVersion->setText(
            QString::fromStdString(result.version.substr(0, result.version.find('-'))));
    switch (result.end) {
    case ConnectEnd::Done:
        break;
    case ConnectEnd::NoVersion:
        u.TextFieldInfo->setText("It is not supported\r\n in this version !!");
        closeSerialLink(rec_.link);
        u.ButtonConnect->setEnabled(false);
        return;
    case ConnectEnd::NotInHomeMode:
        showInfoText("Please change Vimbal to home mode!!");
        return;
    case ConnectEnd::ModeRefused:
        showInfoText("[Error] The Vimbal did not switch to edit mode. Press Connect again.");
        return;
    case ConnectEnd::LineLost:
    case ConnectEnd::NotOpened:
        showInfoText("[Error] The line to the Vimbal was lost while connecting.");
        return;
    }
    fillInstComboLists();
    setGroupEnabled(u.meterSegments(), true);
    for (QPushButton* b : {u.ButtonInstSaveAs, u.ButtonInstFactlib, u.ButtonInstRnd,
                           u.ButtonEffectSaveAs, u.ButtonEffectFactlib, u.ButtonEffectRnd})
        b->setEnabled(true);
    setGroupEnabled(u.selectionControls(), true);
    setGroupEnabled(u.fileAndProjectButtons(), true);
    fillNameCombos();
    setGroupEnabled(u.categoryButtons(), true);
    categoryLookForGroup(rec_.currentToneInfo.mGrp);
    showCurrentEntry();
    // The pair shown is the stored one: group Save and Original have nothing to do yet.
    resetPairState();
    if (result.buffersRead) {
        refreshInstView();
        refreshEffectView(false);
    }

    u.ButtonConnect->setEnabled(false);
    u.ButtonDiscon->setEnabled(true);
    for (QPushButton* b : {u.ButtonInstOriginal, u.ButtonEffectOriginal}) {
        b->setEnabled(false);
        b->setText("Original");
    }
    u.TextFieldInfo->setText("");
    // What did not arrive is said, all of it, in place of the reply checks' own passing lines.
    QStringList missing;
    if (!result.selectionRead)
        missing << "[Error] The Vimbal did not say which entry it plays: none was selected.";
    if (!result.buffersRead)
        missing << "[Error] The tones of the Vimbal's edit buffers did not arrive whole: the "
                   "panels do not show them.";
    if (!result.namesRead)
        missing << "[Error] The tone names did not all arrive: the name lists may be "
                   "incomplete.";
    if (!missing.isEmpty())
        showInfoText(missing.join(' ') + " Disconnect and Connect again to read them.");
    startSyncTimer();
    emit connected();
}

// The bridge was unplugged: a replugged one may come back under another name, so Connect waits
// for the port search to find it again.
void ViewController::searchAgainForGonePort() {
    rec_.isSerialDevFound = false;
    rec_.bsdPath.clear();
    ui_->ButtonConnect->setEnabled(false);
    if (!isSleep)
        startPortSearchTimer();
}

void ViewController::ButtonDisconPushed() {
    if (confirmToneDataOverwrite() != ConfirmGoOn)
        return;
    if (alertTonePairChangedAndOperation() != ConfirmGoOn)
        return;
    stopSyncTimer();
    session_.disconnect();
    showDisconnectedAppearance(false);
}

} // namespace vimbal
