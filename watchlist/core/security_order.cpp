#include "watchlist/core/security_order.h"

#include <algorithm>
#include <array>
#include <string>

#include "store/core/papier_record.h"
#include "store/core/text.h"

namespace tresolin {
namespace {

// The character a Windows-1252 byte stands for, as the list shows it.
char32_t ShownCharacter(unsigned char byte) {
  const char c = static_cast<char>(byte);
  const std::string utf8 = Cp1252ToUtf8(std::string_view(&c, 1));
  const auto unit = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(utf8[i])); };
  if (utf8.size() == 1) return unit(0);
  if (utf8.size() == 2) return (unit(0) & 0x1F) << 6 | (unit(1) & 0x3F);
  return (unit(0) & 0x0F) << 12 | (unit(1) & 0x3F) << 6 | (unit(2) & 0x3F);
}

// Its case-folded form (simple Unicode case folding) among the characters of Windows-1252: the
// capitals of ASCII and Latin-1, Š Œ Ž Ÿ, and the micro sign, which folds to the Greek mu. The
// sharp s stays one character.
char32_t Folded(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  switch (c) {
    case 0xB5:
      return 0x3BC;
    case 0x152:
    case 0x160:
    case 0x17D:
      return c + 1;
    case 0x178:
      return 0xFF;
    default:
      return c;
  }
}

// Every byte of a name is one character and folds to one character, so the order of the folded
// names is the order of the byte strings under a table that gives each byte the rank of its folded
// character (1 = smallest; 0 stands for past the end of a name, which sorts first).
const std::array<std::uint8_t, 256>& Ranks() {
  static const std::array<std::uint8_t, 256> ranks = [] {
    std::array<char32_t, 256> folded{};
    for (int b = 1; b < 256; ++b)
      folded[static_cast<std::size_t>(b)] = Folded(ShownCharacter(static_cast<unsigned char>(b)));
    std::vector<char32_t> distinct(folded.begin() + 1, folded.end());
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::array<std::uint8_t, 256> rank{};
    for (std::size_t b = 1; b < 256; ++b)
      rank[b] = static_cast<std::uint8_t>(
          1 + (std::lower_bound(distinct.begin(), distinct.end(), folded[b]) - distinct.begin()));
    return rank;
  }();
  return ranks;
}

std::uint8_t RankOf(const std::array<std::uint8_t, 256>& rank, char c) {
  return rank[static_cast<unsigned char>(c)];
}

}  // namespace

bool ListsBefore(std::string_view a, std::string_view b) {
  const auto& rank = Ranks();
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [&](char x, char y) { return RankOf(rank, x) < RankOf(rank, y); });
}

std::vector<std::uint32_t> SortedByName(const std::vector<NamedSecurity>& securities) {
  // One key per name: the ranks of its characters, zeros after its end. A name from the file fits
  // the name field.
  struct Keyed {
    std::array<std::uint8_t, PapierRecord::kNameCapacity> key;
    std::uint32_t index;
  };
  const auto& rank = Ranks();
  std::vector<Keyed> keyed(securities.size());
  for (std::size_t i = 0; i < securities.size(); ++i) {
    const std::string& name = securities[i].Name;
    Keyed& k = keyed[i];
    k.key.fill(0);
    for (std::size_t c = 0; c < std::min(name.size(), k.key.size()); ++c) k.key[c] = RankOf(rank, name[c]);
    k.index = static_cast<std::uint32_t>(i);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& x, const Keyed& y) { return x.key < y.key; });
  std::vector<std::uint32_t> order(keyed.size());
  for (std::size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].index;
  return order;
}

}  // namespace tresolin
