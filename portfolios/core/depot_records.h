// The records of the portfolio files: a saved portfolio's name (41 bytes in depots.dat) and one
// holding (20 bytes in the holdings file DEPOT.<n>).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "store/core/datum.h"

namespace tresolin {

struct DepotRecord {
  static constexpr std::size_t kSize = 41;
  static constexpr std::size_t kMaxNameLength = kSize - 1;
  std::string Name;  // Windows-1252 bytes; compared exactly

  friend bool operator==(const DepotRecord&, const DepotRecord&) = default;
};

struct PostenRecord {
  static constexpr std::size_t kSize = 20;
  std::int16_t Nummer = 0;  // the security
  double Kaufkurs = 0.0;    // price per unit as entered
  double Stueckzahl = 0.0;  // units; may have a fraction
  Datum Kaufdatum;

  friend bool operator==(const PostenRecord&, const PostenRecord&) = default;
};

void EncodeDepotRecord(const DepotRecord& r, std::uint8_t* out);
DepotRecord DecodeDepotRecord(const std::uint8_t* in);              // throws RecordDecodeError
void EncodePostenRecord(const PostenRecord& r, std::uint8_t* out);  // throws Real6Overflow
PostenRecord DecodePostenRecord(const std::uint8_t* in);

void PrintTo(const PostenRecord& r, std::ostream* os);

}  // namespace tresolin
