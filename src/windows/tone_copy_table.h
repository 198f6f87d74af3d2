// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two lists of the tone copy editor: a table model over the window's rows, and the target
// view, whose rows are reordered by dragging them between other rows. A drag carries the row
// numbers under the editor's own mime type and is taken only by the view it started from.

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <string>
#include <vector>

namespace vimbal {

class TonePairTableModel : public QAbstractTableModel {
  public:
    // `rows` are the window's rows (position, Inst name, Effect name) and outlive the model.
    TonePairTableModel(const std::vector<QStringList>& rows, QStringList columns, bool dragRows,
                       QObject* parent);

    // The rows changed in place: redraw every cell, keeping the selection.
    void reload();
    // The rows are replaced by `change`: the views forget their selection.
    void resetRows(const std::function<void()>& change);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    // Moves the dragged rows (ascending) to the drop position v: 0..80, the row they go before.
    std::function<bool(const std::vector<int>& rows, int v)> moveRows;
    std::function<void(const std::string&)> log;

  private:
    const std::vector<QStringList>& rows_;
    QStringList columns_;
    bool dragRows_;
};

// The target list's view: drags start only from its selected rows and drop between its rows.
class TargetTableView : public QTableView {
  public:
    explicit TargetTableView(QWidget* parent);

  protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace vimbal
