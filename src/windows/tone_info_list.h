// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tone info list (ToneInfoForm), opened from the group editor: the 80 tone numbers of the
// project with the names of their Inst and Effect tones. A click or Return on a row, or the
// arrow keys moving to it, make the instrument play that tone pair at once.

#include <QDialog>
#include <QStringList>
#include <array>
#include <string>
#include <vector>

class QLabel;
class QTableWidget;

namespace vimbal {

class GrpEditForm;
class ViewController;

class ToneInfoForm : public QDialog {
    Q_OBJECT

  public:
    ToneInfoForm(GrpEditForm& presenter, ViewController& vc, QWidget* parent = nullptr);

    static constexpr int NumOfTone = 80;
    const QStringList columnName{"Index", "Inst", "Effect"};
    std::vector<std::array<QString, 3>> dataSource;
    QTableWidget* tableView{};
    QLabel* messageLine{};

    void viewDidLoad();
    // Plays the pair of row r.
    void selectRow(int row);

  private:
    GrpEditForm& presenter_;
    ViewController& vc_;
    bool loading_ = true;
};

} // namespace vimbal
