// The entries of the list of watched securities, for a list view. Names stay the Windows-1252
// bytes of the master file, in fixed slots, and become texts only for the rows the view asks
// for: a list of 10,000 securities is filled with one reset, without a text or an item per name.
#pragma once

#include <QAbstractListModel>
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <emmintrin.h>
#endif

#include "store/core/data_home.h"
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
  static_assert(kCapacity == 26 && sizeof(SecurityListEntry) == 32 &&
                offsetof(SecurityListEntry, length) == 26 && offsetof(SecurityListEntry, nummer) == 28 &&
                PapierRecord::kSize >= 32);
  // The list is filled with ten thousand of these at a time, as fast as the file is read: the
  // record's first 32 bytes are taken at once, the name's end found among them and everything
  // from it cut away, and the number (the four bytes after the field, little-endian) set in.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record + 16));
  const __m128i zero = _mm_setzero_si128();
  const auto zeros = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, zero))) |
                     static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, zero))) << 16 |
                     std::uint32_t{1} << kCapacity;
  const auto n = static_cast<std::uint32_t>(std::countr_zero(zeros));
  // Bytes below n kept: 32 bytes of a window of ones then zeros, starting n before the change.
  alignas(16) static constexpr std::array<std::uint8_t, 64> kWindow = [] {
    std::array<std::uint8_t, 64> w{};
    for (std::size_t i = 0; i < 32; ++i) w[i] = 0xff;
    return w;
  }();
  const std::uint8_t* keep = kWindow.data() + 32 - n;
  std::int32_t number;
  std::memcpy(&number, record + kCapacity, 4);
  auto* out = reinterpret_cast<unsigned char*>(this);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                   _mm_and_si128(low, _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep))));
  _mm_storeu_si128(
      reinterpret_cast<__m128i*>(out + 16),
      _mm_or_si128(_mm_and_si128(high, _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep + 16))),
                   _mm_set_epi32(number, static_cast<int>(n << 16), 0, 0)));
#else
  std::size_t n = 0;
  while (n < kCapacity && record[n] != 0) ++n;
  std::memcpy(name.data(), record, n);
  std::fill(name.begin() + static_cast<std::ptrdiff_t>(n), name.end(), '\0');
  length = static_cast<std::uint8_t>(n);
  const std::uint8_t* number = record + kCapacity;
  nummer = static_cast<std::int32_t>(number[0] | number[1] << 8 | number[2] << 16 |
                                     std::uint32_t{number[3]} << 24);
#endif
}

// Every record of papiere.dat as an entry, in file order.
std::vector<SecurityListEntry> ReadListEntries(const DataHome& home);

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
