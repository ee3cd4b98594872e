/*
 * Keeps the records in one vector and, in a second, the record position that each row shows, so
 * reordering rows moves only numbers. Reset fills both; later changes come in pairs, InsertRecord
 * before InsertRow and TakeRow before RemoveRecord, so that rows keep pointing at their own
 * records.
 */
#include "watchlist/ui/security_list_model.h"

#include <numeric>

#include "framework/cp1252.h"
#include "watchlist/core/security_order.h"

namespace tresolin {

int SecurityListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : size(); }

QVariant SecurityListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= size()) return {};
  return FromCp1252(at(index.row()).Name);
}

void SecurityListModel::Reset(std::vector<NamedSecurity> records, bool alphabetical) {
  beginResetModel();
  records_ = std::move(records);
  if (alphabetical) {
    rows_ = SortedByName(records_);
  } else {
    rows_.resize(records_.size());
    std::iota(rows_.begin(), rows_.end(), 0u);
  }
  endResetModel();
}

void SecurityListModel::InsertRow(int row, std::uint32_t position) {
  beginInsertRows(QModelIndex(), row, row);
  rows_.insert(rows_.begin() + row, position);
  endInsertRows();
}

std::uint32_t SecurityListModel::TakeRow(int row) {
  beginRemoveRows(QModelIndex(), row, row);
  const std::uint32_t position = PositionAt(row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
  return position;
}

void SecurityListModel::InsertRecord(std::uint32_t position, const NamedSecurity& entry) {
  records_.insert(records_.begin() + position, entry);
  // Rows showing 2, 0, 1 become 3, 0, 2 after an insert at 1; the new record has no row yet.
  for (std::uint32_t& p : rows_)
    if (p >= position) ++p;
}

void SecurityListModel::RemoveRecord(std::uint32_t position) {
  records_.erase(records_.begin() + position);
  // With record 1 removed, rows 2, 0 become 1, 0. A row left on the removed position would show
  // the next record instead.
  for (std::uint32_t& p : rows_)
    if (p > position) --p;
}

}  // namespace tresolin
