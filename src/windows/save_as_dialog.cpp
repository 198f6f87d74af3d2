// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/save_as_dialog.h"

#include "mainwindow/edit_history.h"
#include "mainwindow/view_controller.h"
#include "model/records.h"
#include "model/tone_image.h"
#include "protocol/command_set.h"
#include "widgets/combo_box.h"
#include "windows/companion_windows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <string_view>

namespace vimbal {

namespace {

// Characters as the user perceives them: a letter with combining marks or an emoji sequence
// counts once.
int perceivedLength(const QString& text) {
    // Counts the boundaries after the start. An "e" followed by a combining accent is two QChars
    // but one grapheme, so it counts 1.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace

QString displayPrefix(const QString& letter, int toneIdx) {
    return QString::fromStdString(toneDisplayPrefix(letter.toStdString(), toneIdx));
}

// The length rule inside readToneNameEntry is fed through this callback, so limits are measured in
// perceived characters rather than UTF-8 bytes.
SaveAsName parseSaveAsEntry(const QString& typed, int toneIdx, const QString& letter) {
    const ToneNameEntry entry =
        readToneNameEntry(typed.toStdString(), toneIdx, letter.toStdString(),
                          [](std::string_view text) {
                              // The view is not null-terminated, so its data is converted with an
                              // explicit size.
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

    copy_->setToolTip("Take the name the main window shows for this tone");
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName(side + "SaveAsButtonCancel");
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* caption = new QLabel("&Slot and name of the " + side + " tone:", this);
    caption->setObjectName(side + "SaveAsLabel");
    caption->setBuddy(combo_);
    auto* hint = new QLabel("Choose the slot to save into, then type the new name after its "
                            "number.",
                            this);
    hint->setObjectName(side + "SaveAsHint");
    hint->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy_);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(save_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(combo_);
    layout->addWidget(hint);
    layout->addLayout(buttons);

    // The slot starts at the tone the instrument currently plays. If the user chooses no other
    // slot, Save stores into that same number.
    selectToneIdx = inst() ? vc_.session().currentToneInfo().instNum : vc_.session().currentToneInfo().effectNum;
    const auto& names = inst() ? vc_.session().prjToneNameList().instNames : vc_.session().prjToneNameList().effectNames;
    QStringList items;
    for (const std::string& n : names)
        items << QString::fromStdString(n);
    combo_->setItems(items);
    combo_->selectItem(selectToneIdx);

    // ComboBox::action delivers the chosen index; comboAction records it as the slot.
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
    // An index of -1 is logged but leaves the previous slot in place.
    if (idx != -1)
        selectToneIdx = idx;
}

void SaveAsDialog::copyPushed() {
    // Only the text between the first and second colon is taken. "I13:Lead" gives "Lead", which
    // becomes "I05:Lead" when slot index 4 is chosen. A shown name without a colon changes
    // nothing.
    const QStringList parts = vc_.shownToneName(dsp_).split(u':');
    if (parts.size() < 2)
        return;
    combo_->setEditText(displayPrefix(letter(), selectToneIdx) + parts[1]);
}

void SaveAsDialog::savePushed() {
    // The typed text is read against the chosen slot and side. A refusal is shown in the main
    // window, and the sheet stays open for another try.
    const SaveAsName entry = parseSaveAsEntry(combo_->currentText(), selectToneIdx, letter());
    if (!entry.refusal.isEmpty()) {
        vc_.showInfoText(entry.refusal);
        return;
    }
    const int dsp = dsp_;
    // Worked out before saving, because saveToneAs may change the number the session reports.
    const bool moves = selectToneIdx != vc_.session().toneNumber(dsp);
    Session::SaveAsEnd end;
    {
        // The wait cursor is scoped to the blocking call, so the normal cursor is back before any
        // message appears.
        WaitCursor busy;
        end = vc_.session().saveToneAs(dsp, selectToneIdx, entry.name, entry.display);
    }
    if (end == Session::SaveAsEnd::NotSaved) {
        // Nothing is marked saved: the tone keeps its edits and the sheet stays open.
        vc_.showInfoText(inst() ? "[Error] Inst Tone is not Saved."
                                : "[Error] Effect Tone is not Saved.");
        return;
    }
    if (end == Session::SaveAsEnd::NumberKept) {
        keepCurrentNumber(entry);
        return;
    }

    // Both Saved and NumberRefused reach here: the main window shows the tone under its new number
    // first, and only then comes the refusal note.
    vc_.showSavedAs(dsp, entry.display, selectToneIdx, moves);
    if (end == Session::SaveAsEnd::NumberRefused)
        vc_.showInfoText("[Error] Saved as " + QString::fromStdString(entry.display) +
                         "; the Vimbal refused the change but plays it.");
    // The tone is stored now, maybe under another number: nothing before it can be undone.
    vc_.editHistory().clear();
    // accept() closes the sheet, which is then deleted through WA_DeleteOnClose.
    accept();
}

// The tone is stored under the chosen number, but the instrument still plays its old number
// (or cannot say), now with the renamed tone in its edit buffer: the window keeps that number
// and shows the tone as edited against it, so Original and the questions on leaving the entry
// still apply.
void SaveAsDialog::keepCurrentNumber(const SaveAsName& entry) {
    // The number the instrument still plays, read after the save. The name list shows the new name
    // at the chosen slot, while the window's tone name stays under this old number: saved at index
    // 4 while playing 12, the name shows as "I13:" followed by the name. The false flag marks it
    // as not stored under that number.
    const int toneNum = inst() ? vc_.session().currentToneInfo().instNum : vc_.session().currentToneInfo().effectNum;
    vc_.updateNameList(dsp_, entry.display, selectToneIdx);
    vc_.showNameItem(dsp_, toneNum);
    vc_.showToneName(dsp_, displayPrefix(letter(), toneNum) + QString::fromStdString(entry.name),
                     false);
    vc_.showInfoText("[Error] Saved as " + QString::fromStdString(entry.display) +
                     "; the Vimbal refused the change: still " +
                     displayPrefix(letter(), toneNum).chopped(1) + ".");
    accept();
}

// Opened from ButtonInstSaveAs and ButtonEffectSaveAs.
void showSaveAsDialog(ViewController& vc, int dsp) {
    auto* dialog = new SaveAsDialog(vc, dsp);
    // open() shows the sheet window-modal and returns at once. The dialog frees itself on close
    // through WA_DeleteOnClose.
    dialog->open();
}

} // namespace vimbal
