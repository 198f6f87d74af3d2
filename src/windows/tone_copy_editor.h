// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tone copy editor (ToneEditForm): assembles the 80 tone pairs of a project from another
// project. The source list comes from the instrument's project or from a project file; the
// target list starts with 80 default pairs and takes single rows, all rows, resets and
// reordering; it is then written into the instrument's project or saved as a project file, in
// both cases with the rest of the instrument's current project around it.

#include "model/records.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class QPushButton;
class QTableView;

namespace vimbal {

struct ProjectDownload;
class TonePairTableModel;
class ViewController;
class WindowStatus;

class ToneEditForm : public QDialog {
    Q_OBJECT

  public:
    static constexpr int NumOfTone = 80;
    static constexpr int IDX_FROM = 0;
    static constexpr int IDX_TO = 1;
    static constexpr int FROM_VIMBAL = 0;
    static constexpr int FROM_MAC = 1;
    // Rows dragged within the target list.
    static inline const QString DRAG_TYPE = QStringLiteral("application/x-vimbal-tone-rows");

    explicit ToneEditForm(ViewController& presenter);

    // The pair every row starts with, shown as "blank": "Naked" and "Delay Zero".
    static ProjectToneData defaultInstTone();
    static ProjectToneData defaultEffectTone();

    const QStringList columnName{"Index", "Inst", "Effect"};
    int seledTblIdx = -1;
    std::vector<QStringList> dataSource_from, dataSource_to;
    ProjectToneDataList prjToneDataList_from, prjToneDataList_to;
    // Per row: the pair came from a project (true) or is the blank default pair. Moves with the
    // row through Add, Add All, Reset and reordering.
    std::vector<bool> fromProject_from, fromProject_to;

    QPushButton *from_VimbalButton{}, *from_MacButton{}, *to_VimbalButton{}, *to_MacButton{};
    QPushButton *AddButton{}, *AddAllButton{}, *CloseButton{};
    QTableView *tableView_from{}, *tableView_to{};
    std::array<QTableView*, 2> tableViewCollection{};

    void viewDidLoad();
    void buttonFromVimbalAction();
    void buttonFromMacAction();
    void buttonAddAction();
    void buttonAddAllAction();
    void buttonToVimbalAction();
    void buttonToMacAction();
    void buttonCloseAction();
    // Keyboard commands of both lists; true when the key was one of them.
    bool keyDown(int key);
    // A row chosen in a list (tag IDX_FROM or IDX_TO): a source row is auditioned.
    void tableViewShouldSelectRow(int tag, int row);
    // Delete with the target list focused.
    void resetTargetRow();
    // Reordering: the dragged target rows (ascending) dropped before row v (0..80).
    bool acceptDrop(const std::vector<int>& rows, int v);

    TonePairTableModel* model(int tag) const { return models_[static_cast<std::size_t>(tag)]; }
    QString infoText() const;

  protected:
    void reject() override; // Escape and the window system close as Close does
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildLayout();
    void audition(int row);
    void selectQuietly(int tag, int row);
    int selectedRow(int tag) const;
    void rebuildSourceRows();
    void renumber(std::vector<QStringList>& rows);
    void takeSourceProject(std::span<const std::uint8_t> image);
    // The target pairs that came from a project, in words: "N pairs come from the list; the
    // other 80-N become blank."
    QString pairsFromList() const;
    // Downloads the instrument's project for To Vimbal or To File; none (and the reason shown,
    // or nothing changed after a cancel) when it cannot be used.
    std::optional<ProjectDownload> downloadForTarget();
    // `image` with the target tone area and a new sum; false (and said) when a tone does not fit.
    bool placeTargetTones(std::vector<std::uint8_t>& image);
    void readFailed(const QString& why);
    void readSucceeded();

    ViewController& vc_;
    QWidget* controls_ = nullptr;
    WindowStatus* status_ = nullptr;
    std::array<TonePairTableModel*, 2> models_{};
    bool quiet_ = false; // selections made by the window itself
    bool closed_ = false;
};

} // namespace vimbal
