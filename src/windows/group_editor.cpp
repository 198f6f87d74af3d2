// SPDX-License-Identifier: GPL-3.0-or-later
// The group editor: reading the eight groups, editing them in the window, writing them back.

#include "windows/group_editor.h"

#include "catalogue/text_entry.h"
#include "mainwindow/inst_controls.h"
#include "mainwindow/view_controller.h"
#include "protocol/project_transfer.h"
#include "widgets/stepper.h"
#include "windows/companion_windows.h"
#include "windows/tone_info_list.h"
#include "windows/window_status.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDataStream>
#include <QDrag>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIODevice>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>

namespace vimbal {

using edit::connectTypedField;
using edit::typedText;

namespace {

// The fixed width of each group list; the entry delegate asks for 20 pixels less.
constexpr int ListWidth = 150;

QString twoDigits(int n) {
    // For example 5 gives "05", 80 gives "80" and -1 gives "-1".
    return QString::asprintf("%02d", n);
}

// The name part of "I05:Kick"; empty when there is no such entry.
QString toneNameOf(const std::vector<std::string>& names, int tone) {
    // An out-of-range tone number gives an empty name, so the delegate and tooltip leave the name
    // blank.
    if (tone < 0 || tone >= static_cast<int>(names.size()))
        return {};
    return QString::fromStdString(toneNameOfEntry(names[static_cast<std::size_t>(tone)]));
}

// Draws an entry as its position, its tone number(s) and, below the number, the names of its
// Inst and Effect tones.
class EntryDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // Two text lines plus 4 pixels of padding; the width is fixed from ListWidth.
        return {ListWidth - 20, 2 * option.fontMetrics.height() + 4};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The style draws only the item background and selection: the item text, which is the tone
        // number, is taken out first and drawn below in its own column.
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QString number = o.text;
        o.text.clear();
        const QWidget* w = option.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);

        const bool selected = o.state & QStyle::State_Selected;
        const QPalette::ColorGroup group =
            o.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        const QColor text =
            o.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        // Secondary text uses the disabled text colour, except on a selected row, where it matches
        // the highlighted text so it stays readable.
        const QColor faint = selected ? text : o.palette.color(QPalette::Disabled, QPalette::Text);
        const int line = o.fontMetrics.height();
        const QRect r = o.rect.adjusted(3, 2, -3, -2);
        // Column widths are measured from sample strings, so positions and numbers line up in
        // every row whatever digits they hold.
        const int positionWidth = o.fontMetrics.horizontalAdvance("40") + 4;
        const int numberWidth = o.fontMetrics.horizontalAdvance("00/00") + 6;
        p->save();
        p->setPen(faint);
        p->drawText(QRect(r.left(), r.top(), positionWidth, line),
                    Qt::AlignRight | Qt::AlignVCenter, index.data(EntryPositionRole).toString());
        QFont bold = o.font;
        bold.setBold(true);
        p->setFont(bold);
        p->setPen(text);
        const int left = r.left() + positionWidth + 5;
        p->drawText(QRect(left, r.top(), numberWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
                    number);
        p->setFont(o.font);
        const QFontMetrics& fm = o.fontMetrics;
        // The Inst name starts just after the number actually drawn and is elided at the right
        // edge.
        const int nameLeft = left + fm.horizontalAdvance(number) + 6;
        const QString inst = index.data(InstNameRole).toString();
        const QString effect = index.data(EffectNameRole).toString();
        p->drawText(QRect(nameLeft, r.top(), r.right() - nameLeft, line),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    fm.elidedText(inst, Qt::ElideRight, r.right() - nameLeft));
        p->setPen(faint);
        // The Effect name goes on the second line, starting under the number rather than under the
        // position.
        p->drawText(QRect(left, r.top() + line, r.right() - left, line),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    fm.elidedText(effect, Qt::ElideRight, r.right() - left));
        p->restore();
    }
};

} // namespace

// One change of the lists, with the selection to show after it and after its undo.
class GrpEditForm::ListsEdit : public QUndoCommand {
  public:
    // Holds full copies of every list before and after the change, so undo and redo simply show
    // one set or the other.
    ListsEdit(GrpEditForm& form, const QString& what, GroupLists before, GroupLists after,
              std::pair<int, int> selectionBefore, std::pair<int, int> selectionAfter)
        : QUndoCommand(what), form_(form), before_(std::move(before)), after_(std::move(after)),
          selectionBefore_(selectionBefore), selectionAfter_(selectionAfter) {}
    void undo() override {
        form_.showLists(before_, selectionBefore_.first, selectionBefore_.second);
    }
    // QUndoStack::push calls redo, so pushing a ListsEdit is what puts the new lists on screen.
    void redo() override { form_.showLists(after_, selectionAfter_.first, selectionAfter_.second); }

  private:
    GrpEditForm& form_;
    GroupLists before_, after_;
    std::pair<int, int> selectionBefore_, selectionAfter_;
};

// ---- GroupListView ---------------------------------------------------------------------------

GroupListView::GroupListView(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // The drop place is drawn by paintEvent, which knows the refused "onto a row" case.
    setDropIndicatorShown(false);
    setUniformItemSizes(true);
}

QStringList GroupListView::mimeTypes() const {
    return {GrpEditForm::DRAG_TYPE};
}

QMimeData* GroupListView::mimeData(const QList<QListWidgetItem*>& items) const {
    // Only a single-row drag produces data, and only when the form has set dragData; otherwise the
    // drag does not start.
    if (items.size() != 1 || !dragData)
        return nullptr;
    return dragData(row(items.front()));
}

Qt::DropActions GroupListView::supportedDropActions() const {
    return Qt::MoveAction;
}

void GroupListView::startDrag(Qt::DropActions) {
    // The window has moved the entry and redrawn both lists by the time the drag ends, so the
    // view removes nothing itself (QAbstractItemView would remove the dragged row).
    const QList<QListWidgetItem*> items = selectedItems();
    QMimeData* data = mimeData(items);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // exec blocks until the drop ends; its result is not used, because the receiving list has
    // already moved the entry.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

DropPlace GroupListView::dropPlaceAt(const QPoint& pos) const {
    // Classifies a point into a gap between rows or a place onto a row. Below the last row or in
    // an empty list, the gap is count(), meaning the end. Example: a row 20 pixels high gives a
    // margin of 5. A point 3 pixels into row 2 gives gap 2, one 17 pixels in gives gap 3 (19 - 17
    // < 5), and one 10 pixels in is onto row 2.
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return {count(), false};
    const QRect rect = visualRect(index);
    // The margin is at least 2 pixels, so very short rows still have gaps.
    const int margin = std::max(2, rect.height() / 4);
    if (pos.y() - rect.top() < margin)
        return {index.row(), false};
    if (rect.bottom() - pos.y() < margin)
        return {index.row() + 1, false};
    return {index.row(), true};
}

void GroupListView::setState(ListState state) {
    state_ = state;
    // Turned off with the focus, a list hands it to the next one, which would take it for a Tab.
    if (state == ListState::Unreadable && hasFocus())
        clearFocus();
    // Reading and Read lists stay enabled; only an unreadable list is turned off.
    setEnabled(state != ListState::Unreadable);
    viewport()->update();
}

QString GroupListView::emptyText() const {
    // The hint shows only in an empty list, and its text follows the list's state.
    if (count() > 0)
        return {};
    switch (state_) {
    case ListState::Reading:
        return "reading...";
    case ListState::Unreadable:
        return "not read";
    case ListState::Read:
        break;
    }
    return "drag an entry here";
}

void GroupListView::dragEnterEvent(QDragEnterEvent* event) {
    // Lists still reading or unreadable refuse every drag, as do drags without the form's data
    // type.
    if (state_ != ListState::Read || !event->mimeData()->hasFormat(GrpEditForm::DRAG_TYPE)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void GroupListView::dragMoveEvent(QDragMoveEvent* event) {
    const DropPlace place = dropPlaceAt(event->position().toPoint());
    // A place onto a row hides the indicator, refuses the move and calls ontoRowRefused on every
    // move event while the pointer stays there.
    if (place.ontoRow) {
        shownDrop_.reset();
        event->ignore();
        if (ontoRowRefused)
            ontoRowRefused();
    } else {
        shownDrop_ = place;
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
    viewport()->update();
}

void GroupListView::dragLeaveEvent(QDragLeaveEvent* event) {
    shownDrop_.reset();
    viewport()->update();
    QListWidget::dragLeaveEvent(event);
}

// The place is computed again from the drop point rather than taken from the last move event.
// acceptDrop performs the whole move, and a false result leaves both lists as they are.
void GroupListView::dropEvent(QDropEvent* event) {
    shownDrop_.reset();
    viewport()->update();
    const DropPlace place = dropPlaceAt(event->position().toPoint());
    if (!acceptDrop || !acceptDrop(event->mimeData(), place)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void GroupListView::keyPressEvent(QKeyEvent* event) {
    // Delete and Backspace both go to the form's callback when one is set; otherwise the list
    // handles the key as usual.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && deletePressed) {
        deletePressed();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void GroupListView::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    // Only Tab and Backtab count; focus from a click or from code does not call tabbedInto.
    if ((event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) &&
        tabbedInto)
        tabbedInto();
}

void GroupListView::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    QPainter p(viewport());
    if (const QString empty = emptyText(); !empty.isEmpty()) {
        p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        p.drawText(viewport()->rect().adjusted(4, 8, -4, 0),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, empty);
    }
    if (state_ != ListState::Read)
        return;
    if (!shownDrop_)
        return;
    // The indicator y comes from the gap. Past the last row it is that row's bottom; otherwise it
    // is the top of the gap's row; in an empty list it is 1. Example: 3 rows and gap 3 draw the
    // line at the bottom of row 2.
    int y = 1;
    if (count() > 0) {
        const bool below = shownDrop_->gap >= count();
        const QRect r = visualRect(model()->index(below ? count() - 1 : shownDrop_->gap, 0));
        y = below ? r.bottom() : r.top();
    }
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.drawLine(2, y, viewport()->width() - 3, y);
}

// ---- GrpEditForm -----------------------------------------------------------------------------

GrpEditForm::GrpEditForm(ViewController& presenter, QWidget* parent)
    : QDialog(parent), vc_(presenter) {
    setObjectName("GrpEditForm");
    setWindowTitle("Group Edit");
    // The stack exists before buildLayout, which connects its indexChanged signal.
    undo_ = new QUndoStack(this);
    buildLayout();
    // Starts reading the groups at once, so a freshly opened window shows every list as reading.
    viewDidLoad();
    // Both signals lead to the same handling: the window stays open, but nothing can be edited or
    // written.
    connect(&vc_, &ViewController::disconnected, this, [this] { connectionLost(); });
    connect(&vc_, &ViewController::linkLost, this, [this] { connectionLost(); });
}

GrpEditForm::~GrpEditForm() {
    // The stack's commands show lists on this window: gone before the lists are.
    undo_->clear();
}

void GrpEditForm::buildLayout() {
    auto* outer = new QVBoxLayout(this);
    controls_ = new QWidget(this);
    auto* inner = new QVBoxLayout(controls_);
    inner->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(controls_, 1);
    auto* lists = new QGridLayout;
    lists->setHorizontalSpacing(6);
    // Object names indexed by group number, matching the order of columnName.
    const char* names[DspMemoryGrp] = {"tableView_A",  "tableView_B",  "tableView_C",
                                       "tableView_D",  "tableView_Ad", "tableView_Bd",
                                       "tableView_Cd", "tableView_Dd"};
    // One delegate, owned by the form, draws the entries of every list.
    auto* delegate = new EntryDelegate(this);
    for (int g = 0; g < DspMemoryGrp; ++g) {
        auto* title = new QLabel(columnName[g], this);
        title->setAlignment(Qt::AlignCenter);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        lists->addWidget(title, 0, g);
        columnTitles.push_back(title);

        auto* view = new GroupListView(this);
        view->setObjectName(names[g]);
        view->setProperty("tag", g);
        view->setFixedWidth(ListWidth);
        view->setMinimumHeight(440);
        view->setItemDelegate(delegate);
        view->setState(ListState::Reading);
        // Each callback captures g, so a list's drag, drop and Delete act on its own group.
        view->dragData = [this, g](int row) { return writeRows(g, row); };
        view->acceptDrop = [this, g](const QMimeData* data, DropPlace place) {
            return acceptDrop(data, g, place);
        };
        view->deletePressed = [this, g] {
            vc_.log("Delete Key pushed.");
            // Delete acts only in the list that holds the window's single selection.
            if (seledTblIdx == g)
                deleteSelectedEntry();
        };
        view->ontoRowRefused = [this] { showMessage(OntoRowText); };
        view->tabbedInto = [this, view] {
            // The keyboard makes a list current as a click does: its row is drawn selected.
            if (view->count() > 0 && view->selectedItems().isEmpty())
                view->setCurrentRow(std::max(view->currentRow(), 0),
                                    QItemSelectionModel::ClearAndSelect);
        };
        // A press logs the row and makes its list the selected one even when the selection itself
        // did not change.
        connect(view, &QListWidget::pressed, this, [this, g] { tableViewAction(g); });
        connect(view, &QListWidget::itemSelectionChanged, this, [this, g] { selectionChanged(g); });
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* remove = new QAction("Delete", view);
        // The context-menu Delete acts only when this list has a selected row; deleteSelectedEntry
        // then works from seledTblIdx.
        connect(remove, &QAction::triggered, this, [this, view] {
            if (!view->selectedItems().isEmpty())
                deleteSelectedEntry();
        });
        view->addAction(remove);
        lists->addWidget(view, 1, g);
        tableViewCollection.push_back(view);
    }
    inner->addLayout(lists);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Tone No.", this));
    textField_insert = new QLineEdit(this);
    textField_insert->setObjectName("textField_insert");
    textField_insert->setFixedWidth(44);
    textField_insert->setAlignment(Qt::AlignCenter);
    textField_insert->setToolTip("Tone number (1 to 80) that Insert puts after the selected entry");
    row->addWidget(textField_insert);
    stepper_insert = new Stepper(this);
    stepper_insert->setObjectName("stepper_insert");
    // The stepper starts at INSERT_MIN, and the field is set from it in viewDidLoad.
    stepper_insert->setRange(INSERT_MIN, INSERT_MAX);
    stepper_insert->setValue(INSERT_MIN);
    row->addWidget(stepper_insert);
    button_insert = new QPushButton("Insert", this);
    button_insert->setObjectName("button_insert");
    button_insert->setToolTip("Insert the tone number after the selected entry");
    row->addWidget(button_insert);
    row->addSpacing(12);
    button_undo = new QPushButton("Undo", this);
    button_undo->setObjectName("button_undo");
    button_undo->setToolTip("Undo the last change of the lists (Ctrl+Z)");
    row->addWidget(button_undo);
    button_redo = new QPushButton("Redo", this);
    button_redo->setObjectName("button_redo");
    button_redo->setToolTip("Redo the change undone last (Ctrl+Shift+Z)");
    row->addWidget(button_redo);
    button_revert = new QPushButton("Revert", this);
    button_revert->setObjectName("button_revert");
    button_revert->setToolTip("Read the groups from the instrument again (Undo brings the lists "
                              "back)");
    row->addWidget(button_revert);
    row->addStretch(1);
    button_toneInfo = new QPushButton("Tone Info...", this);
    button_toneInfo->setObjectName("button_toneInfo");
    button_toneInfo->setToolTip("List the names of the 80 tone pairs and play one");
    row->addWidget(button_toneInfo);
    button_dump = new QPushButton("Dump", this);
    button_dump->setObjectName("button_dump");
    button_dump->setToolTip("Show the eight lists as text (also printed on the console)");
    row->addWidget(button_dump);
    button_write = new QPushButton("Write", this);
    button_write->setObjectName("button_write");
    button_write->setToolTip("Write the eight groups to the instrument");
    row->addWidget(button_write);
    inner->addLayout(row);

    textView_dump = new QPlainTextEdit(this);
    textView_dump->setObjectName("textView_dump");
    textView_dump->setReadOnly(true);
    textView_dump->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    textView_dump->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    textView_dump->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    textView_dump->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Eight lines, and room for a few full groups to wrap.
    textView_dump->setFixedHeight(textView_dump->fontMetrics().lineSpacing() * 11 + 12);
    textView_dump->hide();
    outer->addWidget(textView_dump);

    unreadableNote = new QLabel(this);
    unreadableNote->setObjectName("LabelGrpEditUnreadable");
    unreadableNote->setWordWrap(true);
    unreadableNote->hide();
    outer->addWidget(unreadableNote);
    auto* bottom = new QHBoxLayout;
    status = new WindowStatus(this);
    bottom->addWidget(status, 1);
    button_close = new QPushButton("Close", this);
    button_close->setObjectName("button_close");
    bottom->addWidget(button_close, 0, Qt::AlignTop);
    outer->addLayout(bottom);

    for (QPushButton* b : {button_insert, button_undo, button_redo, button_revert, button_toneInfo,
                           button_dump, button_write, button_close})
        b->setAutoDefault(false);
    connect(stepper_insert, &Stepper::action, this, [this] { stepperInsertAction(); });
    connectTypedField(this, textField_insert, [this] { textFiledInsertAction(); });
    connect(button_insert, &QPushButton::clicked, this, [this] { buttonInsertPushed(); });
    connect(button_undo, &QPushButton::clicked, this, [this] {
        // Undo and Redo do nothing while groups are being read; the same guard holds for the
        // keyboard shortcuts, which click these buttons.
        if (!isLoading())
            undo_->undo();
    });
    connect(button_redo, &QPushButton::clicked, this, [this] {
        if (!isLoading())
            undo_->redo();
    });
    connect(button_revert, &QPushButton::clicked, this, [this] { buttonRevertPushed(); });
    connect(button_toneInfo, &QPushButton::clicked, this, [this] { openToneInfo(); });
    connect(button_dump, &QPushButton::clicked, this, [this] { buttonDumpPushed(); });
    connect(button_write, &QPushButton::clicked, this, [this] { buttonWritePushed(); });
    connect(button_close, &QPushButton::clicked, this, [this] { buttonClosePushed(); });

    // The window's own shortcuts: they act on the lists, not on the main window's tone.
    auto* undoKey = new QAction("Undo", this);
    undoKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // WindowShortcut limits the keys to this window. Clicking the button makes the keys pass
    // through the same reading check.
    undoKey->setShortcutContext(Qt::WindowShortcut);
    connect(undoKey, &QAction::triggered, button_undo, &QPushButton::click);
    addAction(undoKey);
    auto* redoKey = new QAction("Redo", this);
    redoKey->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    redoKey->setShortcutContext(Qt::WindowShortcut);
    connect(redoKey, &QAction::triggered, button_redo, &QPushButton::click);
    addAction(redoKey);
    // Every push, undo and redo moves the index, which refreshes the button states and the named
    // tooltips.
    connect(undo_, &QUndoStack::indexChanged, this, [this] { updateEditButtons(); });
}

void GrpEditForm::viewDidLoad() {
    // Tone names are fetched once when the window opens and serve every list and tooltip from then
    // on.
    prjToneInfo = vc_.session().prjToneNameList();
    textField_insert->setText(twoDigits(stepper_insert->value()));
    startReading(false);
}

// The window is on screen while the groups arrive, one per turn of the event loop, each shown
// as soon as it is read. Nothing can be edited or written meanwhile.
void GrpEditForm::startReading(bool revert) {
    reverting_ = revert;
    // Saved so that finishReading can tell whether a revert changed anything, and so that
    // hasUnwrittenChanges can compare while a revert is reading.
    beforeRevert_ = dataSourceCollection;
    nextGroup_ = 0;
    unreadableNote->hide();
    for (GroupListView* view : tableViewCollection)
        view->setState(ListState::Reading);
    // On revert, every list is emptied. reloadTable sets each state from the list's readable flag,
    // so Reading is set again after it.
    if (revert)
        for (int g = 0; g < DspMemoryGrp; ++g) {
            dataSourceCollection[static_cast<std::size_t>(g)] = GroupList{};
            reloadTable(g);
            tableViewCollection[static_cast<std::size_t>(g)]->setState(ListState::Reading);
        }
    updateEditButtons();
    status->showMessage("Reading the groups from the instrument...");
    // The first read waits for the next turn of the event loop, so the window is painted before
    // the instrument is asked.
    QTimer::singleShot(0, this, [this] { readNextGroup(); });
}

void GrpEditForm::readNextGroup() {
    // Returns at once when reading has already ended, for example after connectionLost or a close
    // set nextGroup_ to -1.
    if (!isLoading())
        return;
    const int g = nextGroup_;
    if (!vc_.session().isSerialConnected()) {
        // Nothing more can be read: the groups not read yet stay unreadable.
        for (int k = g; k < DspMemoryGrp; ++k) {
            dataSourceCollection[static_cast<std::size_t>(k)] = GroupList{{}, false};
            reloadTable(k);
        }
        finishReading();
        return;
    }
    status->begin(QString("Reading group %1 from the instrument (%2 of %3)...")
                      .arg(groupTitle(g))
                      .arg(g + 1)
                      .arg(DspMemoryGrp));
    if (!isLoading()) // the link went while the window was painted
        return;
    {
        WaitCursor busy;
        // readGroup holds the event loop until the group arrives; the wait cursor covers it.
        dataSourceCollection[static_cast<std::size_t>(g)] = vc_.session().readGroup(g);
    }
    // The window may have been closed during the read; then nothing more is shown or scheduled.
    if (closing_)
        return;
    reloadTable(g);
    // Once group 0 arrives and nothing is selected yet, its first row is selected so Insert has an
    // entry to follow.
    if (g == 0 && seledTblIdx < 0)
        selectRow(0, 0);
    if (g + 1 < DspMemoryGrp) {
        nextGroup_ = g + 1;
        // The next group is again read on a later turn of the loop, so each group is drawn before
        // the next read.
        QTimer::singleShot(0, this, [this] { readNextGroup(); });
        return;
    }
    finishReading();
}

void GrpEditForm::finishReading() {
    nextGroup_ = -1;
    status->end(QString());
    const GroupLists read = dataSourceCollection;
    // What was read is taken as the instrument's content, which hasUnwrittenChanges compares
    // against.
    onInstrument_ = read;
    if (reverting_ && read != beforeRevert_) {
        // Put back what was shown for a moment, so that the stack holds the whole change.
        dataSourceCollection = beforeRevert_;
        const int row =
            seledTblIdx >= 0
                ? tableViewCollection[static_cast<std::size_t>(seledTblIdx)]->currentRow()
                : -1;
        // Push runs redo, which shows the read lists again while keeping the selected list and
        // row. Undo then brings back the lists from before the revert.
        undo_->push(new ListsEdit(*this, "Revert", beforeRevert_, read, {seledTblIdx, row},
                                  {seledTblIdx, row}));
    }
    reverting_ = false;
    // Reading, whether first or revert, marks the stack clean at this point.
    undo_->setClean();
    showUnreadableNote();
    updateEditButtons();
    if (!vc_.session().isSerialConnected())
        connectionLost();
}

void GrpEditForm::showUnreadableNote() {
    QStringList unreadable;
    // Every unreadable group is named in one sentence, joined with ", ".
    for (int g = 0; g < DspMemoryGrp; ++g)
        if (!dataSourceCollection[static_cast<std::size_t>(g)].readable)
            unreadable << columnName[g];
    unreadableNote->setVisible(!unreadable.isEmpty());
    if (!unreadable.isEmpty())
        unreadableNote->setText(
            QString("Could not read group %1 from the instrument: shown empty, and Write leaves "
                    "it as it is on the instrument.")
                .arg(unreadable.join(", ")));
}

void GrpEditForm::updateEditButtons() {
    // Editing needs a finished read and a live link. Undo and Redo also need a step on the stack,
    // and their tooltips name that step, for example "Undo insert 05 into group ..." followed by
    // the group's title.
    const bool ready = !isLoading() && vc_.session().isSerialConnected();
    for (QWidget* w :
         std::initializer_list<QWidget*>{button_insert, button_write, button_revert, button_dump})
        w->setEnabled(ready);
    button_undo->setEnabled(ready && undo_->canUndo());
    button_redo->setEnabled(ready && undo_->canRedo());
    button_undo->setToolTip(undo_->canUndo()
                                ? QString("Undo %1 (Ctrl+Z)").arg(undo_->undoText())
                                : QString("Undo the last change of the lists (Ctrl+Z)"));
    button_redo->setToolTip(undo_->canRedo()
                                ? QString("Redo %1 (Ctrl+Shift+Z)").arg(undo_->redoText())
                                : QString("Redo the change undone last (Ctrl+Shift+Z)"));
}

QString GrpEditForm::groupTitle(int tag) const {
    // A tag outside the titles shows as its number, so -1 gives "-1".
    return tag >= 0 && tag < columnName.size() ? columnName[tag] : QString::number(tag);
}

QString GrpEditForm::entryToolTip(int row, const GroupEntry& entry) const {
    // Each line gives the kind, the 1-based tone number and its name when known. Entry row 0 with
    // Inst tone 4 gives "Entry 1" and then "Inst 05" followed by that name.
    auto line = [&](const char* kind, const std::vector<std::string>& names, int tone) {
        QString text = QString("%1 %2").arg(kind, twoDigits(tone + 1));
        const QString name = toneNameOf(names, tone);
        if (!name.isEmpty())
            text += " " + name;
        return text;
    };
    return QString("Entry %1\n").arg(row + 1) + line("Inst", prjToneInfo.instNames, entry.inst) +
           "\n" + line("Effect", prjToneInfo.effectNames, entry.effect);
}

void GrpEditForm::reloadTable(int tag) {
    GroupListView* view = tableViewCollection[static_cast<std::size_t>(tag)];
    const GroupList& list = dataSourceCollection[static_cast<std::size_t>(tag)];
    // The list is rebuilt from scratch. The item text is the entry's number text, and the roles
    // feed the delegate its position (1-based) and the two names.
    view->clear();
    int row = 0;
    for (const GroupEntry& entry : list.entries) {
        auto* item = new QListWidgetItem(QString::fromStdString(groupEntryText(entry)));
        item->setData(EntryPositionRole, QString::number(row + 1));
        item->setData(InstNameRole, toneNameOf(prjToneInfo.instNames, entry.inst));
        item->setData(EffectNameRole, toneNameOf(prjToneInfo.effectNames, entry.effect));
        item->setToolTip(entryToolTip(row, entry));
        view->addItem(item);
        ++row;
    }
    // The list's state and the enabled state of its title both follow the group's readable flag.
    view->setState(list.readable ? ListState::Read : ListState::Unreadable);
    columnTitles[static_cast<std::size_t>(tag)]->setEnabled(list.readable);
}

void GrpEditForm::selectRow(int tag, int row) {
    if (tag < 0 || tag >= DspMemoryGrp)
        return;
    GroupListView* view = tableViewCollection[static_cast<std::size_t>(tag)];
    // A row outside the list is ignored, so after showLists that list is simply left without a
    // selection.
    if (row >= 0 && row < view->count())
        view->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void GrpEditForm::selectionChanged(int tag) {
    GroupListView* view = tableViewCollection[static_cast<std::size_t>(tag)];
    // Only one list holds a selection. seledTblIdx names it, or -1 when none does. Clearing the
    // others re-enters this method for them, but with an empty selection and a different tag, so
    // seledTblIdx stays as set.
    if (view->selectedItems().isEmpty()) {
        if (seledTblIdx == tag)
            seledTblIdx = -1;
        return;
    }
    seledTblIdx = tag;
    for (GroupListView* other : tableViewCollection)
        if (other != view)
            other->clearSelection();
}

void GrpEditForm::showMessage(const QString& text) {
    status->showMessage(text);
}

void GrpEditForm::showOutcome(const QString& text) {
    status->showOutcome(text);
    // A lost link is added to the outcome line so the sentence and the link state show together.
    if (!vc_.session().isSerialConnected())
        status->showLinkState(LinkGoneText);
}

void GrpEditForm::tableViewAction(int tag) {
    GroupListView* view = tableViewCollection[static_cast<std::size_t>(tag)];
    const QList<QListWidgetItem*> selected = view->selectedItems();
    const int row = selected.isEmpty() ? -1 : view->row(selected.front());
    vc_.log("table[" + std::to_string(tag) + "] line " + std::to_string(row));
    selectionChanged(tag);
}

void GrpEditForm::stepperInsertAction() {
    textField_insert->setText(twoDigits(stepper_insert->value()));
}

void GrpEditForm::textFiledInsertAction() {
    // Only a whole run of digits inside the stepper's range is taken. Anything else puts the field
    // back to the stepper's value: typing "7" gives "07", and typing "x5" keeps the previous
    // number.
    const std::string text = typedText(textField_insert, true);
    const auto v = matchesWhole(text, pattern::Digits) ? parseInteger(text) : std::nullopt;
    if (v && *v >= INSERT_MIN && *v <= INSERT_MAX)
        stepper_insert->setValue(static_cast<int>(*v));
    textField_insert->setText(twoDigits(stepper_insert->value()));
}

void GrpEditForm::explainRefusal(GroupEdit result, int tag) {
    switch (result) {
    case GroupEdit::Full:
        showMessage(QString("Group %1 already holds %2 entries, the most a group can hold.")
                        .arg(groupTitle(tag))
                        .arg(DspMemoryNum));
        break;
    case GroupEdit::LastEntry:
        showMessage(QString("Group %1 keeps its last entry.").arg(groupTitle(tag)));
        break;
    case GroupEdit::Unreadable:
        showMessage(
            QString("Group %1 could not be read and cannot be changed.").arg(groupTitle(tag)));
        break;
    case GroupEdit::NoSelection:
        showMessage("Select the entry to insert after.");
        break;
    case GroupEdit::OntoRow:
        showMessage(OntoRowText);
        break;
    // Done needs no message, and BadRow has none.
    case GroupEdit::Done:
    case GroupEdit::BadRow:
        break;
    }
}

void GrpEditForm::showLists(const GroupLists& lists, int tag, int row) {
    // Only lists that differ from what is shown are rebuilt. The selection is then cleared
    // everywhere and set at tag and row.
    const GroupLists before = dataSourceCollection;
    dataSourceCollection = lists;
    for (int g = 0; g < DspMemoryGrp; ++g)
        if (lists[static_cast<std::size_t>(g)] != before[static_cast<std::size_t>(g)])
            reloadTable(g);
    for (GroupListView* view : tableViewCollection)
        view->clearSelection();
    selectRow(tag, row);
}

void GrpEditForm::pushEdit(const QString& what, const GroupLists& after, int tag, int row) {
    // The selection before the change is read now, so undo returns to it. The push applies the
    // change through redo.
    const int fromTag = seledTblIdx;
    const int fromRow =
        fromTag >= 0 ? tableViewCollection[static_cast<std::size_t>(fromTag)]->currentRow() : -1;
    undo_->push(
        new ListsEdit(*this, what, dataSourceCollection, after, {fromTag, fromRow}, {tag, row}));
}

void GrpEditForm::buttonInsertPushed() {
    showMessage({});
    if (isLoading())
        return;
    // A selected entry is required, because Insert puts the new entry after it.
    if (seledTblIdx < 0 || seledTblIdx >= DspMemoryGrp) {
        explainRefusal(GroupEdit::NoSelection, seledTblIdx);
        return;
    }
    GroupListView* view = tableViewCollection[static_cast<std::size_t>(seledTblIdx)];
    const QList<QListWidgetItem*> selected = view->selectedItems();
    if (selected.isEmpty()) {
        explainRefusal(GroupEdit::NoSelection, seledTblIdx);
        return;
    }
    // A number typed but not yet committed counts as typed: checked first, like Return.
    textFiledInsertAction();
    // The stepper counts from 1 while entries count from 0. The new entry uses the same tone
    // number for Inst and Effect.
    const int tone = stepper_insert->value() - 1;
    const int row = view->row(selected.front());
    GroupLists after = dataSourceCollection;
    const GroupEdit result =
        insertEntry(after[static_cast<std::size_t>(seledTblIdx)], row, GroupEntry{tone, tone});
    if (result != GroupEdit::Done) {
        explainRefusal(result, seledTblIdx);
        return;
    }
    // After the insert, the new entry at row + 1 is the one selected.
    pushEdit(QString("insert %1 into group %2").arg(twoDigits(tone + 1), groupTitle(seledTblIdx)),
             after, seledTblIdx, row + 1);
}

void GrpEditForm::deleteSelectedEntry() {
    showMessage({});
    // Does nothing while reading or when no list holds a selection.
    if (isLoading() || seledTblIdx < 0 || seledTblIdx >= DspMemoryGrp)
        return;
    const int tag = seledTblIdx;
    GroupListView* view = tableViewCollection[static_cast<std::size_t>(tag)];
    const QList<QListWidgetItem*> selected = view->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = view->row(selected.front());
    GroupLists after = dataSourceCollection;
    const GroupEdit result = removeEntry(after[static_cast<std::size_t>(tag)], row);
    if (result != GroupEdit::Done) {
        explainRefusal(result, tag);
        return;
    }
    const int left = static_cast<int>(after[static_cast<std::size_t>(tag)].entries.size());
    // The selection stays on the same row, or moves to the new last row. Example: deleting row 2
    // of three entries leaves two, and min(2, 1) selects row 1.
    pushEdit(QString("delete entry %1 of group %2").arg(twoDigits(row + 1), groupTitle(tag)), after,
             tag, std::min(row, left - 1));
}

QMimeData* GrpEditForm::writeRows(int tag, int row) const {
    // No drag starts while reading or from an out-of-range group.
    if (tag < 0 || tag >= DspMemoryGrp || isLoading())
        return nullptr;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The drag data holds the source group and a one-row list, written with QDataStream and read
    // back in the same order by acceptDrop.
    out << qint32(tag) << QList<qint32>{row};
    auto* data = new QMimeData;
    data->setData(DRAG_TYPE, bytes);
    return data;
}

bool GrpEditForm::acceptDrop(const QMimeData* data, int tag, DropPlace place) {
    if (tag < 0 || tag >= DspMemoryGrp || isLoading())
        return false;
    // A drop onto a row is refused with a message, and no data is read.
    if (place.ontoRow) {
        explainRefusal(GroupEdit::OntoRow, tag);
        return false;
    }
    if (!data || !data->hasFormat(DRAG_TYPE))
        return false;
    QDataStream in(data->data(DRAG_TYPE));
    qint32 from = -1;
    QList<qint32> rows;
    in >> from >> rows;
    // Data that does not decode, names a group out of range or holds other than one row is refused
    // and logged.
    if (in.status() != QDataStream::Ok || from < 0 || from >= DspMemoryGrp || rows.size() != 1) {
        vc_.log("failed");
        return false;
    }
    showMessage({});
    const int row = rows.front();
    const int s = from;
    const int d = tag;
    // Tried on a copy first, so that a refused drop prints and changes nothing.
    GroupLists moved = dataSourceCollection;
    const GroupEdit result = moveEntry(moved, s, row, d, place.gap);
    if (result != GroupEdit::Done) {
        // A full group refusal names the destination; every other refusal names the source.
        explainRefusal(result, result == GroupEdit::Full ? d : s);
        return false;
    }
    vc_.log("SRC: tableView[" + std::to_string(s) + "] line " + std::to_string(row) + " --->");
    vc_.log("DST: ---> tableView[" + std::to_string(d) + "] line " + std::to_string(place.gap));
    // Within one list, moving an entry down removes it first, so the gap shifts up by one.
    // Example: row 1 dropped at gap 4 of the same list ends up selected at row 3.
    const int at = s == d && row < place.gap ? place.gap - 1 : place.gap;
    pushEdit(QString("move entry %1 of group %2").arg(twoDigits(row + 1), groupTitle(s)), moved, d,
             at);
    return true;
}

void GrpEditForm::buttonDumpPushed() {
    QStringList lines;
    for (int g = 0; g < DspMemoryGrp; ++g) {
        // Each group's line is both printed to the log and collected for the dump view.
        const std::string line = groupDumpLine(columnName[g].toStdString(),
                                               dataSourceCollection[static_cast<std::size_t>(g)]);
        vc_.log(line);
        lines << QString::fromStdString(line);
    }
    textView_dump->setPlainText(lines.join('\n'));
    // The room for the dump is taken from the lists only the first time it is shown; later presses
    // only replace its text.
    if (textView_dump->isHidden()) {
        // The dump takes its room from the lists rather than growing the window past the
        // bottom of a small screen, which would hide the message line and Close.
        const int shown = height();
        const int room = textView_dump->height() + layout()->spacing();
        for (GroupListView* view : tableViewCollection)
            view->setMinimumHeight(std::max(view->minimumHeight() - room, 120));
        textView_dump->show();
        // Posted layout requests are processed now, so minimumSizeHint accounts for the dump that
        // was just shown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        setMinimumHeight(minimumSizeHint().height());
        // The window keeps its height unless that is now below the new minimum.
        resize(width(), std::max(shown, minimumHeight()));
    }
}

bool GrpEditForm::hasUnwrittenChanges() const {
    // While reading, only a revert can hold unwritten changes: the lists from before it, compared
    // with what the instrument last held.
    if (isLoading())
        return reverting_ && beforeRevert_ != onInstrument_;
    return dataSourceCollection != onInstrument_;
}

// Three commands per entry: the entry's Inst tone, its Effect tone, then the entry itself.
// Stops at the first command the instrument does not take: a group entry written after a
// failed tone change would store the wrong tones.
bool GrpEditForm::writeGroup(int g, const QStringList& skipped, QString& stopped) {
    const GroupList& list = dataSourceCollection[static_cast<std::size_t>(g)];
    // The entry count n goes with every entry written, so each command knows the group's new
    // length.
    const int n = static_cast<int>(list.entries.size());
    for (int j = 0; j < n; ++j) {
        const GroupEntry& entry = list.entries[static_cast<std::size_t>(j)];
        const bool taken = vc_.session().writeGroupEntry(g, j, entry, n);
        if (!taken) {
            QString text = QString("Write stopped at group %1, entry %2: the instrument did not "
                                   "take it.")
                               .arg(groupTitle(g), twoDigits(j + 1));
            // With j entries taken, the message names the last one written. Example: a failure at
            // j = 3 says the group is written up to entry 03.
            text += j == 0 ? QString(" Group %1 and the groups after it are not written.")
                                 .arg(groupTitle(g))
                           : QString(" Group %1 is written only up to entry %2, the groups "
                                     "after it not at all.")
                                 .arg(groupTitle(g), twoDigits(j));
            // skipped.size() == g means every earlier group was unreadable, so none of them was
            // written.
            if (g > 0 && skipped.size() == g)
                text += " The groups before it could not be read and are left as they are.";
            else if (g > 0 && !skipped.isEmpty())
                text += QString(" The groups before it are written, except group %1, which "
                                "could not be read and is left as it is.")
                            .arg(skipped.join(", "));
            else if (g > 0)
                text += " The groups before it are written.";
            stopped = text;
            return false;
        }
        // The written count is recorded only once an entry has been taken, so an empty group or a
        // failure at its first entry leaves no record for it.
        writtenCount_[static_cast<std::size_t>(g)] = n;
    }
    return true;
}

bool GrpEditForm::buttonWritePushed() {
    showMessage({});
    // The return is true only when at least one group was written in full without a stop. A
    // refused start (reading or no link), a stop or an all-unreadable set gives false.
    if (isLoading())
        return false;
    if (!vc_.session().isSerialConnected()) {
        showMessage("Not connected to the instrument: nothing was written.");
        return false;
    }
    QStringList skipped;
    QString stopped;
    {
        BusyStretch busy(*status, *controls_, "Writing the groups to the instrument...");
        // The loop ends at the first stop. Unreadable groups are skipped and named in the
        // messages.
        for (int g = 0; g < DspMemoryGrp && stopped.isEmpty(); ++g) {
            if (!dataSourceCollection[static_cast<std::size_t>(g)].readable)
                skipped << columnName[g];
            else
                writeGroup(g, skipped, stopped);
        }
    }
    if (!stopped.isEmpty()) {
        // What was written and what not stays on the line, whatever the link does next.
        showOutcome(stopped);
        return false;
    }
    // Only a write that never stopped updates the instrument's record and marks the stack clean.
    // After a stop, the lists still count as unwritten.
    onInstrument_ = dataSourceCollection;
    undo_->setClean();
    if (skipped.size() == DspMemoryGrp)
        showMessage("No group could be read from the instrument: nothing was written.");
    else if (skipped.isEmpty())
        showMessage("The eight groups are written to the instrument.");
    else
        showMessage(QString("The groups are written to the instrument, except group %1, which "
                            "could not be read and is left as it is.")
                        .arg(skipped.join(", ")));
    return skipped.size() < DspMemoryGrp;
}

void GrpEditForm::buttonRevertPushed() {
    showMessage({});
    if (isLoading() || !vc_.session().isSerialConnected())
        return;
    startReading(true);
}

void GrpEditForm::buttonClosePushed() {
    close();
}

void GrpEditForm::reject() {
    // Escape closes the window the way Close does.
    close();
}

void GrpEditForm::closeEvent(QCloseEvent* event) {
    // With unwritten changes and a live link, the answers are Write (0), Discard (1) and Cancel
    // (2), with Cancel as the default. Cancel keeps the window open, and so does a Write that
    // writes nothing.
    if (!closing_ && vc_.session().isSerialConnected() && hasUnwrittenChanges()) {
        const int answer = vc_.askChoice(
            "Groups Changed!!",
            "The groups were changed and not written to the instrument.\r\nWrite them now, or "
            "discard the changes?",
            {"Write", "Discard", "Cancel"}, 2);
        if (answer == 2 || (answer == 0 && !buttonWritePushed())) {
            event->ignore();
            return;
        }
    }
    // The entry selection is reloaded once, and only with a live link. Setting closing_ stops any
    // read still scheduled.
    if (!closing_ && vc_.session().isSerialConnected()) {
        closing_ = true;
        nextGroup_ = -1;
        // Also ends the tone selection that Write or the tone info list left on the instrument.
        const int group = vc_.session().currentToneInfo().mGrp;
        const int wanted = vc_.session().currentToneInfo().mNum;
        int entry = wanted;
        // The instrument holds what was written last, whatever the lists show since.
        if (group >= 0 && group < DspMemoryGrp)
            if (const auto count = writtenCount_[static_cast<std::size_t>(group)])
                entry = std::clamp(entry, 0, std::max(*count - 1, 0));
        const bool selected = vc_.loadSelectedEntry(group, entry);
        if (selected && entry != wanted)
            vc_.showInfoText(QString("Group %1 now holds %2 entries: entry %3 is selected "
                                     "instead of entry %4.")
                                 .arg(groupTitle(group))
                                 .arg(entry + 1)
                                 .arg(twoDigits(entry + 1), twoDigits(wanted + 1)));
    }
    // Also set when the link is gone, so a read returning later shows nothing.
    closing_ = true;
    nextGroup_ = -1;
    event->accept();
}

void GrpEditForm::connectionLost() {
    // Each control turned off below would hand the keyboard focus to the next, and a list that
    // gets it that way takes it for a Tab and selects its row: the selection would wander.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    if (isLoading()) {
        // The groups not read yet cannot be read any more.
        for (int g = nextGroup_; g < DspMemoryGrp; ++g) {
            dataSourceCollection[static_cast<std::size_t>(g)] = GroupList{{}, false};
            reloadTable(g);
        }
        nextGroup_ = -1;
        reverting_ = false;
        // The shown lists become the instrument's record, so a read cut short does not count as
        // unwritten changes.
        onInstrument_ = dataSourceCollection;
        showUnreadableNote();
    }
    status->end(QString());
    // Dump and Close stay usable; every control that edits, reads or writes is turned off.
    for (QWidget* w : std::initializer_list<QWidget*>{button_insert, button_write, button_revert,
                                                      button_undo, button_redo, button_toneInfo,
                                                      textField_insert, stepper_insert})
        w->setEnabled(false);
    for (GroupListView* view : tableViewCollection)
        view->setEnabled(false);
    // The tone info list is closed, since it needs the link to play a tone.
    if (auto* info = findChild<ToneInfoForm*>())
        info->close();
    // The sentence of what was written and what not stays; the state of the link joins it.
    status->showLinkState(LinkGoneText);
}

void GrpEditForm::openToneInfo() {
    // A visible tone info window is raised rather than opened twice. It is placed as a companion
    // of this window, not of the main window.
    if (auto* open = findChild<ToneInfoForm*>(); open && open->isVisible()) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* window = new ToneInfoForm(*this, vc_, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    settleCompanionWindow(vc_, window, this);
}

} // namespace vimbal

namespace vimbal {

void showGroupEditor(ViewController& vc) {
    // A visible editor is raised. Otherwise a new one opens only with a live link and after both
    // confirmations let it go ahead.
    if (auto* open = vc.findChild<GrpEditForm*>(); open && open->isVisible()) {
        open->raise();
        open->activateWindow();
        return;
    }
    if (!vc.session().isSerialConnected())
        return;
    // Closing the editor selects the main window's entry again, and Write and the tone info
    // list change the tones on the way: edits not saved yet are settled first, as a change of
    // entry does.
    if (vc.confirmToneDataOverwrite() == ConfirmStop ||
        vc.alertTonePairChangedAndOperation() == ConfirmStop)
        return;
    // The editor is a child of the controller, so the visible-editor check above can find it. It
    // is window-modal and deletes itself when closed.
    auto* window = new GrpEditForm(vc, &vc);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::WindowModal);
    window->show();
}

} // namespace vimbal
