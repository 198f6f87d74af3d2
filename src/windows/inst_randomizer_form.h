// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window both tone randomizers share: a target list, a graded check box with its rate
// (a stepper and a field, 0..100 %) and Exec. Each randomizer supplies its targets and what
// Exec and closing do.

#include "catalogue/inst_randomizer_rules.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vimbal {

class Stepper;
class ViewController;

class RandomizerForm : public QWidget {
    Q_OBJECT

  public:
    // The controller outlives the window (the window is its child). dsp: the tone it works on.
    RandomizerForm(ViewController& controller, const QString& title, int dsp,
                   std::unique_ptr<RandomSource> source);

    int RndLev = RND_LEV_SIMPLE;
    int rate() const;

    void ButtonCheckPushed();
    void StepperRateAction();
    void TextFieldRateAction();
    void ButtonExecPushed();

    QComboBox* ComboBox_Target{};
    Stepper* Stepper_Rate{};
    QLineEdit* TextField_Rate{};
    QLabel* Label_Rate{};
    QLabel* Label_Percent{};
    QCheckBox* Button_Check{};
    QPushButton* Button_Exec{};

  protected:
    // Sets up the level, the rate and the work arrays, as every opening does, and remembers
    // the entry and tone the window opens on.
    void open(std::size_t workSize);
    virtual void exec() = 0;
    virtual void closing() = 0;
    void closeEvent(QCloseEvent* event) override;
    // The main window still shows the entry and tone number the window opened on.
    bool onOpeningTone() const;
    // Exec works only on a tone the instrument plays and the window shows as editable.
    bool canExec() const;

    ViewController& vc;
    const int dsp;
    std::unique_ptr<RandomSource> source;
    RandomizerWork work;

  private:
    struct ToneIdentity {
        int group = -1, entry = -1, tone = -1;
        bool operator==(const ToneIdentity&) const = default;
    };
    ToneIdentity shownTone() const;
    void showRate(bool graded);
    void followMainWindow();
    void updateExec();
    ToneIdentity openedOn_;
    bool closed_ = false;
};

} // namespace vimbal
