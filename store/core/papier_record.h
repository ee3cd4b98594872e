// The master record of a watched security (349 bytes in papiere.dat).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "store/core/datum.h"

namespace tresolin {

enum class PapierArt : std::uint8_t {
  Aktie = 0,
  Investmentfonds = 1,
  Optionsschein = 2,
  Waehrung = 3,
  AktienIndex = 4
};
inline constexpr int kPapierArtCount = 5;

struct PapierRecord {
  static constexpr std::size_t kSize = 349;
  static constexpr std::size_t kNameCapacity = 26;
  static constexpr std::size_t kKennummerCapacity = 7;
  static constexpr std::size_t kBoersenplatzCapacity = 26;
  static constexpr std::size_t kWaehrungCapacity = 11;
  static constexpr std::size_t kNotizCapacity = 256;

  std::string Name;
  std::int32_t Nummer = 0;
  std::string Kennummer;
  std::string Boersenplatz;
  std::string Waehrung;
  std::uint8_t Art = 0;
  std::uint8_t Fondart = 0;
  std::uint8_t Ausgabeaufschlag = 0;
  std::int32_t Bezugspapier = -1;
  double Bezugskurs = -1.0;
  Datum Ablaufdatum{255, 0, 0};
  std::string Notiz;

  friend bool operator==(const PapierRecord&, const PapierRecord&) = default;
};

// The defaults a new security has in the fields its kind does not use.
PapierRecord NewPapierRecord(PapierArt art, std::string name);

void EncodePapierRecord(const PapierRecord& r, std::uint8_t* out);
PapierRecord DecodePapierRecord(const std::uint8_t* in);  // throws RecordDecodeError
// The name field at the start of a record, by the one rule of every reader: the bytes before its
// zero end mark; a field without one is a damaged record (RecordDecodeError).
std::string DecodePapierName(const std::uint8_t* in);

}  // namespace tresolin
