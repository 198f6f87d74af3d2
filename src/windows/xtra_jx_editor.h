// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Xtra Jx editor: a small window of the main window that edits the Jx values of the
// current Inst tone (positions 70 to 76). FR and MR are shown either in Hz or as a ratio to
// the Xtra tune, chosen by a two-cell radio matrix each. Values live in the main window's
// currentToneData; every accepted change goes to the instrument's Inst edit buffer at once.

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vimbal {

class ComboBox;
class RadioGroup;
class Stepper;
class ViewController;

class XtraJxController : public QDialog {
    Q_OBJECT

  public:
    explicit XtraJxController(ViewController& presenter, QWidget* parent = nullptr);

    void viewDidLoad();
    // Shows every value from the tone (after loading, a Jx type change and a form switch).
    void refresh();
    void ComboBoxJxFTypeAction(int item);
    void RadioButtonPushed();   // FR form
    void RadioButtonMRPushed(); // MR form
    void XtraJxTextFieldAction(QLineEdit* sender);
    void XtraJxStepperAction(Stepper* sender);
    void XtraCloseButtonPushed();

    ComboBox* ComboBoxXtraJxType{};
    QLineEdit *TextFieldXtraJxFR{}, *TextFieldXtraJxMR{}, *TextFieldXtraJxXFMod{};
    QLineEdit *TextFieldXtraJxCarLev{}, *TextFieldXtraJxModLev{}, *TextFieldXtraJxRingLev{};
    Stepper *StepperXtraJxFR{}, *StepperXtraJxMR{}, *StepperXtraJxXFMod{};
    Stepper *StepperXtraJxCarLev{}, *StepperXtraJxModLev{}, *StepperXtraJxRingLev{};
    RadioGroup *MatrixXtraJxFR{}, *MatrixXtraJxMR{};
    QLabel *UnitXtraJxFR{}, *UnitXtraJxMR{};
    QPushButton* XtraJxCloseButton{};
    std::vector<QLineEdit*> TextFieldXtraJxCollection;
    std::vector<Stepper*> StepperXtraJxCollection;

    double xtraJxFrPreVal = 0;
    double xtraJxMrPreVal = 0;
    std::string selectedRadioTitleJxFr;
    std::string selectedRadioTitleJxMr;
    int comboBoxJxFTypeIdx = 0;

  private:
    void buildLayout();
    void followMainWindow();
    void followShownTone();
    void formSwitched(int position);
    void confirmTaken(QLineEdit* field);
    double& preVal(int position);
    std::string& radioTitle(int position);
    RadioGroup* matrix(int position);
    QLabel* unit(int position);

    ViewController& vc_;
};

} // namespace vimbal
