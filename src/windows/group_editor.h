// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The group editor (GrpEditForm): the eight groups of the instrument's project side by side,
// one list of entries each, every entry with its position and the names of its tones. Entries
// are inserted, deleted and moved by drag and drop in the window only, with Undo and Redo;
// Write sends all eight groups to the instrument, Revert reads them again, Close re-selects the
// main window's entry. The window is modal over the main window, whose state cannot move on
// while it is open.

#include "model/records.h"
#include "protocol/group_lists.h"

#include <QDialog>
#include <QListWidget>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QMimeData;
class QPlainTextEdit;
class QUndoStack;
class QPushButton;

namespace vimbal {

class Stepper;
class ViewController;
class WindowStatus;

// Where a drag over a group list would land: in the gap before row `gap` (a drop between rows
// or below the last one), or onto a row.
struct DropPlace {
    int gap = 0;
    bool ontoRow = false;
};

// Where a group list stands while the window reads the groups.
enum class ListState { Reading, Read, Unreadable };

// Item data of a group list's rows besides the shown tone number(s): the entry's position in
// its group ("27") and the names of its Inst and Effect tones.
inline constexpr int EntryPositionRole = Qt::UserRole + 1;
inline constexpr int InstNameRole = Qt::UserRole + 2;
inline constexpr int EffectNameRole = Qt::UserRole + 3;

// One group's list. It starts drags of its selected row and hands drops to the window.
class GroupListView : public QListWidget {
    Q_OBJECT

  public:
    explicit GroupListView(QWidget* parent = nullptr);

    DropPlace dropPlaceAt(const QPoint& viewportPos) const;
    void setState(ListState state);
    ListState state() const { return state_; }
    // What the list says while it holds no entry: "reading...", "not read" or "drag an entry
    // here"; empty while it holds entries.
    QString emptyText() const;

    // The data a drag of `row` carries (none: no drag).
    std::function<QMimeData*(int row)> dragData;
    std::function<bool(const QMimeData* data, DropPlace place)> acceptDrop;
    std::function<void()> deletePressed;
    // A drag rests on a row, where nothing can be dropped.
    std::function<void()> ontoRowRefused;
    // The list got the keyboard focus by Tab or Backtab.
    std::function<void()> tabbedInto;

  protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    Qt::DropActions supportedDropActions() const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<DropPlace> shownDrop_;
    ListState state_ = ListState::Read;
};

class GrpEditForm : public QDialog {
    Q_OBJECT

  public:
    // Shows the window at once; the groups are read afterwards, one by one, as the event loop
    // runs (isLoading()).
    explicit GrpEditForm(ViewController& presenter, QWidget* parent = nullptr);
    ~GrpEditForm() override;

    static constexpr int INSERT_MIN = 1;
    static constexpr int INSERT_MAX = 80;
    // The type under which a drag carries its group and row.
    static constexpr const char* DRAG_TYPE = "application/x-vimbal-group-rows";
    const QStringList columnName{"A", "B", "C", "D", "A'", "B'", "C'", "D'"};
    static constexpr const char* LinkGoneText =
        "The connection to the instrument is gone: the groups can no longer be written.";
    static constexpr const char* OntoRowText =
        "Drop the entry between two entries, where the line shows, not onto an entry.";

    // Index 0 to 7 of the one list that shows a selection (set by mouse or keyboard); -1 while
    // none does.
    int seledTblIdx = -1;
    GroupLists dataSourceCollection;
    std::vector<GroupListView*> tableViewCollection;
    std::vector<QLabel*> columnTitles;
    ProjectToneNameList prjToneInfo;

    QLineEdit* textField_insert{};
    Stepper* stepper_insert{};
    QPushButton *button_insert{}, *button_undo{}, *button_redo{}, *button_revert{},
        *button_toneInfo{}, *button_dump{}, *button_write{}, *button_close{};
    QPlainTextEdit* textView_dump{};
    WindowStatus* status{};
    QLabel* unreadableNote{};

    void viewDidLoad();
    void tableViewAction(int tag);
    void stepperInsertAction();
    void textFiledInsertAction();
    void buttonInsertPushed();
    // The Delete key (and the list's Delete menu item): removes the selected row.
    void deleteSelectedEntry();
    // Drag and drop: the data a drag of `row` carries, and a drop into list `tag`.
    QMimeData* writeRows(int tag, int row) const;
    bool acceptDrop(const QMimeData* data, int tag, DropPlace place);
    void buttonDumpPushed();
    // False when not every group was written.
    bool buttonWritePushed();
    void buttonClosePushed();
    // Reads the eight groups from the instrument again; the lists before can be had back with
    // Undo.
    void buttonRevertPushed();
    void openToneInfo();
    // The window's own edits (insert, delete, move, revert), Ctrl+Z and Ctrl+Shift+Z.
    QUndoStack& undoStack() { return *undo_; }

    // The groups are still being read from the instrument.
    bool isLoading() const { return nextGroup_ >= 0; }
    // The lists differ from what the instrument holds (as read, or as last written).
    bool hasUnwrittenChanges() const;
    // The connection is gone: nothing can be read or written any more.
    void connectionLost();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    class ListsEdit;
    void buildLayout();
    void startReading(bool revert);
    void readNextGroup();
    void finishReading();
    void showUnreadableNote();
    void reloadTable(int tag);
    void selectRow(int tag, int row);
    // Makes `tag` the current group when its list shows a selection: no other list shows one.
    void selectionChanged(int tag);
    // The window's lists become `lists`, with row `row` of group `tag` selected.
    void showLists(const GroupLists& lists, int tag, int row);
    // Puts a change of the lists on the undo stack and shows it.
    void pushEdit(const QString& what, const GroupLists& after, int tag, int row);
    void updateEditButtons();
    void showMessage(const QString& text);
    // What a write did: it stays on the line, and a later link state is added to it.
    void showOutcome(const QString& text);
    void explainRefusal(GroupEdit result, int tag);
    QString entryToolTip(int row, const GroupEntry& entry) const;
    QString groupTitle(int tag) const;
    // False when the instrument did not take an entry; `stopped` then says what was written.
    // `skipped`: the groups before g that Write left out because they could not be read.
    bool writeGroup(int g, const QStringList& skipped, QString& stopped);

    ViewController& vc_;
    QWidget* controls_{};
    QUndoStack* undo_{};
    GroupLists onInstrument_;
    // What the lists held before Revert started reading.
    GroupLists beforeRevert_;
    bool reverting_ = false;
    int nextGroup_ = -1;
    // Per group, the entry count the last Write told the instrument (none: not written).
    std::array<std::optional<int>, DspMemoryGrp> writtenCount_{};
    bool closing_ = false;
};

} // namespace vimbal
