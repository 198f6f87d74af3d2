// The sync tick: meters, the file-and-project button rule, and the disconnected appearance.

#include "mainwindow/view_controller.h"
#include "protocol/command_set.h"

#include <QTimer>

namespace vimbal {

namespace {

int valueAt(const std::vector<int>& values, int index) {
    // A reply with fewer values than meters counts the missing ones as 0.
    return index < static_cast<int>(values.size()) ? values[index] : 0;
}

const std::vector<ImageView*>& peakMeter(const MainWindowUi& u, int channel) {
    switch (channel) {
    case IndicatorCi:
        return u.CenterInIndicatorCollection;
    case IndicatorEi:
        return u.EdgeInIndicatorCollection;
    case IndicatorLo:
        return u.LoutIndicatorCollection;
    default:
        return u.RoutIndicatorCollection;
    }
}

} // namespace

void ViewController::updateViewOnTimer() {
    if (!isSerialConnected) {
        showDisconnectedAppearance(true);
        return;
    }
    GetPeakLevel(link, peakLevel);
    noticeLinkState();
    if (isSerialConnected) {
        for (int i = 0; i < 4; ++i) {
            const int peak = valueAt(peakLevel, i);
            const int prev = prevPeakLevel[i];
            lightPeakMeter(i, peak >= prev ? peak : std::max(prev - 1, 0));
        }
    }
    GetGetPressure(link, pressure);
    noticeLinkState();
    if (!isSerialConnected) {
        updateFileAndProjectButtons();
        return;
    }
    lightPressureMeter(IndicatorPp, valueAt(pressure, IndicatorPp));
    lightPressureMeter(IndicatorPm, valueAt(pressure, IndicatorPm));
    updateFileAndProjectButtons();
}

void ViewController::lightPeakMeter(int channel, int value) {
    if (channel < 0 || channel > 3)
        return;
    prevPeakLevel[channel] = value;
    const bool vertical = channel == IndicatorCi || channel == IndicatorEi;
    const QString suffix = vertical ? "_v" : "";
    const auto& segments = peakMeter(*ui_, channel);
    for (int j = 0; j < static_cast<int>(segments.size()); ++j) {
        QString name;
        if (j >= value)
            name = "peak_transp";
        else if (j == 14)
            name = "peak_red";
        else if (j >= 8)
            name = "peak_yellow";
        else
            name = "peak_green";
        segments[j]->setImageName(name + suffix);
    }
}

void ViewController::lightPressureMeter(int channel, int value) {
    const auto& segments = channel == IndicatorPp ? ui_->PressurePitchIndicatorCollection
                                                  : ui_->PressureMuteIndicatorCollection;
    for (int j = 0; j < static_cast<int>(segments.size()); ++j)
        segments[j]->setImageName(j < value ? "peak_green" : "peak_transp");
}

void ViewController::updateFileAndProjectButtons() {
    MainWindowUi& u = *ui_;
    const bool edited = isToneInstEdited || isToneEffectEdited;
    const bool project = !edited && !isTonePairChanged;
    setGroupEnabled({u.ButtonPrjIn, u.ButtonPrjOut, u.ButtonPrjEdit, u.ButtonGrpEdit, u.ButtonPrjEdit2},
                    project);
    setGroupEnabled({u.ButtonToneIn, u.ButtonToneOut}, !edited);
}

void ViewController::startSyncTimer() {
    timerForSync->start(config_.ui.syncInterval);
}

void ViewController::stopSyncTimer() {
    timerForSync->stop();
}

void ViewController::resetRecords() {
    prjToneNameList.instNames.clear();
    prjToneNameList.effectNames.clear();
    currentToneInfo = CurrentToneInfo{};
    currentToneInfoCopyForCancel = CurrentToneInfo{};
    currentToneData = CurrentToneData{};
    currentToneDataCopyForCancel = CurrentToneData{};
}

void ViewController::showDisconnectedAppearance(bool lost) {
    MainWindowUi& u = *ui_;
    stopSyncTimer();
    if (lost) {
        isSerialDevFound = false;
        // Nothing may be read or written through a link that is gone.
        closeSerialLink(link);
    }
    u.LabelVersion->setText("VER.X.XX");
    for (ComboBox* c : {u.ComboBoxInstName, u.ComboBoxEffectName})
        c->setItems({});
    for (ComboBox* c : u.ComboBoxInstCollection)
        c->setItems({});
    for (ComboBox* c : u.ComboBoxEffectCollection)
        c->setItems({});
    resetRecords();
    for (int which : {OriginalInst, OriginalEffect, OriginalPair})
        setOriginalShown(which, false);
    u.ButtonConnect->setEnabled(!lost);
    u.ButtonDiscon->setEnabled(false);
    for (const auto& group : {u.categoryButtons(), u.instControls(), u.meterSegments(),
                              u.instToneButtons(), u.effectControls(), u.effectToneButtons(),
                              u.nameCombos(), u.selectionControls(), u.fileAndProjectButtons()})
        setGroupEnabled(group, false);
    categoryLookDisconnected();
    if (!lost) {
        emit disconnected();
        return;
    }
    u.TextFieldInfo->setText("Vimbal Disconected !!");
    if (!isSleep)
        startPortSearchTimer();
    emit linkLost();
}

} // namespace vimbal
