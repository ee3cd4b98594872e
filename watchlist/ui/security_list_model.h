// The entries of the list of watched securities, for a list view. Names stay the Windows-1252
// bytes of the master file and become texts only for the rows the view asks for: a list of
// 10,000 securities is filled with one reset, without a text or an item per name.
#pragma once

#include <QAbstractListModel>
#include <cstdint>
#include <vector>

#include "store/core/master_file.h"

namespace tresolin {

// The records in file order and the rows that show them, in the list's order.
class SecurityListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // Every record, shown in file order or alphabetically (SortedByName).
  void Reset(std::vector<NamedSecurity> records, bool alphabetical);
  int size() const { return static_cast<int>(rows_.size()); }
  std::uint32_t PositionAt(int row) const { return rows_[static_cast<std::size_t>(row)]; }
  const NamedSecurity& at(int row) const { return records_[PositionAt(row)]; }
  const NamedSecurity& Record(std::uint32_t position) const { return records_[position]; }

  // Rows come and go; the records stay.
  void InsertRow(int row, std::uint32_t position);
  std::uint32_t TakeRow(int row);
  // Records change, shown by no row meanwhile; the records after an inserted or removed one
  // move by one position.
  void InsertRecord(std::uint32_t position, const NamedSecurity& entry);
  void SetRecord(std::uint32_t position, const NamedSecurity& entry) { records_[position] = entry; }
  void RemoveRecord(std::uint32_t position);

 private:
  std::vector<NamedSecurity> records_;
  std::vector<std::uint32_t> rows_;  // positions
};

}  // namespace tresolin
