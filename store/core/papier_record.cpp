/*
 * Converts a security between PapierRecord and its fixed 349-byte form. Encoding and decoding walk
 * the fields in the same order and widths, with nothing in the bytes to mark a field, so a change
 * to one must be mirrored in the other. The name comes first, which lets it be decoded alone from
 * the first 26 bytes.
 */
#include "store/core/papier_record.h"

#include "store/core/byte_codec.h"

namespace tresolin {

PapierRecord NewPapierRecord(PapierArt art, std::string name) {
  // Fields not set here keep the member defaults, such as -1 for Bezugspapier; Nummer stays 0
  // until a caller assigns one.
  PapierRecord r;
  r.Name = std::move(name);
  r.Art = static_cast<std::uint8_t>(art);
  return r;
}

void EncodePapierRecord(const PapierRecord& r, std::uint8_t* out) {
  ByteWriter w(out, PapierRecord::kSize);
  w.FixedString(r.Name, PapierRecord::kNameCapacity);
  w.I32(r.Nummer);
  w.FixedString(r.Kennummer, PapierRecord::kKennummerCapacity);
  w.FixedString(r.Boersenplatz, PapierRecord::kBoersenplatzCapacity);
  w.FixedString(r.Waehrung, PapierRecord::kWaehrungCapacity);
  w.U8(r.Art);
  w.U8(r.Fondart);
  w.U8(r.Ausgabeaufschlag);
  w.I32(r.Bezugspapier);
  w.Real6(r.Bezugskurs);
  w.Date(r.Ablaufdatum);
  w.FixedString(r.Notiz, PapierRecord::kNotizCapacity);
}

std::string DecodePapierName(const std::uint8_t* in) {
  return ByteReader(in, PapierRecord::kNameCapacity).FixedString(PapierRecord::kNameCapacity);
}

PapierRecord DecodePapierRecord(const std::uint8_t* in) {
  PapierRecord r;
  r.Name = DecodePapierName(in);
  // Starts at offset 26, just past the name, with 323 bytes left.
  ByteReader rd(in + PapierRecord::kNameCapacity, PapierRecord::kSize - PapierRecord::kNameCapacity);
  r.Nummer = rd.I32();
  r.Kennummer = rd.FixedString(PapierRecord::kKennummerCapacity);
  r.Boersenplatz = rd.FixedString(PapierRecord::kBoersenplatzCapacity);
  r.Waehrung = rd.FixedString(PapierRecord::kWaehrungCapacity);
  r.Art = rd.U8();
  r.Fondart = rd.U8();
  r.Ausgabeaufschlag = rd.U8();
  r.Bezugspapier = rd.I32();
  r.Bezugskurs = rd.Real6();
  r.Ablaufdatum = rd.Date();
  r.Notiz = rd.FixedString(PapierRecord::kNotizCapacity);
  // Kinds 0 to 4 pass, 5 throws.
  if (r.Art >= kPapierArtCount) throw RecordDecodeError("unknown kind of security");
  if (r.Nummer < 0 || r.Nummer > 9999) throw RecordDecodeError("security number out of range");
  return r;
}

}  // namespace tresolin
