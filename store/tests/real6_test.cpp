/*
 * Checks the conversion between double and a six-byte real. Byte 0 is the exponent plus 129, bytes
 * 1 to 5 hold a 39-bit fraction with the low byte first, and the top bit of byte 5 is the sign.
 * The tests go from fixed byte patterns through rounding and range limits to a walk over many
 * encodings.
 */
#include "store/core/real6.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tresolin {
namespace {

TEST(Real6, EncodesTheKnownBytes) {
  // The leading 1 of the fraction is not stored. 12.5 is 1.5625 * 2^3: the exponent byte is 129 +
  // 3 = 0x84, and 0.5625 * 128 = 72 = 0x48 lands in byte 5.
  const struct {
    double value;
    Real6Bytes bytes;
  } cases[] = {
      {0.0, {0, 0, 0, 0, 0, 0}},    {1.0, {0x81, 0, 0, 0, 0, 0}},     {-1.0, {0x81, 0, 0, 0, 0, 0x80}},
      {0.5, {0x80, 0, 0, 0, 0, 0}}, {10.0, {0x84, 0, 0, 0, 0, 0x20}}, {12.5, {0x84, 0, 0, 0, 0, 0x48}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeReal6(c.value), c.bytes) << c.value;
    EXPECT_EQ(DecodeReal6(c.bytes), c.value);
  }
}

TEST(Real6, ExponentZeroIsZeroWhateverTheOtherBytes) {
  EXPECT_EQ(DecodeReal6(Real6Bytes{0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), 0.0);
}

TEST(Real6, RoundsTheFractionToNearest39Bits) {
  const double ulp = std::ldexp(1.0, -39);  // of values in [1, 2)
  EXPECT_EQ(RoundToReal6(1.0 + ulp), 1.0 + ulp);
  EXPECT_EQ(RoundToReal6(1.0 + 0.4 * ulp), 1.0);
  EXPECT_EQ(RoundToReal6(1.0 + 0.6 * ulp), 1.0 + ulp);
  // A carry out of the fraction moves to the next exponent.
  EXPECT_EQ(RoundToReal6(2.0 - 0.4 * ulp), 2.0);
  // The carry leaves a fraction of zero and raises the exponent byte from 0x81 to 0x82.
  EXPECT_EQ(EncodeReal6(2.0 - 0.4 * ulp), EncodeReal6(2.0));
  // Prices keep 11 to 12 significant digits.
  EXPECT_NEAR(RoundToReal6(1234.56), 1234.56, 1e-8);
  EXPECT_NEAR(RoundToReal6(-98765.4321), -98765.4321, 1e-6);
}

TEST(Real6, TinyValuesBecomeZeroAndHugeValuesAreErrors) {
  // Exponent byte 1 is the lowest that is not zero, and 1 - 129 = -128.
  EXPECT_EQ(RoundToReal6(std::ldexp(1.0, -128)), std::ldexp(1.0, -128));  // the smallest
  EXPECT_EQ(RoundToReal6(std::ldexp(1.0, -129)), 0.0);
  EXPECT_EQ(RoundToReal6(-1e-300), 0.0);
  // The top exponent byte 255 means 2^126, so magnitudes must stay below 2^127, about 1.7014e38.
  EXPECT_NO_THROW(EncodeReal6(1.7e38));
  EXPECT_THROW(EncodeReal6(1e39), Real6Overflow);
  EXPECT_THROW(EncodeReal6(std::numeric_limits<double>::infinity()), Real6Overflow);
  EXPECT_THROW(EncodeReal6(std::nan("")), Real6Overflow);
  EXPECT_FALSE(FitsReal6(1e39));
  EXPECT_TRUE(FitsReal6(-1e38));
}

TEST(Real6, EveryEncodingDecodesBackToItself) {
  // Walk exponents and fraction patterns; decode then encode must give the same six bytes.
  for (int e = 1; e <= 255; e += 7) {
    // No bits, the lowest bit, alternating bits and all 39 bits set.
    for (std::uint64_t f : {0ULL, 1ULL, 0x2AAAAAAAAAULL, 0x7FFFFFFFFFULL}) {
      for (int sign = 0; sign < 2; ++sign) {
        Real6Bytes b{static_cast<std::uint8_t>(e)};
        // Byte 1 takes the lowest eight bits of f. As f has 39 bits, the top bit of byte 5 is left
        // free for the sign.
        for (int i = 1; i <= 5; ++i) b[i] = static_cast<std::uint8_t>((f >> (8 * (i - 1))) & 0xFF);
        b[5] = static_cast<std::uint8_t>((b[5] & 0x7F) | (sign ? 0x80 : 0));
        EXPECT_EQ(EncodeReal6(DecodeReal6(b)), b) << "e=" << e << " f=" << f;
      }
    }
  }
}

}  // namespace
}  // namespace tresolin
