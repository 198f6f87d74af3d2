// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A main window talking to the in-process simulated instrument over a real pseudo-terminal,
// with short timings, captured console lines and scripted answers to its questions.

#include "mainwindow/view_controller.h"
#include "protocol/edit_buffer_transfer.h"
#include "sim/sim_instrument.h"
#include "windows/companion_windows.h"
#include "widgets/palette_colour.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace vimbal::test {

class ScriptedQuestions : public Questions {
  public:
    std::deque<Answer> answers;
    std::vector<QString> asked; // message texts, in order

    Answer askYesNoCancel(const QString& message, const QString& informative) override {
        asked.push_back(message);
        lastInformative = informative;
        if (duringQuestion)
            duringQuestion();
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << message.toStdString();
            return Answer::Cancel;
        }
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    // Answered from `choices` by button name; the buttons and the default offered are kept.
    int askChoice(const QString& message, const QString& informative, const QStringList& buttons,
                  int defaultButton) override {
        asked.push_back(message);
        lastInformative = informative;
        lastButtons = buttons;
        lastDefault = defaultButton >= 0 && defaultButton < buttons.size() ? buttons[defaultButton]
                                                                           : QString();
        if (duringQuestion)
            duringQuestion();
        if (choices.empty()) {
            ADD_FAILURE() << "unexpected question: " << message.toStdString();
            return static_cast<int>(buttons.size()) - 1;
        }
        const qsizetype index = buttons.indexOf(choices.front());
        EXPECT_GE(index, 0) << "no button " << choices.front().toStdString();
        choices.pop_front();
        return index < 0 ? static_cast<int>(buttons.size()) - 1 : static_cast<int>(index);
    }
    std::optional<QString> chooseOpenFile(const QString&) override { return std::nullopt; }
    std::optional<QString> chooseSaveFile(const QString&) override { return std::nullopt; }

    std::deque<QString> choices; // button names, for askChoice
    QStringList lastButtons;
    QString lastDefault;
    QString lastInformative;
    std::function<void()> duringQuestion; // runs while the question is open
};

inline UiTiming shortUiTiming() {
    UiTiming t;
    t.portSearchInterval = std::chrono::milliseconds(10);
    t.syncInterval = std::chrono::hours(1); // tests run the ticks themselves
    t.connectEnableDelay = std::chrono::milliseconds(20);
    t.infoClearDelay = std::chrono::hours(1); // messages stay for the test to read
    t.scrollDelay = std::chrono::milliseconds(1);
    return t;
}

inline LinkTiming shortLinkTiming() {
    LinkTiming t;
    t.pause = std::chrono::microseconds(2000);
    t.longPause = std::chrono::microseconds(5000);
    t.readTimeoutDeciseconds = 2;
    return t;
}

class GuiHarness {
  public:
    explicit GuiHarness(sim::SimOptions options = {}) : sim(std::move(options)) {}

    // Starts the simulator and creates the window; the port search finds the simulator's path.
    void start(bool startSimulator = true) {
        if (startSimulator) {
            ASSERT_TRUE(sim.start()) << sim.lastError();
        }
        ViewControllerConfig config;
        config.ui = uiTiming;
        config.link = shortLinkTiming();
        if (readTimeoutDeciseconds)
            config.link.readTimeoutDeciseconds = *readTimeoutDeciseconds;
        config.discovery.requestedPath = startSimulator ? sim.path() : missingPath;
        config.console = [this](const std::string& line) { console.push_back(line); };
        if (consoleLog) {
            config.consoleLog = consoleLog;
            config.console = [this](const std::string& line) {
                console.push_back(line);
                consoleLog->add(line);
            };
        }
        config.questions = questions;
        config.watchSleep = watchSleep;
        config.backupFolder = backups.path().toStdString();
        config.link.strict = strictTiming;
        config.settingsFile = settingsFile;
        config.udevRuleDirs = udevRuleDirs;
        config.startDemo = startDemo;
        vc = std::make_unique<ViewController>(config);
        installCompanionWindows(*vc);
    }

    // Waits (running the event loop) until the condition holds; false after the timeout.
    template <class Pred> bool waitFor(Pred pred, int timeoutMs = 3000) {
        QElapsedTimer clock;
        clock.start();
        while (!pred()) {
            if (clock.elapsed() > timeoutMs)
                return false;
            QTest::qWait(5);
        }
        return true;
    }

    // Waits for Connect to become enabled and presses it.
    bool connect() {
        if (!waitFor([&] { return ui().ButtonConnect->isEnabled(); }))
            return false;
        ui().ButtonConnect->click();
        return vc->session().isEditMode();
    }

    // Puts a tone into the instrument's edit buffer and lets the window read it back, as the
    // reload of the current entry does.
    void showTone(int dsp, const ProjectToneData& tone) {
        ASSERT_EQ(vc->session().sendTone(dsp, tone), UploadOutcome::Accepted);
        vc->reloadCurrentEntry();
    }

    // The first stored Effect tone of an algorithm.
    ProjectToneData storedEffectTone(int algo) const {
        for (int slot = 0; slot < Dsp2PatchNum; ++slot) {
            ProjectToneData tone = sim.storedTone(EffectProcessor, slot);
            if (tone.algo == algo)
                return tone;
        }
        ADD_FAILURE() << "no stored Effect tone of algorithm " << algo;
        return {};
    }

    bool logged(const std::string& line) const {
        return std::find(console.begin(), console.end(), line) != console.end();
    }
    std::size_t count(const std::string& line) const {
        return static_cast<std::size_t>(std::count(console.begin(), console.end(), line));
    }

    MainWindowUi& ui() { return vc->ui(); }
    template <class T = QWidget> T* find(const char* name) {
        T* w = vc->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << "no control named " << name;
        return w;
    }
    QString text(const char* name) {
        if (auto* f = vc->findChild<QLineEdit*>(name))
            return f->text();
        if (auto* l = vc->findChild<QLabel*>(name))
            return l->text();
        if (auto* c = vc->findChild<QComboBox*>(name))
            return c->currentText();
        ADD_FAILURE() << "no text control named " << name;
        return {};
    }
    // Visible as far as the window is concerned (the window itself is not shown in tests).
    bool shown(const char* name) { return !find(name)->isHidden(); }

    std::string missingPath = "/tmp/vimbal-test-no-such-port";
    // The project backups of this window: a fresh folder, removed with the harness.
    QTemporaryDir backups;
    bool strictTiming = false;
    // The line's read timeout, when not the short one of the tests.
    std::optional<int> readTimeoutDeciseconds;
    std::shared_ptr<QSettings> settings; // none: nothing remembered
    bool watchSleep = false;
    QTemporaryDir settingsDir;
    QString settingsFile = settingsDir.filePath("vimbal-editor.conf");
    std::vector<std::filesystem::path> udevRuleDirs; // none: no rule installed
    std::function<DemoStart()> startDemo;            // none: Instrument > Demo disabled
    UiTiming uiTiming = shortUiTiming();
    sim::SimInstrument sim;
    std::shared_ptr<ScriptedQuestions> questions = std::make_shared<ScriptedQuestions>();
    std::vector<std::string> console;
    std::shared_ptr<ConsoleLog> consoleLog; // set before start: Help > Console shows it
    std::unique_ptr<ViewController> vc;
};

inline std::string transcriptOf(const sim::SimInstrument& sim) {
    return sim.transcriptText();
}

} // namespace vimbal::test
