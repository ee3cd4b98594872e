// Valuation: line order, merging, values and totals, text forms and colours, the text copy.
#include <gtest/gtest.h>

#include "portfolio_fixture.h"
#include "portfolios/core/depot_files.h"
#include "portfolios/core/depot_valuation.h"

namespace tresolin {
namespace {

using testing::D;

// The default price of -1 marks a line without a price, so a call that leaves out the last two
// arguments builds such a line.
DepotZeile Line(std::string name, double kaufkurs, double stueck, Datum kauf, double kurs = -1.0,
                Datum kursdatum = {}) {
  DepotZeile z;
  z.Name = std::move(name);
  z.Kaufkurs = kaufkurs;
  z.Stueckzahl = stueck;
  z.Kaufdatum = kauf;
  z.Kurs = kurs;
  z.Kursdatum = kursdatum;
  return z;
}

TEST(ValuationTexts, LineWithPriceWithoutPriceAndQuantityForms) {
  // The value is 100 x 55.50 = 5550.00 and the gain 5550.00 - 5000.00 = 550.00, or 11 % of the
  // cost. The leading spaces belong to the texts, as numbers are padded to a fixed width.
  ZeileTexte t = FormatZeile(Line("Adler", 50, 100, D(1, 2, 1994), 55.5, D(3, 3, 1994)));
  EXPECT_EQ(t.Kaufdatum, "01.02.1994");
  EXPECT_EQ(t.Kaufkurs, "     50.00");
  EXPECT_EQ(t.Stueckzahl, "       100");
  EXPECT_EQ(t.Kursdatum, "03.03.1994");
  EXPECT_EQ(t.Kurs, "     55.50");
  EXPECT_EQ(t.Wert, "    5550.00");
  EXPECT_EQ(t.Gewinn, "    550.00");
  EXPECT_EQ(t.Prozent, "    11.00 %");
  EXPECT_FALSE(t.Rot);

  t = FormatZeile(Line("Adler", 0, 100, D(1, 2, 1994), 55.5, D(3, 3, 1994)));
  EXPECT_EQ(t.Prozent, "     0.00 %");  // bought at 0: no division

  // Without a price the date, price, value, gain and percent become dashes, while the holding's
  // own figures are still shown.
  t = FormatZeile(Line("Neu", 20, 12.5, D(1, 2, 1994)));
  EXPECT_EQ(t.Stueckzahl, "   12.5000");
  EXPECT_EQ(t.Kursdatum, "--.--.----");
  EXPECT_EQ(t.Kurs, "----.--");
  EXPECT_EQ(t.Wert, "----.--");
  EXPECT_EQ(t.Gewinn, "----.--");
  EXPECT_EQ(t.Prozent, "----.--");
  EXPECT_TRUE(t.Rot);  // (-1 - 20) x 12.5 is below 0
  // The colour is worked out even where the gain shows dashes: (-1 - 20) x -2 = 42 is above 0, so
  // this line is not red.
  EXPECT_FALSE(FormatZeile(Line("Neu", 20, -2, D(1, 2, 1994))).Rot);

  t = FormatZeile(Line("Fall", 100, 10, D(1, 2, 1994), 90, D(3, 3, 1994)));
  EXPECT_EQ(t.Gewinn, "   -100.00");
  EXPECT_EQ(t.Prozent, "   -10.00 %");
  EXPECT_TRUE(t.Rot);
  // A value too wide for its field widens it.
  EXPECT_EQ(FormatFixed(123456789.5, 10, 2), "123456789.50");
}

// B is left out of the cost as well as the value. Counting its 10 x 10 = 100 as cost alone would
// lower the gain from 550 to 450.
TEST(ValuationTotals, OnlyLinesWithAPriceCount) {
  std::vector<DepotZeile> lines = {Line("A", 50, 100, D(1, 2, 1994), 55.5, D(3, 3, 1994)),
                                   Line("B", 10, 10, D(1, 2, 1994))};
  DepotSummen s = DepotTotals(lines);
  EXPECT_DOUBLE_EQ(s.Gesamtwert, 5550.0);
  EXPECT_DOUBLE_EQ(s.Einstand, 5000.0);
  SummenTexte t = FormatTotals(s);
  EXPECT_EQ(t.Gesamtwert, "    5550.00");
  EXPECT_EQ(t.Gewinn, "    550.00");
  EXPECT_EQ(t.Prozent, "    11.00 %");

  // The percent of an empty portfolio comes without padding, unlike the 0.00 % of a line, while
  // value and gain keep their widths of 11 and 10.
  SummenTexte empty = FormatTotals(DepotTotals({}));
  EXPECT_EQ(empty.Gesamtwert, "       0.00");
  EXPECT_EQ(empty.Gewinn, "      0.00");
  EXPECT_EQ(empty.Prozent, "0.00 %");
  EXPECT_FALSE(empty.Rot);
  EXPECT_TRUE(FormatTotals(DepotTotals({Line("F", 100, 1, D(1, 1, 1994), 99, D(1, 1, 1994))})).Rot);
}

TEST(ValuationOrder, InsertionRuleAndByteOrderOfNames) {
  std::vector<DepotZeile> lines;
  // The last argument selects the order: 0 by purchase date, 1 by name. Each call puts the line in
  // its place, so the list is sorted after every insertion.
  InsertZeile(lines, Line("first", 1, 1, D(1, 3, 1994)), 0);
  InsertZeile(lines, Line("older", 1, 1, D(1, 2, 1994)), 0);
  InsertZeile(lines, Line("second", 1, 1, D(1, 3, 1994)), 0);  // same day: before the earlier one
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].Name, "older");
  EXPECT_EQ(lines[1].Name, "second");
  EXPECT_EQ(lines[2].Name, "first");

  std::vector<DepotZeile> by_name;
  // The names arrive in reverse order, so each one has to go in front of those already there.
  for (const char* name : {"\xC4rzte", "bosch", "Adler"})
    InsertZeile(by_name, Line(name, 1, 1, D(1, 1, 1994)), 1);
  EXPECT_EQ(by_name[0].Name, "Adler");
  EXPECT_EQ(by_name[1].Name, "bosch");
  // Bytes are compared as unsigned values: 0xC4 is 196 and comes after all ASCII letters, where a
  // signed char would be negative and come first.
  EXPECT_EQ(by_name[2].Name, "\xC4rzte");
  // ASCII letters compare without regard to case, and a name that is the beginning of another
  // comes before it.
  EXPECT_EQ(CompareZeilen(Line("abc", 1, 1, {}), Line("ABC", 1, 1, {}), 1), 0);
  EXPECT_LT(CompareZeilen(Line("AB", 1, 1, {}), Line("abc", 1, 1, {}), 1), 0);
}

TEST(ValuationMerge, WeightedPriceLatestDateAndFirstPosition) {
  std::vector<DepotZeile> lines;
  // By date the list becomes X of 1.2., Y of 15.2. and X of 1.3., so the two lines to be merged
  // are not neighbours.
  InsertZeile(lines, Line("X", 100, 10, D(1, 3, 1994), 120, D(5, 3, 1994)), 0);
  InsertZeile(lines, Line("Y", 5, 1, D(15, 2, 1994), 6, D(5, 3, 1994)), 0);
  InsertZeile(lines, Line("X", 120, 30, D(1, 2, 1994), 120, D(5, 3, 1994)), 0);
  MergeZeilen(lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Name, "X");  // where the 1.2.1994 purchase stood, before Y
  EXPECT_TRUE(lines[0].Zusammengefasst);
  // (100 x 10 + 120 x 30) / 40 = 115. The date is the later of the two purchases although the line
  // keeps the place of the earlier one.
  EXPECT_DOUBLE_EQ(lines[0].Kaufkurs, 115.0);
  EXPECT_DOUBLE_EQ(lines[0].Stueckzahl, 40.0);
  EXPECT_EQ(lines[0].Kaufdatum, D(1, 3, 1994));
  EXPECT_FALSE(lines[1].Zusammengefasst);

  // Quantities that add up to 0 (a negative holding from an old file): price 0, no NaN.
  std::vector<DepotZeile> zero = {Line("Z", 10, 5, D(1, 1, 1994), 12, D(1, 1, 1994)),
                                  Line("Z", 11, -5, D(2, 1, 1994), 12, D(1, 1, 1994))};
  MergeZeilen(zero);
  ASSERT_EQ(zero.size(), 1u);
  EXPECT_EQ(zero[0].Kaufkurs, 0.0);
  EXPECT_EQ(zero[0].Stueckzahl, 0.0);
  ZeileTexte t = FormatZeile(zero[0]);
  EXPECT_EQ(t.Kaufkurs, "      0.00");
  EXPECT_EQ(t.Stueckzahl, "         0");
  EXPECT_EQ(t.Wert, "       0.00");
  EXPECT_EQ(t.Gewinn, "      0.00");
  EXPECT_EQ(t.Prozent, "     0.00 %");
  EXPECT_FALSE(t.Rot);
}

TEST(LoadDepot, ReadsNamesAndNewestPricesAndMergesOnRequest) {
  testing::TempHome t;
  // A security's number is its position in the file, so 1235 entries are needed to reach number
  // 1234; the others stay free.
  std::vector<std::string> names(1235);
  names[3] = "Adler";
  names[1234] = "Bosch";
  testing::WriteNames(t, names);
  // Adler's last entry, 12.50 of 7.3., is the newest price. Bosch has a price file without
  // entries, which loads as a line without a price.
  testing::WritePrices(t, 3, {{10, D(1, 1, 1994)}, {12.5, D(7, 3, 1994)}});
  testing::WritePrices(t, 1234, {});
  t.Write("daten/depots/depots.dat", "");
  AddDepot(t.home(), "Depot");
  // The holdings are stored out of date order, so the result 2.1., 3.1., 4.1. comes from sorting
  // and not from the file.
  AppendPosten(t.home(), 0, {1234, 7, 2, D(3, 1, 1994)});
  AppendPosten(t.home(), 0, {3, 10, 10, D(2, 1, 1994)});
  AppendPosten(t.home(), 0, {3, 12, 10, D(4, 1, 1994)});

  std::vector<DepotZeile> lines = LoadDepot(t.home(), 0, DepotSettings{0, false});
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].Name, "Adler");
  EXPECT_EQ(lines[0].Kurs, 12.5);
  EXPECT_EQ(lines[0].Kursdatum, D(7, 3, 1994));
  EXPECT_EQ(lines[1].Name, "Bosch");
  EXPECT_FALSE(lines[1].HasPrice());
  EXPECT_EQ(lines[2].Kaufdatum, D(4, 1, 1994));

  std::vector<DepotZeile> merged = LoadDepot(t.home(), 0, DepotSettings{1, true});
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged[0].Name, "Adler");
  // Ten units at 10 and ten at 12 give (100 + 120) / 20 = 11.
  EXPECT_DOUBLE_EQ(merged[0].Kaufkurs, 11.0);
  EXPECT_EQ(merged[0].Kaufdatum, D(4, 1, 1994));
  // The file is not changed by merging.
  EXPECT_EQ(ReadPostenList(t.home(), 0).size(), 3u);

  // The text copy, byte for byte: header, one line per window line, the total line last.
  const std::string copy = DepotTextCopy(merged);
  // The literal is split after \xFC because the following c is a hex digit and would be taken into
  // the escape. The merged line has Durchschn. in place of its date, and 30.00 on a cost of 220.00
  // is 13.64 %. The total line ends without CR LF.
  const std::string expected =
      "Papiername\tKaufdatum\tKaufkurs\tSt\xFC"
      "ckzahl\tneuester Kurs\t\tGesamtwert\tGewinn\r\n"
      "Adler\tDurchschn.\t     11.00\t        20\t07.03.1994\t     12.50\t     250.00\t     30.00\t    13.64 "
      "%\r\n"
      "Bosch\t03.01.1994\t      7.00\t         2\t--.--.----\t----.--\t----.--\t----.--\t----.--\r\n"
      "\t\t\t\t\t\t     250.00\t     30.00\t    13.64 %";
  EXPECT_EQ(copy, expected);
}

TEST(DepotTextCopy, EmptyPortfolioIsHeaderAndTotalLine) {
  // The total line is written even with no holdings, after the six tabs that put it under the
  // value column.
  EXPECT_EQ(DepotTextCopy({}),
            "Papiername\tKaufdatum\tKaufkurs\tSt\xFC"
            "ckzahl\tneuester Kurs\t\tGesamtwert\tGewinn\r\n"
            "\t\t\t\t\t\t       0.00\t      0.00\t0.00 %");
}

}  // namespace
}  // namespace tresolin
