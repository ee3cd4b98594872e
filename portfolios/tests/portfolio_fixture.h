// Small data homes for the portfolio tests: names in papiere.num, price files, portfolios.
#pragma once

#include <string>
#include <vector>

#include "store/core/datum.h"
#include "store/core/price_file.h"
#include "store/testing/temp_home.h"

namespace tresolin::testing {

inline Datum D(int tag, int monat, int jahr) {
  return {static_cast<std::int16_t>(tag), static_cast<std::int16_t>(monat), static_cast<std::int16_t>(jahr)};
}

// papiere.num with the given names at positions 0, 1, ... ("" = free number).
inline void WriteNames(TempHome& t, const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) {
    std::string rec(26, '\0');
    rec.replace(0, n.size(), n);
    out += rec;
  }
  t.Write("daten/kurse/papiere.num", out);
}

inline void WritePrices(TempHome& t, int nummer, const std::vector<KursRecord>& prices) {
  std::string bytes(prices.size() * KursRecord::kSize, '\0');
  for (std::size_t i = 0; i < prices.size(); ++i)
    EncodeKursRecord(prices[i], reinterpret_cast<std::uint8_t*>(bytes.data()) + i * KursRecord::kSize);
  t.Write(PriceFileName(nummer), bytes);
}

}  // namespace tresolin::testing
