// Portfolio files: records, numbering, renumbering on delete, crash safety of the deletion, check.
#include "portfolios/core/depot_files.h"

#include <gtest/gtest.h>

#include <map>

#include "portfolio_fixture.h"
#include "store/core/io_error.h"
#include "store/testing/crash_loop.h"

namespace tresolin {
namespace {

using testing::D;

// Pins the on-disk layout of both record types in each direction, so reordering or resizing a
// field fails here before existing files become unreadable.
TEST(DepotRecords, EveryByteAtItsOffset) {
  PostenRecord p{1234, 12.5, 2.5, D(1, 3, 1994)};
  std::uint8_t bytes[PostenRecord::kSize];
  EncodePostenRecord(p, bytes);
  const unsigned char expected[] = {0xD2, 0x04, 0x84, 0,    0, 0, 0, 0x48, 0x82, 0,
                                    0,    0,    0,    0x20, 1, 0, 3, 0,    0xCA, 0x07};
  // The explicit length of 20 makes the comparison cover the zero bytes too; built from a bare
  // pointer, the strings would end at the first one.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 20),
            std::string(reinterpret_cast<const char*>(expected), 20));
  EXPECT_EQ(DecodePostenRecord(bytes), p);

  std::uint8_t name[DepotRecord::kSize];
  EncodeDepotRecord(DepotRecord{"Musterdepot"}, name);
  // The name takes 11 characters and the other 30 bytes must be written as NULs, although the
  // array starts uninitialized. The terminator is at index 11, so the byte changed next at index
  // 30 lies behind it.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name), 41), "Musterdepot" + std::string(30, '\0'));
  name[30] = 'x';  // bytes after the NUL carry no meaning
  EXPECT_EQ(DecodeDepotRecord(name).Name, "Musterdepot");
}

class DepotFiles : public ::testing::Test {
 protected:
  // Holdings refer to securities by position in this name list. Positions 0 to 3 and 5 have names,
  // so holdings with those numbers pass CheckDepotFiles; position 4 is left blank.
  void SetUp() override {
    t.Write("daten/depots/depots.dat", "");
    testing::WriteNames(t, {"P0", "P1", "P2", "P3", "", "P5"});
  }
  // Portfolios named A, B, C, ... each with one holding whose Nummer is its original number.
  void MakeDepots(int count) {
    // New numbers must come out dense from 0, because the loop index is also used to address the
    // holdings. A failing ASSERT leaves just this helper, and the calling test runs on.
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(AddDepot(t.home(), std::string(1, static_cast<char>('A' + i))),
                static_cast<std::uint32_t>(i));
      AppendPosten(t.home(), static_cast<std::uint32_t>(i),
                   PostenRecord{static_cast<std::int16_t>(i), 1, 1, D(1, 1, 1995)});
    }
  }
  testing::TempHome t;
};

TEST_F(DepotFiles, FirstPortfolioGetsNumberZeroAndAnEmptyFile) {
  EXPECT_EQ(AddDepot(t.home(), "Musterdepot"), 0u);
  EXPECT_TRUE(t.Exists("daten/depots/DEPOT.0"));
  EXPECT_EQ(t.Read("daten/depots/DEPOT.0"), "");
  EXPECT_TRUE(ReadPostenList(t.home(), 0).empty());
  // Names that differ only in case are two different names: this call creates portfolio 1 instead
  // of being refused, and FindDepot below does not match a third spelling.
  EXPECT_EQ(AddDepot(t.home(), "musterdepot"), 1u);
  EXPECT_EQ(FindDepot(t.home(), "musterdepot"), 1u);
  EXPECT_EQ(FindDepot(t.home(), "MUSTERDEPOT"), std::nullopt);
  SetDepotName(t.home(), 0, "musterdepot");  // renaming does not insist on unique names
  EXPECT_EQ(ListDepots(t.home()), (std::vector<std::string>{"musterdepot", "musterdepot"}));
  // With two portfolios, number 2 is the first one past the end. The count at the end shows that
  // neither failed call added a record.
  EXPECT_THROW(SetDepotName(t.home(), 2, "x"), std::out_of_range);
  EXPECT_THROW(AddDepot(t.home(), std::string(41, 'x')), std::length_error);
  EXPECT_EQ(DepotCount(t.home()), 2u);
}

TEST_F(DepotFiles, ThousandPortfoliosAtMost) {
  // Writing 999 blank records directly spares 999 calls. AddDepot takes the number of records as
  // the new number, so the missing holdings files of the blank ones do not matter here.
  t.Write("daten/depots/depots.dat", std::string(999 * DepotRecord::kSize, '\0'));
  EXPECT_EQ(AddDepot(t.home(), "letztes"), 999u);
  EXPECT_TRUE(t.Exists("daten/depots/DEPOT.999"));
  EXPECT_THROW(AddDepot(t.home(), "zuviel"), DepotLimitError);
  // The refusal must come before anything is written: no file for number 1000 appears and the
  // count stays at 1000.
  EXPECT_FALSE(t.Exists("daten/depots/DEPOT.1000"));
  EXPECT_EQ(DepotCount(t.home()), 1000u);
}

TEST_F(DepotFiles, DeleteRenumbersTheLaterPortfolios) {
  MakeDepots(3);
  // A holdings file copied from an old disk in another letter case is found and renamed.
  std::filesystem::rename(t.root() / "daten/depots/DEPOT.2", t.root() / "daten/depots/depot.2");
  DeleteDepot(t.home(), 0);
  EXPECT_EQ(ListDepots(t.home()), (std::vector<std::string>{"B", "C"}));
  // B was number 1 and C number 2. Their holdings still carry 1 and 2 under the new numbers 0 and
  // 1, which proves that each file moved along with its name.
  EXPECT_EQ(ReadPosten(t.home(), 0, 0).Nummer, 1);
  EXPECT_EQ(ReadPosten(t.home(), 1, 0).Nummer, 2);
  // Both spellings are checked, since on a case-sensitive file system a leftover depot.2 would be
  // a separate file.
  EXPECT_FALSE(t.Exists("daten/depots/DEPOT.2"));
  EXPECT_FALSE(t.Exists("daten/depots/depot.2"));
  EXPECT_FALSE(t.Exists(kDepotDeletionIntent));

  DeleteDepot(t.home(), 1);  // the last: no renaming
  EXPECT_EQ(ListDepots(t.home()), (std::vector<std::string>{"B"}));
  EXPECT_EQ(ReadPosten(t.home(), 0, 0).Nummer, 1);
  EXPECT_FALSE(t.Exists("daten/depots/DEPOT.1"));
  // Only B is left, as number 0, so the number that was valid a moment ago is now out of range.
  EXPECT_THROW(DeleteDepot(t.home(), 1), std::out_of_range);
  EXPECT_TRUE(CheckDepotFiles(t.home()).empty());
}

TEST_F(DepotFiles, HoldingsStayInEntryOrder) {
  MakeDepots(1);
  PostenRecord second{0, 20, 2.5, D(2, 1, 1995)};
  AppendPosten(t.home(), 0, second);
  AppendPosten(t.home(), 0, PostenRecord{0, 0, 3, D(3, 1, 1995)});  // price 0 is a valid value
  RewritePosten(t.home(), 0, 0, PostenRecord{5, 1, 1, D(1, 1, 1995)});
  // Index 2 is the holding with price 0 just appended. What remains is the rewritten first holding
  // followed by the second, in their old order.
  DeletePosten(t.home(), 0, 2);
  std::vector<PostenRecord> list = ReadPostenList(t.home(), 0);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Nummer, 5);
  EXPECT_EQ(list[1], second);
  // Index 2 equals the number of holdings left; rewriting there must throw and not append.
  EXPECT_THROW(RewritePosten(t.home(), 0, 2, second), std::out_of_range);
}

// The portfolios as (name -> first holding's Nummer), read with a fresh file layer after recovery.
std::map<std::string, int> Snapshot(testing::TempHome& t) {
  PosixFileSystem fs;
  DataHome home(t.root(), fs);
  // Recovery has to run before the names are listed, as an interrupted deletion can leave names
  // and numbered files out of step.
  RecoverDepotFiles(home);
  std::map<std::string, int> out;
  std::vector<std::string> names = ListDepots(home);
  // Keying by name works because the fixtures use distinct letters; two equal names would collapse
  // into one entry. Each portfolio must also have at least one holding.
  for (std::uint32_t n = 0; n < names.size(); ++n) out[names[n]] = ReadPosten(home, n, 0).Nummer;
  EXPECT_TRUE(CheckDepotFiles(home).empty());
  return out;
}

TEST(DepotDeletionCrash, EveryInterruptedStepRecoversToBeforeOrAfter) {
  // Each name is paired with the number stored in its own holding, so a name that ends up with a
  // neighbour's file matches neither map.
  const std::map<std::string, int> before = {{"A", 0}, {"B", 1}, {"C", 2}, {"D", 3}};
  const std::map<std::string, int> after = {{"A", 0}, {"C", 2}, {"D", 3}};
  auto fixture = [](testing::TempHome& t) {
    t.Write("daten/depots/depots.dat", "");
    testing::WriteNames(t, {"P0", "P1", "P2", "P3"});
    for (int i = 0; i < 4; ++i) {
      AddDepot(t.home(), std::string(1, static_cast<char>('A' + i)));
      AppendPosten(t.home(), static_cast<std::uint32_t>(i),
                   PostenRecord{static_cast<std::int16_t>(i), 1, 1, D(1, 1, 1995)});
    }
  };
  for (testing::FaultMode mode : {testing::FaultMode::kOneStep, testing::FaultMode::kCrash}) {
    int saw_after = 0;
    const std::uint64_t steps = testing::ForEachFailingStep(
        mode, fixture, [](const DataHome& home) { DeleteDepot(home, 1); },
        [&](testing::TempHome& t, const testing::StepRun& run) {
          std::map<std::string, int> state = Snapshot(t);
          EXPECT_TRUE(state == before || state == after) << run.Describe();
          if (state == after) ++saw_after;
          // A run that was not interrupted has no excuse for the old state: B must be gone.
          if (run.completed) {
            EXPECT_EQ(state, after);
          }
        });
    // Guards against a loop that passes without having interrupted anything.
    EXPECT_GT(steps, 1u);
    EXPECT_GT(saw_after, 3);  // most interrupted deletions are finished by the recovery
  }
}

TEST(DepotAddCrash, EveryInterruptedStepRecoversToBeforeOrAfter) {
  auto fixture = [](testing::TempHome& t) {
    t.Write("daten/depots/depots.dat", "");
    testing::WriteNames(t, {"P0"});
    AddDepot(t.home(), "A");
    AppendPosten(t.home(), 0, PostenRecord{0, 1, 1, D(1, 1, 1995)});
  };
  for (testing::FaultMode mode : {testing::FaultMode::kOneStep, testing::FaultMode::kCrash}) {
    const std::uint64_t steps = testing::ForEachFailingStep(
        mode, fixture, [](const DataHome& home) { AddDepot(home, "B"); },
        [](testing::TempHome& t, const testing::StepRun& run) {
          SCOPED_TRACE(run.Describe());
          PosixFileSystem fs;
          DataHome fresh(t.root(), fs);
          RecoverDepotFiles(fresh);
          const std::vector<std::string> names = ListDepots(fresh);
          // Either the portfolio is absent or it is complete; the check below rules out a name
          // without its holdings file and the reverse. The parentheses around the second
          // comparison keep the comma in the braces from splitting the macro argument.
          EXPECT_TRUE(names == std::vector<std::string>{"A"} ||
                      names == (std::vector<std::string>{"A", "B"}));
          EXPECT_TRUE(CheckDepotFiles(fresh).empty());
          if (run.completed) {
            EXPECT_EQ(names.size(), 2u);
          }
        });
    EXPECT_GT(steps, 1u);
  }
}

TEST(DepotDeletionCrash, RecoveryFinishesFromTheFilesThatExist) {
  // A crash after the first rename: DEPOT.1 was removed, DEPOT.2 moved to 1, DEPOT.3 still there.
  testing::TempHome t;
  t.Write("daten/depots/depots.dat", "");
  testing::WriteNames(t, {"P0", "P1", "P2", "P3"});
  for (int i = 0; i < 4; ++i) {
    AddDepot(t.home(), std::string(1, static_cast<char>('A' + i)));
    AppendPosten(t.home(), static_cast<std::uint32_t>(i),
                 PostenRecord{static_cast<std::int16_t>(i), 1, 1, D(1, 1, 1995)});
  }
  // The contents differ, because each holding stores its original number, so the comparisons below
  // can tell which file ended up where.
  const std::string d2 = t.Read("daten/depots/DEPOT.2");
  const std::string d3 = t.Read("daten/depots/DEPOT.3");
  // depots.dat is left alone and still lists A, B, C and D, while the files are already partly
  // moved.
  std::filesystem::remove(t.root() / "daten/depots/DEPOT.1");
  std::filesystem::rename(t.root() / "daten/depots/DEPOT.2", t.root() / "daten/depots/DEPOT.1");
  // The length is passed explicitly because the data contains NULs, at which a plain string
  // literal would be cut off.
  t.Write(kDepotDeletionIntent, std::string("\x01\0\0\0\x04\0\0\0", 8));
  EXPECT_EQ(CheckDepotFiles(t.home()).size(), 2u);  // the pending deletion and the missing DEPOT.2
  EXPECT_TRUE(RecoverDepotFiles(t.home()));
  EXPECT_EQ(ListDepots(t.home()), (std::vector<std::string>{"A", "C", "D"}));
  // DEPOT.1 already holds C's data when recovery starts. Finding it unchanged shows that the
  // removal was not repeated on the moved file.
  EXPECT_EQ(t.Read("daten/depots/DEPOT.1"), d2);
  EXPECT_EQ(t.Read("daten/depots/DEPOT.2"), d3);
  EXPECT_FALSE(t.Exists("daten/depots/DEPOT.3"));
  // A second recovery finds nothing pending and reports false, so running it again is harmless.
  EXPECT_FALSE(RecoverDepotFiles(t.home()));
}

TEST(DepotCheck, FindsMismatchedFilesAndUnknownSecurities) {
  testing::TempHome t;
  testing::WriteNames(t, {"Adler", "", "Bosch"});
  t.Write("daten/depots/depots.dat", "");
  AddDepot(t.home(), "eins");
  AddDepot(t.home(), "zwei");
  // Securities 0 and 2 have names and pass. Number 1 has a blank name and 44 lies beyond the three
  // entries, and both count as not existing. Findings give the holding's position in the file,
  // counted from 0.
  AppendPosten(t.home(), 0, PostenRecord{0, 1, 1, D(1, 1, 1995)});
  AppendPosten(t.home(), 0, PostenRecord{1, 1, 1, D(1, 1, 1995)});
  AppendPosten(t.home(), 0, PostenRecord{44, 1, 1, D(1, 1, 1995)});
  AppendPosten(t.home(), 1, PostenRecord{2, 1, 1, D(1, 1, 1995)});
  // The stray file is recognized in lower case and reported with the spelling it has on disk;
  // notes.txt does not look like a holdings file and is ignored.
  t.Write("daten/depots/depot.7", "");
  t.Write("daten/depots/notes.txt", "");
  std::vector<std::string> findings = CheckDepotFiles(t.home());
  ASSERT_EQ(findings.size(), 3u);
  EXPECT_EQ(findings[0], "daten/depots/DEPOT.0\tholding 1: security 1 does not exist");
  EXPECT_EQ(findings[1], "daten/depots/DEPOT.0\tholding 2: security 44 does not exist");
  EXPECT_EQ(findings[2], "daten/depots/depot.7\tholdings file without a portfolio");

  std::filesystem::remove(t.root() / "daten/depots/DEPOT.1");
  findings = CheckDepotFiles(t.home());
  // The missing file now takes place 2, where the stray file stood before. Using at() makes a list
  // that is too short throw instead of reading past its end.
  EXPECT_EQ(findings.at(2), "daten/depots/DEPOT.1\tmissing: portfolio 1 has no holdings file");
}

}  // namespace
}  // namespace tresolin
