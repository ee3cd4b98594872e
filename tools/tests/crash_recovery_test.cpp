// A crash at any step of any change to the data files: nothing of the dying program runs after the
// failing step, temporary files stay where they are. The next start recovers, one more change is
// made, and every data file is then either as before or as after the interrupted change, every
// description and portfolio lists and loads, and the home passes `check`.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "btx/core/descriptions.h"
#include "portfolios/core/depot_files.h"
#include "store/core/master_file.h"
#include "store/core/papier_record.h"
#include "store/core/price_file.h"
#include "store/testing/crash_loop.h"
#include "tools/tests/tool_test_support.h"
#include "watchlist/core/delete_security.h"
#include "watchlist/core/file_dependents.h"
#include "watchlist/core/reorder.h"
#include "watchlist/core/watchlist_recovery.h"

namespace tresolin::tool {
namespace {

using testing::TempHome;
using Files = std::map<std::string, std::string>;

Datum D(int t, int m, int j) {
  return {static_cast<std::int16_t>(t), static_cast<std::int16_t>(m), static_cast<std::int16_t>(j)};
}

// The data files below the home; temporary files of interrupted replacements are not data.
Files DataFiles(const TempHome& t) {
  Files files = SnapshotFiles(t);
  for (const std::string& temp : testing::TemporaryFilesIn(t)) files.erase(temp);
  return files;
}

// Three securities with prices, two descriptions, two portfolios (the first holds Beta).
void BuildHome(TempHome& t) {
  ASSERT_EQ(RunInHome(t, {"init"}).code, kExitOk);
  for (const char* name : {"Alpha", "Beta", "Gamma"})
    ASSERT_EQ(RunInHome(t, {"add-security", "0", name}).code, kExitOk);
  ASSERT_EQ(RunInHome(t, {"store-prices"}, "0;10;03.01.1994\n1;20;03.01.1994\n2;30;03.01.1994\n").code,
            kExitOk);
  KurskennungRecord alpha;  // Alpha's price at columns 20-30 of the line that says "ALPHA"
  alpha.RefStart = 2;
  alpha.RefEnde = 7;
  alpha.RefText = "ALPHA";
  alpha.KursStart = 20;
  alpha.KursEnde = 30;
  alpha.Papier = 0;
  alpha.Korrekturfaktor = 1.0;
  alpha.Zeile = -1;
  SaveDescription(t.home(), -1, "eins", std::vector<KurskennungRecord>{alpha}, {});
  SaveDescription(t.home(), -1, "zwei", {}, {});
  AddDepot(t.home(), "Depot A");
  AppendPosten(t.home(), 0, PostenRecord{1, 20.0, 5.0, D(3, 1, 1994)});
  AddDepot(t.home(), "Depot B");
  const Result check = RunInHome(t, {"check"});
  ASSERT_EQ(check.code, kExitOk) << check.out << check.err;
}

struct Change {
  const char* name;
  std::function<void(const DataHome&)> run;
};

const std::vector<Change>& Changes() {
  static const std::vector<Change> changes = {
      {"prices",
       [](const DataHome& h) {
         const std::vector<PriceEntry> e = {
             {2, 31.0, D(4, 1, 1994)}, {0, 9.5, D(2, 1, 1994)}, {1, -1.0, D(3, 1, 1994)}};
         StorePrices(h, e);
       }},
      {"new security",
       [](const DataHome& h) { CreateSecurity(h, NewPapierRecord(PapierArt::Aktie, "Delta")); }},
      {"delete cascade",
       [](const DataHome& h) {
         FileDependents deps(h);
         ASSERT_EQ(DeleteSecurity(h, 0, deps), DeleteSecurityResult::kDeleted);
       }},
      {"reorder",
       [](const DataHome& h) {
         ReorderSession s(h);
         s.Add(2);
         s.AddRest();
         s.Apply();
       }},
      {"new description", [](const DataHome& h) { SaveDescription(h, -1, "drei", {}, {}); }},
      {"description in place", [](const DataHome& h) { SaveDescription(h, 0, "eins neu", {}, {}); }},
      {"delete description", [](const DataHome& h) { DeleteDescription(h, 0); }},
      {"new portfolio", [](const DataHome& h) { AddDepot(h, "Depot C"); }},
      {"buy",
       [](const DataHome& h) {
         AppendPosten(h, 1, PostenRecord{2, 30.0, 1.5, D(3, 1, 1994)});
       }},
      {"delete portfolio", [](const DataHome& h) { DeleteDepot(h, 0); }},
  };
  return changes;
}

TEST(CrashRecovery, EveryFileIsOldOrNewAfterTheNextStartAndTheHomeStaysUsable) {
  // Built once; every run starts from a copy.
  TempHome built;
  BuildHome(built);
  auto fixture = [&](TempHome& t) {
    std::filesystem::copy(
        built.root(), t.root(),
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  };
  for (const Change& change : Changes()) {
    SCOPED_TRACE(change.name);
    Files before, after;
    {
      TempHome t;
      fixture(t);
      before = DataFiles(t);
      change.run(t.home());
      after = DataFiles(t);
    }
    ASSERT_NE(before, after);
    int crashes = 0;
    const std::uint64_t steps = testing::ForEachFailingStep(
        testing::FaultMode::kCrash, fixture, change.run, [&](TempHome& t, const testing::StepRun& run) {
          SCOPED_TRACE(run.Describe());
          if (!run.completed) ++crashes;
          // The next start.
          RecoverInterruptedChanges(t.home());
          const Files now = DataFiles(t);
          std::set<std::string> names;
          for (const Files* f : std::initializer_list<const Files*>{&before, &after, &now})
            for (const auto& [name, bytes] : *f) names.insert(name);
          for (const std::string& name : names) {
            const auto it = now.find(name);
            const std::string got = it == now.end() ? "<missing>" : it->second;
            const std::string old_bytes = before.count(name) ? before.at(name) : "<missing>";
            const std::string new_bytes = after.count(name) ? after.at(name) : "<missing>";
            EXPECT_TRUE(got == old_bytes || got == new_bytes) << name << " is neither old nor new";
          }
          for (int n = 0; n < DescriptionCount(t.home()); ++n) {
            EXPECT_NO_THROW(LoadDescription(t.home(), n)) << "description " << n;
            EXPECT_NO_THROW(LoadPriceIds(t.home(), n)) << "description " << n;
          }
          for (std::uint32_t n = 0; n < DepotCount(t.home()); ++n)
            EXPECT_NO_THROW(ReadPostenList(t.home(), n)) << "portfolio " << n;
          // One more change, past whatever temporary files the crash left, then the check.
          const Result more = RunInHome(t, {"store-prices"}, "1;22;05.01.1994\n");
          EXPECT_EQ(more.code, kExitOk) << more.err;
          const Result check = RunInHome(t, {"check"});
          EXPECT_EQ(check.code, kExitOk) << check.out << check.err;
        });
    EXPECT_GT(steps, 1u);
    EXPECT_GT(crashes, 0);
  }
}

}  // namespace
}  // namespace tresolin::tool
