#include "watchlist/core/delete_security.h"

#include <gtest/gtest.h>

#include "portfolios/core/depot_files.h"
#include "quotes/core/price_source.h"
#include "store/testing/crash_loop.h"
#include "watchlist/core/file_dependents.h"
#include "watchlist/core/watchlist_recovery.h"
#include "watchlist/tests/watchlist_fixture.h"

namespace tresolin {
namespace {

using testing::Chart;

std::vector<std::string> Names(const DataHome& h) {
  std::vector<std::string> out;
  for (const auto& p : ReadAllSecurities(h)) out.push_back(p.Name);
  return out;
}

// What must hold after every deletion, finished or recovered: nothing refers to a number that
// is not listed, every listed security has its price file, and the two master files agree.
void ExpectConsistent(const DataHome& h) {
  std::set<std::int32_t> listed;
  for (const auto& p : ReadAllSecurities(h)) {
    listed.insert(p.Nummer);
    EXPECT_TRUE(DataFileExists(h, PriceFileName(p.Nummer))) << p.Name;
    EXPECT_EQ(SecurityName(h, p.Nummer), p.Name);
  }
  for (const auto& p : ReadAllSecurities(h))
    if (p.Bezugspapier != -1) {
      EXPECT_TRUE(listed.count(p.Bezugspapier)) << p.Name;
    }
  Bytes num = ReadRecordFile(h, files::kPapiereNum, kNumRecordSize);
  for (std::size_t off = 0; off < num.size(); off += kNumRecordSize)
    if (num[off] != 0) {
      EXPECT_TRUE(listed.count(static_cast<std::int32_t>(off / kNumRecordSize))) << off / 26;
    }
  for (int n = 0; n < DescriptionCount(h); ++n)
    for (const auto& r : LoadPriceIds(h, n)) EXPECT_TRUE(listed.count(r.Papier)) << "description " << n;
  for (const auto& c : ReadAllCharts(h))
    for (int i = 0; i < c.Definition.AnzahlPapiere; ++i)
      EXPECT_TRUE(listed.count(c.Definition.Papiere[i])) << c.Name;
}

class DeleteSecurityTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildWatchlist(t); }
  testing::TempHome t;
};

TEST_F(DeleteSecurityTest, RemovesTheSecurityAndEverythingThatRefersToIt) {
  testing::FakeDependents deps(t.home());
  const PriceSource a{0, SourceFormat::kCsv, "A", "", "", "https://kurse.example.com/{SYMBOL}.csv"};
  SetPriceSource(t.home(), a);
  SetPriceSource(t.home(), {1, SourceFormat::kCsv, "B", "", "", "https://kurse.example.com/{SYMBOL}.csv"});
  EXPECT_EQ(DeleteSecurity(t.home(), 1, deps), DeleteSecurityResult::kDeleted);
  const DataHome& h = t.home();
  EXPECT_EQ(ReadPriceSources(h), (std::vector<PriceSource>{a}));
  EXPECT_EQ(Names(h), (std::vector<std::string>{"A", "C", "W", "V"}));
  EXPECT_EQ(ReadSecurity(h, 2).Bezugspapier, -1);  // W was on B
  EXPECT_EQ(ReadSecurity(h, 3).Bezugspapier, 2);   // V on C stays
  EXPECT_EQ(SecurityName(h, 1), "");
  EXPECT_FALSE(DataFileExists(h, PriceFileName(1)));
  EXPECT_EQ(LoadPriceIds(h, 0).size(), 1u);
  EXPECT_EQ(LoadPriceIds(h, 0)[0].Papier, 0);
  auto charts = ReadAllCharts(h);
  ASSERT_EQ(charts.size(), 2u);
  EXPECT_EQ(charts[0].Name, "drei");
  EXPECT_EQ(charts[0].Definition.AnzahlPapiere, 2);
  EXPECT_EQ(charts[0].Definition.Papiere, (std::array<std::int16_t, 5>{0, 2, -1, -1, -1}));
  EXPECT_EQ(charts[1].Name, "ohne B");
  ExpectConsistent(h);
  EXPECT_TRUE(FinishInterruptedDeletions(h, deps).empty());

  // The number is free again; the next security gets it with an empty price file.
  EXPECT_EQ(CreateSecurity(h, NewPapierRecord(PapierArt::Aktie, "D")).Nummer, 1);
  EXPECT_EQ(PriceCount(h, 1), 0u);
}

TEST_F(DeleteSecurityTest, AWarrantWrittenBackChangesOnlyItsUnderlying) {
  // W (position 3, a warrant on B) as an older program leaves it: the rest of a longer name after
  // the NUL of "W".
  const std::size_t size = PapierRecord::kSize;
  std::string master = t.Read("daten/kurse/papiere.dat");
  std::string w = master.substr(3 * size, size);
  w.replace(2, 4, "ERT\0", 4);
  master.replace(3 * size, size, w);
  t.Write("daten/kurse/papiere.dat", master);
  ASSERT_EQ(ReadSecurity(t.home(), 3).Name, "W");

  testing::FakeDependents deps(t.home());
  EXPECT_EQ(DeleteSecurity(t.home(), 1, deps), DeleteSecurityResult::kDeleted);
  // Bezugspapier is the int32 at offset 26 + 4 + 7 + 26 + 11 + 3 = 77; now -1.
  std::string expected = w;
  expected.replace(77, 4, "\xFF\xFF\xFF\xFF", 4);
  std::string after = t.Read("daten/kurse/papiere.dat");
  ASSERT_EQ(after.size(), 4 * size);
  EXPECT_EQ(after.substr(2 * size, size), expected);
  EXPECT_EQ(after.substr(0, size), master.substr(0, size));                // A
  EXPECT_EQ(after.substr(size, size), master.substr(2 * size, size));      // C
  EXPECT_EQ(after.substr(3 * size, size), master.substr(4 * size, size));  // V
}

TEST_F(DeleteSecurityTest, RefusalsChangeNoFile) {
  testing::FakeDependents deps(t.home());
  deps.held = {1};
  deps.shown = {1};
  auto before = testing::Snapshot(t);
  EXPECT_EQ(DeleteSecurity(t.home(), 1, deps), DeleteSecurityResult::kHeldByPortfolio);
  EXPECT_EQ(testing::Snapshot(t), before);
  deps.held.clear();
  EXPECT_EQ(DeleteSecurity(t.home(), 1, deps), DeleteSecurityResult::kShownInOpenChart);
  EXPECT_EQ(testing::Snapshot(t), before);
  deps.shown.clear();  // the chart window was closed
  EXPECT_EQ(DeleteSecurity(t.home(), 1, deps), DeleteSecurityResult::kDeleted);
}

TEST_F(DeleteSecurityTest, APortfolioHoldingItRefusesThroughTheRealFiles) {
  const DataHome& h = t.home();
  for (const char* name : {"null", "eins", "zwei"}) AddDepot(h, name);
  AppendPosten(h, 2, PostenRecord{0, 10.0, 5.0, {1, 3, 1994}});
  AppendPosten(h, 2, PostenRecord{1, 10.0, 5.0, {1, 3, 1994}});
  auto before = testing::Snapshot(t);
  std::vector<std::int32_t> asked;
  FileDependents deps(h, [&](std::int32_t n) {
    asked.push_back(n);
    return false;
  });
  EXPECT_EQ(DeleteSecurity(h, 1, deps), DeleteSecurityResult::kHeldByPortfolio);
  EXPECT_EQ(testing::Snapshot(t), before);
  EXPECT_TRUE(asked.empty());  // the portfolios are asked first

  EXPECT_EQ(DeleteSecurity(h, 2, deps), DeleteSecurityResult::kDeleted);
  EXPECT_EQ(asked, std::vector<std::int32_t>{2});
  EXPECT_EQ(ReadAllCharts(h).size(), 3u);  // "ohne B" had C and A relative to C
  ExpectConsistent(h);
}

TEST_F(DeleteSecurityTest, ACrashAtAnyStepIsRecoveredAtTheNextStart) {
  auto remove_b = [](const DataHome& crashing) {
    testing::FakeDependents crashing_deps(crashing);
    DeleteSecurity(crashing, 1, crashing_deps);
  };
  for (testing::FaultMode mode : {testing::FaultMode::kOneStep, testing::FaultMode::kCrash}) {
    const std::uint64_t completed_at = testing::ForEachFailingStep(
        mode, [](testing::TempHome& home) { BuildWatchlist(home); }, remove_b,
        [](testing::TempHome& home, const testing::StepRun& run) {
          // The restart: interrupted work is finished before anything else.
          testing::FakeDependents deps(home.home());
          FinishInterruptedDeletions(home.home(), deps);
          SCOPED_TRACE(run.Describe());
          ExpectConsistent(home.home());
          auto names = Names(home.home());
          bool b_listed = std::find(names.begin(), names.end(), "B") != names.end();
          EXPECT_EQ(names.size(), b_listed ? 5u : 4u);
          if (!b_listed) {
            EXPECT_EQ(SecurityName(home.home(), 1), "");
          }
          // The other securities keep their prices.
          EXPECT_EQ(PriceCount(home.home(), 2), 1u);
        });
    EXPECT_GT(completed_at, 5u);
  }
}

TEST_F(DeleteSecurityTest, RecoveryAtStartUpNeedsOnlyTheMasterFiles) {
  // A deletion stopped right after papiere.dat lost B's record; then the files that start-up
  // would create again went missing as well.
  Bytes master = ReadRecordFile(t.home(), files::kPapiereDat, PapierRecord::kSize);
  DeleteRecordBytes(master, 1, PapierRecord::kSize);
  WriteDataFile(t.home(), files::kPapiereDat, master);
  std::filesystem::remove(t.root() / "daten/kugrabes.dat");
  std::filesystem::remove(t.root() / "daten/BTXBESNA.DAT");
  std::filesystem::remove(t.root() / "daten/depots/depots.dat");
  EXPECT_TRUE(RecoverWatchlistFiles(t.home()));
  EXPECT_EQ(SecurityName(t.home(), 1), "");
  EXPECT_FALSE(DataFileExists(t.home(), PriceFileName(1)));
  EXPECT_EQ(ReadSecurity(t.home(), 2).Bezugspapier, -1);
  EXPECT_FALSE(RecoverWatchlistFiles(t.home()));
}

TEST_F(DeleteSecurityTest, ANumberSharedInADamagedFileStaysWithTheOtherRecord) {
  PapierRecord twin = NewPapierRecord(PapierArt::Aktie, "B2");
  twin.Nummer = 1;
  AppendSecurity(t.home(), twin);
  testing::FakeDependents deps(t.home());
  EXPECT_EQ(DeleteSecurity(t.home(), 1, deps), DeleteSecurityResult::kDeleted);
  EXPECT_EQ(Names(t.home()), (std::vector<std::string>{"A", "C", "W", "V", "B2"}));
  EXPECT_TRUE(DataFileExists(t.home(), PriceFileName(1)));
  EXPECT_EQ(LoadPriceIds(t.home(), 0).size(), 3u);
}

TEST(SavedChartCleanup, ClosesUpPlacesAndDropsChartsLeftWithoutMeaning) {
  // "f" does not show 9: a chart of one security relative to itself is no business of this
  // deletion and stays.
  std::vector<GrafikRecord> charts = {Chart("a", {4, 9, 12}, 0), Chart("b", {4, 9}, 2),  Chart("c", {9}, 1),
                                      Chart("d", {9, 9, 7}, 0),  Chart("e", {4, 12}, 2), Chart("f", {5}, 2)};
  EXPECT_TRUE(RemoveSecurityFromCharts(charts, 9));
  ASSERT_EQ(charts.size(), 4u);
  EXPECT_EQ(charts[3].Name, "f");
  EXPECT_EQ(charts[0].Definition.Papiere, (std::array<std::int16_t, 5>{4, 12, -1, -1, -1}));
  EXPECT_EQ(charts[0].Definition.AnzahlPapiere, 2);
  EXPECT_EQ(charts[1].Name, "d");
  EXPECT_EQ(charts[1].Definition.Papiere, (std::array<std::int16_t, 5>{7, -1, -1, -1, -1}));
  EXPECT_EQ(charts[1].Definition.AnzahlPapiere, 1);
  EXPECT_EQ(charts[2].Name, "e");
  EXPECT_FALSE(RemoveSecurityFromCharts(charts, 9));
}

TEST(SavedChartCleanup, UntouchedChartsKeepTheirBytes) {
  testing::TempHome t;
  EnsureCentralFiles(t.home());
  WriteChart(t.home(), std::nullopt, Chart("bleibt", {4}, 0));
  WriteChart(t.home(), std::nullopt, Chart("geht", {9}, 0));
  std::string bytes = t.Read("daten/kugrabes.dat");
  bytes[20] = 'x';  // after the name's NUL: not interpreted, but kept
  t.Write("daten/kugrabes.dat", bytes);
  RemoveSecurityFromSavedCharts(t.home(), 9);
  EXPECT_EQ(t.Read("daten/kugrabes.dat"), bytes.substr(0, 71));
  RemoveSecurityFromSavedCharts(t.home(), 9);
  EXPECT_EQ(t.Read("daten/kugrabes.dat"), bytes.substr(0, 71));
}

TEST(SavedChartCleanup, AChangedChartGetsOnlyItsNewCountAndPlaces) {
  testing::TempHome t;
  EnsureCentralFiles(t.home());
  WriteChart(t.home(), std::nullopt, Chart("zwei", {4, 9}, 0));
  std::string bytes = t.Read("daten/kugrabes.dat");
  bytes[20] = 'x';  // after the name's NUL: not interpreted, but kept
  t.Write("daten/kugrabes.dat", bytes);
  RemoveSecurityFromSavedCharts(t.home(), 9);
  // AnzahlPapiere at offset 41 drops to 1; Papiere (int16 from 42) 4, 9, -1, -1, -1 become
  // 4, -1, -1, -1, -1: only the bytes of place 1 change.
  std::string expected = bytes;
  expected[41] = 1;
  expected.replace(44, 2, "\xFF\xFF", 2);
  EXPECT_EQ(t.Read("daten/kugrabes.dat"), expected);
}

}  // namespace
}  // namespace tresolin
