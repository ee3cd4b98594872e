/*
 * Converts the records of a description between structs and fixed-size byte images, and prints
 * them in readable form. Nothing in the bytes marks a field, so each encoder and its decoder must
 * handle the same fields in the same order and widths; a change to one side alone shifts every
 * field after it.
 */
#include "btx/core/btx_records.h"

#include <ostream>

#include "store/core/byte_codec.h"

namespace tresolin {

// The fields after the text take 2 + 6 + 1 + 4 = 13 bytes, and their offsets depend on
// kRefTextCapacity.
void EncodeKurskennung(const KurskennungRecord& r, std::uint8_t* out) {
  ByteWriter w(out, KurskennungRecord::kSize);
  w.U8(r.KursStart);
  w.U8(r.KursEnde);
  w.U8(r.RefStart);
  w.U8(r.RefEnde);
  w.FixedString(r.RefText, KurskennungRecord::kRefTextCapacity);
  w.I16(r.Papier);
  w.Real6(r.Korrekturfaktor);
  w.U8(r.Kennbyte);
  w.I32(r.Zeile);
}

KurskennungRecord DecodeKurskennung(const std::uint8_t* in) {
  ByteReader rd(in, KurskennungRecord::kSize);
  KurskennungRecord r;
  r.KursStart = rd.U8();
  r.KursEnde = rd.U8();
  r.RefStart = rd.U8();
  r.RefEnde = rd.U8();
  r.RefText = rd.FixedString(KurskennungRecord::kRefTextCapacity);
  r.Papier = rd.I16();
  r.Korrekturfaktor = rd.Real6();
  r.Kennbyte = rd.U8();
  r.Zeile = rd.I32();
  return r;
}

// Two one-byte columns and a four-byte line number, 6 bytes in all; a column cannot exceed 255.
void EncodeDatumkennung(const DatumkennungRecord& r, std::uint8_t* out) {
  ByteWriter w(out, DatumkennungRecord::kSize);
  w.U8(r.DatumStart);
  w.U8(r.DatumEnde);
  w.I32(r.Zeile);
}

DatumkennungRecord DecodeDatumkennung(const std::uint8_t* in) {
  ByteReader rd(in, DatumkennungRecord::kSize);
  DatumkennungRecord r;
  r.DatumStart = rd.U8();
  r.DatumEnde = rd.U8();
  r.Zeile = rd.I32();
  return r;
}

void EncodeBtxName(const std::string& name, std::uint8_t* out) {
  ByteWriter w(out, BtxNameRecord::kSize);
  w.FixedString(name, BtxNameRecord::kNameCapacity);
}

std::string DecodeBtxName(const std::uint8_t* in) {
  ByteReader rd(in, BtxNameRecord::kSize);
  return rd.FixedString(BtxNameRecord::kNameCapacity);
}

// int{} makes the one-byte columns print as numbers instead of characters. Kennbyte is left out,
// so records differing only there print alike.
void PrintTo(const KurskennungRecord& r, std::ostream* os) {
  *os << "{Kurs " << int{r.KursStart} << "-" << int{r.KursEnde} << ", Ref " << int{r.RefStart} << "-"
      << int{r.RefEnde} << " \"" << r.RefText << "\", Papier " << r.Papier << ", Faktor " << r.Korrekturfaktor
      << ", Zeile " << r.Zeile << "}";
}

void PrintTo(const DatumkennungRecord& r, std::ostream* os) {
  *os << "{Datum " << int{r.DatumStart} << "-" << int{r.DatumEnde} << ", Zeile " << r.Zeile << "}";
}

}  // namespace tresolin
