/*
 * Pins down the calendar arithmetic: formatting, parsing, stepping by a day, ordering and counting
 * days. Parsing is driven by a table that pairs each text with a strict or lenient mode and the
 * expected date. The day count is compared with a plain loop over NextDay, so the stepping tests
 * support the counting test.
 */
#include "store/core/datum.h"

#include <gtest/gtest.h>

namespace tresolin {
namespace {

// The casts are needed because brace initialisation refuses to narrow an int variable to 16 bits.
Datum D(int t, int m, int j) {
  return {static_cast<std::int16_t>(t), static_cast<std::int16_t>(m), static_cast<std::int16_t>(j)};
}

TEST(Datum, FormatPadsEveryField) {
  EXPECT_EQ(FormatDatum(D(1, 2, 1993)), "01.02.1993");
  // The year is printed as stored: 94 stays the year 94 and is not taken for 1994.
  EXPECT_EQ(FormatDatum(D(5, 3, 94)), "05.03.0094");
  EXPECT_EQ(FormatDatum(D(29, 2, 1900)), "29.02.1900");
  EXPECT_TRUE(CheckDatum(D(29, 2, 1900)));  // every fourth year is a leap year, centuries too
}

struct ParseCase {
  const char* text;
  bool strict;
  Datum expected;  // Tag -1: invalid
};

TEST(Datum, ParseStrictAndLenient) {
  // Passed in as the current year, which "1.1" and "1.1." take over, so the results do not depend
  // on the clock.
  const int year = 2026;
  // Two-digit years belong to the 1900s, so 05 gives 1905. Lenient mode turns a day past the
  // month's end into the first of the next month without carrying the excess: 40.1.1995 gives
  // 1.2.1995, not 9.2. Day 0 gives the last day of the month before.
  const ParseCase cases[] = {
      {"5.3.94", true, D(5, 3, 1994)},
      {"5.3.05", true, D(5, 3, 1905)},
      {"05.03.1994", true, D(5, 3, 1994)},
      {"1,2.95", true, D(1, 2, 1995)},
      {"1.1", true, D(1, 1, year)},
      {"1.1.", true, D(1, 1, year)},
      {" 7.8.2001   ", true, D(7, 8, 2001)},
      {"31.4.95", true, D(-1, 0, 0)},
      {"31.4.95", false, D(1, 5, 1995)},
      {"0.1.1995", false, D(31, 12, 1994)},
      {"32.12.1995", false, D(1, 1, 1996)},
      {"30.2.1995", false, D(1, 3, 1995)},
      {"40.1.1995", false, D(1, 2, 1995)},
      {"29.2.1996", true, D(29, 2, 1996)},
      {"29.2.1995", true, D(-1, 0, 0)},
      {"15", true, D(-1, 0, 0)},
      {"15.", true, D(-1, 0, 0)},
      {"  ", true, D(-1, 0, 0)},
      {"a.1.1995", true, D(-1, 0, 0)},
      {"1.1.1995x", true, D(-1, 0, 0)},
      {"1-1-1995", true, D(-1, 0, 0)},
      {"99999.1.1995", false, D(-1, 0, 0)},
      {"01.01.19951", true, D(1, 1, 1995)},  // only the first ten characters count
  };
  for (const ParseCase& c : cases) {
    Datum d = ParseDatum(c.text, c.strict, year);
    // For invalid text just the day is compared; month and year are left unspecified.
    if (c.expected.Tag == kInvalidTag) {
      EXPECT_EQ(d.Tag, kInvalidTag) << '"' << c.text << '"';
    } else {
      EXPECT_EQ(d, c.expected) << '"' << c.text << '"' << (c.strict ? " strict" : " lenient");
    }
  }
}

TEST(Datum, EmptyTextIsTheOpenDate) {
  // Only truly empty text means the open date; blanks alone are invalid, as the table above shows.
  // The open date sorts before real dates, its counterpart for the end after them.
  Datum d = ParseDatum("", true, 2026);
  EXPECT_TRUE(IsOpenDatum(d));
  EXPECT_TRUE(DatumBefore(d, D(1, 1, 1900)));
  EXPECT_TRUE(DatumBefore(D(31, 12, 2999), OpenEndDatum()));
}

TEST(Datum, NextAndPreviousDayRollOver) {
  EXPECT_EQ(NextDay(D(28, 2, 1996)), D(29, 2, 1996));
  EXPECT_EQ(NextDay(D(29, 2, 1996)), D(1, 3, 1996));
  EXPECT_EQ(NextDay(D(28, 2, 1995)), D(1, 3, 1995));
  EXPECT_EQ(NextDay(D(31, 12, 1995)), D(1, 1, 1996));
  EXPECT_EQ(NextDay(D(30, 4, 1995)), D(1, 5, 1995));
  EXPECT_EQ(PreviousDay(D(1, 1, 1996)), D(31, 12, 1995));
  EXPECT_EQ(PreviousDay(D(1, 3, 1996)), D(29, 2, 1996));
  EXPECT_EQ(PreviousDay(D(1, 5, 1995)), D(30, 4, 1995));
}

TEST(Datum, OrderComparesYearMonthDay) {
  EXPECT_TRUE(DatumBefore(D(31, 12, 1994), D(1, 1, 1995)));
  EXPECT_TRUE(DatumBefore(D(1, 1, 1995), D(1, 2, 1995)));
  EXPECT_FALSE(DatumBefore(D(1, 1, 1995), D(1, 1, 1995)));
  EXPECT_TRUE(DatumNotAfter(D(1, 1, 1995), D(1, 1, 1995)));
  EXPECT_FALSE(DatumNotAfter(D(2, 1, 1995), D(1, 1, 1995)));
}

// The day count must equal the number of NextDay steps, which is how the program defines it.
int32_t CountSteps(Datum a, Datum b) {
  bool backwards = DatumBefore(b, a);
  // Ordering the pair first lets the loop step forward until it meets the later date; the sign is
  // put back at the end. Both dates must be real calendar days, or the loop could step past its
  // goal.
  Datum x = backwards ? b : a, y = backwards ? a : b;
  int32_t n = 0;
  while (!DatumEqual(x, y)) x = NextDay(x), ++n;
  return backwards ? -n : n;
}

TEST(Datum, DaysBetweenEqualsCountingSteps) {
  // Two steps, because 29.2.1996 lies in between.
  EXPECT_EQ(DaysBetween(D(28, 2, 1996), D(1, 3, 1996)), 2);
  EXPECT_EQ(DaysBetween(D(1, 3, 1995), D(28, 2, 1995)), -1);
  EXPECT_EQ(DaysBetween(D(1, 1, 1995), D(1, 1, 1995)), 0);
  // The anchors lie around leap days and century years, where a closed formula is most easily off
  // by one. Pairing each with each covers both signs and the distance zero.
  const Datum anchors[] = {D(1, 1, 1),     D(28, 2, 1899), D(1, 3, 1900), D(31, 12, 1999),
                           D(29, 2, 2000), D(15, 6, 2026), D(1, 1, 2100)};
  for (const Datum& a : anchors)
    for (const Datum& b : anchors)
      EXPECT_EQ(DaysBetween(a, b), CountSteps(a, b)) << FormatDatum(a) << " " << FormatDatum(b);
}

}  // namespace
}  // namespace tresolin
