/*
 * Converts between raw text and values: cuts columns, prints and parses numbers, compares names
 * and translates between Windows-1252 and UTF-8. The functions keep no state of their own and can
 * be called in any order. The parsers accept the whole input or return nullopt, so a number
 * followed by other text is never partly used. Both encoding directions share one table, and each
 * byte turned into UTF-8 can be turned back.
 */
#include "store/core/text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tresolin {

std::string BlankString(int n) {
  return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : std::string();
}

std::string ColumnText(std::string_view line, int start, int end) {
  // Clamping start does not shift end: -2 to 3 gives the first three characters. substr stops at
  // the end of the line, so "ABCDEF" from 4 to 10 gives "EF".
  if (start < 0) start = 0;
  if (end <= start || static_cast<std::size_t>(start) >= line.size()) return {};
  return std::string(line.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

std::string FormatFixed(double value, int width, int decimals) {
  value += 0.0;  // a negative zero prints without a sign
  // printf rounds an exact half to even (3.125 -> 3.12); amounts are rounded half away from zero
  // as everybody does by hand (3.125 -> 3.13). Halves are exact in binary only with few digits,
  // so the exact decimal expansion tells a true half.
  auto print = [](const char* format, int a, int b, double v) {
    std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, format, a, b, v)), '\0');
    std::snprintf(text.data(), text.size() + 1, format, a, b, v);
    return text;
  };
  const std::string exact = print("%*.*f", 0, 80, value);
  if (std::size_t point = exact.find('.'); point != std::string::npos) {
    // Index of the first digit to be dropped. For 3.125 with two decimals it is the 5, with only
    // zeros after it, so the value moves to the next double away from zero and prints as 3.13.
    // 2.675 is stored slightly below the half, shows a 4 here and prints as 2.67.
    const std::size_t digit = point + 1 + static_cast<std::size_t>(decimals);
    if (digit < exact.size() && exact[digit] == '5' &&
        exact.find_first_not_of('0', digit + 1) == std::string::npos)
      value = std::nextafter(value, value < 0 ? -HUGE_VAL : HUGE_VAL);
  }
  return print("%*.*f", width, decimals, value);
}

std::optional<double> ParseNumber(std::string_view input) {
  std::string text(input);
  // Later commas stay and fail the scan, so "1,234,5" is refused; so is "1.234,56", which then
  // holds two points.
  if (std::size_t comma = text.find(','); comma != std::string::npos) text[comma] = '.';
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  auto digits = [&] {
    std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    // Digits on both sides of the point are added up, so "5." and ".5" pass and a lone "." does
    // not.
    mantissa += digits();
  }
  if (mantissa == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  errno = 0;
  // The scan has already ruled out forms that strtod would take, such as hex, "inf" and "nan". A
  // number too large, such as 1e999, comes back infinite and is refused below.
  double v = std::strtod(text.c_str() + start, nullptr);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<long> ParseInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::size_t from = i;
  long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (v > 100000000000L) return std::nullopt;
    v = v * 10 + (text[i] - '0');
  }
  // Refuses empty text, a sign alone and trailing characters, blanks included.
  if (i == from || i != text.size()) return std::nullopt;
  return negative ? -v : v;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  auto upper = [](char c) {
    // Taken as unsigned so that 0xC4 is 196 and sorts after Z (90); where char is signed it would
    // be negative and sort first.
    const auto u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? u - 'a' + 'A' : u;
  };
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (const int d = upper(a[i]) - upper(b[i]); d != 0) return d;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

namespace {
// Code points of bytes 0x80-0x9F in Windows-1252; 0 where the byte is unassigned.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes at most three bytes, which is enough because the caller's code points fit in 16 bits.
// 0xE4 becomes 0xC3 0xA4.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}
}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    auto b = static_cast<unsigned char>(ch);
    char32_t c = b;
    // Unassigned bytes pass through as the C1 control of the same value, so nothing is lost.
    if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0) c = kHigh[b - 0x80];
    AppendUtf8(out, c);
  }
  return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    char32_t c = 0;
    std::size_t len = 0;
    if (b < 0x80)
      c = b, len = 1;
    else if ((b & 0xE0) == 0xC0)
      c = b & 0x1F, len = 2;
    else if ((b & 0xF0) == 0xE0)
      c = b & 0x0F, len = 3;
    else if ((b & 0xF8) == 0xF0)
      c = b & 0x07, len = 4;
    else
      return std::nullopt;
    if (i + len > utf8.size()) return std::nullopt;
    for (std::size_t k = 1; k < len; ++k) {
      auto cb = static_cast<unsigned char>(utf8[i + k]);
      if ((cb & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (cb & 0x3F);
    }
    i += len;
    // Code points in these ranges equal their Windows-1252 byte: 0xC3 0xA4 gives 3, then 3 * 64 +
    // 0x24 = 0xE4.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    bool found = false;
    for (int k = 0; k < 32; ++k) {
      // C1 controls stand for the unassigned bytes (see Cp1252ToUtf8).
      if ((kHigh[k] != 0 && kHigh[k] == c) || (kHigh[k] == 0 && c == static_cast<char32_t>(0x80 + k))) {
        out += static_cast<char>(0x80 + k);
        found = true;
        break;
      }
    }
    // Reached by code points that have no byte, such as those above 0xFFFF; one such character
    // refuses the whole text.
    if (!found) return std::nullopt;
  }
  return out;
}

}  // namespace tresolin
