// Lists of names for checking the list's order as a whole: names made of the characters where the
// order could part from the bytes (letters in both cases, umlauts, ß, µ whose folded form lies
// beyond Latin-1, Š and Ÿ from the 0x80 row, an unassigned byte, blanks and digits), of every length
// up to the field's 26 bytes, with common prefixes and repeated names. Once mixed with every single
// byte; once all sharing a prefix, long names alike in their first characters after it; and names
// that all end within a few characters after the shared prefix, as numbered names do.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "store/core/master_file.h"
#include "store/core/papier_record.h"

namespace tresolin::testing {

inline std::vector<std::vector<NamedSecurity>> OrderTestLists(std::mt19937& random) {
  const std::string alphabet = "aAbBsS\xdf\xb5\xb6\x8a\x9a\x9f\xff\xc4\xe4\xc9\xe9\x81 09z_";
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

  std::vector<NamedSecurity> shared{{"Papier", 0}, {"Papier ", 0}, {"Papier ", 0}};
  for (int i = 0; i < 3000; ++i) {
    const std::string name = name_after(i % 2 == 0 ? "Papier " : "Papier aAbB");
    shared.push_back({name, 0});
    if (i % 40 == 0) shared.push_back({name, 0});
  }

  std::vector<NamedSecurity> numbered;
  for (int i = 0; i < 3000; ++i) {
    std::string name = "Papier ";
    for (std::size_t k = random() % 5; k > 0; --k) name += alphabet[random() % alphabet.size()];
    numbered.push_back({name, 0});
  }
  return {mixed, shared, numbered};
}

}  // namespace tresolin::testing
