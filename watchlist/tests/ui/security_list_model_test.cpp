// The list's order, which the core computes from a table of its own, is the order of the texts
// the list shows, case-folded by Qt.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "framework/cp1252.h"
#include "watchlist/core/security_order.h"

namespace tresolin {
namespace {

bool ShownBefore(const NamedSecurity& a, const NamedSecurity& b) {
  return FromCp1252(a.Name).toCaseFolded() < FromCp1252(b.Name).toCaseFolded();
}

void ExpectShownOrder(std::vector<NamedSecurity> entries, std::mt19937& random) {
  std::shuffle(entries.begin(), entries.end(), random);
  std::vector<std::uint32_t> expected(entries.size());
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<std::uint32_t>(i);
  std::stable_sort(expected.begin(), expected.end(),
                   [&](std::uint32_t x, std::uint32_t y) { return ShownBefore(entries[x], entries[y]); });
  // Equal names keep their order: the indexes themselves must agree.
  EXPECT_EQ(SortedByName(entries), expected);
  for (std::size_t i = 0; i + 1 < entries.size(); ++i)
    ASSERT_EQ(ListsBefore(entries[i].Name, entries[i + 1].Name), ShownBefore(entries[i], entries[i + 1]))
        << i;
}

// Every character of Windows-1252 against every other: the core's table of ranks is Qt's folding.
TEST(SecurityListOrder, EveryCharacterComparesAsItsFoldedText) {
  for (int a = 1; a < 256; ++a)
    for (int b = 1; b < 256; ++b) {
      const NamedSecurity x{std::string(1, static_cast<char>(a)), 0},
          y{std::string(1, static_cast<char>(b)), 0};
      ASSERT_EQ(ListsBefore(x.Name, y.Name), ShownBefore(x, y)) << a << " " << b;
    }
}

// The list's order is the order of the names as shown, case-folded: checked against sorting the
// shown texts themselves, over names made of the characters where the two could part (letters
// in both cases, umlauts, ß, µ whose folded form lies beyond Latin-1, Š and Ÿ from the 0x80
// row, an unassigned byte, blanks and digits), of every length up to the field's 26 bytes, with
// common prefixes and repeated names; once mixed, once all sharing a prefix, long names alike
// in their first characters after it; and names that all end within a
// few characters after the shared prefix, as numbered names do.
TEST(SecurityListOrder, IsTheOrderOfTheFoldedTexts) {
  const std::string alphabet = "aAbBsS\xdf\xb5\xb6\x8a\x9a\x9f\xff\xc4\xe4\xc9\xe9\x81 09z_";
  std::mt19937 random(7);
  const auto name_after = [&](std::string name) {
    const std::size_t length = random() % (PapierRecord::kNameCapacity + 1 - name.size());
    for (std::size_t k = 0; k < length; ++k) name += alphabet[random() % alphabet.size()];
    return name;
  };
  std::vector<NamedSecurity> mixed;
  for (int b = 1; b < 256; ++b) mixed.push_back({std::string(1, static_cast<char>(b)), 0});
  for (int i = 0; i < 4000; ++i) {
    const std::string name = name_after(i % 3 == 0 ? "Papier " : "");
    mixed.push_back({name, 0});
    if (i % 50 == 0) mixed.push_back({name, 0});
  }
  mixed.push_back({"", 0});
  ExpectShownOrder(mixed, random);

  std::vector<NamedSecurity> shared{{"Papier", 0}, {"Papier ", 0}, {"Papier ", 0}};
  for (int i = 0; i < 3000; ++i) {
    const std::string name = name_after(i % 2 == 0 ? "Papier " : "Papier aAbB");
    shared.push_back({name, 0});
    if (i % 40 == 0) shared.push_back({name, 0});
  }
  ExpectShownOrder(shared, random);

  std::vector<NamedSecurity> numbered;
  for (int i = 0; i < 3000; ++i) {
    std::string name = "Papier ";
    for (std::size_t k = random() % 5; k > 0; --k) name += alphabet[random() % alphabet.size()];
    numbered.push_back({name, 0});
  }
  ExpectShownOrder(numbered, random);
}

}  // namespace
}  // namespace tresolin
