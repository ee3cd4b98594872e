#include "watchlist/ui/security_list_model.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <numeric>

#include "framework/cp1252.h"
#include "store/core/master_file.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tresolin {
namespace {

constexpr std::size_t kCapacity = PapierRecord::kNameCapacity;

// Vector code in Qt and elsewhere can leave the upper halves of the AVX registers in use; until
// they are cleared, the SSE instructions of the loops here wait on them. Taking 10,000 entries
// from the master file after a dialog had been built took half as long again (about 220 µs
// instead of 150 µs). One vzeroupper, where the processor has it, clears them.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) void ZeroUpperHalves() { _mm256_zeroupper(); }
void ClearUpperVectorHalves() {
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) ZeroUpperHalves();
}
#else
void ClearUpperVectorHalves() {}
#endif

// Every byte of a name is one character, and every such character folds to one UTF-16 unit, so
// the order of the folded names is the order of the byte strings under a table that gives each
// byte the rank of its folded unit (1 = smallest; 0 stands for the end of a name). The table is
// made from the very conversion and folding the list shows and compares, so it cannot disagree
// with them; `exact` says whether the one-unit premise holds for this Qt.
struct FoldRanks {
  std::array<std::uint8_t, 256> rank{};
  bool exact = true;
};

const FoldRanks& Ranks() {
  static const FoldRanks ranks = [] {
    FoldRanks r;
    std::array<char16_t, 256> unit{};
    std::vector<char16_t> distinct;
    for (int b = 1; b < 256; ++b) {
      const QString folded = FromCp1252(std::string(1, static_cast<char>(b))).toCaseFolded();
      if (folded.size() != 1) {
        r.exact = false;
        return r;
      }
      unit[static_cast<std::size_t>(b)] = folded.front().unicode();
      distinct.push_back(folded.front().unicode());
    }
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    for (int b = 1; b < 256; ++b) {
      const auto at = std::lower_bound(distinct.begin(), distinct.end(), unit[static_cast<std::size_t>(b)]);
      r.rank[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(1 + (at - distinct.begin()));
    }
    return r;
  }();
  return ranks;
}

bool FoldedBefore(std::string_view a, std::string_view b) {
  return FromCp1252(std::string(a)).toCaseFolded() < FromCp1252(std::string(b)).toCaseFolded();
}

// The rank of character `depth` (< kCapacity) of an entry's name, 0 past its end, where the slot
// holds zero bytes.
inline std::uint8_t KeyAt(const std::array<std::uint8_t, 256>& rank, const SecurityListEntry& e,
                          std::size_t depth) {
  return rank[static_cast<unsigned char>(e.name[depth])];
}

// Whether x sorts before y, both equal in their first `depth` characters.
bool RankedBefore(const std::array<std::uint8_t, 256>& rank, const SecurityListEntry& x,
                  const SecurityListEntry& y, std::size_t depth) {
  for (std::size_t d = depth; d < kCapacity; ++d) {
    const std::uint8_t kx = KeyAt(rank, x, d), ky = KeyAt(rank, y, d);
    if (kx != ky) return kx < ky;
    if (kx == 0) return false;  // equal
  }
  return false;
}

// How far x and y, equal in their first `depth` characters, are equal up to `limit`: eight bytes
// at a time, and where bytes differ, their folded characters may still be the same.
std::size_t CommonPrefix(const std::array<std::uint8_t, 256>& rank, const SecurityListEntry& x,
                         const SecurityListEntry& y, std::size_t depth, std::size_t limit) {
  std::size_t d = depth;
  while (d < limit) {
    if (std::endian::native == std::endian::little && d + 8 <= kCapacity) {
      std::uint64_t bx, by;
      std::memcpy(&bx, x.name.data() + d, 8);
      std::memcpy(&by, y.name.data() + d, 8);
      if (const std::uint64_t diff = bx ^ by; diff != 0) {
        d += static_cast<std::size_t>(std::countr_zero(diff)) / 8;  // the first differing byte
      } else {
        d += 8;
        continue;
      }
    }
    if (d >= limit || KeyAt(rank, x, d) != KeyAt(rank, y, d)) break;
    ++d;
  }
  return std::min(d, limit);
}

// Most significant character first, stable: entries are distributed by their character at
// `depth` and each group is sorted by the next one; small groups are sorted by insertion.
void SortRange(const std::array<std::uint8_t, 256>& rank, const std::vector<SecurityListEntry>& e,
               std::uint32_t* a, std::uint32_t* tmp, std::size_t n, std::size_t depth) {
  constexpr std::size_t kInsertionBelow = 24;
  if (n < 2 || depth >= kCapacity) return;
  if (n < kInsertionBelow) {
    for (std::size_t i = 1; i < n; ++i) {
      const std::uint32_t v = a[i];
      std::size_t j = i;
      while (j > 0 && RankedBefore(rank, e[v], e[a[j - 1]], depth)) {
        a[j] = a[j - 1];
        --j;
      }
      a[j] = v;
    }
    return;
  }
  std::array<std::uint32_t, 256> count{};
  std::size_t low = 255, high = 0;
  for (;;) {
    for (std::size_t i = 0; i < n; ++i) ++count[KeyAt(rank, e[a[i]], depth)];
    for (low = 0; count[low] == 0;) ++low;
    for (high = 255; count[high] == 0;) --high;
    if (low != high) break;
    if (low == 0) return;  // every name ends here: all equal
    // One character shared by all (names of one prefix): skip the whole common part at once.
    std::size_t common = kCapacity;
    const SecurityListEntry& first = e[a[0]];
    for (std::size_t i = 1; i < n && common > depth; ++i)
      common = CommonPrefix(rank, first, e[a[i]], depth, common);
    if (common >= kCapacity) return;
    depth = common;
    count[low] = 0;
  }
  std::array<std::uint32_t, 256> next;
  std::uint32_t sum = 0;
  for (std::size_t k = low; k <= high; ++k) next[k] = sum, sum += count[k];
  for (std::size_t i = 0; i < n; ++i) tmp[next[KeyAt(rank, e[a[i]], depth)]++] = a[i];
  std::copy(tmp, tmp + n, a);
  // Group 0 holds the names that end here, equal to each other and already in order.
  for (std::size_t k = std::max<std::size_t>(low, 1); k <= high; ++k)
    if (count[k] > 1) SortRange(rank, e, a + (next[k] - count[k]), tmp, count[k], depth + 1);
}

}  // namespace

SecurityListEntry::SecurityListEntry(std::string_view text, std::int32_t number)
    : name{}, length(0), nummer(number) {
  // A name ends at its first zero byte, as in the files; the rest of the slot stays zero.
  text = text.substr(0, std::min(text.find('\0'), kCapacity));
  length = static_cast<std::uint8_t>(text.size());
  std::memcpy(name.data(), text.data(), length);
}

bool ListsBefore(std::string_view a, std::string_view b) {
  const FoldRanks& r = Ranks();
  if (!r.exact) return FoldedBefore(a, b);
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t ka = r.rank[static_cast<unsigned char>(a[i])],
                       kb = r.rank[static_cast<unsigned char>(b[i])];
    if (ka != kb) return ka < kb;
  }
  return a.size() < b.size();
}

std::vector<SecurityListEntry> ReadListEntries(const DataHome& home) {
  ClearUpperVectorHalves();
  std::vector<SecurityListEntry> entries;
  ReadSecurityRecordPieces(
      home,
      [&](const std::uint8_t* record, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i, record += PapierRecord::kSize) entries.emplace_back(record);
      },
      [&](std::size_t count) { entries.reserve(count); });
  return entries;
}

std::vector<std::uint32_t> SortedByName(const std::vector<SecurityListEntry>& entries) {
  ClearUpperVectorHalves();
  const std::size_t n = entries.size();
  std::vector<std::uint32_t> order(n);
  const FoldRanks& r = Ranks();
  if (!r.exact || n < 2) {
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
      return FoldedBefore(entries[x].Name(), entries[y].Name());
    });
    return order;
  }
  static_assert(kCapacity > 24 && kCapacity <= 32);
  constexpr bool kLittle = std::endian::native == std::endian::little;
  const auto word = [](const SecurityListEntry& e, std::size_t w) {
    std::uint64_t v = 0;
    std::memcpy(&v, e.name.data() + 8 * w, w < 3 ? 8 : kCapacity - 24);
    return v;
  };
  const auto first_difference = [](std::size_t w, std::uint64_t differ) {
    return 8 * w +
           static_cast<std::size_t>(kLittle ? std::countr_zero(differ) : std::countl_zero(differ)) / 8;
  };
  // The bytes every name shares decide nothing; the order starts after them. (Names that share a
  // prefix only in its folded form are merely sorted from an earlier character.) The first few
  // names show where that is, nearly always rightly; within the first word the guess is checked
  // while the keys are made, so that the names are read once, and a wrong one costs a second
  // reading. Beyond it, the names are compared word by word, the next only while all agree.
  std::size_t depth = kCapacity;
  for (std::size_t i = 1; i < std::min<std::size_t>(n, 16); ++i)
    for (std::size_t w = 0; w < 4 && 8 * w < depth; ++w)
      if (const std::uint64_t differ = word(entries[0], w) ^ word(entries[i], w); differ != 0) {
        depth = std::min(depth, first_difference(w, differ));
        break;
      }
  if (depth > 8) {
    depth = kCapacity;
    for (std::size_t w = 0; w < 4 && depth == kCapacity; ++w) {
      const std::uint64_t first = word(entries[0], w);
      std::uint64_t differ = 0;
      for (const SecurityListEntry& e : entries) differ |= word(e, w) ^ first;
      if (differ != 0) depth = first_difference(w, differ);
    }
    if (depth >= kCapacity) {
      std::iota(order.begin(), order.end(), 0u);
      return order;
    }
  }
  // Each entry becomes one integer: the ranks of its next four characters above its position.
  // Sorting these eleven bits at a time, least significant first (which keeps the file order of
  // equal keys, and skips a digit all keys share), orders the list by those four characters,
  // reading each entry once and then only a contiguous array; names that agree in all four and go
  // on after them are put in order afterwards.
  constexpr std::size_t kKeyChars = 4, kDigitBits = 11, kDigits = 3;
  constexpr std::uint32_t kDigitMask = (1u << kDigitBits) - 1;
  const auto keys_buffer = std::make_unique_for_overwrite<std::uint64_t[]>(n);
  const auto spare_buffer = std::make_unique_for_overwrite<std::uint64_t[]>(n);
  std::uint64_t* keys = keys_buffer.get();
  std::uint64_t* spare = spare_buffer.get();
  std::vector<std::array<std::uint32_t, 1u << kDigitBits>> count(kDigits);  // by digit, lowest first
  std::size_t take = 0, longest = 0;
  // The keys from `depth` on; returns how the first words differ from the first name's in the
  // bytes of `shared` (which are to be equal).
  const auto make_keys = [&](std::uint64_t shared) {
    for (auto& c : count) c.fill(0);
    take = std::min(kKeyChars, kCapacity - depth);
    // Everything the loop changes but the arrays is local, so that it stays in registers: the key
    // stores could otherwise alias it.
    const SecurityListEntry* const e = entries.data();
    std::uint32_t* const low = count[0].data();
    std::uint32_t* const middle = count[1].data();
    std::uint32_t* const high = count[2].data();
    const std::uint8_t* const rank = r.rank.data();
    std::uint64_t* const made = keys;
    const std::uint64_t first = word(e[0], 0);
    const std::size_t at = depth, end = n;
    std::uint64_t differ = 0;
    std::size_t most = 0;
    const auto add = [&](std::size_t i, std::uint32_t key) {
      ++low[key & kDigitMask];
      ++middle[key >> kDigitBits & kDigitMask];
      ++high[key >> 2 * kDigitBits];
      made[i] = std::uint64_t{key} << 32 | i;
      most = std::max<std::size_t>(most, e[i].length);
      differ |= (word(e[i], 0) ^ first) & shared;
    };
    if (take == kKeyChars) {  // all four within the field, as nearly always
      for (std::size_t i = 0; i < end; ++i) {
        const auto* c = reinterpret_cast<const unsigned char*>(e[i].name.data()) + at;
        add(i, std::uint32_t{rank[c[0]]} << 24 | rank[c[1]] << 16 | rank[c[2]] << 8 | rank[c[3]]);
      }
    } else {
      const auto rank_at = [&](const SecurityListEntry& x, std::size_t k) -> std::uint32_t {
        return k < take ? KeyAt(r.rank, x, at + k) : 0;
      };
      for (std::size_t i = 0; i < end; ++i)
        add(i, rank_at(e[i], 0) << 24 | rank_at(e[i], 1) << 16 | rank_at(e[i], 2) << 8 | rank_at(e[i], 3));
    }
    longest = most;
    return differ;
  };
  if (depth <= 8) {
    const std::uint64_t shared = depth == 0 ? 0
                                 : kLittle  ? ~std::uint64_t{0} >> (64 - 8 * depth)
                                            : ~std::uint64_t{0} << (64 - 8 * depth);
    if (const std::uint64_t differ = make_keys(shared); differ != 0) {
      depth = first_difference(0, differ);  // an earlier byte, where some later name differs
      make_keys(0);
    }
  } else {
    make_keys(0);
  }
  // Names that agree in the four characters are equal unless one goes on after them.
  const bool ties = longest > depth + take;
  const auto digit = [](std::uint64_t key, std::size_t d) {
    return static_cast<std::uint32_t>(key >> (32 + kDigitBits * d)) & kDigitMask;
  };
  std::array<bool, kDigits> varies{};
  std::size_t last = kDigits;
  for (std::size_t d = 0; d < kDigits; ++d)
    if ((varies[d] = count[d][digit(keys[0], d)] != n)) last = d;
  if (last == kDigits) {  // every key alike
    std::iota(order.begin(), order.end(), 0u);
  }
  for (std::size_t d = 0; d < kDigits; ++d) {
    if (!varies[d]) continue;
    auto& c = count[d];
    std::uint32_t sum = 0;
    for (std::uint32_t& bucket : c) {
      const std::uint32_t here = bucket;
      bucket = sum;
      sum += here;
    }
    if (d == last && !ties) {  // the final places: only the positions are needed
      for (std::size_t i = 0; i < n; ++i) order[c[digit(keys[i], d)]++] = static_cast<std::uint32_t>(keys[i]);
      return order;
    }
    for (std::size_t i = 0; i < n; ++i) spare[c[digit(keys[i], d)]++] = keys[i];
    std::swap(keys, spare);
  }
  if (!ties) return order;
  // The order, and runs of equal keys, sorted from the fifth character on.
  std::vector<std::uint32_t> tmp;
  for (std::size_t i = 0; i < n;) {
    const std::uint64_t key = keys[i] >> 32;
    order[i] = static_cast<std::uint32_t>(keys[i]);
    std::size_t j = i + 1;
    for (; j < n && keys[j] >> 32 == key; ++j) order[j] = static_cast<std::uint32_t>(keys[j]);
    if (j - i > 1 && (key & 0xff) != 0) {  // a name ending within the four is equal to the run
      tmp.resize(j - i);
      SortRange(r.rank, entries, order.data() + i, tmp.data(), j - i, depth + kKeyChars);
    }
    i = j;
  }
  return order;
}

int SecurityListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : size(); }

QVariant SecurityListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= size()) return {};
  return FromCp1252(std::string(at(index.row()).Name()));
}

void SecurityListModel::Reset(std::vector<SecurityListEntry> records, bool alphabetical) {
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

void SecurityListModel::InsertRecord(std::uint32_t position, const SecurityListEntry& entry) {
  records_.insert(records_.begin() + position, entry);
  for (std::uint32_t& p : rows_)
    if (p >= position) ++p;
}

void SecurityListModel::RemoveRecord(std::uint32_t position) {
  records_.erase(records_.begin() + position);
  for (std::uint32_t& p : rows_)
    if (p > position) --p;
}

}  // namespace tresolin
