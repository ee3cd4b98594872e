// The daily series: effective period, pre-start phase, interpolation, averages, percent modes,
// statistics and the cursor read-out, on small price fixtures.
#include <gtest/gtest.h>

#include <cmath>

#include "charts/core/chart_readout.h"
#include "charts/core/chart_series.h"
#include "store/core/datum.h"
#include "store/core/real6.h"
#include "store/testing/temp_home.h"

namespace tresolin {
namespace {

Datum D(int tag, int monat, int jahr) {
  return {static_cast<std::int16_t>(tag), static_cast<std::int16_t>(monat), static_cast<std::int16_t>(jahr)};
}
Datum Plus(Datum d, int days) {
  for (; days > 0; --days) d = NextDay(d);
  for (; days < 0; ++days) d = PreviousDay(d);
  return d;
}

void WritePrices(testing::TempHome& t, int nummer, const std::vector<KursRecord>& prices) {
  std::string bytes(prices.size() * KursRecord::kSize, '\0');
  for (std::size_t i = 0; i < prices.size(); ++i)
    EncodeKursRecord(prices[i], reinterpret_cast<std::uint8_t*>(bytes.data()) + i * KursRecord::kSize);
  t.Write(PriceFileName(nummer), bytes);
}

// One price per day from `from` for `days` days, rising by `step` from `first`.
std::vector<KursRecord> Daily(Datum from, int days, double first = 100.0, double step = 0.0) {
  std::vector<KursRecord> out;
  for (int i = 0; i < days; ++i, from = NextDay(from)) out.push_back({first + step * i, from});
  return out;
}

GrafikDefinition Def(std::initializer_list<int> nummern, Datum start = OpenStartDatum(),
                     Datum end = OpenEndDatum()) {
  GrafikDefinition d;
  for (int n : nummern) d.Papiere[d.AnzahlPapiere++] = static_cast<std::int16_t>(n);
  d.Startdatum = start;
  d.Enddatum = end;
  return d;
}

const KursPunkt& At(const KursPunkte& s, const Datum& start, const Datum& day) {
  return s.at(static_cast<std::size_t>(DaysBetween(start, day)));
}

TEST(EffectivePeriod, OpenDatesSpanAllSecuritiesAndSkipEmptyFiles) {
  testing::TempHome t;
  WritePrices(t, 1, {{10, D(1, 3, 1994)}, {11, D(1, 5, 1994)}});
  WritePrices(t, 2, {{20, D(1, 6, 1994)}, {21, D(30, 6, 1994)}});
  WritePrices(t, 3, {});
  ChartPeriod p = EffectivePeriod(t.home(), Def({3, 2, 1}));
  EXPECT_EQ(p.EffStart, D(1, 3, 1994));
  EXPECT_EQ(p.EffEnde, D(30, 6, 1994));

  ChartPeriod fixed = EffectivePeriod(t.home(), Def({1, 2}, D(5, 3, 1994), D(6, 6, 1994)));
  EXPECT_EQ(fixed.EffStart, D(5, 3, 1994));
  EXPECT_EQ(fixed.EffEnde, D(6, 6, 1994));

  // Nothing to take the dates from: they stay open and no series can be built.
  ChartPeriod none = EffectivePeriod(t.home(), Def({3}));
  EXPECT_TRUE(IsOpenDatum(none.EffStart));
  EXPECT_FALSE(IsBuildablePeriod(none));
  EXPECT_FALSE(IsBuildablePeriod({D(2, 1, 1995), D(1, 1, 1995)}));
  EXPECT_TRUE(IsBuildablePeriod({D(1, 1, 1995), D(1, 1, 1995)}));
}

TEST(BuildSeries, SecondSecurityIsMissingBeforeItsFirstPrice) {
  testing::TempHome t;
  WritePrices(t, 1, Daily(D(1, 3, 1994), 150));
  WritePrices(t, 2, Daily(D(1, 6, 1994), 20, 50.0));
  GrafikDefinition d = Def({1, 2});
  NormaliseDefinition(d);
  ChartSeries s = BuildSeries(t.home(), d);
  ASSERT_EQ(s.EffStart, D(1, 3, 1994));
  const std::size_t days = static_cast<std::size_t>(DaysBetween(s.EffStart, s.EffEnde)) + 1;
  ASSERT_EQ(s.Reihen[0].size(), days);
  ASSERT_EQ(s.Reihen[1].size(), days);
  EXPECT_FALSE(HasValue(At(s.Reihen[1], s.EffStart, D(31, 5, 1994)).Kurs));
  EXPECT_TRUE(At(s.Reihen[1], s.EffStart, D(31, 5, 1994)).Interpoliert);
  const KursPunkt& first = At(s.Reihen[1], s.EffStart, D(1, 6, 1994));
  EXPECT_EQ(first.Kurs, 50.0);
  EXPECT_FALSE(first.Interpoliert);
  EXPECT_EQ(first.Datum, D(1, 6, 1994));
  // Days after the security's last price within the period are missing.
  EXPECT_FALSE(HasValue(s.Reihen[1].back().Kurs));
  EXPECT_EQ(s.Reihen[1].back().Datum, s.EffEnde);
  EXPECT_TRUE(s.Reihen[2].empty());
}

TEST(BuildDailySeries, WeekendGapIsInterpolated) {
  // Friday 4.3.1994 100, Monday 7.3.1994 103.
  std::vector<KursRecord> prices = {{100, D(4, 3, 1994)}, {103, D(7, 3, 1994)}};
  auto s = BuildDailySeries(prices, D(4, 3, 1994), D(7, 3, 1994));
  ASSERT_EQ(s.size(), 4u);
  EXPECT_DOUBLE_EQ(s[1].Kurs, 101.0);
  EXPECT_DOUBLE_EQ(s[2].Kurs, 102.0);
  EXPECT_TRUE(s[1].Interpoliert);
  EXPECT_TRUE(s[2].Interpoliert);
  EXPECT_FALSE(s[3].Interpoliert);
  EXPECT_EQ(s[2].Datum, D(6, 3, 1994));
}

TEST(BuildDailySeries, RecordAfterTheEndClosesTheGapOnlyWhenNotTheFilesLast) {
  const Datum start = D(1, 6, 1994), end = D(15, 6, 1994);
  std::vector<KursRecord> three = {{100, D(10, 6, 1994)}, {110, D(20, 6, 1994)}, {120, D(25, 6, 1994)}};
  auto s = BuildDailySeries(three, start, end);
  ASSERT_EQ(s.size(), 15u);
  for (int day = 11; day <= 15; ++day) {
    const KursPunkt& p = At(s, start, D(day, 6, 1994));
    EXPECT_NEAR(p.Kurs, 100.0 + (day - 10), 1e-9) << day;
    EXPECT_TRUE(p.Interpoliert);
  }
  auto two = BuildDailySeries(std::span(three).first(2), start, end);
  for (int day = 11; day <= 15; ++day) EXPECT_FALSE(HasValue(At(two, start, D(day, 6, 1994)).Kurs)) << day;
  // Days before the first price are missing; without any record in the period the record after
  // the end is not used either.
  EXPECT_FALSE(HasValue(s[0].Kurs));
  auto after_only = BuildDailySeries(std::span(three).subspan(1), start, end);
  for (const KursPunkt& p : after_only) EXPECT_FALSE(HasValue(p.Kurs));
}

TEST(BuildDailySeries, PreStartPhaseFillsTheRingAndCarriesTheNextPrice) {
  const Datum s0 = D(10, 1, 1995);
  std::vector<KursRecord> prices = {{100, Plus(s0, -5)}, {120, Plus(s0, 3)}};
  auto s = BuildDailySeries(prices, s0, Plus(s0, 5));
  ASSERT_EQ(s.size(), 6u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(s[static_cast<std::size_t>(k)].Kurs, 120.0);
    EXPECT_TRUE(s[static_cast<std::size_t>(k)].Interpoliert);
  }
  EXPECT_EQ(s[3].Kurs, 120.0);
  EXPECT_FALSE(s[3].Interpoliert);
  // Days after the last price of the file within the period.
  EXPECT_FALSE(HasValue(s[4].Kurs));

  // The ring saw S-5 .. S-1 (100, 102.5, 105, 107.5, 120) and then 120 from S on: with a price
  // every day for 30 days the first 30-day average is on day S+24 and includes the pre-start values.
  std::vector<KursRecord> more = {{100, Plus(s0, -5)}, {120, Plus(s0, 3)}};
  for (int k = 4; k < 40; ++k) more.push_back({120, Plus(s0, k)});
  auto m = BuildDailySeries(more, s0, Plus(s0, 39));
  EXPECT_FALSE(HasValue(m[23].Schnitt30));
  ASSERT_TRUE(HasValue(m[24].Schnitt30));
  EXPECT_NEAR(m[24].Schnitt30, (100 + 102.5 + 105 + 107.5 + 26 * 120.0) / 30.0, 1e-9);
  EXPECT_NEAR(m[25].Schnitt30, (102.5 + 105 + 107.5 + 27 * 120.0) / 30.0, 1e-9);
}

TEST(BuildDailySeries, PreStartPhaseBeginsWithTheFirstRecordFrom199DaysBeforeTheStart) {
  // A record 199 days before the start opens the pre-start phase; one day earlier it is ignored
  // and the series has no value before its first record in the period.
  const Datum s0 = D(1, 7, 1995);
  struct Case {
    int days_before;
    bool carried;
  };
  for (const Case c : {Case{199, true}, Case{200, false}}) {
    std::vector<KursRecord> prices = {{100, Plus(s0, -c.days_before)}, {200, Plus(s0, 5)}};
    auto s = BuildDailySeries(prices, s0, Plus(s0, 5));
    ASSERT_EQ(s.size(), 6u);
    for (std::size_t k = 0; k < 5; ++k) {
      EXPECT_EQ(HasValue(s[k].Kurs), c.carried) << c.days_before << " day " << k;
      if (c.carried) {
        EXPECT_EQ(s[k].Kurs, 200.0);
      }
    }
    EXPECT_EQ(s[5].Kurs, 200.0);
    EXPECT_FALSE(s[5].Interpoliert);
    // S-199 (100), S-198 .. S-2 on the way to 200 (n = 204), S-1 and S 200: 200 values at S.
    double sum = 100.0 + 200.0 + 200.0;
    for (int j = 1; j <= 197; ++j) sum += 100.0 + (100.0 / 204) * j;
    if (c.carried) {
      EXPECT_NEAR(s[0].Schnitt200, sum / 200.0, 1e-9);
    } else {
      EXPECT_FALSE(HasValue(s[5].Schnitt30));
    }
  }
}

TEST(BuildDailySeries, AveragesStartAfterTheirWindowIsFull) {
  const Datum start = D(1, 1, 1995);
  // 40 days of prices and nothing before: 30-day average from the 30th day, no 90 or 200.
  auto forty = BuildDailySeries(Daily(start, 40, 1.0, 1.0), start, Plus(start, 39));
  EXPECT_FALSE(HasValue(forty[28].Schnitt30));
  EXPECT_DOUBLE_EQ(forty[29].Schnitt30, 15.5);  // mean of 1..30
  EXPECT_DOUBLE_EQ(forty[39].Schnitt30, 25.5);
  for (const KursPunkt& p : forty) {
    EXPECT_FALSE(HasValue(p.Schnitt90));
    EXPECT_FALSE(HasValue(p.Schnitt200));
  }
  // A price every day from S-150 on: 150 values in the ring at S, the first 200-day average on
  // S+49, the 200th daily value.
  auto long_run = BuildDailySeries(Daily(Plus(start, -150), 400, 1.0, 1.0), start, Plus(start, 100));
  EXPECT_FALSE(HasValue(long_run[48].Schnitt200));
  EXPECT_DOUBLE_EQ(long_run[49].Schnitt200, 100.5);  // mean of 1..200
  EXPECT_DOUBLE_EQ(long_run[0].Schnitt90, 106.5);    // mean of 62..151
  EXPECT_DOUBLE_EQ(long_run[0].Kurs, 151.0);
}

TEST(BuildDailySeries, AveragesMatchTheMeanOfTheLastDaysOverALongSeries) {
  // Irregular prices with gaps over ten years: every average equals the plain mean of the last
  // 30, 90 or 200 daily values (interpolated days included), however long the series runs.
  const Datum start = D(1, 1, 1985);
  std::vector<KursRecord> prices;
  Datum d = start;
  for (int i = 0; i < 2500; ++i) {
    prices.push_back({10.0 + (i * 7919 % 1000) / 7.0, d});
    for (int skip = 0; skip <= i % 3; ++skip) d = NextDay(d);
  }
  auto s = BuildDailySeries(prices, start, prices.back().Datum);
  auto mean = [&](std::size_t k, std::size_t n) {
    double sum = 0;
    for (std::size_t j = k + 1 - n; j <= k; ++j) sum += s[j].Kurs;
    return sum / static_cast<double>(n);
  };
  for (std::size_t k = 0; k < s.size(); ++k) {
    ASSERT_TRUE(HasValue(s[k].Kurs));
    ASSERT_EQ(HasValue(s[k].Schnitt30), k >= 29) << k;
    ASSERT_EQ(HasValue(s[k].Schnitt90), k >= 89) << k;
    ASSERT_EQ(HasValue(s[k].Schnitt200), k >= 199) << k;
    if (k >= 29) {
      ASSERT_NEAR(s[k].Schnitt30, mean(k, 30), 1e-9) << k;
    }
    if (k >= 89) {
      ASSERT_NEAR(s[k].Schnitt90, mean(k, 90), 1e-9) << k;
    }
    if (k >= 199) {
      ASSERT_NEAR(s[k].Schnitt200, mean(k, 200), 1e-9) << k;
    }
  }
}

TEST(BuildDailySeries, AveragesAreExactAgainOnceALargePriceHasLeftTheirWindow) {
  // 10.37 every day, except one price captured without its decimal point on day 5. Once that day
  // has left a window, the average is the mean of 10.37 alone; inside the window it is
  // ((n - 1) x 10.37 + 1234567.89) / n.
  const Datum start = D(1, 1, 1995);
  std::vector<KursRecord> prices = Daily(start, 400, 10.37);
  prices[5].Kurs = 1234567.89;
  auto s = BuildDailySeries(prices, start, prices.back().Datum);
  ASSERT_EQ(s.size(), 400u);
  struct Window {
    std::size_t n;
    double KursPunkt::*average;
  };
  for (const Window w : {Window{30, &KursPunkt::Schnitt30}, Window{90, &KursPunkt::Schnitt90},
                         Window{200, &KursPunkt::Schnitt200}}) {
    const double with_spike =
        ((static_cast<double>(w.n) - 1) * 10.37 + 1234567.89) / static_cast<double>(w.n);
    for (std::size_t k = w.n - 1; k < s.size(); ++k) {
      const double expected = k < 5 + w.n ? with_spike : 10.37;
      ASSERT_NEAR(s[k].*w.average, expected, expected * 1e-13) << w.n << " day " << k;
    }
  }
}

TEST(BuildDailySeries, RecordsLongBeforeTheStartAreIgnored) {
  const Datum start = D(1, 1, 1995);
  // Only records before start - 199: the ring stays empty and the series is missing throughout.
  auto old = BuildDailySeries(Daily(Plus(start, -400), 100), start, Plus(start, 10));
  for (const KursPunkt& p : old) EXPECT_FALSE(HasValue(p.Kurs));
  // A damaged file out of date order still yields exactly one point per day.
  std::vector<KursRecord> shuffled = {{5, Plus(start, 3)}, {4, Plus(start, 1)}, {6, Plus(start, 5)}};
  auto s = BuildDailySeries(shuffled, start, Plus(start, 6));
  ASSERT_EQ(s.size(), 7u);
  for (std::size_t k = 0; k < s.size(); ++k) EXPECT_EQ(s[k].Datum, Plus(start, static_cast<int>(k)));
}

TEST(Statistics, PercentOfStartAndMinMaxWithAverages) {
  testing::TempHome t;
  const Datum start = D(1, 1, 1995);
  WritePrices(t, 1, {{50, start}, {55, Plus(start, 10)}});
  GrafikDefinition d = Def({1});
  d.Darstellung = DisplayMode::kPercentOfStart;
  NormaliseDefinition(d);
  ChartSeries s = BuildSeries(t.home(), d);
  EXPECT_EQ(s.Reihen[0][0].Kurs, 0.0);
  EXPECT_NEAR(s.Reihen[0][10].Kurs, 10.0, 1e-9);
  EXPECT_NEAR(s.Reihen[0][5].Kurs, 5.0, 1e-9);
  EXPECT_NEAR(s.Statistik[0].Schnitt, 5.0, 1e-9);
  EXPECT_TRUE(s.GesamtDefiniert);
  EXPECT_EQ(s.GesamtMin, 0.0);
  EXPECT_NEAR(s.GesamtMax, 10.0, 1e-9);
  EXPECT_EQ(s.Cursordatum, start);

  // A falling price with Tage200: the 200-day average above every price widens Max.
  WritePrices(t, 2, Daily(Plus(start, -199), 260, 1000.0, -1.0));
  GrafikDefinition a = Def({2}, start);
  ChartSeries without = BuildSeries(t.home(), a);
  a.Tage200 = 1;
  ChartSeries with = BuildSeries(t.home(), a);
  EXPECT_DOUBLE_EQ(without.Statistik[0].Max, 801.0);
  EXPECT_DOUBLE_EQ(with.Statistik[0].Max, 900.5);
  EXPECT_DOUBLE_EQ(with.Statistik[0].Min, 741.0);
  EXPECT_EQ(with.Statistik[0].Anzahl, 61u);
}

TEST(Statistics, RelativeToFirstSecurity) {
  testing::TempHome t;
  const Datum start = D(1, 1, 1995);
  WritePrices(t, 1, {{100, Plus(start, 2)}, {200, Plus(start, 4)}, {200, Plus(start, 6)}});
  WritePrices(t, 2, Daily(start, 7, 50.0));
  GrafikDefinition d = Def({1, 2});
  d.Darstellung = DisplayMode::kPercentOfFirst;
  d.Tage30 = d.MulYAchse = 1;
  NormaliseDefinition(d);
  EXPECT_EQ(d.Tage30, 0);
  EXPECT_EQ(d.MulYAchse, 0);
  ChartSeries s = BuildSeries(t.home(), d);
  EXPECT_EQ(s.YAchsenPapier, 1);
  // Days where the first security has no value: the second has none either.
  EXPECT_FALSE(HasValue(s.Reihen[1][0].Kurs));
  EXPECT_FALSE(HasValue(s.Reihen[1][1].Kurs));
  EXPECT_DOUBLE_EQ(s.Reihen[1][2].Kurs, 50.0);
  EXPECT_DOUBLE_EQ(s.Reihen[1][3].Kurs, 50.0 / 150.0 * 100.0);
  EXPECT_TRUE(s.Reihen[1][3].Interpoliert);  // the first security's day 3 is interpolated
  EXPECT_FALSE(s.Reihen[1][4].Interpoliert);
  EXPECT_DOUBLE_EQ(s.Reihen[0][3].Kurs, 150.0);  // the first keeps absolute prices
  EXPECT_DOUBLE_EQ(s.Statistik[0].Max, 200.0);
  EXPECT_DOUBLE_EQ(s.Statistik[1].Min, 25.0);
  EXPECT_DOUBLE_EQ(s.Statistik[1].Max, 50.0);
  EXPECT_EQ(s.Statistik[1].Anzahl, 5u);
  EXPECT_DOUBLE_EQ(s.GesamtMin, 25.0);
  EXPECT_DOUBLE_EQ(s.GesamtMax, 50.0);
}

TEST(Statistics, SecurityWithoutValueInThePeriodIsLeftOutOfScaling) {
  testing::TempHome t;
  const Datum start = D(1, 1, 1995);
  WritePrices(t, 1, Daily(start, 10, 2000000.0, 1000.0));  // above the old fixed bound
  WritePrices(t, 2, Daily(Plus(start, 30), 10, 5.0));      // all after the end
  GrafikDefinition d = Def({1, 2}, start, Plus(start, 9));
  d.Darstellung = DisplayMode::kPercentOfStart;
  ChartSeries percent = BuildSeries(t.home(), d);
  EXPECT_EQ(percent.Statistik[1].Anzahl, 0u);
  EXPECT_FALSE(HasValue(percent.Statistik[1].Schnitt));
  EXPECT_TRUE(percent.GesamtDefiniert);
  EXPECT_EQ(percent.GesamtMin, 0.0);

  d.Darstellung = DisplayMode::kAbsolute;
  ChartSeries absolute = BuildSeries(t.home(), d);
  EXPECT_DOUBLE_EQ(absolute.Statistik[0].Min, 2000000.0);
  EXPECT_DOUBLE_EQ(absolute.Statistik[0].Max, 2009000.0);
  EXPECT_EQ(absolute.GesamtMin, 2000000.0);

  // The first security has no value: nothing defines the shared range.
  GrafikDefinition swapped = Def({2, 1}, start, Plus(start, 9));
  ChartSeries s = BuildSeries(t.home(), swapped);
  EXPECT_FALSE(s.GesamtDefiniert);
  EXPECT_EQ(s.GesamtMax, kKeinWert);
  EXPECT_EQ(CursorValueText(s.Reihen[0], start, DisplayMode::kAbsolute), "-------------");
  EXPECT_EQ(StatistikText(s.Statistik[0], s.Statistik[0].Min, DisplayMode::kAbsolute), "-------------");
}

TEST(Statistics, ZeroBaseInPercentModesGivesNoValues) {
  // Only a damaged price file holds a price of 0.
  testing::TempHome t;
  const Datum start = D(1, 1, 1995);
  WritePrices(t, 1, {{0.0, start}, {10.0, Plus(start, 2)}});
  WritePrices(t, 2, Daily(start, 3, 10.0));
  GrafikDefinition d = Def({1, 2});
  d.Darstellung = DisplayMode::kPercentOfStart;
  ChartSeries percent = BuildSeries(t.home(), d);
  for (const KursPunkt& p : percent.Reihen[0]) EXPECT_FALSE(HasValue(p.Kurs));
  EXPECT_EQ(percent.Statistik[0].Anzahl, 0u);
  EXPECT_EQ(percent.Statistik[1].Anzahl, 3u);

  d.Darstellung = DisplayMode::kPercentOfFirst;
  ChartSeries relative = BuildSeries(t.home(), d);
  EXPECT_FALSE(HasValue(relative.Reihen[1][0].Kurs));
  EXPECT_DOUBLE_EQ(relative.Reihen[1][1].Kurs, 200.0);
  for (double v : {relative.Statistik[1].Min, relative.Statistik[1].Max, relative.GesamtMax})
    EXPECT_TRUE(std::isfinite(v));
}

TEST(BuildSeries, LongPeriodsWorkAndAreBounded) {
  testing::TempHome t;
  // 100 years of daily prices.
  std::vector<KursRecord> prices = Daily(D(1, 1, 1900), 36525, 10.0, 0.001);
  WritePrices(t, 1, prices);
  GrafikDefinition d = Def({1});
  d.Tage30 = d.Tage90 = d.Tage200 = 1;
  ChartSeries s = BuildSeries(t.home(), d);
  ASSERT_EQ(s.Reihen[0].size(), 36525u);
  EXPECT_FALSE(s.PeriodeGekuerzt);
  EXPECT_EQ(s.Reihen[0].back().Datum, prices.back().Datum);
  EXPECT_EQ(s.Reihen[0].back().Kurs, RoundToReal6(prices.back().Kurs));
  EXPECT_NEAR(s.Reihen[0].back().Schnitt200, prices.back().Kurs - 0.001 * 99.5, 1e-6);

  // An explicit start in the year 1 keeps the end and starts kMaxPeriodDays - 1 days before it.
  GrafikDefinition far = Def({1}, D(1, 1, 1), D(31, 12, 1999));
  ChartSeries bounded = BuildSeries(t.home(), far);
  EXPECT_TRUE(bounded.PeriodeGekuerzt);
  ASSERT_EQ(bounded.Reihen[0].size(), static_cast<std::size_t>(kMaxPeriodDays));
  EXPECT_EQ(DaysBetween(bounded.EffStart, bounded.EffEnde), kMaxPeriodDays - 1);
  EXPECT_EQ(bounded.Cursordatum, bounded.EffStart);
}

TEST(BuildSeries, APeriodWithoutPricesOfTheSecurityHasOnlyMissingPoints) {
  testing::TempHome t;
  WritePrices(t, 2, {{5.0, D(1, 3, 1993)}, {6.0, D(1, 4, 1993)}});
  GrafikDefinition d = Def({2}, D(1, 1, 1991), D(31, 12, 1991));
  d.Tage30 = 1;
  const ChartSeries s = BuildSeries(t.home(), d);
  ASSERT_EQ(s.Reihen[0].size(), 365u);
  for (const KursPunkt& p : s.Reihen[0])
    ASSERT_TRUE(!HasValue(p.Kurs) && !HasValue(p.Schnitt30) && p.Interpoliert);
  EXPECT_EQ(s.Statistik[0].Anzahl, 0u);
}

TEST(CursorReadout, FirstPointNotBeforeTheCursorDay) {
  const Datum start = D(4, 3, 1994);
  std::vector<KursRecord> prices = {{100, start}, {103, Plus(start, 3)}};
  auto s = BuildDailySeries(prices, start, Plus(start, 4));
  EXPECT_EQ(CursorValueText(s, start, DisplayMode::kAbsolute), "  100.00");
  EXPECT_EQ(CursorValueText(s, Plus(start, 1), DisplayMode::kAbsolute), "*  101.00");
  EXPECT_EQ(CursorValueText(s, Plus(start, 1), DisplayMode::kPercentOfStart), "*  101.00%");
  EXPECT_EQ(CursorValueText(s, Plus(start, 4), DisplayMode::kAbsolute), "-------------");
  EXPECT_EQ(CursorPointIndex(s, Plus(start, -10)), 0u);
  EXPECT_EQ(CursorPointIndex(s, Plus(start, 40)), 4u);  // none: the last point
  EXPECT_EQ(CursorValueText({}, start, DisplayMode::kAbsolute), "-------------");
  // Wider than 8 rather than cut.
  EXPECT_EQ(LegendValueText(1234567.891, DisplayMode::kAbsolute), "1234567.89");
  // A percentage of 1E70 (a price of 1E35 against one of 1E-33) has 71 digits before the point.
  const std::string huge = LegendValueText(1e70, DisplayMode::kPercentOfStart);
  EXPECT_EQ(huge.size(), 71u + 4u);
  EXPECT_EQ(huge.front(), '1');
  EXPECT_TRUE(huge.ends_with(".00%")) << huge;
}

TEST(Achsenbreiten, DigitsAndWidthFromTheLargestValue) {
  struct Case {
    double max;
    int darstellung;
    int cw;
    int width;
  };
  const Case cases[] = {
      {250, 0, 9, 35},               // d = 4
      {5, 0, 9, 39},                 // d = 2, plus 2.5 digits below 10
      {10, 0, 9, 17},                // 10 lies in (1, 10]: d = 2
      {10.5, 0, 9, 26},              // d = 3
      {1000, 0, 10, 38},             // d = 4
      {1, 0, 9, 8 + 9 * 0 + 22},     // (0.1, 1]: d = 1
      {0.5, 0, 9, 9 + 8 + 22},       // d = 1 + 1 below 1
      {0.05, 0, 9, 18 + 8 + 22},     // (0.01, 0.1]: d = 2, + 1
      {0.0, 1, 9, 12 * 9 + 8 + 22},  // m <= 1E-9: d = 10, + 2 percent, + 1
      {150, 1, 9, 5 * 9 + 8},        // d = 4 + 2
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Achsenbreite(c.max, static_cast<DisplayMode>(c.darstellung), c.cw), c.width) << c.max;
  }
  ChartSeries s;
  s.Statistik[0].Max = 250;
  s.Statistik[1].Max = 5;
  s.Statistik[2].Max = 99999;  // not part of a two-security chart
  GrafikDefinition d = Def({1, 2});
  Achsen a = ComputeAchsenbreiten(s, d, 9);
  EXPECT_EQ(a.Achsenbreiten[0], 35);
  EXPECT_EQ(a.Achsenbreiten[1], 39);
  EXPECT_EQ(a.Achsenbreiten[2], -1);
  EXPECT_EQ(a.AchsenLinks, 74);
}

}  // namespace
}  // namespace tresolin
