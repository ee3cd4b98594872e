// The alphabetical order of the list of watched securities, without any window: the comparison of
// two names on the characters where folding matters, and the order of whole lists against it.
#include "watchlist/core/security_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "store/core/papier_record.h"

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

// Whole lists in the order of the comparison, over names made of the characters where the order
// could part from the bytes (letters in both cases, umlauts, ß, µ, Š and Ÿ from the 0x80 row, an
// unassigned byte, blanks and digits), of every length up to the field's 26 bytes, with common
// prefixes and repeated names: once mixed with every single byte; once all sharing a prefix, long
// names alike in their first characters after it; and names that all end within a few
// characters after the shared prefix, as numbered names do.
TEST(SecurityListOrder, SortsWholeListsByTheComparison) {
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
  ExpectListedOrder(mixed, random);

  std::vector<NamedSecurity> shared{{"Papier", 0}, {"Papier ", 0}, {"Papier ", 0}};
  for (int i = 0; i < 3000; ++i) {
    const std::string name = name_after(i % 2 == 0 ? "Papier " : "Papier aAbB");
    shared.push_back({name, 0});
    if (i % 40 == 0) shared.push_back({name, 0});
  }
  ExpectListedOrder(shared, random);

  std::vector<NamedSecurity> numbered;
  for (int i = 0; i < 3000; ++i) {
    std::string name = "Papier ";
    for (std::size_t k = random() % 5; k > 0; --k) name += alphabet[random() % alphabet.size()];
    numbered.push_back({name, 0});
  }
  ExpectListedOrder(numbered, random);
}

}  // namespace
}  // namespace tresolin
