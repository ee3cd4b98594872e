#include "store/core/text.h"

#include <gtest/gtest.h>

namespace tresolin {
namespace {

TEST(Text, BlankStringAndColumnText) {
  EXPECT_EQ(BlankString(3), "   ");
  EXPECT_EQ(BlankString(0), "");
  EXPECT_EQ(BlankString(-4), "");
  EXPECT_EQ(ColumnText("Siemens   123,45", 10, 16), "123,45");
  EXPECT_EQ(ColumnText("abcdefgh", 5, 5), "");
  EXPECT_EQ(ColumnText("abc", 1, 10), "bc");  // characters beyond the line are absent
  EXPECT_EQ(ColumnText("abc", 5, 10), "");
}

TEST(Text, FixedDecimalsRightAlignedAndWidenedForWhatDoesNotFit) {
  EXPECT_EQ(FormatFixed(12.5, 8, 2), "   12.50");
  EXPECT_EQ(FormatFixed(-3.125, 10, 2), "     -3.13");
  EXPECT_EQ(FormatFixed(0.0, 4, 2), "0.00");
  EXPECT_EQ(FormatFixed(3.125, 6, 2), "  3.13");  // an exact half rounds away from zero
  EXPECT_EQ(FormatFixed(2.675, 6, 2), "  2.67");  // 2.675 is a little less than the half in binary
  EXPECT_EQ(FormatFixed(123456789.5, 10, 2), "123456789.50");
  EXPECT_EQ(FormatFixed(-0.0, 5, 2), " 0.00");
  EXPECT_EQ(FormatFixed(-3.125, 7, 2), "  -3.13");
  EXPECT_EQ(FormatFixed(0.03125, 0, 4), "0.0313");
  EXPECT_EQ(FormatFixed(1e70, 8, 2).size(), 74u);
}

TEST(Text, NumberInput) {
  const struct {
    const char* text;
    bool valid;
    double value;
  } cases[] = {
      {"12.5", true, 12.5},   {"12,5", true, 12.5},    {"  -3", true, -3},  {"+4.", true, 4},
      {"1e3", true, 1000},    {"1,5E-2", true, 0.015}, {".5", true, 0.5},   {"7", true, 7},
      {"", false, 0},         {"  ", false, 0},        {"12.5 ", false, 0}, {"1,234,5", false, 0},
      {"1.234,50", false, 0}, {"abc", false, 0},       {"1e", false, 0},    {"-", false, 0},
      {"1e999", false, 0},    {"0x10", false, 0},      {"inf", false, 0},
  };
  for (const auto& c : cases) {
    auto v = ParseNumber(c.text);
    ASSERT_EQ(v.has_value(), c.valid) << '"' << c.text << '"';
    if (c.valid) {
      EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
    }
  }
}

TEST(Text, IntegerInput) {
  EXPECT_EQ(ParseInteger("  42"), 42);
  EXPECT_EQ(ParseInteger("-7"), -7);
  EXPECT_FALSE(ParseInteger(""));
  EXPECT_FALSE(ParseInteger("4 "));
  EXPECT_FALSE(ParseInteger("4.0"));
  EXPECT_FALSE(ParseInteger("+"));
}

TEST(Text, NamesCompareWithAsciiLettersFolded) {
  const struct {
    std::string_view a, b;
    int sign;
  } cases[] = {
      {"siemens", "SIEMENS", 0},
      {"abc", "ABD", -1},
      {"Bayer", "basf", 1},   // y > s whatever the case
      {"AB", "ab c", -1},     // a name before its longer continuations
      {"Z", "\xC4pfel", -1},  // umlauts (Windows-1252 bytes) after Z, never folded
      {"\xE4", "\xC4", 1},
      {"_x", "ax", 1},  // letters fold to upper case: "_" (0x5F) is after "A"
      {"", "", 0},
  };
  for (const auto& c : cases) {
    const int r = CompareNoCase(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " | " << c.b;
    const int back = CompareNoCase(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " | " << c.a;
  }
  EXPECT_EQ(LowerAscii("NEUORD.Dat \xC4\xD6"), "neuord.dat \xC4\xD6");
}

TEST(Text, Windows1252RoundTrip) {
  const std::string cp = "B\xF6rse \x80 \xDF\x9F";  // Börse € ß Ÿ
  const std::string utf8 = Cp1252ToUtf8(cp);
  EXPECT_EQ(utf8, "B\xC3\xB6rse \xE2\x82\xAC \xC3\x9F\xC5\xB8");
  EXPECT_EQ(Utf8ToCp1252(utf8), cp);
  // Unassigned bytes survive the round trip.
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8("\x81\x8D")), "\x81\x8D");
  EXPECT_FALSE(Utf8ToCp1252("\xE4\xB8\xAD"));  // a character outside the code page
  EXPECT_FALSE(Utf8ToCp1252("\xC3"));          // broken UTF-8
}

}  // namespace
}  // namespace tresolin
