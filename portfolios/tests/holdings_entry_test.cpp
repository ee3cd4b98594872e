// Purchase, sale and edit of holdings: input rules, the sale result texts, the file changes.
#include "portfolios/core/holdings_entry.h"

#include <gtest/gtest.h>

#include "portfolio_fixture.h"
#include "portfolios/core/depot_files.h"

namespace tresolin {
namespace {

using testing::D;

// Each test gets a fresh data home in which number 0 is free, Adler is 1 and Bosch is 2, with one
// empty portfolio that the tests address as number 0.
class HoldingsEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteNames(t, {"", "Adler", "Bosch"});
    t.Write("daten/depots/depots.dat", "");
    AddDepot(t.home(), "Depot");
  }
  // Gives either the checked record or the number of the control with the error: 300 security, 301
  // price, 302 quantity, 303 date.
  std::variant<PostenRecord, int> Buy(std::string kurs, std::string stueck, std::string datum,
                                      std::string papier = "Adler") {
    return CheckPurchase(
        t.home(), PurchaseInput{std::move(papier), std::move(kurs), std::move(stueck), std::move(datum)});
  }
  testing::TempHome t;
};

TEST_F(HoldingsEntry, PurchaseInputRulesNameTheFirstFieldInError) {
  // A comma and a point both work as the decimal sign, and the year 94 is read as 1994.
  auto ok = Buy("12,5", "2.5", "1.3.94");
  ASSERT_TRUE(std::holds_alternative<PostenRecord>(ok));
  EXPECT_EQ(std::get<PostenRecord>(ok), (PostenRecord{1, 12.5, 2.5, D(1, 3, 1994)}));
  // A date without a year is in the current one; the year may turn while the purchase is checked.
  const std::int16_t year_before = Today().Jahr;
  const Datum without_year = std::get<PostenRecord>(Buy("0", "1", "1.3")).Kaufdatum;
  const std::int16_t year_after = Today().Jahr;
  EXPECT_TRUE(without_year == D(1, 3, year_before) || without_year == D(1, 3, year_after))
      << ::testing::PrintToString(without_year);

  struct Case {
    const char *kurs, *stueck, *datum, *papier;
    int control;
  };
  // The first row has three bad fields and shows that the price is reported before quantity and
  // date; the later rows have a single bad field each, so the number returned can only mean that
  // one.
  const Case cases[] = {
      {"abc", "", "", "Adler", 301},       // the price is checked first
      {"12", "", "1.3.94", "Adler", 302},  // empty quantity
      {"12", "1x", "1.3.94", "Adler", 302},   {"12", "5", "31.2.94", "Adler", 303},
      {"12", "5", "", "Adler", 303},  // the open date is no purchase date
      {"12", "5", "1.3.94", "", 300},         {"12", "5", "1.3.94", "Unbekannt", 300},
      {"-1", "5", "1.3.94", "Adler", 301},     // a negative price
      {"12", "0", "1.3.94", "Adler", 302},     // no units
      {"12", "-3", "1.3.94", "Adler", 302},    // a negative quantity
      {"1e300", "5", "1.3.94", "Adler", 301},  // beyond a six-byte real
  };
  // The kind of result is asserted first, because std::get throws when the variant holds the other
  // one.
  for (const Case& c : cases) {
    auto r = Buy(c.kurs, c.stueck, c.datum, c.papier);
    ASSERT_TRUE(std::holds_alternative<int>(r)) << c.kurs << " " << c.stueck << " " << c.datum;
    EXPECT_EQ(std::get<int>(r), c.control) << c.kurs << " " << c.stueck << " " << c.datum;
  }
}

TEST_F(HoldingsEntry, PurchaseAppendsAndChangeRewritesInPlace) {
  // Index -1 appends a holding; an index from 0 up overwrites the one at that place, so the count
  // stays at 2 and the order is kept.
  StorePurchase(t.home(), 0, -1, PostenRecord{1, 10, 5, D(1, 3, 1994)});
  StorePurchase(t.home(), 0, -1, PostenRecord{2, 20, 12.5, D(2, 3, 1994)});
  StorePurchase(t.home(), 0, 0, PostenRecord{2, 11, 6, D(3, 3, 1994)});  // moves to another security
  std::vector<PostenRecord> list = ReadPostenList(t.home(), 0);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], (PostenRecord{2, 11, 6, D(3, 3, 1994)}));
  PurchaseInput fields = PurchaseFieldsOf(t.home(), list[1]);
  EXPECT_EQ(fields.Papier, "Bosch");
  // Prices get two decimals. A quantity gets four if it has a fraction, as 12.5000 here, and none
  // if it is whole, as the 6 in the list lines below.
  EXPECT_EQ(fields.Kaufkurs, "20.00");
  EXPECT_EQ(fields.Stueckzahl, "12.5000");
  EXPECT_EQ(fields.Kaufdatum, "02.03.1994");
  EXPECT_EQ(HoldingListLines(t.home(), 0),
            (std::vector<std::string>{"Bosch                    03.03.1994         6      11.00",
                                      "Bosch                    02.03.1994   12.5000      20.00"}));
}

TEST_F(HoldingsEntry, SaleChecksQuantityThenPriceAndKeepsOrRemovesTheHolding) {
  const PostenRecord holding{1, 20, 100, D(1, 3, 1994)};
  struct Case {
    const char *stueck, *kurs;
    int control;
  };
  // With 100 units held, 101 is too many; an empty, zero or negative quantity is refused at the
  // same control, a missing, unreadable or negative price at 302.
  const Case refused[] = {{"101", "25", 301}, {"", "25", 301},  {"0", "25", 301}, {"-5", "25", 301},
                          {"40", "", 302},    {"40", "x", 302}, {"40", "-1", 302}};
  for (const Case& c : refused) {
    auto r = CheckSale(holding, c.stueck, c.kurs);
    ASSERT_TRUE(std::holds_alternative<int>(r)) << c.stueck << " " << c.kurs;
    EXPECT_EQ(std::get<int>(r), c.control) << c.stueck << " " << c.kurs;
  }

  AppendPosten(t.home(), 0, holding);
  AppendPosten(t.home(), 0, PostenRecord{2, 0.3, 0.3, D(2, 3, 1994)});
  // Selling 40 of 100 leaves 60 and keeps the purchase price and date; the sale price is not
  // written to the holding.
  StoreSale(t.home(), 0, 0, holding, std::get<Sale>(CheckSale(holding, "40", "25")));
  EXPECT_EQ(ReadPosten(t.home(), 0, 0), (PostenRecord{1, 20, 60, D(1, 3, 1994)}));
  // Selling the remaining 60 removes the record, and the second holding moves up to index 0. That
  // is why the holding is read again before each further sale.
  StoreSale(t.home(), 0, 0, ReadPosten(t.home(), 0, 0),
            std::get<Sale>(CheckSale(ReadPosten(t.home(), 0, 0), "60", "25")));
  ASSERT_EQ(ReadPostenList(t.home(), 0).size(), 1u);
  // The typed quantity is compared as it is stored, so selling "0,3" of 0.3 units empties it.
  const PostenRecord small = ReadPosten(t.home(), 0, 0);
  StoreSale(t.home(), 0, 0, small, std::get<Sale>(CheckSale(small, "0,3", "1")));
  EXPECT_TRUE(ReadPostenList(t.home(), 0).empty());
}

TEST(SaleTexts, GainPercentAndAnnualRate) {
  const PostenRecord holding{1, 20, 100, D(1, 3, 1994)};
  // Ten units sold 5.00 above cost gain 50.00, which is 25 % of the 200.00 paid; over 73 of 365
  // days that is 25 x 365 / 73 = 125 % a year.
  SaleTexts t = ComputeSaleTexts("Adler", holding, Sale{10, 25}, D(13, 5, 1994));  // 73 days
  EXPECT_EQ(t.Papier, "Adler");
  EXPECT_EQ(t.Gewinn, "50.00 DM");
  EXPECT_EQ(t.Prozent, "25.00 %");
  EXPECT_EQ(t.Jahreszins, "125.00 %");
  // No days have passed, so the annual rate is set to 0 instead of dividing by them.
  SaleTexts same_day = ComputeSaleTexts("Adler", holding, Sale{10, 25}, D(1, 3, 1994));
  EXPECT_EQ(same_day.Jahreszins, "0.00 %");
  // A holding bought at 0 has no cost to relate the gain to: the amount is still shown, but both
  // rates are 0.
  SaleTexts free =
      ComputeSaleTexts("Adler", PostenRecord{1, 0, 100, D(1, 3, 1994)}, Sale{10, 5}, D(13, 5, 1994));
  EXPECT_EQ(free.Gewinn, "50.00 DM");
  EXPECT_EQ(free.Prozent, "0.00 %");
  EXPECT_EQ(free.Jahreszins, "0.00 %");
  // A sale dated before the purchase is not refused here; the negative count of days turns the
  // sign of the rate.
  SaleTexts future = ComputeSaleTexts("Adler", holding, Sale{10, 25}, D(18, 12, 1993));  // -73 days
  EXPECT_EQ(future.Jahreszins, "-125.00 %");
}

}  // namespace
}  // namespace tresolin
