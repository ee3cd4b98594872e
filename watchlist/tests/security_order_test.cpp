// The alphabetical order of the list of watched securities, without any window: the comparison of
// two names on the characters where folding matters, and the order of whole lists against it.
#include "watchlist/core/security_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "store/core/papier_record.h"
#include "watchlist/tests/order_test_lists.h"

namespace tresolin {
namespace {

// Pairs of names in the order the list shows them, or equal there; bytes are Windows-1252.
TEST(SecurityListOrder, ComparesTheFoldedCharacters) {
  struct Case {
    std::string first, second;
    bool equal;
  };
  const Case cases[] = {
      {"a", "A", true},        {"Alpha AG", "ALPHA ag", true},
      {"\xc4", "\xe4", true},                                 // Ä ä
      {"\xc9", "\xe9", true},                                 // É é
      {"\x8a", "\x9a", true},                                 // Š š
      {"\x8c", "\x9c", true},                                 // Œ œ
      {"\x8e", "\x9e", true},                                 // Ž ž
      {"\x9f", "\xff", true},                                 // Ÿ ÿ
      {"", "\x01", false},     {"Papier", "Papier ", false},  // a name before its longer ones
      {" ", "0", false},       {"9", "a", false},
      {"_", "A", false},                                 // the capital counts as its small letter
      {"Z", "\xe4", false},                              // z before ä
      {"ss", "\xdf", false},                             // ß stays one character, after every ASCII letter
      {"t", "\xdf", false},    {"\xdf", "\xe0", false},  // ß à
      {"\xd7", "\xd6", false},                           // × before Ö, which counts as ö
      {"\xff", "\x8a", false},                           // ÿ before Š
      {"\x8a", "\xb5", false},                           // Š before µ, which counts as the Greek mu
      {"\xb5", "\x80", false},                           // µ before €
      {"\x80", "\x99", false},                           // € before ™
      {"\x7f", "\x81", false},  // an unassigned byte stands for its control character
      {"\x81", "\xa0", false}, {"Papier Aa", "Papier ab", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + " / " + c.second);
    EXPECT_EQ(ListsBefore(c.first, c.second), !c.equal);
    EXPECT_FALSE(ListsBefore(c.second, c.first));
  }
}

TEST(SecurityListOrder, EqualNamesKeepTheirFileOrder) {
  const std::vector<NamedSecurity> list{{"beta", 0},  {"Alpha", 1}, {"ALPHA", 2},
                                        {"alpha", 3}, {"Beta", 4},  {"", 5}};
  EXPECT_EQ(SortedByName(list), (std::vector<std::uint32_t>{5, 1, 2, 3, 0, 4}));
}

void ExpectListedOrder(std::vector<NamedSecurity> list, std::mt19937& random) {
  std::shuffle(list.begin(), list.end(), random);
  std::vector<std::uint32_t> expected(list.size());
  std::iota(expected.begin(), expected.end(), 0u);
  std::stable_sort(expected.begin(), expected.end(),
                   [&](std::uint32_t x, std::uint32_t y) { return ListsBefore(list[x].Name, list[y].Name); });
  // Equal names keep their order: the indexes themselves must agree.
  EXPECT_EQ(SortedByName(list), expected);
}

// Whole lists in the order of the comparison.
TEST(SecurityListOrder, SortsWholeListsByTheComparison) {
  std::mt19937 random(7);
  for (const std::vector<NamedSecurity>& list : testing::OrderTestLists(random))
    ExpectListedOrder(list, random);
}

}  // namespace
}  // namespace tresolin
