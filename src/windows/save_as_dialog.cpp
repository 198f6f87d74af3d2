#include "windows/save_as_dialog.h"

#include "mainwindow/edit_history.h"
#include "mainwindow/view_controller.h"
#include "model/records.h"
#include "model/tone_image.h"
#include "protocol/command_set.h"
#include "widgets/combo_box.h"
#include "windows/companion_windows.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <string_view>

namespace vimbal {

namespace {

// Characters as the user perceives them: a letter with combining marks or an emoji sequence
// counts once.
int perceivedLength(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

ProjectToneData& half(CurrentToneData& data, int dsp) {
    return dsp == InstProcessor ? data.instToneData : data.effectToneData;
}

} // namespace

QString displayPrefix(const QString& letter, int toneIdx) {
    return QString::fromStdString(toneDisplayPrefix(letter.toStdString(), toneIdx));
}

SaveAsName parseSaveAsEntry(const QString& typed, int toneIdx, const QString& letter) {
    const ToneNameEntry entry =
        readToneNameEntry(typed.toStdString(), toneIdx, letter.toStdString(),
                          [](std::string_view text) {
                              return static_cast<std::size_t>(perceivedLength(QString::fromUtf8(
                                  text.data(), static_cast<qsizetype>(text.size()))));
                          });
    return {entry.name, entry.display, QString::fromStdString(entry.refusal)};
}

SaveAsDialog::SaveAsDialog(ViewController& presenter, int dsp)
    : QDialog(&presenter), vc_(presenter),
      dsp_(dsp == InstProcessor ? InstProcessor : EffectProcessor) {
    const QString side = inst() ? "Inst" : "Effect";
    setObjectName(inst() ? "InstSaveAsViewController" : "EffecttSaveAsViewController");
    setWindowTitle(inst() ? "Save Inst Tone As" : "Save Effect Tone As");
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);

    combo_ = new ComboBox(this);
    combo_->setObjectName(side + "SaveAsCombo");
    combo_->setMinimumWidth(220);
    copy_ = new QPushButton("Copy", this);
    copy_->setObjectName(side + "CopyButton");
    save_ = new QPushButton("Save", this);
    save_->setObjectName(side + "SaveAsButtonSave");
    // Return belongs to the combo's text; only a click saves.
    copy_->setAutoDefault(false);
    save_->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy_);
    buttons->addStretch();
    buttons->addWidget(save_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(combo_);
    layout->addLayout(buttons);

    selectToneIdx = inst() ? vc_.currentToneInfo.instNum : vc_.currentToneInfo.effectNum;
    const auto& names = inst() ? vc_.prjToneNameList.instNames : vc_.prjToneNameList.effectNames;
    QStringList items;
    for (const std::string& n : names)
        items << QString::fromStdString(n);
    combo_->setItems(items);
    combo_->selectItem(selectToneIdx);

    connect(combo_, &ComboBox::action, this, [this](int idx) { comboAction(idx); });
    connect(copy_, &QPushButton::clicked, this, [this] { copyPushed(); });
    connect(save_, &QPushButton::clicked, this, [this] { savePushed(); });
}

bool SaveAsDialog::inst() const {
    return dsp_ == InstProcessor;
}

QString SaveAsDialog::letter() const {
    return inst() ? "I" : "E";
}

void SaveAsDialog::comboAction(int idx) {
    vc_.log((inst() ? "InstSaveAs: index = " : "EffectSaveAs: index = ") + std::to_string(idx));
    if (idx != -1)
        selectToneIdx = idx;
}

void SaveAsDialog::copyPushed() {
    ComboBox* mainName = inst() ? vc_.ui().ComboBoxInstName : vc_.ui().ComboBoxEffectName;
    const QStringList parts = mainName->currentText().split(u':');
    if (parts.size() < 2)
        return;
    combo_->setEditText(displayPrefix(letter(), selectToneIdx) + parts[1]);
}

void SaveAsDialog::savePushed() {
    const SaveAsName entry = parseSaveAsEntry(combo_->currentText(), selectToneIdx, letter());
    if (!entry.refusal.isEmpty()) {
        vc_.showInfoText(entry.refusal);
        return;
    }
    MainWindowUi& u = vc_.ui();
    const int dsp = dsp_;
    std::string& infoName =
        inst() ? vc_.currentToneInfo.toneName.instName : vc_.currentToneInfo.toneName.effectName;
    std::string& cancelInfoName = inst() ? vc_.currentToneInfoCopyForCancel.toneName.instName
                                         : vc_.currentToneInfoCopyForCancel.toneName.effectName;
    auto& listNames = inst() ? vc_.prjToneNameList.instNames : vc_.prjToneNameList.effectNames;
    std::int16_t& toneNum = inst() ? vc_.currentToneInfo.instNum : vc_.currentToneInfo.effectNum;

    // The name goes to the edit buffer first; a buffer that did not take it is not saved under
    // a name the project would then not hold.
    bool renamed = false;
    bool written = false;
    {
        WaitCursor busy;
        renamed = ExtChangeEditBuffName(vc_.link, dsp, true, entry.name);
        if (renamed) {
            half(vc_.currentToneData, dsp).name = entry.name;
            written = vc_.writeToneToProject(dsp, selectToneIdx);
        }
    }
    if (!written) {
        // Nothing is marked saved: the tone keeps its edits and the sheet stays open.
        if (renamed)
            vc_.markToneEdited(dsp);
        vc_.showInfoText(inst() ? "[Error] Inst Tone is not Saved."
                                : "[Error] Effect Tone is not Saved.");
        return;
    }

    // The project holds the tone under the chosen number from here on, whatever follows.
    if (selectToneIdx >= 0 && selectToneIdx < static_cast<int>(listNames.size()))
        listNames[selectToneIdx] = entry.display;
    ComboBox* mainName = inst() ? u.ComboBoxInstName : u.ComboBoxEffectName;
    const bool moves = selectToneIdx != toneNum;
    QString refused;
    if (moves && vc_.cmdExtChangeToneNum(dsp, selectToneIdx) != StatusOK) {
        vc_.log("[Err] changeToneNum");
        // The window shows the number the instrument reports, not the one it was asked for.
        if (playedToneNumber() != selectToneIdx) {
            keepCurrentNumber(entry);
            return;
        }
        refused = "[Error] Saved as " + QString::fromStdString(entry.display) +
                  "; the Vimbal refused the change but plays it.";
    }

    infoName = entry.display;
    cancelInfoName = entry.display;
    half(vc_.currentToneDataCopyForCancel, dsp) = half(vc_.currentToneData, dsp);
    (inst() ? vc_.isToneInstEdited : vc_.isToneEffectEdited) = false;
    (inst() ? vc_.isToneInstLoaded : vc_.isToneEffectLoaded) = false;
    mainName->setEditText(QString::fromStdString(entry.display));
    if (moves) {
        vc_.isTonePairChanged = true;
        vc_.showPairState();
        u.ButtonGrpOriginal->setEnabled(true);
        u.ButtonGrpSave->setEnabled(true);
    }
    toneNum = static_cast<std::int16_t>(selectToneIdx);
    vc_.updateNameList(dsp, entry.display, selectToneIdx);
    (inst() ? vc_.instNameComboIdx : vc_.effectNameComboIdx) = selectToneIdx;
    mainName->selectItem(selectToneIdx);

    (inst() ? u.ButtonInstOriginal : u.ButtonEffectOriginal)->setEnabled(false);
    (inst() ? u.ButtonInstSave : u.ButtonEffectSave)->setEnabled(false);
    (inst() ? u.ButtonInstFactlib : u.ButtonEffectFactlib)->setEnabled(true);
    (inst() ? u.ButtonInstRnd : u.ButtonEffectRnd)->setEnabled(true);
    mainName->setEnabled(true);
    if (inst())
        vc_.resetInstTextColours();
    else
        vc_.resetEffectTextColours();
    clearChangeFlags(half(vc_.currentToneData, dsp));
    clearChangeFlags(half(vc_.currentToneDataCopyForCancel, dsp));
    if (!refused.isEmpty())
        vc_.showInfoText(refused);
    // The tone is stored now, maybe under another number: nothing before it can be undone.
    vc_.editHistory().clear();
    accept();
}

int SaveAsDialog::playedToneNumber() const {
    CurrentToneInfo asked = vc_.currentToneInfo;
    std::int16_t& number = inst() ? asked.instNum : asked.effectNum;
    number = -1; // stays when the instrument does not answer
    GetCurrentGroupToneNum(vc_.link, asked);
    return number;
}

// The tone is stored under the chosen number, but the instrument still plays its old number
// (or cannot say), now with the renamed tone in its edit buffer: the window keeps that number
// and shows the tone as edited against it, so Original and the questions on leaving the entry
// still apply.
void SaveAsDialog::keepCurrentNumber(const SaveAsName& entry) {
    const int toneNum = inst() ? vc_.currentToneInfo.instNum : vc_.currentToneInfo.effectNum;
    ComboBox* mainName = inst() ? vc_.ui().ComboBoxInstName : vc_.ui().ComboBoxEffectName;
    vc_.updateNameList(dsp_, entry.display, selectToneIdx);
    mainName->selectItem(toneNum);
    mainName->setEditText(displayPrefix(letter(), toneNum) + QString::fromStdString(entry.name));
    vc_.markToneEdited(dsp_);
    vc_.showInfoText("[Error] Saved as " + QString::fromStdString(entry.display) +
                     "; the Vimbal refused the change: still " +
                     displayPrefix(letter(), toneNum).chopped(1) + ".");
    accept();
}

// Opened from ButtonInstSaveAs and ButtonEffectSaveAs.
void showSaveAsDialog(ViewController& vc, int dsp) {
    auto* dialog = new SaveAsDialog(vc, dsp);
    dialog->open();
}

} // namespace vimbal
