// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The SD-card project editor (EditFormViewController): moves tones into the instrument's
// current project one group entry at a time. The source list shows a group of the instrument's
// project or of a project file; the target list a group of the instrument's project. Write
// points the target entry at the source entry's tones (instrument source) or copies the source
// entry's tones over the tones the target entry uses (file source).

#include "model/records.h"

#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class QPushButton;
class QTableWidget;

namespace vimbal {

class ViewController;
class WindowStatus;

class EditFormViewController : public QDialog {
    Q_OBJECT

  public:
    static constexpr int SrcVimbalMem = 0;
    static constexpr int SrcFromSD = 1;
    static constexpr int SrcFactLib = 2;
    static constexpr int SoundFrom = 0;
    static constexpr int SoundTo = 1;

    explicit EditFormViewController(ViewController& presenter);

    const QStringList columnName{"GroupNum", "Inst", "Effect"};
    int SrcSel = SrcVimbalMem;
    int FromGrp = 0;
    int ToGrp = 0;
    std::vector<QStringList> dataSource_from, dataSource_to;
    std::vector<ProjectToneData> InstToneDataArray, EffectToneDataArray;
    std::vector<ProjectGrpList> PrjGrpArray;
    // The instrument's source and target groups as last read (empty when unreadable).
    const ProjectGrpList& targetGroup() const { return grpTo_; }

    QPushButton *button_from_vimbal{}, *button_from_sdc{}, *button_to_save{}, *button_write{};
    QPushButton *button_from_prev{}, *button_from_next{}, *button_to_prev{}, *button_to_next{};
    QPushButton* button_close{};
    QTableWidget *tableView_from{}, *tableView_to{};

    void viewDidLoad();
    void buttonFromVimbalPushed();
    void buttonFromSdcPushed();
    void buttonFromPrevPushed();
    void buttonFromNextPushed();
    void buttonToPrevPushed();
    void buttonToNextPushed();
    void buttonWritePushed();
    void buttonToSavePushed();
    void buttonClosePushed();
    // A row chosen in a list (tag SoundFrom or another): a source row is played.
    void tableViewShouldSelectRow(int tag, int row);

    QString infoText() const;
    // Entries a group record really holds: its count within 0..40 and within the entries listed.
    static int entryCount(const ProjectGrpList& group);

  protected:
    void reject() override; // Escape and the window system close as Close does

  private:
    void buildLayout();
    void browseSource(int group);
    void browseTarget(int group);
    // Reads a group of the instrument's project into `target`; false (and said so) on failure,
    // with the record emptied so that nothing acts on an old group.
    bool readGroup(int group, ProjectGrpList& target);
    ProjectGrpList grpFrom_;
    ProjectGrpList grpTo_;
    void rebuildSourceRows();
    void rebuildTargetRows();
    void showRows(QTableWidget* table, const std::vector<QStringList>& rows);
    void selectQuietly(QTableWidget* table, int row);
    int selectedRow(QTableWidget* table) const;
    // Main-window play of entry `entry` of `group`, and play of a project file's entry.
    bool playEntry(int group, int entry);
    bool playFileEntry(int entry);
    bool writeFromInstrument(int s, int t);
    bool writeFromFile(int s, int t);
    std::optional<std::pair<int, int>> fileEntryTones(int entry) const;
    std::optional<std::pair<int, int>> targetEntryTones(int entry) const;
    // The entries of `project` other than `entry` of `group` that play Inst tone `inst` or Effect
    // tone `effect`: "B-07, C'12".
    static QString entriesUsing(std::span<const std::uint8_t> project, int inst, int effect,
                                int group, int entry);

    ViewController& vc_;
    QWidget* controls_ = nullptr;
    WindowStatus* status_ = nullptr;
    bool quiet_ = false;
    bool closed_ = false;
    // The source entry the instrument plays (group, entry) after a successful play.
    std::optional<std::pair<int, int>> played_;
};

} // namespace vimbal
