// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the search for the instrument's bridge, and the system's sleep and wake.

#include "mainwindow/view_controller.h"
#include "mainwindow/disabled_reason.h"
#include "widgets/palette_colour.h"
#include "serial/serial_link.h"

#include <QFont>
#include <QTimer>
#include <cerrno>
#include <cstring>

namespace vimbal {

void ViewController::viewDidLoad() {
    MainWindowUi& u = *ui_;
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(15);
    u.ComboBoxGrp->setFont(bold);
    if (u.ComboBoxGrp->lineEdit())
        u.ComboBoxGrp->lineEdit()->setAlignment(Qt::AlignCenter);
    for (QLineEdit* field : {u.TextFieldNum, u.TextFieldMax}) {
        field->setFont(bold);
        field->setAlignment(Qt::AlignCenter);
    }
    for (ImageView* view : u.PressureModeImageViewCollection)
        view->setBorder(2, ink::frame());

    // The disconnected appearance, with Connect waiting for the port search.
    u.LabelVersion->setText("VER.X.XX");
    u.ButtonConnect->setEnabled(false);
    u.ButtonDiscon->setEnabled(false);
    for (const auto& group : {u.categoryButtons(), u.instControls(), u.meterSegments(),
                              u.instToneButtons(), u.effectControls(), u.effectToneButtons(),
                              u.nameCombos(), u.selectionControls(), u.fileAndProjectButtons()})
        setGroupEnabled(group, false);
    explainDisconnected(u);
    categoryLookDisconnected();
    QTimer::singleShot(config_.ui.scrollDelay, this, [this] { ui_->scrollToTop(); });

    searchSerialPort();
    if (!rec_.isSerialDevFound) {
        if (u.TextFieldInfo->text().isEmpty())
            showPortSearchNote(NoInstrumentText);
        startPortSearchTimer();
    }
}

void ViewController::showPortSearchNote(const QString& note) {
    QLineEdit* line = ui_->TextFieldInfo;
    if (note.isEmpty()) {
        if (!portSearchNote_.isEmpty() && line->text() == portSearchNote_)
            line->clear();
    } else if (line->text() != note) {
        line->setText(note);
    }
    portSearchNote_ = note;
}

const QString ViewController::NoInstrumentText =
    "No Vimbal found. Plug it in (USB), or try the demo: Instrument > Demo.";

void ViewController::startDemo() {
    if (!config_.startDemo || rec_.isSerialConnected)
        return;
    const DemoStart demo = config_.startDemo();
    if (demo.path.empty()) {
        showInfoText(QString::fromStdString("The demo cannot start: " + demo.failure));
        return;
    }
    log("Demo mode: simulated Vimbal on " + demo.path);
    setWindowTitle("Vimbal Editor (demo: simulated instrument)");
    config_.discovery.requestedPath = demo.path;
    rec_.isSerialDevFound = false;
    ui_->TextFieldInfo->clear();
    if (!searchSerialPort() && !isTimerStarted)
        startPortSearchTimer();
}

void ViewController::viewDidAppear() {
    if (window())
        ui_->TextFieldInfo->setFocus();
}

namespace {

// A node can outlive its device for a while (after a line drop, say): only a port that still
// opens is offered. A port that is there but refused stays on offer, and the message line says
// why, as Connect would; a port that opens clears that note.
bool portStillThere(ViewController& vc, const std::string& path) {
    const PortPresence probe = probeSerialPort(path);
    if (probe.err != 0)
        vc.log(path + " does not open: " + std::strerror(probe.err));
    const bool denied = probe.err == EACCES || probe.err == EPERM;
    const OpenFailure refusal = denied               ? OpenFailure::PermissionDenied
                                : probe.err == EBUSY ? OpenFailure::Busy
                                                     : OpenFailure::None;
    if (refusal != OpenFailure::None)
        vc.showPortSearchNote(QString::fromStdString(describeOpenFailure(
            refusal, path, probe.err, findAccessRule(vc.config().udevRuleDirs))));
    else if (probe.there)
        vc.showPortSearchNote(QString());
    return probe.there;
}

} // namespace

bool ViewController::searchSerialPort() {
    const std::optional<std::string> path = findSerialPath(config_.console, config_.discovery);
    if (!path || !portStillThere(*this, *path))
        return false;
    rec_.bsdPath = *path;
    log("Using port at parth " + rec_.bsdPath);
    QTimer::singleShot(config_.ui.connectEnableDelay, this, [this, found = rec_.bsdPath] {
        if (!rec_.isSerialDevFound || rec_.isSerialConnected || rec_.bsdPath != found)
            return;
        // Gone meanwhile: search again rather than offer a port that is not there.
        if (!portStillThere(*this, found)) {
            rec_.isSerialDevFound = false;
            if (!isTimerStarted)
                startPortSearchTimer();
            return;
        }
        ui_->ButtonConnect->setEnabled(true);
    });
    if (isTimerStarted) {
        timerForConnect->stop();
        isTimerStarted = false;
    }
    rec_.isSerialDevFound = true;
    return true;
}

void ViewController::initComPortOnTimer() {
    if (!rec_.isSerialDevFound)
        searchSerialPort();
}

void ViewController::startPortSearchTimer() {
    timerForConnect->start(config_.ui.portSearchInterval);
    isTimerStarted = true;
}

void ViewController::receiveSleepNote(const QString& note) {
    // A project transfer holds the line on its worker thread: the line is closed once it ends.
    if (transferRunning_) {
        sleepNoteDuringTransfer_ = note;
        wakeNoteDuringTransfer_.reset();
        return;
    }
    log("receiveSleepNote: " + note.toStdString());
    closeSerialLink(rec_.link);
    isSleep = true;
    // The closed link is a lost link: the next sync tick shows it (without a port search,
    // since the computer is going to sleep).
    rec_.isSerialConnected = false;
}

void ViewController::receiveWakeNote(const QString& note) {
    // Awake before the sleep held for a transfer was acted on: it counts after that sleep.
    if (transferRunning_ && sleepNoteDuringTransfer_) {
        wakeNoteDuringTransfer_ = note;
        return;
    }
    log("receiveWakeNote: " + note.toStdString());
    // Awake again: a link lost from now on must start the port search, or the window could
    // never be connected again without restarting the program.
    isSleep = false;
    startPortSearchTimer();
}

} // namespace vimbal
