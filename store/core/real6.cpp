#include "store/core/real6.h"

#include <bit>
#include <cmath>
#include <string>

namespace tresolin {

namespace {
constexpr int kBias = real6_detail::kBias;
constexpr int kFractionBits = real6_detail::kFractionBits;
constexpr std::uint64_t kFractionLimit = std::uint64_t{1} << kFractionBits;

// Splits |value| into exponent byte and 39-bit fraction, rounding to nearest (ties to even).
// Returns false for values too large; sets e = 0 for values too small.
bool Split(double value, int& e, std::uint64_t& fraction) {
  if (!std::isfinite(value)) return false;
  double m = std::fabs(value);
  if (m == 0.0) {
    e = 0;
    fraction = 0;
    return true;
  }
  int k = 0;
  double mant = std::frexp(m, &k);  // m = mant * 2^k, 0.5 <= mant < 1
  k -= 1;                           // m = (2 * mant) * 2^k, 1 <= 2 * mant < 2
  // 2 * mant has 53 significant bits; scaled to 2^52 it is an exact integer.
  auto scaled = static_cast<std::uint64_t>(std::ldexp(mant * 2.0, 52));
  std::uint64_t f52 = scaled - (std::uint64_t{1} << 52);
  constexpr int kDrop = 52 - kFractionBits;
  std::uint64_t f = f52 >> kDrop;
  std::uint64_t rest = f52 & ((std::uint64_t{1} << kDrop) - 1);
  constexpr std::uint64_t kHalf = std::uint64_t{1} << (kDrop - 1);
  if (rest > kHalf || (rest == kHalf && (f & 1) != 0)) ++f;
  if (f == kFractionLimit) {
    f = 0;
    ++k;
  }
  int biased = k + kBias;
  if (biased > 255) return false;
  if (biased < 1) {
    e = 0;
    fraction = 0;
    return true;
  }
  e = biased;
  fraction = f;
  return true;
}
}  // namespace

Real6Overflow::Real6Overflow(double value)
    : std::range_error("number out of range for a six-byte real: " + std::to_string(value)) {}

void EncodeReal6(double value, std::uint8_t* out) {
  int e = 0;
  std::uint64_t f = 0;
  if (!Split(value, e, f)) throw Real6Overflow(value);
  if (e == 0) {
    for (int i = 0; i < 6; ++i) out[i] = 0;
    return;
  }
  out[0] = static_cast<std::uint8_t>(e);
  for (int i = 1; i <= 5; ++i) out[i] = static_cast<std::uint8_t>((f >> (8 * (i - 1))) & 0xFF);
  out[5] = static_cast<std::uint8_t>((out[5] & 0x7F) | (std::signbit(value) ? 0x80 : 0));
}

Real6Bytes EncodeReal6(double value) {
  Real6Bytes b{};
  EncodeReal6(value, b.data());
  return b;
}

double RoundToReal6(double value) { return DecodeReal6(EncodeReal6(value)); }

bool FitsReal6(double value) {
  int e = 0;
  std::uint64_t f = 0;
  return Split(value, e, f);
}

}  // namespace tresolin
