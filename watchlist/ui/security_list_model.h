// The entries of the list of watched securities, for a list view. Names stay the Windows-1252
// bytes of the master file, in fixed slots, and become texts only for the rows the view asks
// for: a list of 10,000 securities is filled with one reset, without a text or an item per name.
#pragma once

#include <QAbstractListModel>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "store/core/papier_record.h"

namespace tresolin {

// A record of papiere.dat as the list needs it.
struct SecurityListEntry {
  SecurityListEntry() = default;
  SecurityListEntry(std::string_view name, std::int32_t nummer);
  std::string_view Name() const { return {name.data(), length}; }

  std::int32_t nummer = 0;
  std::uint8_t length = 0;
  std::array<char, PapierRecord::kNameCapacity> name{};  // zero bytes after the name
};

// The list's alphabetical order: the names as shown, case-folded (QString::toCaseFolded) and
// compared character by character.
bool ListsBefore(std::string_view a, std::string_view b);
// The indexes of the entries in that order; entries of equal names keep their order. A radix
// sort on the folded characters: each name is looked at only as far as it differs from others.
std::vector<std::uint32_t> SortedByName(const std::vector<SecurityListEntry>& entries);

// The records in file order and the rows that show them, in the list's order.
class SecurityListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // Every record, shown in file order or alphabetically.
  void Reset(std::vector<SecurityListEntry> records, bool alphabetical);
  int size() const { return static_cast<int>(rows_.size()); }
  std::uint32_t PositionAt(int row) const { return rows_[static_cast<std::size_t>(row)]; }
  const SecurityListEntry& at(int row) const { return records_[PositionAt(row)]; }
  const SecurityListEntry& Record(std::uint32_t position) const { return records_[position]; }

  // Rows come and go; the records stay.
  void InsertRow(int row, std::uint32_t position);
  std::uint32_t TakeRow(int row);
  // Records change, shown by no row meanwhile; the records after an inserted or removed one
  // move by one position.
  void InsertRecord(std::uint32_t position, const SecurityListEntry& entry);
  void SetRecord(std::uint32_t position, const SecurityListEntry& entry) { records_[position] = entry; }
  void RemoveRecord(std::uint32_t position);

 private:
  std::vector<SecurityListEntry> records_;
  std::vector<std::uint32_t> rows_;  // positions
};

}  // namespace tresolin
