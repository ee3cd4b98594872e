/*
 * Fixes the bytes of the three record kinds of a description: price identification, date
 * identification and name. Each test encodes a value into a buffer, looks at single bytes, and
 * decodes the buffer again to see what survives. Numbers are stored low byte first, and texts are
 * cut to leave room for a closing NUL.
 */
#include "btx/core/btx_records.h"

#include <gtest/gtest.h>

#include <string>

#include "store/core/byte_codec.h"

namespace tresolin {
namespace {

TEST(BtxRecords, KurskennungLayoutIsByteExact) {
  KurskennungRecord r;
  r.KursStart = 40;
  r.KursEnde = 48;
  r.RefStart = 2;
  r.RefEnde = 9;
  r.RefText = "SIEMENS";
  // Two different bytes make the order visible: 0x03 must come first, at offset 25.
  r.Papier = 0x0203;
  r.Korrekturfaktor = 12.5;
  r.Zeile = -1;
  std::uint8_t b[KurskennungRecord::kSize];
  EncodeKurskennung(r, b);
  EXPECT_EQ(b[0], 40);
  EXPECT_EQ(b[1], 48);
  EXPECT_EQ(b[2], 2);
  EXPECT_EQ(b[3], 9);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 4), 21),
            std::string("SIEMENS\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 21));
  EXPECT_EQ(b[25], 0x03);
  EXPECT_EQ(b[26], 0x02);
  const std::uint8_t twelve_and_a_half[6] = {0x84, 0, 0, 0, 0, 0x48};
  EXPECT_TRUE(std::equal(b + 27, b + 33, twelve_and_a_half));
  EXPECT_EQ(b[33], 5);  // Kennbyte
  for (int i = 34; i < 38; ++i) EXPECT_EQ(b[i], 0xFF) << i;
  EXPECT_EQ(DecodeKurskennung(b), r);

  r.Zeile = 0x01020304;
  EncodeKurskennung(r, b);
  EXPECT_EQ(b[34], 0x04);
  EXPECT_EQ(b[37], 0x01);
}

TEST(BtxRecords, ReferenceTextKeepsTwentyCharactersAndNeedsItsNul) {
  KurskennungRecord r;
  // Of 25 characters 20 are kept; the 21st byte of the field, at offset 24, is the NUL.
  r.RefText = std::string(25, 'X');
  std::uint8_t b[KurskennungRecord::kSize];
  EncodeKurskennung(r, b);
  EXPECT_EQ(b[24], 0);
  EXPECT_EQ(DecodeKurskennung(b).RefText, std::string(20, 'X'));
  b[24] = 'X';  // no NUL within the field: not a record we can read
  EXPECT_THROW(DecodeKurskennung(b), RecordDecodeError);
}

TEST(BtxRecords, DatumkennungAndNameLayout) {
  std::uint8_t d[DatumkennungRecord::kSize];
  // 258 is 0x0102, so its four bytes are 02 01 00 00.
  EncodeDatumkennung({30, 40, 258}, d);
  const std::uint8_t want[6] = {30, 40, 0x02, 0x01, 0, 0};
  EXPECT_TRUE(std::equal(d, d + 6, want));
  EXPECT_EQ(DecodeDatumkennung(d), (DatumkennungRecord{30, 40, 258}));

  std::uint8_t n[BtxNameRecord::kSize];
  EncodeBtxName(std::string(50, 'N'), n);
  EXPECT_EQ(n[40], 0);
  EXPECT_EQ(DecodeBtxName(n), std::string(40, 'N'));
}

}  // namespace
}  // namespace tresolin
