// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Save As sheets of the main window: store the Inst or Effect edit buffer under a chosen
// tone number and name of the instrument's project, and make that number the current one.

#include <QDialog>
#include <QString>

class QPushButton;

namespace vimbal {

class ComboBox;
class ViewController;

// What a typed save-as entry stands for: the bare tone name and the list's display name, or
// the message that refuses it.
struct SaveAsName {
    std::string name;
    std::string display;
    QString refusal; // empty when the entry is accepted
};

// Reads the entry text T for tone index `toneIdx` (0-based) of the list with `letter` ("I" or
// "E") under the rules of readToneNameEntry (model/tone_image.h), counting characters as the
// user sees them.
SaveAsName parseSaveAsEntry(const QString& text, int toneIdx, const QString& letter);

// "I05:" for tone index 4 of the Inst list.
QString displayPrefix(const QString& letter, int toneIdx);

class SaveAsDialog : public QDialog {
    Q_OBJECT

  public:
    // dsp 0 is the Inst sheet (InstSaveAsViewController), 1 the Effect sheet
    // (EffecttSaveAsViewController).
    SaveAsDialog(ViewController& presenter, int dsp);

    int selectToneIdx = 0;
    ComboBox* combo() const { return combo_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* saveButton() const { return save_; }

    void comboAction(int idx);
    void copyPushed();
    void savePushed();

  private:
    bool inst() const;
    QString letter() const;
    void keepCurrentNumber(const SaveAsName& entry);
    // The tone number the instrument reports playing now; -1 when it does not answer.

    ViewController& vc_;
    int dsp_;
    ComboBox* combo_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* save_ = nullptr;
};

} // namespace vimbal
