#pragma once
// The group editor (GrpEditForm): the eight groups of the instrument's project side by side,
// one list of entries each. Entries are inserted, deleted and moved by drag and drop in the
// window only; Write sends all eight groups to the instrument, Close re-selects the main
// window's entry. The window is modal over the main window, whose state cannot move on while it
// is open.

#include "model/records.h"
#include "windows/group_lists.h"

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

// One group's list. It starts drags of its selected row and hands drops to the window.
class GroupListView : public QListWidget {
    Q_OBJECT

  public:
    explicit GroupListView(QWidget* parent = nullptr);

    DropPlace dropPlaceAt(const QPoint& viewportPos) const;
    void setUnreadable(bool unreadable);

    // The data a drag of `row` carries (none: no drag).
    std::function<QMimeData*(int row)> dragData;
    std::function<bool(const QMimeData* data, DropPlace place)> acceptDrop;
    std::function<void()> deletePressed;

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
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<DropPlace> shownDrop_;
    bool unreadable_ = false;
};

class GrpEditForm : public QDialog {
    Q_OBJECT

  public:
    explicit GrpEditForm(ViewController& presenter, QWidget* parent = nullptr);

    static constexpr int INSERT_MIN = 1;
    static constexpr int INSERT_MAX = 80;
    // The type under which a drag carries its group and row.
    static constexpr const char* DRAG_TYPE = "application/x-vimbal-group-rows";
    const QStringList columnName{"A", "B", "C", "D", "A'", "B'", "C'", "D'"};

    // Index 0 to 7 of the list the user last clicked; -1 before the first click.
    int seledTblIdx = -1;
    GroupLists dataSourceCollection;
    std::vector<GroupListView*> tableViewCollection;
    std::vector<QLabel*> columnTitles;
    ProjectToneNameList prjToneInfo;

    QLineEdit* textField_insert{};
    Stepper* stepper_insert{};
    QPushButton *button_insert{}, *button_toneInfo{}, *button_dump{}, *button_write{},
        *button_close{};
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
    void buttonWritePushed();
    void buttonClosePushed();
    void openToneInfo();

    // The lists differ from what the instrument holds (as read, or as last written).
    bool hasUnwrittenChanges() const;
    // The connection is gone: nothing can be read or written any more.
    void connectionLost();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void buildLayout();
    void reloadTable(int tag);
    void selectRow(int tag, int row);
    void showMessage(const QString& text);
    void explainRefusal(GroupEdit result, int tag);
    QString entryToolTip(const GroupEntry& entry) const;
    QString groupTitle(int tag) const;
    bool writeGroup(int g);

    ViewController& vc_;
    QWidget* controls_{};
    GroupLists onInstrument_;
    std::array<bool, DspMemoryGrp> written_{};
    bool closing_ = false;
};

} // namespace vimbal
