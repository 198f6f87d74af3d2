// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Xtra delay editor: a small window of the main window that edits the three Xtra delay
// values of the current Inst tone (Fluct, Atck, Dcay), which have no control in the main
// window. It keeps no copy of the tone: every accepted change goes to the instrument's Inst
// edit buffer at once and into the main window's currentToneData.

#include <QDialog>
#include <vector>

class QLineEdit;
class QPushButton;

namespace vimbal {

class Stepper;
class ViewController;

class XtraDelayController : public QDialog {
    Q_OBJECT

  public:
    explicit XtraDelayController(ViewController& presenter, QWidget* parent = nullptr);

    // Builds the collections and shows the three values.
    void viewDidLoad();
    void XtraDTextFieldAction(QLineEdit* sender);
    void XtraDStepperAction(Stepper* sender);
    void XtraDelayCloseButtonPushed();

    QLineEdit *TextFieldXtraDFluct{}, *TextFieldXtraDAtck{}, *TextFieldXtraDDcay{};
    Stepper *StepperXtraDFluct{}, *StepperXtraDAtck{}, *StepperXtraDDcay{};
    QPushButton* XtraDelayCloseButton{};
    std::vector<QLineEdit*> TextFieldXtraDCollection;
    std::vector<Stepper*> StepperXtraDCollection;

  private:
    void buildLayout();
    void followMainWindow();
    void followShownTone();
    void confirmTaken(QLineEdit* field);

    ViewController& vc_;
};

} // namespace vimbal
