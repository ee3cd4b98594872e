// A crash or a power loss at any step of any change to the data files. After a crash nothing of the
// dying program runs after the failing step and temporary files stay where they are; after a power
// loss the disk also forgets what was not flushed. The next start recovers, and each change is then
// judged as a whole: all of its files are as before or all are as after (after, when it had
// completed), the names of papiere.dat and papiere.num agree, every description and portfolio
// loads, one more change works and the home passes `check`. A second crash or power loss during
// the recovery itself, then the recovery again, must end the same way.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "btx/core/description_editor.h"
#include "btx/core/descriptions.h"
#include "charts/core/saved_charts.h"
#include "portfolios/core/depot_files.h"
#include "portfolios/core/holdings_entry.h"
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

namespace fs = std::filesystem;
using testing::FaultMode;
using testing::StepRun;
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

void CopyHome(const TempHome& from, TempHome& to) {
  fs::remove_all(to.root() / "daten");
  fs::copy(from.root(), to.root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// The sample text the description editor opens: it has no line for Alpha's price identification,
// which therefore goes to fehlkurs.tmp.
constexpr const char* kSample = "probe.txt";

// Three securities with prices, two descriptions, two portfolios (the first holds Beta twice), a
// saved chart.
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
  AppendPosten(t.home(), 0, PostenRecord{1, 21.0, 2.0, D(4, 1, 1994)});
  AddDepot(t.home(), "Depot B");
  GrafikRecord chart;
  chart.Name = "Autos";
  chart.Definition.AnzahlPapiere = 2;
  chart.Definition.Papiere = {0, 2, -1, -1, -1};
  SaveChart(t.home(), chart);
  t.Write(kSample, "Kurse vom 03.01.1994\n  BETA              21,50\n");
  const Result check = RunInHome(t, {"check"});
  ASSERT_EQ(check.code, kExitOk) << check.out << check.err;
}

// A home of 300 securities with a price each, for a batch larger than the groups of ReplaceFiles.
constexpr int kBatchSize = 300;
void BuildBatchHome(TempHome& t) {
  ASSERT_EQ(RunInHome(t, {"init"}).code, kExitOk);
  t.WriteSecurities(kBatchSize, [](int n) { return "Papier " + std::to_string(n); });
  std::string prices;
  for (int n = 0; n < kBatchSize; ++n) {
    t.Write(files::PriceFile(n), "");
    prices += std::to_string(n) + ";" + std::to_string(n + 1) + ";03.01.1994\n";
  }
  ASSERT_EQ(RunInHome(t, {"store-prices"}, prices).code, kExitOk);
}

// kEditing: the built home with the capture editor's scratch file of description 0.
enum class Home { kBuilt, kEditing, kEmpty, kBatchOf300 };

struct Change {
  const char* name;
  std::function<void(const DataHome&)> run;
  Home home = Home::kBuilt;
  // A step of every this many; the others are left out (the batch has more than a thousand).
  std::uint64_t stride = 1;
  // A power loss during the recovery too. Left out where the recovery is long and plain: the
  // start after an interrupted init makes every file again, and a batch renames hundreds of files.
  bool power_loss_in_recovery = true;
};

GrafikRecord Renamed(const DataHome& h, std::uint32_t index, const char* name) {
  GrafikRecord r = ReadChart(h, index);
  r.Name = name;
  return r;
}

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
      {"change security",
       [](const DataHome& h) {
         PapierRecord r = ReadSecurity(h, 1);
         r.Name = "Beta neu";
         r.Kennummer = "123456";
         ChangeSecurity(h, 1, r);
       }},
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
      {"cancelled reorder",
       [](const DataHome& h) {
         ReorderSession s(h);
         s.Add(1);
         s.Cancel();
       }},
      {"new description", [](const DataHome& h) { SaveDescription(h, -1, "drei", {}, {}); }},
      {"description in place", [](const DataHome& h) { SaveDescription(h, 0, "eins neu", {}, {}); }},
      {"delete description", [](const DataHome& h) { DeleteDescription(h, 0); }},
      // The capture editor's scratch file, written when the editor opens and when a record leaves it.
      {"capture editor opens", [](const DataHome& h) { DescriptionEditor(h, 0, h.root() / kSample); }},
      {"capture editor drops a record",
       [](const DataHome& h) { DescriptionEditor(h, 0, h.root() / kSample).DropScratchRecord(0); },
       Home::kEditing},
      {"new portfolio", [](const DataHome& h) { AddDepot(h, "Depot C"); }},
      {"rename portfolio", [](const DataHome& h) { SetDepotName(h, 0, "Depot X"); }},
      {"delete portfolio", [](const DataHome& h) { DeleteDepot(h, 0); }},
      {"buy",
       [](const DataHome& h) {
         StorePurchase(h, 1, -1, PostenRecord{2, 30.0, 1.5, D(3, 1, 1994)});
       }},
      {"edit holding",
       [](const DataHome& h) {
         StorePurchase(h, 0, 1, PostenRecord{2, 31.0, 3.0, D(5, 1, 1994)});
       }},
      {"partial sale",
       [](const DataHome& h) {
         StoreSale(h, 0, 0, ReadPosten(h, 0, 0), Sale{2.0, 25.0});
       }},
      {"sale of everything",
       [](const DataHome& h) {
         StoreSale(h, 0, 1, ReadPosten(h, 0, 1), Sale{2.0, 25.0});
       }},
      {"remove holding", [](const DataHome& h) { DeletePosten(h, 0, 0); }},
      {"save chart",
       [](const DataHome& h) {
         GrafikRecord r = ReadChart(h, 0);
         r.Name = "Banken";
         r.Definition.Papiere = {1, -1, -1, -1, -1};
         r.Definition.AnzahlPapiere = 1;
         SaveChart(h, r);
       }},
      {"rename chart", [](const DataHome& h) { WriteChart(h, 0u, Renamed(h, 0, "Autos neu")); }},
      {"delete chart", [](const DataHome& h) { DeleteChart(h, 0); }},
      {"init",
       [](const DataHome& h) {
         CreateDataFolders(h);
         EnsureCentralFiles(h);
       },
       Home::kEmpty, 1, false},
      {"batch of prices",
       [](const DataHome& h) {
         std::vector<PriceEntry> e;
         for (int n = 0; n < kBatchSize; ++n)
           e.push_back({static_cast<std::int16_t>(n), n + 2.0, D(4, 1, 1994)});
         StorePrices(h, e);
       },
       Home::kBatchOf300, 23, false},
  };
  return changes;
}

// Which files of `now` are neither as before nor as after, and which are old and which new.
std::string Compare(const Files& now, const Files& before, const Files& after) {
  std::set<std::string> names;
  for (const Files* f : {&before, &after, &now})
    for (const auto& [name, bytes] : *f) names.insert(name);
  auto get = [](const Files& f, const std::string& name) {
    const auto it = f.find(name);
    return it == f.end() ? std::optional<std::string>() : it->second;
  };
  std::string text;
  int shown = 0;
  for (const std::string& name : names) {
    const auto n = get(now, name), b = get(before, name), a = get(after, name);
    const char* state = b == a ? (n == b ? nullptr : "changed") : n == b ? "old" : n == a ? "new" : "neither";
    if (state == nullptr) continue;
    if (++shown > 12) return text + " ...";
    text += " " + name + ": " + state + ",";
  }
  return text;
}

// The file side of a program start.
void NextStart(const DataHome& h) {
  CreateDataFolders(h);
  RecoverInterruptedChanges(h);
  EnsureCentralFiles(h);
}

// The next start, and the judgement after it (see the top of the file). `more` is one more change
// as a command line with its input.
void RecoverAndJudge(TempHome& t, const Files& before, const Files& after, bool completed,
                     const std::vector<std::string>& more = {}, const std::string& input = "") {
  NextStart(t.home());
  const Files now = DataFiles(t);
  if (completed) {
    EXPECT_TRUE(now == after) << "reported done but not all new:" << Compare(now, before, after);
  } else {
    EXPECT_TRUE(now == before || now == after) << "half a change:" << Compare(now, before, after);
  }
  if (more.empty() || !t.Exists(files::kPapiereDat)) return;  // init stopped before the master files
  for (const PapierRecord& r : ReadAllSecurities(t.home()))
    EXPECT_EQ(SecurityName(t.home(), r.Nummer), r.Name) << "papiere.num for number " << r.Nummer;
  for (int n = 0; n < DescriptionCount(t.home()); ++n) {
    EXPECT_NO_THROW(LoadDescription(t.home(), n)) << "description " << n;
    EXPECT_NO_THROW(LoadPriceIds(t.home(), n)) << "description " << n;
  }
  for (std::uint32_t n = 0; n < DepotCount(t.home()); ++n)
    EXPECT_NO_THROW(ReadPostenList(t.home(), n)) << "portfolio " << n;
  // One more change, past whatever temporary files the crash left, then the check.
  const Result next = RunInHome(t, more, input);
  EXPECT_EQ(next.code, kExitOk) << next.err;
  const Result check = RunInHome(t, {"check"});
  EXPECT_EQ(check.code, kExitOk) << check.out << check.err;
}

class CrashRecovery : public ::testing::TestWithParam<std::tuple<FaultMode, std::size_t>> {
 protected:
  static void SetUpTestSuite() {
    built_ = new TempHome;
    BuildHome(*built_);
    batch_ = new TempHome;
    BuildBatchHome(*batch_);
  }
  static void TearDownTestSuite() {
    delete built_;
    delete batch_;
  }
  static void Fill(TempHome& t, Home home) {
    if (home == Home::kBuilt || home == Home::kEditing) CopyHome(*built_, t);
    if (home == Home::kEditing) DescriptionEditor(t.home(), 0, t.root() / kSample);
    if (home == Home::kBatchOf300) CopyHome(*batch_, t);
    if (home == Home::kEmpty) fs::remove_all(t.root() / "daten");
  }
  static TempHome* built_;
  static TempHome* batch_;
};
TempHome* CrashRecovery::built_ = nullptr;
TempHome* CrashRecovery::batch_ = nullptr;

TEST_P(CrashRecovery, TheChangeIsAllOldOrAllNewAfterTheNextStart) {
  const FaultMode mode = std::get<0>(GetParam());
  const Change& change = Changes().at(std::get<1>(GetParam()));
  {
    auto fixture = [&](TempHome& t) { Fill(t, change.home); };
    const bool empty = change.home == Home::kEmpty;
    const std::vector<std::string> more = empty ? std::vector<std::string>{"add-security", "0", "Omega"}
                                                : std::vector<std::string>{"store-prices"};
    const std::string input = empty ? "" : "1;22;05.01.1994\n";
    Files before, after;
    {
      TempHome t;
      fixture(t);
      before = DataFiles(t);
      change.run(t.home());
      after = DataFiles(t);
    }
    int crashes = 0;
    const std::uint64_t steps = testing::ForEachFailingStep(
        mode, fixture, change.run,
        [&](TempHome& t, const StepRun& run) {
          SCOPED_TRACE(run.Describe());
          if (!run.completed) ++crashes;
          // A second crash (or power loss) at each step of the recovery, then the start after it.
          if (!run.completed && (mode == FaultMode::kCrash || change.power_loss_in_recovery)) {
            testing::ForEachFailingStep(
                mode, [&](TempHome& again) { CopyHome(t, again); }, NextStart,
                [&](TempHome& again, const StepRun& second) {
                  SCOPED_TRACE("in the recovery: " + second.Describe());
                  // A recovery that completes without a power loss is judged below.
                  if (!second.completed || mode == FaultMode::kPowerLoss)
                    RecoverAndJudge(again, before, after, false);
                },
                2000, change.stride);
          }
          RecoverAndJudge(t, before, after, run.completed, more, input);
        },
        5000, change.stride);
    EXPECT_GT(steps, 1u);
    EXPECT_GT(crashes, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, CrashRecovery,
                         ::testing::Combine(::testing::Values(FaultMode::kCrash, FaultMode::kPowerLoss),
                                            ::testing::Range(std::size_t{0}, Changes().size())),
                         [](const ::testing::TestParamInfo<std::tuple<FaultMode, std::size_t>>& param) {
                           std::string name =
                               std::get<0>(param.param) == FaultMode::kCrash ? "Crash_" : "PowerLoss_";
                           for (const char* c = Changes().at(std::get<1>(param.param)).name; *c != '\0'; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

}  // namespace
}  // namespace tresolin::tool
