/*
 * Translates the two portfolio records between memory and their fixed-size bytes on disk, each
 * reader taking the fields in the order its writer put them.
 */
#include "portfolios/core/depot_records.h"

#include <ostream>

#include "store/core/byte_codec.h"

namespace tresolin {

void EncodeDepotRecord(const DepotRecord& r, std::uint8_t* out) {
  ByteWriter(out, DepotRecord::kSize).FixedString(r.Name, DepotRecord::kSize);
}

DepotRecord DecodeDepotRecord(const std::uint8_t* in) {
  return DepotRecord{ByteReader(in, DepotRecord::kSize).FixedString(DepotRecord::kSize)};
}

void EncodePostenRecord(const PostenRecord& r, std::uint8_t* out) {
  ByteWriter w(out, PostenRecord::kSize);
  // The call order is the layout: 2 bytes for the number and two six-byte reals leave 6 of the 20
  // for the date.
  w.I16(r.Nummer);
  w.Real6(r.Kaufkurs);
  w.Real6(r.Stueckzahl);
  w.Date(r.Kaufdatum);
}

PostenRecord DecodePostenRecord(const std::uint8_t* in) {
  ByteReader reader(in, PostenRecord::kSize);
  PostenRecord r;
  r.Nummer = reader.I16();
  r.Kaufkurs = reader.Real6();
  r.Stueckzahl = reader.Real6();
  r.Kaufdatum = reader.Date();
  return r;
}

// GoogleTest finds this function by its name and signature and uses it to show a mismatching
// record.
void PrintTo(const PostenRecord& r, std::ostream* os) {
  *os << "{Nummer " << r.Nummer << ", Kaufkurs " << r.Kaufkurs << ", Stueckzahl " << r.Stueckzahl << ", "
      << FormatDatum(r.Kaufdatum) << "}";
}

}  // namespace tresolin
