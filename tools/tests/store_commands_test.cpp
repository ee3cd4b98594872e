// tresolin-tool driven in-process on temporary data homes: each command's main path, its exit
// codes, the UTF-8 boundary, and `check` on small damaged homes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "store/core/data_home.h"
#include "store/core/master_file.h"
#include "store/core/papier_record.h"
#include "store/core/price_file.h"
#include "store/testing/crash_loop.h"
#include "store/testing/temp_home.h"
#include "tools/tests/tool_test_support.h"

namespace tresolin::tool {
namespace {

namespace fs = std::filesystem;
using testing::TempHome;

// Record bytes for hand-made homes.
std::string PapierBytes(int nummer, const std::string& name, PapierArt art = PapierArt::Aktie) {
  // The name goes into the record as given, so callers pass Windows-1252 bytes, not UTF-8.
  PapierRecord r = NewPapierRecord(art, name);
  r.Nummer = nummer;
  // The string is sized to a full record beforehand because the encoder writes through a bare
  // pointer and cannot make it grow.
  std::string b(PapierRecord::kSize, '\0');
  EncodePapierRecord(r, reinterpret_cast<std::uint8_t*>(b.data()));
  return b;
}
// Builds the number file: the record at position n holds the name of security n, whatever the
// order in the master file. An empty name leaves a record of zeros, which stands for a free
// number.
std::string NumBytes(const std::vector<std::string>& names) {
  std::string b;
  for (const std::string& n : names) {
    std::string rec(kNumRecordSize, '\0');
    // A name longer than the record would lengthen the string and shift the records behind it, so
    // names passed in must fit kNumRecordSize.
    rec.replace(0, n.size(), n);
    b += rec;
  }
  return b;
}
class ToolTest : public ::testing::Test {
 protected:
  Result Run(std::vector<std::string> args, const std::string& input = "") {
    return RunInHome(temp_, std::move(args), input);
  }
  // Every file below the home with its bytes, to show that a command wrote nothing.
  std::map<std::string, std::string> Snapshot() const { return SnapshotFiles(temp_); }
  // Two securities, "Alpha" (0) with two prices and "Beta" (1) without any.
  static void WriteSmallHome(const TempHome& t) {
    // The three kinds of file have to agree: the number in each master record is the position of
    // its name in the number file and the digit in its price file's name. Beta's price file is
    // written empty because a missing one is an error.
    t.Write("daten/kurse/papiere.dat", PapierBytes(0, "Alpha") + PapierBytes(1, "Beta"));
    t.Write("daten/kurse/papiere.num", NumBytes({"Alpha", "Beta"}));
    t.Write("daten/kurse/kurs0", KursBytes({{10.5, {3, 1, 1994}}, {11.0, {4, 1, 1994}}}));
    t.Write("daten/kurse/kurs1", "");
  }
  // The static form takes a home of its own, for callbacks that are handed another TempHome; this
  // one fills the fixture's home.
  void WriteSmallHome() { WriteSmallHome(temp_); }

  TempHome temp_;
};

TEST_F(ToolTest, InitCreatesTheCentralFilesAndKeepsExistingData) {
  TempHome bare(/*with_folders=*/false);
  // Neither "nested" nor "home" exists yet, so init has to create the parent folders too.
  fs::path home = bare.root() / "nested" / "home";
  Result r = RunRaw({"--home", home.string(), "init"}, bare.fs());
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, "");
  for (const char* dir : {"daten/kurse", "daten/depots"}) EXPECT_TRUE(fs::is_directory(home / dir)) << dir;
  for (const char* empty : {"daten/kurse/papiere.dat", "daten/kurse/papiere.num", "daten/depots/depots.dat",
                            "daten/kugrabes.dat"}) {
    // Stops the test here when a file is missing, because file_size would throw on it.
    ASSERT_TRUE(fs::exists(home / empty)) << empty;
    EXPECT_EQ(fs::file_size(home / empty), 0u) << empty;
  }
  // Unlike the four files above, this one does not start out empty.
  EXPECT_EQ(fs::file_size(home / "daten/BTXBESNA.DAT"), 41u);

  // Run again over a home with data: nothing changes.
  ASSERT_EQ(Run({"init"}).code, kExitOk);
  ASSERT_EQ(Run({"add-security", "0", "Alpha"}).code, kExitOk);
  auto before = Snapshot();
  ASSERT_EQ(Run({"init"}).code, kExitOk);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ToolTest, InitFinishesAnInterruptedReorderInsteadOfCreatingAnEmptyMasterFile) {
  // A reorder that died after writing its new master file and before renaming it: the old file
  // is already gone. Creating an empty papiere.dat now would lose every security.
  WriteSmallHome();
  // Beta now stands before Alpha, the reverse of the small home, so the comparison below can tell
  // this file from the old master file.
  const std::string reordered = PapierBytes(1, "Beta") + PapierBytes(0, "Alpha");
  temp_.Write("daten/kurse/neupapi.dat", reordered);
  fs::remove(temp_.root() / "daten/kurse/papiere.dat");
  ASSERT_EQ(Run({"init"}).code, kExitOk);
  EXPECT_EQ(temp_.Read("daten/kurse/papiere.dat"), reordered);
  // The number file and the price files still fit after the reorder, because they go by the number
  // inside the record and not by its position in papiere.dat.
  EXPECT_EQ(Run({"check"}).code, kExitOk);
}

TEST_F(ToolTest, WithoutHomeOptionTheEnvironmentNamesTheHome) {
  ASSERT_EQ(Run({"init"}).code, kExitOk);
  WriteSmallHome();
  TempHome elsewhere;  // the current directory, with a `daten` folder of its own
  Environment env;
  env.tresolin_home = temp_.root().string();
  env.current_directory = elsewhere.root();
  // No --home is passed, so the result depends on env alone. Both places it names have a `daten`
  // folder, and the listing shows that TRESOLIN_HOME comes first.
  Result r = RunRaw({"securities"}, temp_.fs(), "", env);
  ASSERT_EQ(r.code, kExitOk) << r.err;
  // The columns are number, kind, name, Kennummer, Boersenplatz, Waehrung, count of prices, first
  // date and last date. A security without prices shows dashes for both dates.
  EXPECT_EQ(r.out,
            "0\t0\tAlpha\t\t\t\t2\t03.01.1994\t04.01.1994\n1\t0\tBeta\t\t\t\t0\t--.--.----\t--.--.----\n");

  // Without TRESOLIN_HOME the current directory's `daten` is used: here it has no master file.
  env.tresolin_home.reset();
  EXPECT_EQ(RunRaw({"securities"}, temp_.fs(), "", env).code, kExitFile);
  // The same home reached through the current directory must give the very same listing as through
  // the variable.
  env.current_directory = temp_.root();
  EXPECT_EQ(RunRaw({"securities"}, temp_.fs(), "", env).out, r.out);
}

TEST_F(ToolTest, WrongUsageExitsOneAndWritesNothing) {
  ASSERT_EQ(Run({"init"}).code, kExitOk);
  WriteSmallHome();
  // Covers a missing command, an unknown one, surplus and missing arguments, bad numbers, an
  // unknown option, an option without its value and one given twice. A number that is well formed
  // but belongs to no security also counts as wrong usage, not as a file error.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"securities", "extra"},
      {"init", "extra"},
      {"check", "extra"},
      {"prices"},
      {"prices", "abc"},
      {"prices", "10000"},
      {"prices", "7"},  // no such security
      {"store-prices", "extra"},
      {"add-security", "0"},
      {"add-security", "0", "Gamma", "Delta"},
      {"add-security", "0", "Gamma", "--bogus", "x"},
      {"add-security", "0", "Gamma", "--waehrung"},
      {"add-security", "0", "Gamma", "--waehrung", "DM", "--waehrung", "EUR"},
  };
  const auto before = Snapshot();
  for (const auto& args : cases) {
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    Result r = Run(args);
    EXPECT_EQ(r.code, kExitUsage) << shown;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_NE(r.err, "") << shown;
  }
  // Goes through RunRaw because the missing value of --home is itself the case.
  EXPECT_EQ(RunRaw({"--home"}, temp_.fs()).code, kExitUsage);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ToolTest, AddSecurityWritesTheRecordTheNameAndAnEmptyPriceFile) {
  ASSERT_EQ(Run({"init"}).code, kExitOk);
  // The kind may be given as a digit, as here, or by its name, as for the fund below.
  Result a = Run({"add-security", "0", "Müller & Söhne", "--kennummer", "123456", "--boersenplatz",
                  "Frankfurt", "--waehrung", "DM"});
  ASSERT_EQ(a.code, kExitOk) << a.err;
  EXPECT_EQ(a.out, "0\n");
  Result b = Run({"add-security", "Investmentfonds", "Rentenfonds €"});
  ASSERT_EQ(b.code, kExitOk) << b.err;
  EXPECT_EQ(b.out, "1\n");
  // Names of 25 characters fit, counted in Windows-1252 bytes, not UTF-8 bytes.
  Result c = Run({"add-security", "3", "äääääääääääääääääääääääää"});
  // The 25 letters take 50 bytes in UTF-8, so a limit applied before the conversion would refuse
  // this name.
  ASSERT_EQ(c.code, kExitOk) << c.err;
  EXPECT_EQ(c.out, "2\n");

  std::vector<PapierRecord> all = ReadAllSecurities(temp_.home());
  ASSERT_EQ(all.size(), 3u);
  // In Windows-1252 \xFC is ü and \xF6 is ö. The letters l and h behind them are no hex digits, so
  // the escapes end where they should.
  PapierRecord expected = NewPapierRecord(PapierArt::Aktie, "M\xFCller & S\xF6hne");
  expected.Kennummer = "123456";
  expected.Boersenplatz = "Frankfurt";
  expected.Waehrung = "DM";
  EXPECT_EQ(all[0], expected);
  // A new fund stores the surcharge its dialog offers, 5 %.
  EXPECT_EQ(all[1].Name, "Rentenfonds \x80");
  EXPECT_EQ(all[1].Art, 1);
  EXPECT_EQ(all[1].Ausgabeaufschlag, 5);
  EXPECT_EQ(all[1].Nummer, 1);
  EXPECT_EQ(all[2].Name, std::string(25, '\xE4'));
  EXPECT_EQ(temp_.Read("daten/kurse/papiere.num"),
            NumBytes({"M\xFCller & S\xF6hne", "Rentenfonds \x80", std::string(25, '\xE4')}));
  // An empty price file must exist for a new security, since the listing fails on a missing one.
  for (const char* f : {"daten/kurse/kurs0", "daten/kurse/kurs1", "daten/kurse/kurs2"}) {
    EXPECT_TRUE(temp_.Exists(f)) << f;
    EXPECT_EQ(temp_.Read(f), "") << f;
  }

  // The listing gives the Windows-1252 names back as UTF-8.
  Result list = Run({"securities"});
  ASSERT_EQ(list.code, kExitOk) << list.err;
  // The names were compared above as single bytes and come out here as UTF-8, for instance \x80 as
  // the euro sign.
  EXPECT_EQ(list.out,
            "0\t0\tMüller & Söhne\t123456\tFrankfurt\tDM\t0\t--.--.----\t--.--.----\n"
            "1\t1\tRentenfonds €\t\t\t\t0\t--.--.----\t--.--.----\n"
            "2\t3\täääääääääääääääääääääääää\t\t\t\t0\t--.--.----\t--.--.----\n");
}

TEST_F(ToolTest, AddSecurityTakesTheLowestFreeNumberAndEmptiesItsOldPriceFile) {
  ASSERT_EQ(Run({"init"}).code, kExitOk);
  // The master file holds two records back to back with the numbers 0 and 2, while the number file
  // keeps an empty record at position 1. That gap is the lowest free number.
  temp_.Write("daten/kurse/papiere.dat", PapierBytes(0, "Alpha") + PapierBytes(2, "Gamma"));
  temp_.Write("daten/kurse/papiere.num", NumBytes({"Alpha", "", "Gamma"}));
  temp_.Write("daten/kurse/kurs1", KursBytes({{5.0, {1, 1, 1990}}}));  // left behind by a deletion
  Result r = Run({"add-security", "0", "Delta"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, "1\n");
  // Had the file been kept, the price of 1990 would show up as one of Delta's.
  EXPECT_EQ(temp_.Read("daten/kurse/kurs1"), "");
}

TEST_F(ToolTest, AddSecurityRejectsInvalidFieldsWithoutWriting) {
  ASSERT_EQ(Run({"init"}).code, kExitOk);
  WriteSmallHome();
  // Several cases lie one past a limit: 26 characters where 25 fit, or seven in a Kennummer where
  // "123456" is accepted. Others hold a character the file cannot store, a TAB that would break
  // the listing's columns, or an unknown kind as digit and as word.
  const std::vector<std::vector<std::string>> cases = {
      {"add-security", "0", ""},
      {"add-security", "0", std::string(26, 'x')},
      {"add-security", "0", "Ωmega"},  // not in Windows-1252
      {"add-security", "0", "Tab\there"},
      {"add-security", "0", "Gamma", "--kennummer", "1234567"},
      {"add-security", "0", "Gamma", "--boersenplatz", std::string(26, 'b')},
      {"add-security", "0", "Gamma", "--waehrung", "Euro-Dollar"},
      {"add-security", "5", "Gamma"},
      {"add-security", "Anleihe", "Gamma"},
  };
  const auto before = Snapshot();
  for (const auto& args : cases) {
    Result r = Run(args);
    // Naming the case by its second and third argument requires at least three entries in each
    // list above.
    EXPECT_EQ(r.code, kExitUsage) << args[1] << " " << args[2];
  }
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ToolTest, AddSecurityRefusesADuplicateNameButNotAnotherCase) {
  ASSERT_EQ(Run({"init"}).code, kExitOk);
  WriteSmallHome();
  const auto before = Snapshot();
  Result dup = Run({"add-security", "0", "Alpha"});
  // The arguments are well formed and it is the home's content that stands against them, so this
  // is a refusal and not wrong usage.
  EXPECT_EQ(dup.code, kExitRefused);
  EXPECT_NE(dup.err.find("Dieser Name ist schon vorhanden"), std::string::npos) << dup.err;
  EXPECT_EQ(dup.out, "");
  EXPECT_EQ(Snapshot(), before);

  // Names are compared with case, so "ALPHA" is a new name and takes number 2 behind Alpha and
  // Beta.
  Result other_case = Run({"add-security", "0", "ALPHA"});
  EXPECT_EQ(other_case.code, kExitOk) << other_case.err;
  EXPECT_EQ(other_case.out, "2\n");
}

TEST_F(ToolTest, AddSecurityRefusesTheTenThousandAndFirst) {
  ASSERT_EQ(Run({"init"}).code, kExitOk);
  std::string dat, num;
  // Fills the numbers 0 to 9998, which leaves 9999 as the single free one.
  for (int n = 0; n < 9999; ++n) {
    dat += PapierBytes(n, "P" + std::to_string(n));
    num += NumBytes({"P" + std::to_string(n)});
  }
  // No price files are written for these securities; adding another one does not need them.
  temp_.Write("daten/kurse/papiere.dat", dat);
  temp_.Write("daten/kurse/papiere.num", num);
  Result last = Run({"add-security", "0", "Last"});  // the 10000th is still accepted
  ASSERT_EQ(last.code, kExitOk) << last.err;
  EXPECT_EQ(last.out, "9999\n");

  const auto before = Snapshot();
  Result over = Run({"add-security", "0", "One too many"});
  EXPECT_EQ(over.code, kExitRefused);
  // The message has to state the limit.
  EXPECT_NE(over.err.find("10000"), std::string::npos) << over.err;
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ToolTest, FileErrorsExitTwoNamingTheErrorNumberAndTheFile) {
  // No `daten` folder at all.
  Result missing_home = Run({"securities"});
  EXPECT_EQ(missing_home.code, kExitFile);
  // The blank after the number keeps the search from also matching a longer one such as 20.
  EXPECT_NE(missing_home.err.find("error 2 "), std::string::npos) << missing_home.err;
  EXPECT_NE(missing_home.err.find("papiere.dat"), std::string::npos) << missing_home.err;
  EXPECT_EQ(missing_home.out, "");

  ASSERT_EQ(Run({"init"}).code, kExitOk);
  WriteSmallHome();
  // A security whose price file is gone: listing stops, and nothing half is printed.
  fs::remove(temp_.root() / "daten/kurse/kurs1");
  Result no_prices = Run({"securities"});
  EXPECT_EQ(no_prices.code, kExitFile);
  EXPECT_NE(no_prices.err.find("kurs1"), std::string::npos) << no_prices.err;
  // Alpha comes first and its files are intact, but its line must not appear either: a script gets
  // the whole listing or none of it.
  EXPECT_EQ(no_prices.out, "");
  // Storing does not create a price file that is missing; it fails like the listing.
  EXPECT_EQ(Run({"store-prices"}, "1;5;01.01.1994\n").code, kExitFile);

  // A damaged master file (not a whole number of records) is read error 100.
  temp_.Write("daten/kurse/papiere.dat", PapierBytes(0, "Alpha") + "x");
  // The file is now one record of 349 bytes plus one byte.
  Result damaged = Run({"securities"});
  EXPECT_EQ(damaged.code, kExitFile);
  EXPECT_NE(damaged.err.find("error 100 "), std::string::npos) << damaged.err;
}

TEST_F(ToolTest, AFailureAtAnyWriteStepExitsTwoAndLeavesEachFileOldOrNew) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
  };
  // Both commands change more than one file: the entries touch kurs0 and kurs1, and the new
  // security touches the master file, the number file and kurs2.
  const std::vector<Case> cases = {
      {{"store-prices"}, "0;12;05.01.1994\n0;-1;03.01.1994\n1;3;05.01.1994\n"},
      {{"add-security", "0", "Gamma"}, ""},
  };
  // kurs2 is not part of the small home and comes into being with add-security, so for that
  // command its old state is a missing file.
  const std::vector<std::string> data_files = {"daten/kurse/papiere.dat", "daten/kurse/papiere.num",
                                               "daten/kurse/kurs0", "daten/kurse/kurs1", "daten/kurse/kurs2"};
  for (const Case& c : cases) {
    // The files after the command ran without a fault.
    ASSERT_EQ(Run({"init"}).code, kExitOk);
    // Puts the four files back to their starting content, since the case before has changed them
    // in the same home.
    WriteSmallHome();
    std::map<std::string, std::string> before, after;
    for (const auto& f : data_files) before[f] = temp_.Read(f);
    ASSERT_EQ(Run(c.args, c.input).code, kExitOk) << c.args[0];
    for (const auto& f : data_files) after[f] = temp_.Read(f);

    // Declared outside the callbacks because one stores the command's result in it and the next
    // one examines it.
    Result r;
    // The first callback prepares a home, the second runs the command on it and the third judges
    // the result. They get homes of their own, so temp_ just supplies the two reference states.
    const std::uint64_t steps = testing::ForEachFailingStep(
        testing::FaultMode::kOneStep,
        [](TempHome& t) {
          ASSERT_EQ(RunRaw({"--home", t.root().string(), "init"}, t.fs()).code, kExitOk);
          WriteSmallHome(t);
        },
        [&](const DataHome& h) {
          std::vector<std::string> argv = {"--home", h.root().string()};
          argv.insert(argv.end(), c.args.begin(), c.args.end());
          // The command must use the file system of the home it is handed, not that of temp_, or
          // the failing step would not reach it.
          r = RunRaw(argv, h.fs(), c.input);
        },
        [&](TempHome& t, const testing::StepRun& run) {
          SCOPED_TRACE(c.args[0] + ": " + run.Describe());
          // A completed run has met no fault, so it has to succeed like the reference run.
          if (run.completed) {
            EXPECT_EQ(r.code, kExitOk);
            return;
          }
          EXPECT_EQ(r.code, kExitFile);
          EXPECT_NE(r.err.find("error "), std::string::npos) << r.err;
          EXPECT_EQ(r.out, "");
          for (const auto& f : data_files) {
            std::string now = t.Read(f);
            // The rule holds file by file: after a failure one may be new while another is still
            // old, but none may hold a mixture or a part. This rests on the command giving the
            // same bytes as in the reference run.
            EXPECT_TRUE(now == before[f] || now == after[f]) << f;
          }
        });
    // Makes sure the loop went through several steps; with none to fail, the checks above would
    // prove little.
    EXPECT_GT(steps, 1u);
  }
}

TEST_F(ToolTest, StorePricesAppliesEntriesInListOrder) {
  ASSERT_EQ(Run({"init"}).code, kExitOk);
  WriteSmallHome();  // Alpha: 03.01.1994 10.5, 04.01.1994 11
  const std::string input =
      "0;12,5;05.01.1994\n"
      "1;7.25;2.1.94\r\n"  // a Windows line end, a short date
      "0;9;01.01.1994\n"   // before every record
      "\n"                 // an empty line carries no entry
      "0;-1;03.01.1994\n"  // deletes
      "0;0;02.01.1994\n"   // does nothing
      "0;-1;02.01.1994\n"  // deletes nothing
      "0;13;05.01.1994\n"  // replaces 12.5: the last one wins
      " 0;123.456789;04.01.1994\n";
  Result r = Run({"store-prices"}, input);
  ASSERT_EQ(r.code, kExitOk) << r.err;
  // Counts the entries read, not the changes made: nine lines less the empty one give 8, including
  // the two that do nothing.
  EXPECT_EQ(r.out, "8\n");

  Result p0 = Run({"prices", "0"});
  ASSERT_EQ(p0.code, kExitOk) << p0.err;
  // Traced through: 05.01. becomes 12.5 and later 13, 01.01. is put in front, 03.01. is deleted,
  // and 04.01. changes from 11 to 123.456789. The two entries for 02.01. leave no trace.
  EXPECT_EQ(p0.out, "01.01.1994\t9\n04.01.1994\t123.456789\n05.01.1994\t13\n");
  EXPECT_EQ(temp_.Read("daten/kurse/kurs0"),
            KursBytes({{9, {1, 1, 1994}}, {123.456789, {4, 1, 1994}}, {13, {5, 1, 1994}}}));
  // The two-digit year 94 was read as 1994, and the carriage return did not end up in the date.
  EXPECT_EQ(Run({"prices", "1"}).out, "02.01.1994\t7.25\n");

  Result list = Run({"securities"});
  EXPECT_EQ(list.out,
            "0\t0\tAlpha\t\t\t\t3\t01.01.1994\t05.01.1994\n"
            "1\t0\tBeta\t\t\t\t1\t02.01.1994\t02.01.1994\n");

  // Input without a line is a valid list of no entries, not wrong usage.
  Result none = Run({"store-prices"}, "");
  EXPECT_EQ(none.code, kExitOk);
  EXPECT_EQ(none.out, "0\n");
}

TEST_F(ToolTest, StorePricesChecksEveryLineFirstAndStoresNothingOnAFault) {
  ASSERT_EQ(Run({"init"}).code, kExitOk);
  WriteSmallHome();
  // The faults are a price that is no number or has two commas, 31 April, an empty date, too few
  // and too many fields, a number that is malformed, unknown or negative, and prices too large or
  // too small to store.
  const std::vector<std::string> bad_lines = {
      "0;abc;05.01.1994",
      "0;1,5,0;05.01.1994",
      "0;12;31.04.1995",
      "0;12;",
      "0;12",
      "0;12;05.01.1994;1",
      "x;12;05.01.1994",
      "7;12;05.01.1994",
      "-1;12;05.01.1994",
      "0;1e40;05.01.1994",
      "0;1e-45;05.01.1994",  // would be stored as a price of 0
  };
  const auto before = Snapshot();
  for (const std::string& bad : bad_lines) {
    // The faulty line stands between two good ones. A command that stored while reading would
    // already have written the price for security 1 when it reached the fault.
    Result r = Run({"store-prices"}, "1;5;06.01.1994\n" + bad + "\n0;6;06.01.1994\n");
    EXPECT_EQ(r.code, kExitUsage) << bad;
    EXPECT_NE(r.err.find("line 2:"), std::string::npos) << bad << ": " << r.err;
    // The good first line must not be blamed, which also shows that lines are counted from 1.
    EXPECT_EQ(r.err.find("line 1:"), std::string::npos) << bad << ": " << r.err;
    EXPECT_EQ(r.out, "") << bad;
  }
  // One comparison after the loop covers all the cases, as a price stored by one of them would
  // still be there.
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ToolTest, CheckIsQuietOnAHomeTheToolBuilt) {
  ASSERT_EQ(Run({"init"}).code, kExitOk);
  ASSERT_EQ(Run({"add-security", "0", "Alpha"}).code, kExitOk);
  ASSERT_EQ(Run({"add-security", "2", "Beta"}).code, kExitOk);
  // Beta's prices arrive with the later date first. The quiet check that follows shows that they
  // were stored in date order.
  ASSERT_EQ(Run({"store-prices"}, "1;5;02.01.1994\n1;4;01.01.1994\n0;3;01.01.1994\n").code, kExitOk);
  Result r = Run({"check"});
  EXPECT_EQ(r.code, kExitOk) << r.out;
  EXPECT_EQ(r.out, "");
}

TEST_F(ToolTest, CheckReportsEachDamageAndWritesNothing) {
  // `damage` changes one thing in a sound home, and `expected_line` is the line this must produce:
  // the file, a TAB and the finding.
  struct Case {
    const char* what;
    std::function<void(TempHome&)> damage;
    std::string expected_line;
  };
  // Record positions in the findings count from 0, so "record 1" is the second. The sizes follow
  // from the damage: one price record of 12 bytes plus one byte makes 13, and two master records
  // of 349 bytes plus one make 699.
  const std::vector<Case> cases = {
      {"price files out of order",
       [](TempHome& t) {
         t.Write("daten/kurse/kurs0", KursBytes({{1, {4, 1, 1994}}, {2, {3, 1, 1994}}}));
       },
       "daten/kurse/kurs0\trecord 1: date 03.01.1994 before 04.01.1994 of the record before"},
      {"two prices for one date",
       [](TempHome& t) {
         t.Write("daten/kurse/kurs0", KursBytes({{1, {3, 1, 1994}}, {2, {3, 1, 1994}}}));
       },
       "daten/kurse/kurs0\trecord 1: second price for 03.01.1994"},
      {"price not above 0",
       [](TempHome& t) {
         t.Write("daten/kurse/kurs0", KursBytes({{1, {3, 1, 1994}}, {-2.5, {4, 1, 1994}}}));
       },
       "daten/kurse/kurs0\trecord 1: price -2.5 not above 0"},
      {"impossible date",
       [](TempHome& t) {
         t.Write("daten/kurse/kurs1", KursBytes({{1, {30, 2, 1994}}}));
       },
       "daten/kurse/kurs1\trecord 0: impossible date 30.02.1994"},
      {"price file not whole records",
       [](TempHome& t) {
         t.Write("daten/kurse/kurs1", KursBytes({{1, {3, 1, 1994}}}) + "x");
       },
       "daten/kurse/kurs1\tdamaged: 13 bytes are not a whole number of 12-byte records"},
      {"missing price file", [](TempHome& t) { fs::remove(t.root() / "daten/kurse/kurs1"); },
       "daten/kurse/kurs1\tmissing"},
      {"change of several files interrupted",
       [](TempHome& t) { t.Write("daten/aenderung.jnl", "kurse/kurs1\n"); },
       "daten/aenderung.jnl\tan interrupted change of several files is not finished"},
      {"master file not whole records",
       [](TempHome& t) {
         t.Write("daten/kurse/papiere.dat", PapierBytes(0, "Alpha") + PapierBytes(1, "Beta") + "z");
       },
       "daten/kurse/papiere.dat\tdamaged: 699 bytes are not a whole number of 349-byte records"},
      {"master record without its NUL",
       [](TempHome& t) {
         std::string dat = PapierBytes(0, "Alpha") + PapierBytes(1, "Beta");
         // Starts at the second record and fills its first 26 bytes, room for 25 characters and
         // the NUL, so that the name has no end.
         dat.replace(PapierRecord::kSize, 26, std::string(26, 'B'));
         t.Write("daten/kurse/papiere.dat", dat);
       },
       "daten/kurse/papiere.dat\trecord 1: damaged"},
      {"missing master file", [](TempHome& t) { fs::remove(t.root() / "daten/kurse/papiere.dat"); },
       "daten/kurse/papiere.dat\tmissing"},
      {"duplicate names",
       [](TempHome& t) {
         t.Write("daten/kurse/papiere.dat", PapierBytes(0, "Alpha") + PapierBytes(1, "Alpha"));
         // The number file gets the second "Alpha" as well; otherwise it would disagree with the
         // master file and add a finding of its own.
         t.Write("daten/kurse/papiere.num", NumBytes({"Alpha", "Alpha"}));
       },
       "daten/kurse/papiere.dat\trecord 1: name \"Alpha\" also used by record 0"},
      {"number out of range",
       [](TempHome& t) {
         // 10000 is the first number beyond the range, as the highest is 9999.
         t.Write("daten/kurse/papiere.dat", PapierBytes(0, "Alpha") + PapierBytes(10000, "Beta"));
       },
       "daten/kurse/papiere.dat\trecord 1: damaged: security number out of range"},
      {"number file disagrees",
       [](TempHome& t) {
         t.Write("daten/kurse/papiere.num", NumBytes({"Alpha", "B\xE4ta"}));
       },
       "daten/kurse/papiere.num\trecord 1 holds \"Bäta\" instead of the name of security \"Beta\" "
       "(papiere.dat "
       "record 1)"},
      {"number file too short", [](TempHome& t) { t.Write("daten/kurse/papiere.num", NumBytes({"Alpha"})); },
       "daten/kurse/papiere.num\trecord 1 missing for security \"Beta\" (papiere.dat record 1)"},
      {"name without a security",
       [](TempHome& t) {
         // The third name stands at position 2, and no master record has that number.
         t.Write("daten/kurse/papiere.num", NumBytes({"Alpha", "Beta", "Old"}));
       },
       "daten/kurse/papiere.num\trecord 2: \"Old\" belongs to no security of papiere.dat"},
  };
  for (const Case& c : cases) {
    // A home for each case keeps one damage from adding findings to the next.
    TempHome t;
    t.Write("daten/kurse/papiere.dat", PapierBytes(0, "Alpha") + PapierBytes(1, "Beta"));
    t.Write("daten/kurse/papiere.num", NumBytes({"Alpha", "Beta"}));
    t.Write("daten/kurse/kurs0", KursBytes({{10.5, {3, 1, 1994}}}));
    t.Write("daten/kurse/kurs1", "");
    c.damage(t);
    // Taken after the damage, so the comparison shows that check neither repairs nor finishes
    // anything, not even the interrupted change.
    const auto before = SnapshotFiles(t);
    Result r = RunRaw({"--home", t.root().string(), "check"}, t.fs());
    EXPECT_EQ(r.code, kExitCheckFailed) << c.what;
    // Looks for the line within the output instead of comparing the whole, since one damage may
    // lead to further findings.
    EXPECT_NE(r.out.find(c.expected_line), std::string::npos) << c.what << ":\n" << r.out;
    EXPECT_EQ(SnapshotFiles(t), before) << c.what;
  }
}

TEST_F(ToolTest, CheckListsEveryViolationOfAHomeAndChangesNoFile) {
  temp_.Write("daten/kurse/papiere.dat", PapierBytes(0, "Alpha") + PapierBytes(1, "Beta"));
  temp_.Write("daten/kurse/papiere.num", NumBytes({"Alpha", "Beta"}));
  // The second record breaks two rules at once, with a price of 0 and a date before its
  // predecessor's. kurs1 is left out on purpose of the third finding.
  temp_.Write("daten/kurse/kurs0", KursBytes({{1, {3, 1, 1994}}, {0, {2, 1, 1994}}}));
  const auto before = Snapshot();
  Result r = Run({"check"});
  EXPECT_EQ(r.code, kExitCheckFailed);
  // Compared as a whole, unlike in the test above, so the order counts too: within a record the
  // price comes before the date, and kurs0 before kurs1. The first finding in a record does not
  // hide the second.
  EXPECT_EQ(r.out,
            "daten/kurse/kurs0\trecord 1: price 0 not above 0\n"
            "daten/kurse/kurs0\trecord 1: date 02.01.1994 before 03.01.1994 of the record before\n"
            "daten/kurse/kurs1\tmissing\n");
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace tresolin::tool
