// Connect and Disconnect: opening the line, the version and mode checks, loading the
// instrument's state into the window, and going back to home mode.

#include "mainwindow/view_controller.h"
#include "protocol/command_set.h"
#include "protocol/project_transfer.h"
#include "serial/command_exchange.h"

namespace vimbal {

void ViewController::ButtonConnectPushed() {
    MainWindowUi& u = *ui_;
    WaitCursor busy;
    if (!isSerialConnected) {
        if (bsdPath.empty())
            return;
        link = openSerialLink(bsdPath, config_.console, config_.link);
        if (!link.isOpen()) {
            log("Error opening serial port.");
            showInfoText(QString::fromStdString(link.openFailureReason(config_.udevRuleDirs)));
            if (link.openFailure() == OpenFailure::NoSuchDevice)
                searchAgainForGonePort();
            return;
        }
        isSerialConnected = true;
    }
    log(link.timing().strict ? "Link timing: strict (documented pauses and quiet times)"
                             : "Link timing: fast (length-aware reads)");

    const std::string version = GetVersion(link).value;
    if (version.empty()) {
        u.TextFieldInfo->setText("It is not supported\r\n in this version !!");
        closeSerialLink(link);
        u.ButtonConnect->setEnabled(false);
        return;
    }
    const std::size_t dash = version.find('-');
    u.LabelVersion->setText(QString::fromStdString(version.substr(0, dash)));

    const int mode = GetMode(link).value;
    if (mode == 0) {
        (void)SetExtModeSw(link, DirToEditMode);
    } else if (mode == 9) {
        (void)SetExtModeSw(link, DirToHomeMode);
        (void)SetExtModeSw(link, DirToEditMode);
    } else {
        showInfoText("Please change Vimbal to home mode!!");
        noticeLinkState();
        return;
    }
    isEditMode = true;

    fillInstComboLists();
    setGroupEnabled(u.meterSegments(), true);
    for (QPushButton* b : {u.ButtonInstSaveAs, u.ButtonInstFactlib, u.ButtonInstRnd,
                           u.ButtonEffectSaveAs, u.ButtonEffectFactlib, u.ButtonEffectRnd})
        b->setEnabled(true);
    setGroupEnabled(u.selectionControls(), true);
    setGroupEnabled(u.fileAndProjectButtons(), true);
    prjToneNameList = GetProjectToneName(link).value;
    fillNameCombos();
    cmdGetCurrentToneInfo();
    cmdExtSelectGroup(currentToneInfo.mGrp, currentToneInfo.mNum);
    setGroupEnabled(u.categoryButtons(), true);
    isCategoryActive.fill(true);
    categoryLookForGroup(currentToneInfo.mGrp);
    currentToneInfoCopyForCancel = currentToneInfo;
    showCurrentEntry();
    // The pair shown is the stored one: group Save and Original have nothing to do yet.
    resetPairState();
    const bool instRead = cmdExtGetEditBuff(InstProcessor) == StatusOK;
    const bool effectRead = cmdExtGetEditBuff(EffectProcessor) == StatusOK;
    currentToneDataCopyForCancel = currentToneData;
    if (instRead && effectRead) {
        refreshInstView();
        refreshEffectView(false);
    }

    u.ButtonConnect->setEnabled(false);
    u.ButtonDiscon->setEnabled(true);
    isToneInstEdited = false;
    isToneEffectEdited = false;
    for (QPushButton* b : {u.ButtonInstOriginal, u.ButtonEffectOriginal}) {
        b->setEnabled(false);
        b->setText("Original");
    }
    u.TextFieldInfo->setText("");
    startSyncTimer();
    emit connected();
}

// The bridge was unplugged: a replugged one may come back under another name, so Connect waits
// for the port search to find it again.
void ViewController::searchAgainForGonePort() {
    isSerialDevFound = false;
    bsdPath.clear();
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
    if (isEditMode) {
        static constexpr StatusLines lines{"[ERR] SetExtModeSw", "[ERR: SetExtModeSw: status: "};
        if (statusExchange(link, "vMS1:0\r\n", lines))
            isEditMode = false;
    }
    closeSerialLink(link);
    isSerialConnected = false;
    showDisconnectedAppearance(false);
}

} // namespace vimbal
