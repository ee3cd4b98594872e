/*
 * Checks the reordering of the securities master file on files in a temporary home. A
 * ReorderSession starts with all names on the left, Add and Back move them between the sides, and
 * Apply needs every entry on the right. The choice is kept in neuord.dat as it grows, neupapi.dat
 * is the reordered copy that takes the master file's place, and both are gone after Apply.
 * RecoverReorder settles what an interrupted Apply left behind.
 */
#include "watchlist/core/reorder.h"

#include <gtest/gtest.h>

#include "store/testing/crash_loop.h"
#include "watchlist/tests/watchlist_fixture.h"

namespace tresolin {
namespace {

using V = std::vector<std::string>;

V Names(const DataHome& h) {
  V out;
  for (const auto& p : ReadAllSecurities(h)) out.push_back(p.Name);
  return out;
}

class Reorder : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureCentralFiles(t.home());
    for (const char* n : {"A", "B", "C"}) CreateSecurity(t.home(), NewPapierRecord(PapierArt::Aktie, n));
  }
  testing::TempHome t;
};

TEST_F(Reorder, MovingEntriesOneByOne) {
  ReorderSession s(t.home());
  EXPECT_EQ(s.left(), (V{"A", "B", "C"}));
  EXPECT_EQ(s.left_selection(), 0u);
  EXPECT_EQ(t.Read("daten/kurse/neuord.dat"), "");

  s.Add(1);                           // B
  EXPECT_EQ(s.left_selection(), 1u);  // C now has index 1
  EXPECT_EQ(s.right_selection(), 0u);
  s.Add(0);  // A
  s.Add(0);  // C
  EXPECT_EQ(s.left_selection(), std::nullopt);
  EXPECT_EQ(s.right(), (V{"B", "A", "C"}));
  // Each choice is stored as the entry's old position in two bytes, low byte first: B, A, C give
  // 1, 0, 2. The explicit length is needed because the literal contains zero bytes.
  EXPECT_EQ(t.Read("daten/kurse/neuord.dat"), std::string("\1\0\0\0\2\0", 6));
  ASSERT_TRUE(s.CanApply());
  s.Apply();
  EXPECT_EQ(Names(t.home()), (V{"B", "A", "C"}));
  EXPECT_EQ(ReadSecurity(t.home(), 0).Nummer, 1);  // numbers travel with their records
  EXPECT_FALSE(t.Exists("daten/kurse/neuord.dat"));
  EXPECT_FALSE(t.Exists("daten/kurse/neupapi.dat"));
}

TEST_F(Reorder, BackDisablesOkAndRestKeepsTheOrder) {
  std::string before = t.Read("daten/kurse/papiere.dat");
  ReorderSession s(t.home());
  s.Add(2);
  EXPECT_EQ(s.left_selection(), std::nullopt);  // nothing has index 2 any more
  s.Back(0);
  EXPECT_FALSE(s.CanApply());
  EXPECT_EQ(s.right_selection(), std::nullopt);
  EXPECT_EQ(s.left(), (V{"A", "B", "C"}));
  // Back must also take the stored position out again, so that the file matches the right side.
  EXPECT_EQ(t.Read("daten/kurse/neuord.dat"), "");
  EXPECT_THROW(s.Apply(), std::logic_error);

  s.AddRest();
  EXPECT_EQ(s.right_selection(), 2u);
  EXPECT_TRUE(s.CanApply());
  s.Apply();
  // AddRest takes the entries in their old order, so the result equals the old file byte for byte.
  EXPECT_EQ(t.Read("daten/kurse/papiere.dat"), before);
}

TEST_F(Reorder, CancelLeavesTheMasterFileAndNoOrderFile) {
  std::string before = t.Read("daten/kurse/papiere.dat");
  ReorderSession s(t.home());
  s.Add(0);
  s.Cancel();
  EXPECT_EQ(t.Read("daten/kurse/papiere.dat"), before);
  EXPECT_FALSE(t.Exists("daten/kurse/neuord.dat"));
}

TEST_F(Reorder, EqualNamesInADamagedFileStillKeepEveryRecord) {
  PapierRecord twin = ReadSecurity(t.home(), 0);
  twin.Nummer = 7;
  AppendSecurity(t.home(), twin);  // a second "A"
  ReorderSession s(t.home());
  // The twin is chosen by position. Were records looked up by name, one "A" could be written twice
  // and the other lost.
  s.Add(3);
  s.AddRest();
  s.Apply();
  auto all = ReadAllSecurities(t.home());
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].Nummer, 7);
  EXPECT_EQ(all[1].Nummer, 0);
}

TEST_F(Reorder, ACrashWhileApplyingNeverLosesTheMasterFile) {
  auto fixture = [](testing::TempHome& home) {
    EnsureCentralFiles(home.home());
    for (const char* n : {"A", "B", "C"}) CreateSecurity(home.home(), NewPapierRecord(PapierArt::Aktie, n));
  };
  // C, A, B differs from the old order, so the names alone tell which of the two files is in
  // place.
  auto apply = [](const DataHome& h) {
    ReorderSession s(h);
    s.Add(2);
    s.AddRest();
    s.Apply();
  };
  for (testing::FaultMode mode : {testing::FaultMode::kOneStep, testing::FaultMode::kCrash}) {
    const std::uint64_t steps = testing::ForEachFailingStep(
        mode, fixture, apply, [](testing::TempHome& home, const testing::StepRun& run) {
          SCOPED_TRACE(run.Describe());
          V names;
          // In the other mode the names are checked only after RecoverReorder has run.
          if (run.mode == testing::FaultMode::kOneStep) {
            // Right after a failure that was cleaned up, a master file is there, entirely old or
            // entirely new.
            names = Names(home.home());
            EXPECT_TRUE(names == (V{"A", "B", "C"}) || names == (V{"C", "A", "B"}));
          }
          RecoverReorder(home.home());
          names = Names(home.home());
          EXPECT_TRUE(names == (V{"A", "B", "C"}) || names == (V{"C", "A", "B"}));
          EXPECT_FALSE(home.Exists("daten/kurse/neuord.dat"));
          EXPECT_FALSE(home.Exists("daten/kurse/neupapi.dat"));
          if (run.completed) {
            EXPECT_EQ(names, (V{"C", "A", "B"}));
          }
        });
    // With a count of one or less the loop would have tried hardly any point of failure.
    EXPECT_GT(steps, 1u);
  }
}

TEST_F(Reorder, RecoveryFinishesACompleteNewFileAndDropsAnythingElse) {
  std::string old = t.Read("daten/kurse/papiere.dat");
  // A record is 349 bytes long: B starts at 349, A at 0 and C at 698, so this is the file in the
  // order B, A, C.
  std::string reordered = old.substr(349, 349) + old.substr(0, 349) + old.substr(698);
  EXPECT_FALSE(RecoverReorder(t.home()));

  t.Write("daten/kurse/neupapi.dat", reordered);
  // An order file with a single entry must not keep the complete neupapi.dat from being adopted.
  t.Write("daten/kurse/neuord.dat", std::string("\1\0", 2));
  EXPECT_TRUE(RecoverReorder(t.home()));
  EXPECT_EQ(t.Read("daten/kurse/papiere.dat"), reordered);
  EXPECT_FALSE(t.Exists("daten/kurse/neuord.dat"));

  // The old way of replacing (delete first, then rename) could stop with no master file at all.
  std::filesystem::remove(t.root() / "daten/kurse/papiere.dat");
  t.Write("daten/kurse/neupapi.dat", old);
  EXPECT_TRUE(RecoverReorder(t.home()));
  EXPECT_EQ(t.Read("daten/kurse/papiere.dat"), old);

  // Half a file, or other records than the master file's, are not an order of the master file.
  t.Write("daten/kurse/neupapi.dat", old.substr(0, 500));
  EXPECT_TRUE(RecoverReorder(t.home()));
  // The 500 bytes above were one record and 151 bytes of the next. These 698 are exactly two
  // records, A and B, so a test for whole records would pass; the file must still go because C is
  // missing.
  t.Write("daten/kurse/neupapi.dat", old.substr(0, 698));
  EXPECT_TRUE(RecoverReorder(t.home()));
  EXPECT_EQ(t.Read("daten/kurse/papiere.dat"), old);
  EXPECT_FALSE(t.Exists("daten/kurse/neupapi.dat"));

  // Names in capitals, as files copied from an old disk have them, are the same files.
  t.Write("daten/kurse/NEUPAPI.DAT", reordered);
  t.Write("daten/kurse/Neuord.dat", std::string("\1\0", 2));
  EXPECT_TRUE(RecoverReorder(t.home()));
  EXPECT_EQ(t.Read("daten/kurse/papiere.dat"), reordered);
  EXPECT_FALSE(t.Exists("daten/kurse/NEUPAPI.DAT"));
  EXPECT_FALSE(t.Exists("daten/kurse/Neuord.dat"));
}

}  // namespace
}  // namespace tresolin
