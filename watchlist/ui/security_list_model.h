// The entries of the list of watched securities, for a list view. Names stay the Windows-1252
// bytes of the master file, in fixed slots, and become texts only for the rows the view asks
// for: a list of 10,000 securities is filled with one reset, without a text or an item per name.
#pragma once

#include <QAbstractListModel>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "store/core/papier_record.h"

namespace tresolin {

// A record of papiere.dat as the list needs it.
struct SecurityListEntry {
  SecurityListEntry() = default;
  SecurityListEntry(std::string_view name, std::int32_t nummer);
  // From the name field at the start of a master record, whose first 32 bytes may be read, and
  // the name's length in it.
  void SetFromNameField(const char* field, std::size_t name_length, std::int32_t number);
  std::string_view Name() const { return {name.data(), length}; }

  std::array<char, PapierRecord::kNameCapacity> name{};  // zero bytes after the name
  std::uint8_t length = 0;
  std::int32_t nummer = 0;
};

inline void SecurityListEntry::SetFromNameField(const char* field, std::size_t name_length, std::int32_t number) {
  constexpr std::size_t kCapacity = PapierRecord::kNameCapacity;
  static_assert(kCapacity == 26 && sizeof(SecurityListEntry) == 32 && offsetof(SecurityListEntry, length) == 26 &&
                offsetof(SecurityListEntry, nummer) == 28);
  // The field is taken in four words, each cut after the name by a mask for its length, so that
  // the slot holds the name and zero bytes whatever followed it in the record; the words go
  // straight into the slot.
  static constexpr auto kKeep = [] {
    std::array<std::array<std::uint64_t, 4>, kCapacity + 1> keep{};
    for (std::size_t n = 0; n <= kCapacity; ++n)
      for (std::size_t i = 0; i < n; ++i) {
        const std::size_t shift = std::endian::native == std::endian::little ? 8 * (i % 8) : 56 - 8 * (i % 8);
        keep[n][i / 8] |= std::uint64_t{0xff} << shift;
      }
    return keep;
  }();
  const std::size_t n = name_length < kCapacity ? name_length : kCapacity;
  auto* out = reinterpret_cast<unsigned char*>(this);
  std::array<std::uint64_t, 4> words;
  std::memcpy(words.data(), field, 32);
  for (std::size_t w = 0; w < 3; ++w) {
    words[w] &= kKeep[n][w];
    std::memcpy(out + 8 * w, &words[w], 8);
  }
  if constexpr (std::endian::native == std::endian::little) {
    words[3] = (words[3] & kKeep[n][3]) | std::uint64_t{n} << 16 | std::uint64_t{static_cast<std::uint32_t>(number)} << 32;
    std::memcpy(out + 24, &words[3], 8);
  } else {
    words[3] &= kKeep[n][3];
    std::memcpy(out + 24, &words[3], 2);
    length = static_cast<std::uint8_t>(n);
    nummer = number;
  }
}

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
