// The list's order, which the core computes from a table of its own, is the order of the texts
// the list shows, case-folded by Qt.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "framework/cp1252.h"
#include "watchlist/core/security_order.h"
#include "watchlist/tests/order_test_lists.h"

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

// The list's order is the order of the names as shown, case-folded, checked against sorting the
// shown texts themselves.
TEST(SecurityListOrder, IsTheOrderOfTheFoldedTexts) {
  std::mt19937 random(7);
  for (const std::vector<NamedSecurity>& list : testing::OrderTestLists(random))
    ExpectShownOrder(list, random);
}

}  // namespace
}  // namespace tresolin
