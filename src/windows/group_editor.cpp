// The group editor: reading the eight groups, editing them in the window, writing them back.

#include "windows/group_editor.h"

#include "catalogue/text_entry.h"
#include "mainwindow/inst_controls.h"
#include "mainwindow/view_controller.h"
#include "widgets/stepper.h"
#include "windows/tone_info_list.h"
#include "windows/window_status.h"

#include <QAction>
#include <QCloseEvent>
#include <QDataStream>
#include <QDrag>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIODevice>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vimbal {

using edit::connectTypedField;
using edit::typedText;

namespace {

constexpr int ListWidth = 74;

QString twoDigits(int n) {
    return QString::asprintf("%02d", n);
}

// The name part of "I05:Kick" (up to a further ":"); empty when there is no such entry.
QString toneNameOf(const std::vector<std::string>& names, int tone) {
    if (tone < 0 || tone >= static_cast<int>(names.size()))
        return {};
    const QString entry = QString::fromStdString(names[static_cast<std::size_t>(tone)]);
    const qsizetype colon = entry.indexOf(':');
    return colon < 0 ? QString() : entry.mid(colon + 1).section(':', 0, 0);
}

} // namespace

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
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

DropPlace GroupListView::dropPlaceAt(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return {count(), false};
    const QRect rect = visualRect(index);
    const int margin = std::max(2, rect.height() / 4);
    if (pos.y() - rect.top() < margin)
        return {index.row(), false};
    if (rect.bottom() - pos.y() < margin)
        return {index.row() + 1, false};
    return {index.row(), true};
}

void GroupListView::setUnreadable(bool unreadable) {
    unreadable_ = unreadable;
    setEnabled(!unreadable);
    viewport()->update();
}

void GroupListView::dragEnterEvent(QDragEnterEvent* event) {
    if (unreadable_ || !event->mimeData()->hasFormat(GrpEditForm::DRAG_TYPE)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void GroupListView::dragMoveEvent(QDragMoveEvent* event) {
    const DropPlace place = dropPlaceAt(event->position().toPoint());
    if (place.ontoRow) {
        shownDrop_.reset();
        event->ignore();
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
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && deletePressed) {
        deletePressed();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void GroupListView::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    QPainter p(viewport());
    if (unreadable_) {
        p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        p.drawText(viewport()->rect().adjusted(2, 8, -2, 0), Qt::AlignHCenter | Qt::AlignTop,
                   "not read");
        return;
    }
    if (!shownDrop_)
        return;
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
    buildLayout();
    viewDidLoad();
    connect(&vc_, &ViewController::disconnected, this, [this] { connectionLost(); });
    connect(&vc_, &ViewController::linkLost, this, [this] { connectionLost(); });
}

void GrpEditForm::buildLayout() {
    auto* outer = new QVBoxLayout(this);
    controls_ = new QWidget(this);
    auto* inner = new QVBoxLayout(controls_);
    inner->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(controls_, 1);
    auto* lists = new QGridLayout;
    lists->setHorizontalSpacing(6);
    const char* names[DspMemoryGrp] = {"tableView_A",  "tableView_B",  "tableView_C",
                                       "tableView_D",  "tableView_Ad", "tableView_Bd",
                                       "tableView_Cd", "tableView_Dd"};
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
        view->dragData = [this, g](int row) { return writeRows(g, row); };
        view->acceptDrop = [this, g](const QMimeData* data, DropPlace place) {
            return acceptDrop(data, g, place);
        };
        view->deletePressed = [this, g] {
            vc_.log("Delete Key pushed.");
            seledTblIdx = g;
            deleteSelectedEntry();
        };
        connect(view, &QListWidget::pressed, this, [this, g] { tableViewAction(g); });
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* remove = new QAction("Delete", view);
        connect(remove, &QAction::triggered, this, [this, g] {
            seledTblIdx = g;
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
    stepper_insert->setRange(INSERT_MIN, INSERT_MAX);
    stepper_insert->setValue(INSERT_MIN);
    row->addWidget(stepper_insert);
    button_insert = new QPushButton("Insert", this);
    button_insert->setObjectName("button_insert");
    button_insert->setToolTip("Insert the tone number after the selected entry");
    row->addWidget(button_insert);
    row->addStretch(1);
    button_toneInfo = new QPushButton("Tone Info...", this);
    button_toneInfo->setObjectName("button_toneInfo");
    button_toneInfo->setToolTip("List the names of the 80 tone pairs and play one");
    row->addWidget(button_toneInfo);
    button_dump = new QPushButton("Dump", this);
    button_dump->setObjectName("button_dump");
    button_dump->setToolTip("Print the eight lists on the console");
    row->addWidget(button_dump);
    button_write = new QPushButton("Write", this);
    button_write->setObjectName("button_write");
    button_write->setToolTip("Write the eight groups to the instrument");
    row->addWidget(button_write);
    button_close = new QPushButton("Close", this);
    button_close->setObjectName("button_close");
    row->addWidget(button_close);
    inner->addLayout(row);

    unreadableNote = new QLabel(this);
    unreadableNote->setObjectName("LabelGrpEditUnreadable");
    unreadableNote->setWordWrap(true);
    unreadableNote->hide();
    outer->addWidget(unreadableNote);
    status = new WindowStatus(this);
    outer->addWidget(status);

    for (QPushButton* b : {button_insert, button_toneInfo, button_dump, button_write, button_close})
        b->setAutoDefault(false);
    connect(stepper_insert, &Stepper::action, this, [this] { stepperInsertAction(); });
    connectTypedField(this, textField_insert, [this] { textFiledInsertAction(); });
    connect(button_insert, &QPushButton::clicked, this, [this] { buttonInsertPushed(); });
    connect(button_toneInfo, &QPushButton::clicked, this, [this] { openToneInfo(); });
    connect(button_dump, &QPushButton::clicked, this, [this] { buttonDumpPushed(); });
    connect(button_write, &QPushButton::clicked, this, [this] { buttonWritePushed(); });
    connect(button_close, &QPushButton::clicked, this, [this] { buttonClosePushed(); });
}

void GrpEditForm::viewDidLoad() {
    WaitCursor busy;
    prjToneInfo = vc_.prjToneNameList;
    textField_insert->setText(twoDigits(stepper_insert->value()));
    QStringList unreadable;
    for (int g = 0; g < DspMemoryGrp; ++g) {
        // A reply without its count line (a refusal) leaves the count of the group read
        // before: that count must not stand for this group.
        ProjectGrpList read;
        read.gMax = NoGroupCount;
        const bool answered = vc_.cmdGetProjectGroupList(g, read) && read.gMax != NoGroupCount;
        if (answered)
            vc_.prjGrpList = read;
        dataSourceCollection[static_cast<std::size_t>(g)] = groupListFromReply(answered, read);
        if (!dataSourceCollection[static_cast<std::size_t>(g)].readable)
            unreadable << columnName[g];
        reloadTable(g);
    }
    onInstrument_ = dataSourceCollection;
    if (!unreadable.isEmpty()) {
        unreadableNote->setText(
            QString("Could not read group %1 from the instrument: shown empty, and Write leaves "
                    "it as it is on the instrument.")
                .arg(unreadable.join(", ")));
        unreadableNote->show();
    }
    if (tableViewCollection[0]->count() > 0)
        tableViewCollection[0]->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
}

QString GrpEditForm::groupTitle(int tag) const {
    return tag >= 0 && tag < columnName.size() ? columnName[tag] : QString::number(tag);
}

QString GrpEditForm::entryToolTip(const GroupEntry& entry) const {
    auto line = [&](const char* kind, const std::vector<std::string>& names, int tone) {
        QString text = QString("%1 %2").arg(kind, twoDigits(tone + 1));
        const QString name = toneNameOf(names, tone);
        if (!name.isEmpty())
            text += " " + name;
        return text;
    };
    return line("Inst", prjToneInfo.instNames, entry.inst) + "\n" +
           line("Effect", prjToneInfo.effectNames, entry.effect);
}

void GrpEditForm::reloadTable(int tag) {
    GroupListView* view = tableViewCollection[static_cast<std::size_t>(tag)];
    const GroupList& list = dataSourceCollection[static_cast<std::size_t>(tag)];
    view->clear();
    for (const GroupEntry& entry : list.entries) {
        auto* item = new QListWidgetItem(QString::fromStdString(groupEntryText(entry)));
        item->setTextAlignment(Qt::AlignCenter);
        item->setToolTip(entryToolTip(entry));
        view->addItem(item);
    }
    view->setUnreadable(!list.readable);
    columnTitles[static_cast<std::size_t>(tag)]->setEnabled(list.readable);
}

void GrpEditForm::selectRow(int tag, int row) {
    GroupListView* view = tableViewCollection[static_cast<std::size_t>(tag)];
    if (row >= 0 && row < view->count())
        view->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void GrpEditForm::showMessage(const QString& text) {
    status->showMessage(text);
}

void GrpEditForm::tableViewAction(int tag) {
    seledTblIdx = tag;
    GroupListView* view = tableViewCollection[static_cast<std::size_t>(tag)];
    const QList<QListWidgetItem*> selected = view->selectedItems();
    const int row = selected.isEmpty() ? -1 : view->row(selected.front());
    vc_.log("table[" + std::to_string(tag) + "] line " + std::to_string(row));
    for (GroupListView* other : tableViewCollection)
        if (other != view)
            other->clearSelection();
}

void GrpEditForm::stepperInsertAction() {
    textField_insert->setText(twoDigits(stepper_insert->value()));
}

void GrpEditForm::textFiledInsertAction() {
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
    case GroupEdit::Done:
    case GroupEdit::OntoRow:
    case GroupEdit::BadRow:
        break;
    }
}

void GrpEditForm::buttonInsertPushed() {
    showMessage({});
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
    const int tone = stepper_insert->value() - 1;
    const int row = view->row(selected.front());
    const GroupEdit result = insertEntry(
        dataSourceCollection[static_cast<std::size_t>(seledTblIdx)], row, GroupEntry{tone, tone});
    if (result != GroupEdit::Done) {
        explainRefusal(result, seledTblIdx);
        return;
    }
    reloadTable(seledTblIdx);
    selectRow(seledTblIdx, row + 1);
}

void GrpEditForm::deleteSelectedEntry() {
    showMessage({});
    if (seledTblIdx < 0 || seledTblIdx >= DspMemoryGrp)
        return;
    GroupListView* view = tableViewCollection[static_cast<std::size_t>(seledTblIdx)];
    const QList<QListWidgetItem*> selected = view->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = view->row(selected.front());
    const GroupEdit result =
        removeEntry(dataSourceCollection[static_cast<std::size_t>(seledTblIdx)], row);
    if (result != GroupEdit::Done) {
        explainRefusal(result, seledTblIdx);
        return;
    }
    reloadTable(seledTblIdx);
    selectRow(seledTblIdx, std::min(row, view->count() - 1));
}

QMimeData* GrpEditForm::writeRows(int tag, int row) const {
    if (tag < 0 || tag >= DspMemoryGrp)
        return nullptr;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(tag) << QList<qint32>{row};
    auto* data = new QMimeData;
    data->setData(DRAG_TYPE, bytes);
    return data;
}

bool GrpEditForm::acceptDrop(const QMimeData* data, int tag, DropPlace place) {
    if (place.ontoRow || tag < 0 || tag >= DspMemoryGrp)
        return false;
    if (!data || !data->hasFormat(DRAG_TYPE))
        return false;
    QDataStream in(data->data(DRAG_TYPE));
    qint32 from = -1;
    QList<qint32> rows;
    in >> from >> rows;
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
        explainRefusal(result, result == GroupEdit::Full ? d : s);
        return false;
    }
    vc_.log("SRC: tableView[" + std::to_string(s) + "] line " + std::to_string(row) + " --->");
    vc_.log("DST: ---> tableView[" + std::to_string(d) + "] line " + std::to_string(place.gap));
    dataSourceCollection = moved;
    reloadTable(s);
    if (d != s)
        reloadTable(d);
    const int at = s == d && row < place.gap ? place.gap - 1 : place.gap;
    for (GroupListView* other : tableViewCollection)
        other->clearSelection();
    seledTblIdx = d;
    selectRow(d, at);
    return true;
}

void GrpEditForm::buttonDumpPushed() {
    for (int g = 0; g < DspMemoryGrp; ++g)
        vc_.log(groupDumpLine(columnName[g].toStdString(),
                              dataSourceCollection[static_cast<std::size_t>(g)]));
}

bool GrpEditForm::hasUnwrittenChanges() const {
    return dataSourceCollection != onInstrument_;
}

// Three commands per entry: the entry's Inst tone, its Effect tone, then the entry itself.
// Stops at the first command the instrument does not take: a group entry written after a
// failed tone change would store the wrong tones.
bool GrpEditForm::writeGroup(int g) {
    const GroupList& list = dataSourceCollection[static_cast<std::size_t>(g)];
    const int n = static_cast<int>(list.entries.size());
    for (int j = 0; j < n; ++j) {
        const GroupEntry& entry = list.entries[static_cast<std::size_t>(j)];
        const bool taken =
            vc_.cmdExtChangeToneNum(InstProcessor, entry.inst, false) == StatusOK &&
            vc_.cmdExtChangeToneNum(EffectProcessor, entry.effect, false) == StatusOK &&
            vc_.cmdExtWriteGroup(g, j, n, false);
        if (!taken) {
            QString text = QString("Write stopped at group %1, entry %2: the instrument did not "
                                   "take it.")
                               .arg(groupTitle(g), twoDigits(j + 1));
            if (!vc_.isSerialConnected)
                text += " The connection to the instrument was lost.";
            text += j == 0 ? QString(" Group %1 and the groups after it are not written.")
                                 .arg(groupTitle(g))
                           : QString(" Group %1 is written only up to entry %2, the groups "
                                     "after it not at all.")
                                 .arg(groupTitle(g), twoDigits(j));
            if (g > 0)
                text += " The groups before it are written.";
            showMessage(text);
            return false;
        }
        written_[static_cast<std::size_t>(g)] = true;
    }
    return true;
}

void GrpEditForm::buttonWritePushed() {
    showMessage({});
    if (!vc_.isSerialConnected) {
        showMessage("Not connected to the instrument: nothing was written.");
        return;
    }
    BusyStretch busy(*status, *controls_, "Writing the groups to the instrument...");
    QStringList skipped;
    for (int g = 0; g < DspMemoryGrp; ++g) {
        if (!dataSourceCollection[static_cast<std::size_t>(g)].readable) {
            skipped << columnName[g];
            continue;
        }
        if (!writeGroup(g))
            return;
    }
    onInstrument_ = dataSourceCollection;
    if (skipped.size() == DspMemoryGrp)
        showMessage("No group could be read from the instrument: nothing was written.");
    else if (skipped.isEmpty())
        showMessage("The eight groups are written to the instrument.");
    else
        showMessage(QString("The groups are written to the instrument, except group %1, which "
                            "could not be read and is left as it is.")
                        .arg(skipped.join(", ")));
}

void GrpEditForm::buttonClosePushed() {
    close();
}

void GrpEditForm::reject() {
    // Escape closes the window the way Close does.
    close();
}

void GrpEditForm::closeEvent(QCloseEvent* event) {
    if (!closing_ && vc_.isSerialConnected && hasUnwrittenChanges()) {
        const Answer answer = vc_.ask("Groups Changed!!", "The groups were changed and not "
                                                          "written.\r\nDo you want to discard "
                                                          "the changes?");
        if (answer != Answer::Yes) {
            event->ignore();
            return;
        }
    }
    if (!closing_ && vc_.isSerialConnected) {
        closing_ = true;
        // Also ends the tone selection that Write or the tone info list left on the instrument.
        const int group = vc_.currentToneInfo.mGrp;
        int entry = vc_.currentToneInfo.mNum;
        if (group >= 0 && group < DspMemoryGrp && written_[static_cast<std::size_t>(group)]) {
            const int count = static_cast<int>(
                dataSourceCollection[static_cast<std::size_t>(group)].entries.size());
            entry = std::clamp(entry, 0, std::max(count - 1, 0));
        }
        vc_.loadSelectedEntry(group, entry);
    }
    closing_ = true;
    event->accept();
}

void GrpEditForm::connectionLost() {
    for (QWidget* w : std::initializer_list<QWidget*>{button_insert, button_write, button_toneInfo,
                                                      textField_insert, stepper_insert})
        w->setEnabled(false);
    for (GroupListView* view : tableViewCollection)
        view->setEnabled(false);
    if (auto* info = findChild<ToneInfoForm*>())
        info->close();
    showMessage("The connection to the instrument is gone: the groups can no longer be "
                "written.");
}

void GrpEditForm::openToneInfo() {
    if (auto* open = findChild<ToneInfoForm*>(); open && open->isVisible()) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* window = new ToneInfoForm(*this, vc_, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

} // namespace vimbal

namespace vimbal {

void ViewController::openGroupEditor() {
    if (auto* open = findChild<GrpEditForm*>(); open && open->isVisible()) {
        open->raise();
        open->activateWindow();
        return;
    }
    if (!isSerialConnected)
        return;
    // Closing the editor selects the main window's entry again, and Write and the tone info
    // list change the tones on the way: edits not saved yet are settled first, as a change of
    // entry does.
    if (confirmToneDataOverwrite() == ConfirmStop ||
        alertTonePairChangedAndOperation() == ConfirmStop)
        return;
    auto* window = new GrpEditForm(*this, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::WindowModal);
    window->show();
}

} // namespace vimbal
