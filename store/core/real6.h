// The six-byte floating-point number of every price, amount and factor in the data files:
// byte 0 the exponent biased by 129 (0 means zero), a 39-bit fraction, the sign in bit 7 of byte 5.
// In memory we compute in double; conversion rounds to 39 bits.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <stdexcept>

namespace tresolin {

using Real6Bytes = std::array<std::uint8_t, 6>;

// Raised for values too large for the exponent byte, infinities and NaN.
class Real6Overflow : public std::range_error {
 public:
  explicit Real6Overflow(double value);
};

inline constexpr double kEmptyReal = -1.0;  // marks an empty value / a price to delete

Real6Bytes EncodeReal6(double value);
void EncodeReal6(double value, std::uint8_t* out);
namespace real6_detail {
inline constexpr int kBias = 129;
inline constexpr int kFractionBits = 39;
}  // namespace real6_detail

// Every six-byte real is a normal double: the exponent moves from bias 129 to bias 1023 and the
// fraction from 39 to 52 bits. Decoding is the hot path of every chart and valuation, so it is
// inline in the loops that read records.
inline double DecodeReal6(const std::uint8_t* b) {
  using namespace real6_detail;
  if (b[0] == 0) return 0.0;
  std::uint64_t f = 0;
  for (int i = 1; i <= 5; ++i) f |= static_cast<std::uint64_t>(b[i]) << (8 * (i - 1));
  f &= (std::uint64_t{1} << kFractionBits) - 1;
  const std::uint64_t sign = (b[5] & 0x80) != 0 ? std::uint64_t{1} << 63 : 0;
  const std::uint64_t exponent = static_cast<std::uint64_t>(b[0] - kBias + 1023) << 52;
  return std::bit_cast<double>(sign | exponent | (f << (52 - kFractionBits)));
}
inline double DecodeReal6(const Real6Bytes& b) { return DecodeReal6(b.data()); }
// The value as it will be stored (rounded to 39 bits, tiny values 0); throws Real6Overflow.
double RoundToReal6(double value);
bool FitsReal6(double value);
// Whether a value above 0 stays above 0 as a six-byte real. Every number between 1e-37 and 1e37
// does; only the extremes need the exact test.
inline bool StorableAsReal6(double positive) {
  return (positive >= 1e-37 && positive <= 1e37) || (FitsReal6(positive) && RoundToReal6(positive) > 0.0);
}

}  // namespace tresolin
