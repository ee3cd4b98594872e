// The chart and portfolio commands of tresolin-tool, in-process on small homes: their output,
// their exit codes, and that refused input writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <tuple>

#include "charts/core/saved_charts.h"
#include "portfolios/core/depot_files.h"
#include "store/core/papier_record.h"
#include "store/core/price_file.h"
#include "store/testing/temp_home.h"
#include "tools/tests/tool_test_support.h"

namespace tresolin::tool {
namespace {

namespace fs = std::filesystem;

// The master and price files are written byte by byte rather than through commands, which gives a
// home with a free number between two securities. Many cases below need that gap at number 1.
class ChartPortfolioCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // This must come first: it creates the data files that the writes below replace.
    ASSERT_EQ(Run({"init"}).code, kExitOk);
    // papiere.num: 0 "Alpha", 1 free, 2 "Gamma"; price files for both.
    std::string num(3 * 26, '\0');
    // A name's position is its security number, at 26 bytes per name, so offset 52 is number 2.
    // Each replacement swaps five bytes for five; a different length would shift the names behind
    // it.
    num.replace(0, 5, "Alpha");
    num.replace(52, 5, "Gamma");
    t.Write("daten/kurse/papiere.num", num);
    std::string dat(2 * PapierRecord::kSize, '\0');
    // papiere.dat has no gap: Gamma lies in slot 1 but carries number 2. Only Nummer links the
    // record to its name and price file.
    for (auto [slot, nummer, name] : {std::tuple{0, 0, "Alpha"}, std::tuple{1, 2, "Gamma"}}) {
      PapierRecord r = NewPapierRecord(PapierArt::Aktie, name);
      r.Nummer = nummer;
      EncodePapierRecord(r, reinterpret_cast<std::uint8_t*>(dat.data()) + slot * PapierRecord::kSize);
    }
    t.Write("daten/kurse/papiere.dat", dat);
    Prices(0, {{100, {4, 3, 1994}}, {103, {7, 3, 1994}}});
    // The two securities have prices on different days, so the series has days to interpolate and
    // days outside a security's range.
    Prices(2, {{50, {5, 3, 1994}}, {60, {6, 3, 1994}}, {70, {9, 3, 1994}}});
  }
  // Replaces the whole price file with the records in the order given; the callers pass them by
  // ascending date.
  void Prices(int nummer, const std::vector<KursRecord>& prices) {
    std::string b(prices.size() * KursRecord::kSize, '\0');
    for (std::size_t i = 0; i < prices.size(); ++i)
      EncodeKursRecord(prices[i], reinterpret_cast<std::uint8_t*>(b.data()) + i * KursRecord::kSize);
    t.Write(PriceFileName(nummer), b);
  }
  Result Run(std::vector<std::string> args) { return RunInHome(t, std::move(args)); }
  std::map<std::string, std::string> Snapshot() const { return SnapshotFiles(t); }
  testing::TempHome t;
};

TEST_F(ChartPortfolioCommands, SeriesPrintsPeriodStatisticsAndDays) {
  Result r = Run({"series", "0", "2"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  // Without dates the period runs from the earliest to the latest price of both securities. Each
  // value is followed by 0 if it is stored and 1 if not. Gamma goes from 60 on the 6th to 70 on
  // the 9th, so the 7th is 60 + 10/3 = 63.33. Nothing is extended past a security's own prices,
  // hence the dashes. The mean includes interpolated days: Gamma's five values add up to 310,
  // giving 62, not the 60 of its three stored prices.
  EXPECT_EQ(r.out,
            "Zeitraum\t04.03.1994\t09.03.1994\n"
            "Statistik\t0\t100\t103\t101.5\n"
            "Statistik\t1\t50\t70\t62\n"
            "Gesamt\t100\t103\t0\n"
            "04.03.1994\t100\t0\t-\t-\t-\t-\t1\t-\t-\t-\n"
            "05.03.1994\t101\t1\t-\t-\t-\t50\t0\t-\t-\t-\n"
            "06.03.1994\t102\t1\t-\t-\t-\t60\t0\t-\t-\t-\n"
            "07.03.1994\t103\t0\t-\t-\t-\t63.3333333333\t1\t-\t-\t-\n"
            "08.03.1994\t-\t1\t-\t-\t-\t66.6666666667\t1\t-\t-\t-\n"
            "09.03.1994\t-\t1\t-\t-\t-\t70\t0\t-\t-\t-\n");

  // Empty dates are the open dates.
  EXPECT_EQ(Run({"series", "--start", "", "--end", "", "0", "2"}).out, r.out);

  // Display 1 shows the change in percent from the first day of the period: 50 becomes 0 and 60
  // becomes 20.
  r = Run({"series", "--start", "5.3.94", "--end", "6.3.1994", "--darstellung", "1", "2"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out,
            "Zeitraum\t05.03.1994\t06.03.1994\n"
            "Statistik\t0\t0\t20\t10\n"
            "Gesamt\t0\t20\t0\n"
            "05.03.1994\t0\t0\t-\t-\t-\n"
            "06.03.1994\t20\t0\t-\t-\t-\n");

  // Security 1 is the free number, and 31.2.94 is not a calendar day.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"series"},
                                             {"series", "1"},
                                             {"series", "0", "0", "0", "0", "0"},
                                             {"series", "--start", "31.2.94", "0"},
                                             {"series", "--darstellung", "3", "0"},
                                             {"series", "--bogus", "0"}}) {
    EXPECT_EQ(Run(args).code, kExitUsage) << args.back();
  }
  // These arguments are valid one by one but do not work together, so the code is kExitRefused and
  // not kExitUsage.
  EXPECT_EQ(Run({"series", "--darstellung", "2", "0"}).code, kExitRefused);
  EXPECT_EQ(Run({"series", "--start", "8.3.94", "--end", "1.3.94", "0"}).code, kExitRefused);
}

TEST_F(ChartPortfolioCommands, ChartsListsSavedChartsAndCheckFindsFreeNumbers) {
  GrafikRecord chart;
  // The name is stored with one byte for the umlaut, E4, and printed as UTF-8, C3 A4.
  chart.Name = "M\xE4rz";
  chart.Definition.AnzahlPapiere = 2;
  // Five places are always present; -1 fills those beyond AnzahlPapiere.
  chart.Definition.Papiere = {2, 0, -1, -1, -1};
  chart.Definition.Darstellung = DisplayMode::kPercentOfStart;
  chart.Statuszeile = 1;
  SaveChart(t.home(), chart);
  Result r = Run({"charts"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, "0\tM\xC3\xA4rz\t2\t2,0,-1,-1,-1\t1\t1\n");
  EXPECT_EQ(Run({"check"}).code, kExitOk);

  chart.Name = "alt";
  // Number 1 is free. SaveChart stores the chart anyway, as record 1 beside the first one, and
  // only check reports it.
  chart.Definition.Papiere[1] = 1;
  SaveChart(t.home(), chart);
  r = Run({"check"});
  EXPECT_EQ(r.code, kExitCheckFailed);
  EXPECT_EQ(r.out, "daten/kugrabes.dat\trecord 1: security 1 does not exist\n");
}

TEST_F(ChartPortfolioCommands, PortfolioListBuySellRemoveAndDelete) {
  Result r = Run({"depot-add", "Muster"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, "0\n");
  EXPECT_EQ(Run({"depot-add", "Zweites"}).out, "1\n");
  EXPECT_EQ(Run({"depot-add", "Muster"}).code, kExitRefused);
  // The arguments are portfolio, security, price, quantity and date. Decimal comma and decimal
  // point are both accepted. Gamma becomes holding 0 and Alpha holding 1.
  ASSERT_EQ(Run({"depot-buy", "0", "2", "12,5", "100", "1.3.94"}).code, kExitOk);
  ASSERT_EQ(Run({"depot-buy", "0", "0", "50", "2.5", "2.3.94"}).code, kExitOk);
  ASSERT_EQ(Run({"depot-buy", "1", "0", "1", "1", "2.3.94"}).code, kExitOk);
  EXPECT_EQ(Run({"depots"}).out, "0\tMuster\t2\n1\tZweites\t1\n");

  r = Run({"depot", "0", "--sortierung", "1"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  // Alpha is worth 2.5 x 103 = 257.50 against a cost of 125, a gain of 132.50 or 106 %. The last
  // line takes its percentage from the sums, 5882.50 / 1375 = 427.82 %, and has no line end. The
  // heading is split after \xBC because the following "c" would be read as another hex digit.
  EXPECT_EQ(r.out,
            "Papiername\tKaufdatum\tKaufkurs\tSt\xC3\xBC"
            "ckzahl\tneuester Kurs\t\tGesamtwert\tGewinn\r\n"
            "Alpha\t02.03.1994\t     50.00\t    2.5000\t07.03.1994\t    103.00\t     257.50\t    132.50\t   "
            "106.00 %\r\n"
            "Gamma\t01.03.1994\t     12.50\t       100\t09.03.1994\t     70.00\t    7000.00\t   5750.00\t   "
            "460.00 %\r\n"
            "\t\t\t\t\t\t    7257.50\t   5882.50\t   427.82 %");

  // A sale prints the three result texts and stores the rest.
  // Sold on 13.05.1994, 73 days after the purchase on 01.03.1994: 20 % in a fifth of a year.
  r = RunRaw({"--home", t.root().string(), "depot-sell", "0", "0", "40", "15"}, t.fs(), "", {},
             Datum{13, 5, 1994});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  std::istringstream lines(r.out);
  std::string gain, percent, rate;
  std::getline(lines, gain);
  std::getline(lines, percent);
  std::getline(lines, rate);
  // Holding 0 is Gamma by order of storage, although the sorted list shows Alpha first. 40 pieces
  // bought at 12.50 and sold at 15 gain 100, which is 20 %. The yearly rate is scaled linearly, 20
  // x 365 / 73 = 100, not compounded.
  EXPECT_EQ(gain, "100.00 DM");
  EXPECT_EQ(percent, "20.00 %");
  EXPECT_EQ(rate, "100.00 %");
  EXPECT_EQ(ReadPosten(t.home(), 0, 0).Stueckzahl, 60.0);

  const auto before = Snapshot();
  // After the sale 60 pieces remain, so 61 is too many. Holdings and portfolios are numbered 0 and
  // 1, so 2 does not exist in either. A name made of blanks is treated like an empty one.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"depot-sell", "0", "0", "61", "15"},
                                             {"depot-sell", "0", "2", "1", "15"},
                                             {"depot-sell", "0", "0", "1", "abc"},
                                             {"depot-buy", "0", "1", "10", "1", "1.3.94"},  // a free number
                                             {"depot-buy", "0", "0", "abc", "1", "1.3.94"},
                                             {"depot-buy", "0", "0", "10", "", "1.3.94"},
                                             {"depot-buy", "0", "0", "10", "1", "31.2.94"},
                                             {"depot-buy", "5", "0", "10", "1", "1.3.94"},
                                             {"depot-add", std::string(41, 'x')},
                                             {"depot-add", ""},
                                             {"depot-add", "   "},
                                             {"depot-rename", "0", " "},
                                             {"depot-rename", "2", "x"},
                                             {"depot-remove", "0", "2"},
                                             {"depot-delete", "2"},
                                             {"depot", "0", "--sortierung", "2"}}) {
    Result refused = Run(args);
    // The message reads args[1], so every case needs at least two arguments.
    EXPECT_EQ(refused.code, kExitUsage) << args[0] << " " << args[1];
    EXPECT_EQ(refused.out, "");
  }
  EXPECT_EQ(Snapshot(), before);

  ASSERT_EQ(Run({"depot-remove", "0", "1"}).code, kExitOk);
  ASSERT_EQ(Run({"depot-rename", "1", "Neu"}).code, kExitOk);
  // Portfolio 1 moves up to number 0 with its holding, and its file moves too, so DEPOT.1 is gone
  // afterwards. The rename has to come before this while the number is still 1.
  ASSERT_EQ(Run({"depot-delete", "0"}).code, kExitOk);
  EXPECT_EQ(Run({"depots"}).out, "0\tNeu\t1\n");
  EXPECT_EQ(Run({"check"}).code, kExitOk);
  EXPECT_FALSE(t.Exists("daten/depots/DEPOT.1"));
}

TEST_F(ChartPortfolioCommands, CheckReportsPortfolioFilesThatDoNotMatch) {
  ASSERT_EQ(Run({"depot-add", "Muster"}).code, kExitOk);
  // Only portfolio 0 exists, so this file belongs to none.
  t.Write("daten/depots/DEPOT.3", "");
  // AppendPosten stores a holding of the free number 1, which depot-buy would refuse.
  PostenRecord ghost{1, 1, 1, {1, 1, 1995}};
  AppendPosten(t.home(), 0, ghost);
  Result r = Run({"check"});
  EXPECT_EQ(r.code, kExitCheckFailed);
  // One run reports both problems; the first does not end the check.
  EXPECT_EQ(r.out,
            "daten/depots/DEPOT.0\tholding 0: security 1 does not exist\n"
            "daten/depots/DEPOT.3\tholdings file without a portfolio\n");
}

}  // namespace
}  // namespace tresolin::tool
