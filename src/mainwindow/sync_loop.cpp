// SPDX-License-Identifier: GPL-3.0-or-later
// The sync tick: meters, the file-and-project button rule, and the disconnected appearance.

#include "mainwindow/view_controller.h"
#include "mainwindow/disabled_reason.h"
#include "protocol/command_set.h"
#include "serial/command_exchange.h"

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

const char* const NotAnsweringText = "The Vimbal does not answer";

} // namespace

// A tick asks and waits; an instrument that does not answer would hold the window for the
// whole read timeout on every tick. After one such tick the window says so and the poll backs
// off: the query goes out on its own now and then, and its reply is looked for on each tick
// without waiting. The first reply that comes brings back the normal tick.
void ViewController::updateViewOnTimer() {
    if (!rec_.isSerialConnected) {
        showDisconnectedAppearance(true);
        return;
    }
    if (silentPoll_.active) {
        pollSilentInstrument();
        updateFileAndProjectButtons();
        return;
    }
    Reply<std::vector<int>> peak = GetPeakLevel(rec_.link);
    const bool peakAnswered = peak.ok();
    if (peakAnswered)
        peakLevel = std::move(peak.value);
    noticeLinkState();
    if (rec_.isSerialConnected && !peakAnswered) {
        beginSilentPoll();
        updateFileAndProjectButtons();
        return;
    }
    if (rec_.isSerialConnected)
        lightPeakMeters();
    Reply<std::vector<int>> pressed = GetGetPressure(rec_.link);
    const bool pressureAnswered = pressed.ok();
    if (pressureAnswered)
        pressure = std::move(pressed.value);
    noticeLinkState();
    if (rec_.isSerialConnected && !pressureAnswered)
        beginSilentPoll();
    else if (rec_.isSerialConnected)
        lightPressureMeters();
    updateFileAndProjectButtons();
}

void ViewController::lightPeakMeters() {
    for (int i = 0; i < 4; ++i) {
        const int peak = valueAt(peakLevel, i);
        const int prev = prevPeakLevel[i];
        lightPeakMeter(i, peak >= prev ? peak : std::max(prev - 1, 0));
    }
}

void ViewController::lightPressureMeters() {
    lightPressureMeter(IndicatorPp, valueAt(pressure, IndicatorPp));
    lightPressureMeter(IndicatorPm, valueAt(pressure, IndicatorPm));
}

void ViewController::beginSilentPoll() {
    silentPoll_ = SilentPoll{};
    silentPoll_.active = true;
    silentPoll_.nextProbe = std::chrono::steady_clock::now() + config_.ui.silentProbeFirst;
    // The query just given up on may still be answered: the poll takes that as the answer, and
    // a command written before it comes drops it rather than take it for its own reply.
    rec_.link.dropInputBeforeNextWrite();
    ui_->TextFieldInfo->setText(
        NotAnsweringText); // a clear still due for an earlier message lapses
}

void ViewController::pollSilentInstrument() {
    silentPoll_.arrived += readWhatHasArrived(rec_.link);
    noticeLinkState();
    if (!rec_.isSerialConnected)
        return; // the next tick shows the link lost
    // A passing message shown meanwhile has had its time: the state shows again.
    if (ui_->TextFieldInfo->text().isEmpty())
        ui_->TextFieldInfo->setText(NotAnsweringText);
    if (silentPoll_.arrived.find("\r\n") != std::string::npos) {
        endSilentPoll();
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now < silentPoll_.nextProbe)
        return;
    silentPoll_.arrived.clear();
    rec_.link.dropInputBeforeNextWrite(); // a reply cut short, or one to a command given up on
    sendPeakLevelQuery(rec_.link);
    noticeLinkState();
    ++silentPoll_.probes;
    const auto wait = config_.ui.silentProbeFirst * (1LL << std::min(silentPoll_.probes, 20));
    silentPoll_.nextProbe = now + std::min<std::chrono::milliseconds>(
                                      std::chrono::duration_cast<std::chrono::milliseconds>(wait),
                                      config_.ui.silentProbeLongest);
    rec_.link.dropInputBeforeNextWrite();
}

void ViewController::endSilentPoll() {
    silentPoll_ = SilentPoll{};
    if (ui_->TextFieldInfo->text() == NotAnsweringText)
        ui_->TextFieldInfo->setText("");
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
    const bool edited = rec_.isToneInstEdited || rec_.isToneEffectEdited;
    const bool project = !edited && !rec_.isTonePairChanged;
    const QString why = edited ? EditedToneFirstText
                               : (rec_.isTonePairChanged ? ChangedPairFirstText : QString());
    for (QWidget* b :
         {u.ButtonPrjIn, u.ButtonPrjOut, u.ButtonPrjEdit, u.ButtonGrpEdit, u.ButtonPrjEdit2})
        setEnabledFor(b, project && opensWindow(b), why);
    for (QWidget* b : {u.ButtonToneIn, u.ButtonToneOut})
        setEnabledFor(b, !edited, EditedToneFirstText);
}

void ViewController::startSyncTimer() {
    timerForSync->start(config_.ui.syncInterval);
}

void ViewController::stopSyncTimer() {
    timerForSync->stop();
}

void ViewController::resetRecords() {
    rec_.prjToneNameList.instNames.clear();
    rec_.prjToneNameList.effectNames.clear();
    rec_.currentToneInfo = CurrentToneInfo{};
    rec_.currentToneInfoCopyForCancel = CurrentToneInfo{};
    rec_.currentToneData = CurrentToneData{};
    rec_.currentToneDataCopyForCancel = CurrentToneData{};
}

void ViewController::showDisconnectedAppearance(bool lost) {
    MainWindowUi& u = *ui_;
    stopSyncTimer();
    silentPoll_ = SilentPoll{};
    if (lost) {
        rec_.isSerialDevFound = false;
        // Nothing may be read or written through a link that is gone.
        closeSerialLink(rec_.link);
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
    explainDisconnected(u);
    categoryLookDisconnected();
    if (!lost) {
        emit disconnected();
        return;
    }
    // What the last step said (a save that did not go through, say) must not vanish under the
    // lost line: it stays beside the message line unless a result already stands there.
    const QString passing = u.TextFieldInfo->text();
    u.TextFieldInfo->setText("Vimbal Disconnected !!");
    if (!passing.isEmpty() && passing != NotAnsweringText && passing != u.TextFieldInfo->text() &&
        u.LabelOutcome->text().isEmpty())
        showOutcome(passing);
    if (!isSleep)
        startPortSearchTimer();
    emit linkLost();
}

} // namespace vimbal
