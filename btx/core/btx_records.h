// The records of a BTX description: price identifications (BTXBESKU.<n>, also the editor's scratch
// file fehlkurs.tmp), date identifications (BTXBESDA.<n>) and the names (BTXBESNA.DAT).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace tresolin {

// Column value of a field the editor has not set yet; saved records have all their fields set.
inline constexpr std::uint8_t kColumnNotSet = 255;
inline constexpr std::uint8_t kKennbyte = 5;
inline constexpr std::int32_t kAnyLine = -1;

struct KurskennungRecord {
  static constexpr std::size_t kSize = 38;
  static constexpr std::size_t kRefTextCapacity = 21;  // 20 characters and the NUL

  std::uint8_t KursStart = kColumnNotSet;
  std::uint8_t KursEnde = kColumnNotSet;
  std::uint8_t RefStart = kColumnNotSet;
  std::uint8_t RefEnde = kColumnNotSet;
  std::string RefText;
  std::int16_t Papier = 0;
  double Korrekturfaktor = 1.0;
  std::uint8_t Kennbyte = kKennbyte;
  std::int32_t Zeile = kAnyLine;

  friend bool operator==(const KurskennungRecord&, const KurskennungRecord&) = default;
};

struct DatumkennungRecord {
  static constexpr std::size_t kSize = 6;

  std::uint8_t DatumStart = kColumnNotSet;
  std::uint8_t DatumEnde = kColumnNotSet;
  std::int32_t Zeile = 0;

  friend bool operator==(const DatumkennungRecord&, const DatumkennungRecord&) = default;
};

struct BtxNameRecord {
  static constexpr std::size_t kSize = 41;
  static constexpr std::size_t kNameCapacity = 41;  // 40 characters and the NUL
};

// Encoding throws Real6Overflow for a factor that has no six-byte form; decoding throws
// RecordDecodeError for a reference text without its NUL.
void EncodeKurskennung(const KurskennungRecord& r, std::uint8_t* out);
KurskennungRecord DecodeKurskennung(const std::uint8_t* in);
void EncodeDatumkennung(const DatumkennungRecord& r, std::uint8_t* out);
DatumkennungRecord DecodeDatumkennung(const std::uint8_t* in);
void EncodeBtxName(const std::string& name, std::uint8_t* out);
std::string DecodeBtxName(const std::uint8_t* in);

void PrintTo(const KurskennungRecord& r, std::ostream* os);
void PrintTo(const DatumkennungRecord& r, std::ostream* os);

}  // namespace tresolin
