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
  SecurityListEntry() : name{}, length(0), nummer(0) {}
  SecurityListEntry(std::string_view name, std::int32_t nummer);
  // From a master record of papiere.dat (PapierRecord::kSize bytes): its name field, cut at the
  // first zero byte, and its number.
  explicit SecurityListEntry(const std::uint8_t* master_record);
  std::string_view Name() const { return {name.data(), length}; }

  // No initializers: the record's constructor writes all 32 bytes itself.
  std::array<char, PapierRecord::kNameCapacity> name;  // zero bytes after the name
  std::uint8_t length;
  std::int32_t nummer;
};

inline SecurityListEntry::SecurityListEntry(const std::uint8_t* record) {
  constexpr std::size_t kCapacity = PapierRecord::kNameCapacity;
  static_assert(kCapacity == 26 && sizeof(SecurityListEntry) == 32 && offsetof(SecurityListEntry, length) == 26 &&
                offsetof(SecurityListEntry, nummer) == 28 && PapierRecord::kSize >= 32);
  // The list is filled with ten thousand of these at a time, as fast as the file is read: the
  // record's first 32 bytes are taken at once, the name's end found among them and everything
  // from it cut away, and the number (the four bytes after the field, little-endian) set in.
  // Ordinary registers only: vector instructions here would pay for whatever upper register
  // halves Qt's own vector code left in use.
  static constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  static constexpr auto kKeep = [] {
    std::array<std::array<std::uint64_t, 4>, kCapacity + 1> keep{};
    for (std::size_t n = 0; n <= kCapacity; ++n)
      for (std::size_t i = 0; i < n; ++i) {
        const std::size_t shift = std::endian::native == std::endian::little ? 8 * (i % 8) : 56 - 8 * (i % 8);
        keep[n][i / 8] |= std::uint64_t{0xff} << shift;
      }
    return keep;
  }();
  const auto word = [record](std::size_t k) {
    std::uint64_t x;
    std::memcpy(&x, record + 8 * k, 8);
    return x;
  };
  const std::uint64_t w0 = word(0), w1 = word(1), w2 = word(2), w3 = word(3);
  // The high bit of each zero byte, gathered into one bit per byte: the lowest is the name's end
  // (bits above it within a word may be set falsely, which does not matter).
  const auto zeros = [](std::uint64_t x) {
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
    const std::uint64_t z = (x - kOnes) & ~x & kHighs;
    return static_cast<std::uint32_t>(((z >> 7) * 0x0102040810204080) >> 56);
  };
  const auto n = static_cast<std::size_t>(std::countr_zero(zeros(w0) | zeros(w1) << 8 | zeros(w2) << 16 |
                                                           zeros(w3) << 24 | std::uint32_t{1} << kCapacity));
  const auto& keep = kKeep[n];
  std::uint32_t number;
  std::memcpy(&number, record + kCapacity, 4);
  auto* out = reinterpret_cast<unsigned char*>(this);
  const auto put = [&out](std::size_t k, std::uint64_t x) { std::memcpy(out + 8 * k, &x, 8); };
  put(0, w0 & keep[0]);
  put(1, w1 & keep[1]);
  put(2, w2 & keep[2]);
  if constexpr (std::endian::native == std::endian::little) {
    put(3, (w3 & keep[3]) | std::uint64_t{n} << 16 | std::uint64_t{number} << 32);
  } else {
    std::uint64_t last = w3 & keep[3];
    std::memcpy(out + 24, &last, 2);
    length = static_cast<std::uint8_t>(n);
    nummer = static_cast<std::int32_t>(__builtin_bswap32(number));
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
