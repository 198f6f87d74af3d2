// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/inst_randomizer_form.h"

#include "catalogue/text_entry.h"
#include "mainwindow/view_controller.h"
#include "widgets/stepper.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <string>

namespace vimbal {

RandomizerForm::RandomizerForm(ViewController& controller, const QString& title, int toneDsp,
                               std::unique_ptr<RandomSource> randomSource)
    : QWidget(&controller, Qt::Window), vc(controller), dsp(toneDsp),
      source(std::move(randomSource)) {
    // The window is top-level yet a child of the controller, so Qt deletes it with the controller.
    // WA_DeleteOnClose also frees it when it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    // From here on `source` is never null, so exec() in a derived form can dereference it without
    // a check.
    if (!source)
        source = std::make_unique<SecureRandomSource>();

    ComboBox_Target = new QComboBox(this);
    ComboBox_Target->setObjectName("ComboBox_Target");
    Button_Check = new QCheckBox("Graded", this);
    Button_Check->setObjectName("Button_Check");
    Label_Rate = new QLabel("Rate:", this);
    Label_Rate->setObjectName("Label_Rate");
    TextField_Rate = new QLineEdit(this);
    TextField_Rate->setObjectName("TextField_Rate");
    TextField_Rate->setFixedWidth(48);
    TextField_Rate->setAlignment(Qt::AlignRight);
    Label_Percent = new QLabel("%", this);
    Label_Percent->setObjectName("Label_Percent");
    Stepper_Rate = new Stepper(this);
    Stepper_Rate->setObjectName("Stepper_Rate");
    // The stepper bounds the rate to 0..100. The text field is checked against the same range in
    // TextFieldRateAction and is rewritten from the stepper in StepperRateAction.
    Stepper_Rate->setRange(0, 100);
    Button_Exec = new QPushButton("Exec", this);
    Button_Exec->setObjectName("Button_Exec");

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Target:", this), 0, 0);
    grid->addWidget(ComboBox_Target, 0, 1, 1, 4);
    grid->addWidget(Button_Check, 1, 0, 1, 5);
    grid->addWidget(Label_Rate, 2, 0);
    grid->addWidget(TextField_Rate, 2, 1);
    grid->addWidget(Label_Percent, 2, 2);
    grid->addWidget(Stepper_Rate, 2, 3);
    // Five grid columns: the target list, the check box and Exec span columns 0 or 1 through 4,
    // and the rate row uses one column per widget.
    grid->addWidget(Button_Exec, 3, 0, 1, 5);
    // No fixed size: the window is made wide enough for its title when it opens.

    connect(Button_Check, &QCheckBox::clicked, this, [this] { ButtonCheckPushed(); });
    connect(Stepper_Rate, &Stepper::action, this, [this] { StepperRateAction(); });
    connect(TextField_Rate, &QLineEdit::editingFinished, this, [this] { TextFieldRateAction(); });
    connect(Button_Exec, &QPushButton::clicked, this, [this] { ButtonExecPushed(); });
    // Connected last because updateExec touches Button_Exec, which must exist by then.
    followMainWindow();
}

void RandomizerForm::followMainWindow() {
    // Exec is enabled or disabled again whenever the main window shows or leaves the original
    // tone. Losing the serial link closes the window, and closeEvent then runs closing().
    connect(&vc, &ViewController::originalShown, this, [this] { updateExec(); });
    connect(&vc, &ViewController::originalLeft, this, [this] { updateExec(); });
    connect(&vc, &ViewController::disconnected, this, &QWidget::close);
    connect(&vc, &ViewController::linkLost, this, &QWidget::close);
    updateExec();
}

bool RandomizerForm::canExec() const {
    // Both must hold: a serial link, and the tone this window works on not currently shown as the
    // original.
    return vc.session().isSerialConnected() && !vc.isOriginalShown(dsp);
}

void RandomizerForm::updateExec() {
    Button_Exec->setEnabled(canExec());
}

RandomizerForm::ToneIdentity RandomizerForm::shownTone() const {
    const CurrentToneInfo& info = vc.session().currentToneInfo();
    // The tone number is the Inst or the Effect one, chosen by the dsp this form works on.
    return {info.mGrp, info.mNum, dsp == InstProcessor ? info.instNum : info.effectNum};
}

bool RandomizerForm::onOpeningTone() const {
    return shownTone() == openedOn_;
}

// Called by each derived form after it has added its targets, so setCurrentIndex(0) picks the
// first target. The rate starts at 50 in both the stepper and the field, and openedOn_ records
// where the window opened.
void RandomizerForm::open(std::size_t workSize) {
    RndLev = Button_Check->isChecked() ? RND_LEV_COMPL : RND_LEV_SIMPLE;
    showRate(RndLev == RND_LEV_COMPL);
    ComboBox_Target->setCurrentIndex(0);
    Stepper_Rate->setValue(50);
    TextField_Rate->setText("50");
    work = RandomizerWork(workSize);
    openedOn_ = shownTone();
}

int RandomizerForm::rate() const {
    return Stepper_Rate->value();
}

void RandomizerForm::showRate(bool graded) {
    // The rate widgets show only for the graded level (RND_LEV_COMPL). With the simple level they
    // are hidden, but the stepper still holds its value.
    for (QWidget* w : {static_cast<QWidget*>(Label_Rate), static_cast<QWidget*>(TextField_Rate),
                       static_cast<QWidget*>(Label_Percent), static_cast<QWidget*>(Stepper_Rate)})
        w->setVisible(graded);
}

void RandomizerForm::ButtonCheckPushed() {
    RndLev = Button_Check->isChecked() ? RND_LEV_COMPL : RND_LEV_SIMPLE;
    vc.log(RndLev == RND_LEV_COMPL ? "RndLev: Complicated." : "RndLev: Simpled.");
    showRate(RndLev == RND_LEV_COMPL);
}

void RandomizerForm::StepperRateAction() {
    TextField_Rate->setText(QString::number(Stepper_Rate->value()));
}

void RandomizerForm::TextFieldRateAction() {
    // Only an all-digit entry is accepted. Leading zeros are dropped, but one digit is kept: "007"
    // becomes "7", and "000" becomes "0", because the npos from find_first_not_of is clamped to
    // the last index.
    const std::string text = toHalfWidth(TextField_Rate->text().toStdString());
    if (matchesWhole(text, pattern::Digits)) {
        const std::string digits =
            text.substr(std::min(text.find_first_not_of('0'), text.size() - 1));
        // At most three digits keep std::stoi in range. A value above 100 (such as "0150", which
        // becomes "150") falls through to the reset below.
        if (digits.size() <= 3 && std::stoi(digits) <= 100) {
            Stepper_Rate->setValue(std::stoi(digits));
            return;
        }
    }
    // A rejected entry shows the stepper's value again, padded to two digits: 5 shows as "05".
    TextField_Rate->setText(QString::asprintf("%02d", Stepper_Rate->value()));
}

void RandomizerForm::ButtonExecPushed() {
    // The link can go between two sync ticks, before the window hears of it.
    if (!canExec()) {
        updateExec();
        return;
    }
    // Target and rate are logged before the derived form's exec() runs.
    vc.log("Target: " + ComboBox_Target->currentText().toStdString());
    vc.log("Rate: " + std::to_string(rate()));
    exec();
}

void RandomizerForm::closeEvent(QCloseEvent* event) {
    // closed_ makes closing() run at most once, even when several signals (disconnected, linkLost)
    // close the window.
    if (!closed_) {
        closed_ = true;
        closing();
    }
    QWidget::closeEvent(event);
}

} // namespace vimbal
