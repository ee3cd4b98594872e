// import-csv and export-csv on temporary homes: what they print, the price file bytes they leave,
// and that a refused or failed import writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/core/price_file.h"
#include "store/testing/temp_home.h"
#include "tools/tests/tool_test_support.h"

namespace tresolin::tool {
namespace {

using testing::TempHome;

// A German bank's export: Windows-1252, CR LF, an account line above the header, a day without
// price and a closing remark.
const std::string kBankExport =
    "Wertpapier;M\xfcller Brot AG\r\n"
    "Datum;Er\xf6"
    "ffnung;Hoch;Tief;Schlusskurs;Volumen\r\n"
    "02.01.2024;1.230,00;1.245,50;1.228,10;1.234,50;12.345\r\n"
    "03.01.2024;1.234,50;1.240,00;1.220,00;1.222,25;9.876\r\n"
    "04.01.2024;-;-;-;-;0\r\n"
    "05.01.2024;1.222,25;1.230,00;1.219,00;1.229,00;10.101\r\n"
    "Alle Angaben ohne Gew\xe4hr\r\n";

// Every test starts from the same home: Alpha (0) with two prices, Beta (1) with an empty price
// file, and bank.csv in the folder of the home. SetUp builds it through the tool's own commands,
// so a failure in init, add-security or store-prices shows up here before any CSV is read.
class CsvCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Run({"init"}).code, kExitOk);
    ASSERT_EQ(Run({"add-security", "0", "Alpha"}).code, kExitOk);
    ASSERT_EQ(Run({"add-security", "0", "Beta"}).code, kExitOk);
    // Alpha already has a price before the file's days and one for a day the file brings again.
    ASSERT_EQ(Run({"store-prices"}, "0;99.5;29.12.2023\n0;1;03.01.2024\n").code, kExitOk);
    temp_.Write("bank.csv", kBankExport);
  }
  Result Run(std::vector<std::string> args, const std::string& input = "") {
    return RunInHome(temp_, std::move(args), input);
  }
  std::string File(const char* name) const { return (temp_.root() / name).string(); }

  TempHome temp_;
};

TEST_F(CsvCommandsTest, ImportStoresTheReadPricesInOneBatchAndExportWritesThemBack) {
  Result r = Run({"import-csv", "0", File("bank.csv")});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out,
            "encoding\tWindows-1252\n"
            "delimiter\t;\n"
            "decimal\t,\n"
            "date-format\tdd.mm.yyyy\n"
            "header\t2\n"
            "date-col\t1\tDatum\n"
            "price-col\t5\tSchlusskurs\n"
            "read\t3\n"
            "rejected\t2\n"
            "rejected-line\t5\tkein Kurs: \"-\"\n"
            "rejected-line\t7\tzu wenige Spalten (1 statt 5)\n"
            "stored\t3\n"
            "first\t02.01.2024\n"
            "last\t05.01.2024\n");
  // The import merges into the existing file: 29.12.2023 stays at 99.5, the old price 1 for
  // 03.01.2024 gives way to 1222.25, and 04.01.2024 gets no record.
  EXPECT_EQ(
      temp_.Read("daten/kurse/kurs0"),
      KursBytes(
          {{99.5, {29, 12, 2023}}, {1234.5, {2, 1, 2024}}, {1222.25, {3, 1, 2024}}, {1229.0, {5, 1, 2024}}}));

  // Both ends of the range are included, and each may be written in either date notation. The
  // default format is the German one, with a decimal comma and no thousands separator.
  r = Run({"export-csv", "0", "--from", "01.01.2024", "--to", "2024-01-03"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, "Datum;Kurs\n02.01.2024;1234,50\n03.01.2024;1222,25\n");
  // Without a range every record is written, including the one from before the import.
  r = Run({"export-csv", "0", "--format", "en"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out,
            "Date,Close\n2023-12-29,99.50\n2024-01-02,1234.50\n2024-01-03,1222.25\n2024-01-05,1229.00\n");

  // The English export read into the other security gives the same file.
  temp_.Write("en.csv", r.out);
  // No options are given, so delimiter, decimal sign and date format must be recognised from the
  // file. The bytes can match because none of the four prices has more than the two decimals that
  // the export writes.
  r = Run({"import-csv", "1", File("en.csv")});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(temp_.Read("daten/kurse/kurs1"), temp_.Read("daten/kurse/kurs0"));
}

TEST_F(CsvCommandsTest, ChoicesFromTheCommandLine) {
  // Another column by name and the header as a number; a dry run stores nothing.
  Result r =
      Run({"import-csv", "0", File("bank.csv"), "--price-col", "hoch", "--date-col", "1", "--dry-run"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  // The column name was given as "hoch" and still finds "Hoch", so case does not matter. The dry
  // run reports its choices like a real import, but its stored count is 0.
  EXPECT_NE(r.out.find("price-col\t3\tHoch\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("stored\t0\n"), std::string::npos) << r.out;

  temp_.Write("tab.csv", "24.03.94\t12.5\n25.03.94\t13\n");
  // With --header no the first line is data, so 24.03.94 must be stored as well. The two-digit
  // year 94 becomes 1994.
  r = Run({"import-csv", "1", File("tab.csv"), "--delimiter", "tab", "--decimal", ".", "--date-format",
           "dd.mm.yy", "--header", "no"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(temp_.Read("daten/kurse/kurs1"), KursBytes({{12.5, {24, 3, 1994}}, {13.0, {25, 3, 1994}}}));
}

TEST_F(CsvCommandsTest, RefusedOrFailedImportsWriteNothing) {
  temp_.Write("empty.csv", "");
  temp_.Write("noprice.csv", "Datum;Kurs\n02.01.2024;n/a\n");
  const std::string before = temp_.Read("daten/kurse/kurs0");
  // One refused call: its exit code and a piece of text that must occur somewhere in the error
  // output.
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err_part;
  } cases[] = {
      {{"import-csv", "0", File("bank.csv"), "--all-or-nothing"},
       kExitUsage,
       "rejected-line\t5\tkein Kurs: \"-\""},
      {{"import-csv", "0", File("noprice.csv")}, kExitUsage, "no price read"},
      {{"import-csv", "0", File("empty.csv")}, kExitUsage, "Die Datei enthält keine Zeilen."},
      {{"import-csv", "0", File("bank.csv"), "--price-col", "9"}, kExitUsage, "Kursspalte 9 gibt es nicht"},
      {{"import-csv", "7", File("bank.csv")}, kExitUsage, "no security has the number 7"},
      {{"import-csv", "0", File("missing.csv")}, kExitFile, "missing.csv"},
      {{"import-csv", "0", File("bank.csv"), "--delimiter", "|"}, kExitUsage, "delimiter must be"},
      {{"import-csv", "0", File("bank.csv"), "--dry-run", "--dry-run"}, kExitUsage, "option given twice"},
      {{"import-csv", "0"}, kExitUsage, "expected NUMMER and FILE"},
      {{"export-csv", "0", "--from", "31.02.2024"}, kExitUsage, "not a date"},
      {{"export-csv", "0", "--format", "fr"}, kExitUsage, "format must be de or en"},
  };
  // All cases share one home. That works because each must leave Alpha's prices as they were,
  // which is compared after every run so that a change is pinned to the call that made it.
  for (const Case& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.code, c.code) << c.args.back() << ' ' << r.err;
    EXPECT_NE(r.err.find(c.err_part), std::string::npos) << r.err;
    // Standard output stays empty even for --all-or-nothing, which has read the file by then: its
    // rejected lines go to the error output instead.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(temp_.Read("daten/kurse/kurs0"), before);
  }
}

}  // namespace
}  // namespace tresolin::tool
