#include "watchlist/ui/security_list_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>

#include "framework/cp1252.h"

namespace tresolin {
namespace {

bool ShownBefore(const SecurityListEntry& a, const SecurityListEntry& b) {
  return FromCp1252(std::string(a.Name())).toCaseFolded() < FromCp1252(std::string(b.Name())).toCaseFolded();
}

void ExpectShownOrder(std::vector<SecurityListEntry> entries, std::mt19937& random) {
  std::shuffle(entries.begin(), entries.end(), random);
  std::vector<std::uint32_t> expected(entries.size());
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<std::uint32_t>(i);
  std::stable_sort(expected.begin(), expected.end(),
                   [&](std::uint32_t x, std::uint32_t y) { return ShownBefore(entries[x], entries[y]); });
  // Equal names keep their order: the indexes themselves must agree.
  EXPECT_EQ(SortedByName(entries), expected);
  for (std::size_t i = 0; i + 1 < entries.size(); ++i)
    ASSERT_EQ(ListsBefore(entries[i].Name(), entries[i + 1].Name()), ShownBefore(entries[i], entries[i + 1]))
        << i;
}

// An entry taken from a master record holds the name up to its first zero byte, zero bytes after
// it whatever the record held there, and the number after the field: for every length of name,
// with the rest of the field and the record full of other bytes, among them bytes of value one
// right after the zero, which a word-wise search for the zero could take for another.
TEST(SecurityListEntry, TakesNameAndNumberFromTheMasterRecord) {
  for (std::size_t length = 0; length <= PapierRecord::kNameCapacity; ++length) {
    std::array<std::uint8_t, PapierRecord::kSize> record;
    record.fill(0x01);
    std::string name;
    for (std::size_t i = 0; i < length; ++i)
      name += static_cast<char>(i % 3 == 0 ? 1 + i : i % 3 == 1 ? 0x80 : 0xff);
    std::memcpy(record.data(), name.data(), length);
    if (length < PapierRecord::kNameCapacity) record[length] = 0;
    const std::int32_t number = -2 - static_cast<std::int32_t>(length) * 0x01020304;
    for (std::size_t i = 0; i < 4; ++i)
      record[PapierRecord::kNameCapacity + i] =
          static_cast<std::uint8_t>(static_cast<std::uint32_t>(number) >> (8 * i));
    const SecurityListEntry taken(record.data()), made(name, number);
    EXPECT_EQ(taken.Name(), name);
    EXPECT_EQ(taken.nummer, number) << length;
    EXPECT_EQ(taken.name, made.name) << length;
  }
}

// The list's order is the order of the names as shown, case-folded: checked against sorting the
// shown texts themselves, over names made of the characters where the two could part (letters
// in both cases, umlauts, ß, µ whose folded form lies beyond Latin-1, Š and Ÿ from the 0x80
// row, an unassigned byte, blanks and digits), of every length up to the field's 26 bytes, with
// common prefixes and repeated names; once mixed, once all sharing a prefix (which the order
// skips), long names alike in their first characters after it; and names that all end within a
// few characters after the shared prefix, as numbered names do.
TEST(SecurityListOrder, IsTheOrderOfTheFoldedTexts) {
  const std::string alphabet = "aAbBsS\xdf\xb5\xb6\x8a\x9a\x9f\xff\xc4\xe4\xc9\xe9\x81 09z_";
  std::mt19937 random(7);
  const auto name_after = [&](std::string name) {
    const std::size_t length = random() % (PapierRecord::kNameCapacity + 1 - name.size());
    for (std::size_t k = 0; k < length; ++k) name += alphabet[random() % alphabet.size()];
    return name;
  };
  std::vector<SecurityListEntry> mixed;
  for (int b = 1; b < 256; ++b) mixed.emplace_back(std::string(1, static_cast<char>(b)), 0);
  for (int i = 0; i < 4000; ++i) {
    const std::string name = name_after(i % 3 == 0 ? "Papier " : "");
    mixed.emplace_back(name, 0);
    if (i % 50 == 0) mixed.emplace_back(name, 0);
  }
  mixed.emplace_back("", 0);
  ExpectShownOrder(mixed, random);

  std::vector<SecurityListEntry> shared{{"Papier", 0}, {"Papier ", 0}, {"Papier ", 0}};
  for (int i = 0; i < 3000; ++i) {
    const std::string name = name_after(i % 2 == 0 ? "Papier " : "Papier aAbB");
    shared.emplace_back(name, 0);
    if (i % 40 == 0) shared.emplace_back(name, 0);
  }
  ExpectShownOrder(shared, random);

  std::vector<SecurityListEntry> numbered;
  for (int i = 0; i < 3000; ++i) {
    std::string name = "Papier ";
    for (std::size_t k = random() % 5; k > 0; --k) name += alphabet[random() % alphabet.size()];
    numbered.emplace_back(name, 0);
  }
  ExpectShownOrder(numbered, random);
}

}  // namespace
}  // namespace tresolin
