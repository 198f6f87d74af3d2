// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The factory tone selectors: audition the factory Inst or Effect tones on the instrument, keep
// one with Return, or close to get the previous tone back.

#include "model/records.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class QTableWidget;

namespace vimbal {

class ViewController;

class FactoryToneSelector : public QDialog {
  public:
    static constexpr int KEY_RETURN = Qt::Key_Return;

    // dsp 0 is the Inst selector (FactoryInstSelForm), 1 the Effect one (FactoryEffectSelForm).
    FactoryToneSelector(ViewController& presenter, int dsp);

    const QStringList columnName{"Index", "FactoryTone"};
    CurrentToneInfo originalToneInfo;
    ProjectToneData originalTone; // what the instrument played when the window opened
    std::vector<QStringList> dataSource;
    bool isRevertFlg = true;

    QTableWidget* table() const { return table_; }

    // A row chosen in the table: the instrument plays that factory tone.
    void selectRow(int row);
    // Return with a row selected: keep the auditioned tone.
    void keep();
    void done(int result) override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool inst() const { return dsp_ == InstProcessor; }

    ViewController& vc_;
    int dsp_;
    QTableWidget* table_ = nullptr;
    ProjectToneData playing_;            // the last tone the instrument took, with real levels
    bool closed_ = false;
};

} // namespace vimbal
