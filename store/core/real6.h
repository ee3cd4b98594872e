// The six-byte floating-point number of every price, amount and factor in the data files:
// byte 0 the exponent biased by 129 (0 means zero), a 39-bit fraction, the sign in bit 7 of byte 5.
// In memory we compute in double; conversion rounds to 39 bits.
#pragma once

#include <array>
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
double DecodeReal6(const std::uint8_t* bytes);
inline double DecodeReal6(const Real6Bytes& b) { return DecodeReal6(b.data()); }
// The value as it will be stored (rounded to 39 bits, tiny values 0); throws Real6Overflow.
double RoundToReal6(double value);
bool FitsReal6(double value);

}  // namespace tresolin
