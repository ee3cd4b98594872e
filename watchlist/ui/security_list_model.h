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

struct SecurityListEntry {
  SecurityListEntry() = default;
  SecurityListEntry(std::string_view name, std::uint32_t position, std::int32_t nummer);
  std::string_view Name() const { return {name.data(), length}; }

  std::uint32_t position = 0;  // in papiere.dat
  std::int32_t nummer = 0;
  std::uint8_t length = 0;
  std::array<char, PapierRecord::kNameCapacity> name{};
};

// The list's alphabetical order: the names as shown, case-folded (QString::toCaseFolded) and
// compared character by character.
bool ListsBefore(std::string_view a, std::string_view b);
// Sorts into that order; entries of equal names keep their order. A radix sort on the folded
// characters: each name is looked at only as far as it differs from the others.
void SortByName(std::vector<SecurityListEntry>& entries);

class SecurityListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  int size() const { return static_cast<int>(entries_.size()); }
  const SecurityListEntry& at(int row) const { return entries_[static_cast<std::size_t>(row)]; }
  void Reset(std::vector<SecurityListEntry> entries);
  void Insert(int row, const SecurityListEntry& entry);
  SecurityListEntry Take(int row);
  // The record at `position` was deleted: the records after it moved up by one.
  void RecordDeleted(std::uint32_t position);

 private:
  std::vector<SecurityListEntry> entries_;
};

}  // namespace tresolin
