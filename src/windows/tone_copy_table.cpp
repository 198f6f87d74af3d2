// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/tone_copy_table.h"

#include "windows/tone_copy_editor.h"

#include <QDataStream>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QIODevice>
#include <QMimeData>
#include <algorithm>

namespace vimbal {

namespace {

// Payload: the model's identity, then the row numbers.
QByteArray encodeRows(const void* owner, const std::vector<int>& rows) {
    // The row count is written between the identity and the rows so that decodeRows can check that
    // the payload holds exactly that many rows. For example, rows {3, 5} are written as the
    // identity, then 2, then 3, then 5.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint64(reinterpret_cast<quintptr>(owner)) << quint32(rows.size());
    for (int r : rows)
        out << qint32(r);
    return bytes;
}

// Only decodeRows sets valid, and only after every check passes. When a check fails, rows may
// already hold some of the rows read so far, so callers must test valid before using rows.
struct DecodedRows {
    bool valid = false;
    quint64 owner = 0;
    std::vector<int> rows;
};

// Rejects the payload if the stream fails, if the count is zero or above rowCount, if any row lies
// outside 0..rowCount-1, or if bytes remain after the last row. The rows that pass are sorted and
// duplicates dropped. For example, with rowCount 80, a count of 3 and rows {7, 2, 7} pass every
// check and come out as {2, 7}.
DecodedRows decodeRows(const QByteArray& bytes, int rowCount) {
    DecodedRows d;
    QDataStream in(bytes);
    quint32 count = 0;
    in >> d.owner >> count;
    if (in.status() != QDataStream::Ok || count == 0 || count > quint32(rowCount))
        return d;
    for (quint32 k = 0; k < count; ++k) {
        qint32 r = -1;
        in >> r;
        if (in.status() != QDataStream::Ok || r < 0 || r >= rowCount)
            return d;
        d.rows.push_back(r);
    }
    // Leftover bytes mean the stated count does not match the rows written.
    if (!in.atEnd())
        return d;
    std::sort(d.rows.begin(), d.rows.end());
    d.rows.erase(std::unique(d.rows.begin(), d.rows.end()), d.rows.end());
    d.valid = true;
    return d;
}

} // namespace

TonePairTableModel::TonePairTableModel(const std::vector<QStringList>& rows, QStringList columns,
                                       bool dragRows, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), columns_(std::move(columns)), dragRows_(dragRows) {}

// With no rows, index(-1, ...) would be invalid, so no signal is sent.
void TonePairTableModel::reload() {
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Running `change` between beginResetModel and endResetModel keeps views from reading rows_ while
// it is being replaced.
void TonePairTableModel::resetRows(const std::function<void()>& change) {
    beginResetModel();
    change();
    endResetModel();
}

int TonePairTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat, so a valid parent index has no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TonePairTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TonePairTableModel::data(const QModelIndex& index, int role) const {
    // Guards the read of rows_. A column past the end of a row's list shows no text.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const QStringList& row = rows_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole && index.column() < row.size())
        return row[index.column()];
    // Only the position column is centred.
    if (role == Qt::TextAlignmentRole && index.column() == 0)
        return QVariant(int(Qt::AlignCenter));
    return {};
}

QVariant TonePairTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < columns_.size())
        return columns_[section];
    return {};
}

Qt::ItemFlags TonePairTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        // Drops land between rows (the root), never onto one.
        return dragRows_ ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (dragRows_)
        f |= Qt::ItemIsDragEnabled;
    return f;
}

QStringList TonePairTableModel::mimeTypes() const {
    return {ToneEditForm::DRAG_TYPE};
}

// `indexes` may name a row more than once, for example once per column. Sorting and removing
// duplicates leaves each row once in ascending order, which is what moveRows expects. The new
// QMimeData is handed to the caller.
QMimeData* TonePairTableModel::mimeData(const QModelIndexList& indexes) const {
    if (!dragRows_)
        return nullptr;
    std::vector<int> rows;
    for (const QModelIndex& i : indexes)
        if (i.isValid())
            rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(ToneEditForm::DRAG_TYPE, encodeRows(this, rows));
    return data;
}

Qt::DropActions TonePairTableModel::supportedDragActions() const {
    return dragRows_ ? Qt::MoveAction : Qt::IgnoreAction;
}

Qt::DropActions TonePairTableModel::supportedDropActions() const {
    return dragRows_ ? Qt::MoveAction : Qt::IgnoreAction;
}

bool TonePairTableModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                         const QModelIndex& parent) const {
    if (!dragRows_ || action != Qt::MoveAction || !data ||
        !data->hasFormat(ToneEditForm::DRAG_TYPE))
        return false;
    // A negative row with an invalid parent is a drop on the empty area below the rows, and it is
    // accepted.
    return !(row < 0 && parent.isValid()); // onto a row: refused
}

bool TonePairTableModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                      int column, const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const QByteArray bytes = data->data(ToneEditForm::DRAG_TYPE);
    if (bytes.isEmpty())
        return false;
    const DecodedRows decoded = decodeRows(bytes, rowCount());
    if (!decoded.valid) {
        // Nothing is logged unless a log callback has been set.
        if (log)
            log("failed");
        return false;
    }
    // Rows dragged from another list or window are not this list's rows.
    if (decoded.owner != quint64(reinterpret_cast<quintptr>(this)))
        return false;
    // Below the last row is the end of the list.
    const int v = row < 0 ? rowCount() : std::min(row, rowCount());
    // For example, in an 80-row list, row -1 gives v = 80 and row 85 is clamped to 80. The drop
    // fails when no moveRows callback is set.
    return moveRows && moveRows(decoded.rows, v);
}

// DragDrop mode with overwrite off makes drops land between rows, with the indicator drawn as a
// line.
TargetTableView::TargetTableView(QWidget* parent) : QTableView(parent) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropOverwriteMode(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

void TargetTableView::startDrag(Qt::DropActions) {
    // The model moves the rows on the drop; the view must not remove anything afterwards.
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty() || !model())
        return;
    QMimeData* data = model()->mimeData(rows);
    if (!data)
        return;
    // The QDrag is parented to the view. The result of exec is not used, because moveRows has
    // already reordered the rows inside dropMimeData.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

void TargetTableView::dragEnterEvent(QDragEnterEvent* event) {
    // Drags from any other source, such as the source list or another window, are ignored here.
    // Together with the owner check in dropMimeData, this keeps foreign rows out.
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QTableView::dragEnterEvent(event);
}

void TargetTableView::dragMoveEvent(QDragMoveEvent* event) {
    // Without this check, the base handler would show a drop indicator for a foreign drag.
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QTableView::dragMoveEvent(event);
}

void TargetTableView::dropEvent(QDropEvent* event) {
    // This is the last guard before QTableView hands the drop to the model's dropMimeData.
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QTableView::dropEvent(event);
}

} // namespace vimbal
