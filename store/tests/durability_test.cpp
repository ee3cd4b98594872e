// Every change to a data file leaves it either entirely as before or entirely as after, whichever
// write step fails: each test runs an operation with a failure injected at step 1, 2, ... until it
// completes, and checks every file after each failure.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>

#include "store/core/master_file.h"
#include "store/core/price_file.h"
#include "store/core/profile.h"
#include "store/core/record_file.h"
#include "store/testing/crash_loop.h"
#include "store/testing/temp_home.h"

namespace tresolin {
namespace {

using Snapshot = std::map<std::string, std::string>;

Snapshot Take(const testing::TempHome& t, const std::vector<std::string>& names) {
  Snapshot s;
  for (const std::string& n : names) s[n] = t.Exists(n) ? t.Read(n) : "<missing>";
  return s;
}

Datum D(int t, int m, int j) {
  return {static_cast<std::int16_t>(t), static_cast<std::int16_t>(m), static_cast<std::int16_t>(j)};
}

// Runs `operation` against a fresh fixture with a failure at each step in turn, as a full disk (the
// clean-up runs), as a crash (nothing runs after the failing step) and as a power loss (the disk
// also forgets what was not flushed). After each run the next start finishes a change of several
// files, and then the change is judged as a whole: all its files are old, or all are new.
void ExpectAllOrNothing(const std::function<void(const DataHome&)>& fixture,
                        const std::function<void(const DataHome&)>& operation,
                        const std::vector<std::string>& files) {
  // The result without failures.
  Snapshot before, after;
  {
    testing::TempHome t;
    fixture(t.home());
    before = Take(t, files);
    operation(t.home());
    after = Take(t, files);
  }
  ASSERT_NE(before, after) << "the operation must change something";
  for (testing::FaultMode mode :
       {testing::FaultMode::kOneStep, testing::FaultMode::kCrash, testing::FaultMode::kPowerLoss}) {
    int left_behind = 0;  // crashes that left temporary files for the next write to pass
    const std::uint64_t steps = testing::ForEachFailingStep(
        mode, [&](testing::TempHome& t) { fixture(t.home()); }, operation,
        [&](testing::TempHome& t, const testing::StepRun& run) {
          SCOPED_TRACE(run.Describe());
          FinishInterruptedReplacement(t.home());
          const Snapshot now = Take(t, files);
          if (run.completed) {
            EXPECT_FALSE(run.reported);
            EXPECT_EQ(now, after);
            EXPECT_TRUE(testing::TemporaryFilesIn(t).empty());
            return;
          }
          EXPECT_TRUE(run.reported);
          EXPECT_TRUE(now == before || now == after) << "half of the change is made";
          if (run.mode == testing::FaultMode::kOneStep) {
            // The clean-up ran: no temporary file is left behind in the data folders.
            EXPECT_EQ(testing::TemporaryFilesIn(t), std::vector<std::string>{});
            return;
          }
          // A crash before the change was made leaves temporary files; the same change made
          // again goes past them and ends where an uninterrupted run ends.
          if (now != before) return;
          if (!testing::TemporaryFilesIn(t).empty()) ++left_behind;
          operation(t.home());
          EXPECT_EQ(Take(t, files), after);
          EXPECT_EQ(testing::TemporaryFilesIn(t), std::vector<std::string>{});
        });
    EXPECT_GT(steps, 3u);
    if (mode == testing::FaultMode::kCrash) {
      EXPECT_GT(left_behind, 0);
    }
  }
}

TEST(Durability, StorePricesOverSeveralFiles) {
  auto fixture = [](const DataHome& h) {
    for (int n = 0; n < 3; ++n) CreatePriceFile(h, n);
    const std::vector<PriceEntry> e = {
        {0, 1.0, D(1, 1, 1995)}, {1, 2.0, D(1, 1, 1995)}, {2, 3.0, D(1, 1, 1995)}};
    StorePrices(h, e);
  };
  auto op = [](const DataHome& h) {
    const std::vector<PriceEntry> e = {
        {2, 5.0, D(3, 1, 1995)}, {0, 4.0, D(1, 12, 1994)}, {1, -1.0, D(1, 1, 1995)}};
    StorePrices(h, e);
  };
  ExpectAllOrNothing(fixture, op, {"daten/kurse/kurs0", "daten/kurse/kurs1", "daten/kurse/kurs2"});
}

TEST(Durability, CreatingAndDeletingSecurities) {
  auto fixture = [](const DataHome& h) {
    EnsureMasterFiles(h);
    CreateSecurity(h, NewPapierRecord(PapierArt::Aktie, "A"));
    CreateSecurity(h, NewPapierRecord(PapierArt::Aktie, "B"));
  };
  const std::vector<std::string> files = {"daten/kurse/papiere.dat", "daten/kurse/papiere.num",
                                          "daten/kurse/kurs2"};
  ExpectAllOrNothing(
      fixture, [](const DataHome& h) { CreateSecurity(h, NewPapierRecord(PapierArt::Aktie, "C")); }, files);
  // A deletion is two changes, each of one file; the whole deletion, with the recovery that
  // finishes it, is in the crash test of every change (tools/tests/crash_recovery_test.cpp).
  ExpectAllOrNothing(
      fixture, [](const DataHome& h) { DeleteRecord(h, files::kPapiereDat, 0, PapierRecord::kSize); }, files);
  ExpectAllOrNothing(
      fixture, [](const DataHome& h) { FreeNummer(h, 0); }, files);
}

TEST(Durability, ChangingASecurity) {
  auto fixture = [](const DataHome& h) {
    EnsureMasterFiles(h);
    CreateSecurity(h, NewPapierRecord(PapierArt::Aktie, "A"));
    CreateSecurity(h, NewPapierRecord(PapierArt::Aktie, "B"));
  };
  ExpectAllOrNothing(
      fixture,
      [](const DataHome& h) { ChangeSecurity(h, 1, NewPapierRecord(PapierArt::Investmentfonds, "B neu")); },
      {"daten/kurse/papiere.dat", "daten/kurse/papiere.num"});
}

// A rename or a removal reported done is still done after a power loss, and never half done before.
TEST(Durability, RenamesAndRemovalsSurviveAPowerLoss) {
  auto fixture = [](testing::TempHome& t) {
    t.Write("daten/a", "eins");
    t.Write("daten/b", "zwei");
  };
  const std::vector<std::string> files = {"daten/a", "daten/b", "daten/c"};
  const std::pair<const char*, std::function<void(const DataHome&)>> operations[] = {
      {"rename",
       [](const DataHome& h) { RenameDurably(h.fs(), h.Resolve("daten/a"), h.Resolve("daten/c")); }},
      {"removal", [](const DataHome& h) { RemoveDurably(h.fs(), h.Resolve("daten/b")); }},
  };
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    Snapshot before, after;
    {
      testing::TempHome t;
      fixture(t);
      before = Take(t, files);
      operation(t.home());
      after = Take(t, files);
    }
    testing::ForEachFailingStep(testing::FaultMode::kPowerLoss, fixture, operation,
                                [&](testing::TempHome& t, const testing::StepRun& run) {
                                  SCOPED_TRACE(run.Describe());
                                  const Snapshot now = Take(t, files);
                                  if (run.completed)
                                    EXPECT_EQ(now, after);
                                  else
                                    EXPECT_TRUE(now == before || now == after);
                                });
  }
}

TEST(Durability, ProfileWrite) {
  const std::string ini = "[HAUPTFENSTER]\nx=1\n";
  auto fixture = [&](const DataHome& h) {
    Profile p(h.root() / "tresolin.INI", h.fs());
    p.WriteString("HAUPTFENSTER", "x", "1");
  };
  auto op = [](const DataHome& h) {
    Profile p(h.root() / "tresolin.INI", h.fs());
    p.WriteString("HAUPTFENSTER", "max", "0");
  };
  ExpectAllOrNothing(fixture, op, {"tresolin.INI"});
}

}  // namespace
}  // namespace tresolin
