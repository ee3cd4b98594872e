// Text helpers shared by the whole program: fixed-width padding, column cuts of captured lines,
// the number text forms of input and output, letter case of names, and Windows-1252 conversion for
// the boundary.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tresolin {

std::string BlankString(int n);
// The end - start characters of line from position start; characters beyond the line are absent.
std::string ColumnText(std::string_view line, int start, int end);

// Fixed notation, right-aligned in width and widened when the number needs more room; an exact
// half rounds away from zero, a negative zero prints as 0.
std::string FormatFixed(double value, int width, int decimals);
inline constexpr std::string_view kNoNumberText = "----.--";

// The number input rule: the first "," becomes "."; then leading blanks, optional sign, digits,
// optional decimal point and fraction, optional exponent, and nothing else.
std::optional<double> ParseNumber(std::string_view text);
// Leading blanks, optional sign, decimal digits; nothing else. Empty is invalid.
std::optional<long> ParseInteger(std::string_view text);

// Names in the data files compare with the ASCII letters a-z taken as A-Z and every other byte as
// it is, so letters with umlauts (0xC4, 0xE4, ...) sort after Z. Negative, zero or positive.
int CompareNoCase(std::string_view a, std::string_view b);
// The ASCII letters in lower case; other bytes (umlauts in either encoding) stay as they are.
std::string LowerAscii(std::string_view s);

// Windows-1252 bytes of the data files <-> UTF-8 at the program's edges.
std::string Cp1252ToUtf8(std::string_view bytes);
// None when the text holds a character that Windows-1252 cannot represent or is not UTF-8.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8);

}  // namespace tresolin
