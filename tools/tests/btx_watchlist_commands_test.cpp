// The BTX and watched-securities commands of tresolin-tool, run in-process on temporary homes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "btx/core/descriptions.h"
#include "portfolios/core/depot_files.h"
#include "store/core/master_file.h"
#include "store/core/price_file.h"
#include "store/core/record_file.h"
#include "store/testing/temp_home.h"
#include "tools/tests/tool_test_support.h"

namespace tresolin::tool {
namespace {

namespace fs = std::filesystem;

// Each test starts from the same home: securities Alpha 0, Beta 1 and Gamma 2, description 0 with
// one date and three prices, and description 1 with no records. The expected outputs below depend
// on exactly these numbers.
class BtxToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const DataHome& h = t.home();
    EnsureCentralFiles(h);
    // Numbers are given in order of creation, and the price lines below refer to the securities by
    // them.
    for (const char* n : {"Alpha", "Beta", "Gamma"}) CreateSecurity(h, NewPapierRecord(PapierArt::Aktie, n));
    // Description 0 "Seite 1": the date on line 0, Alpha and Beta anywhere, Gamma on line 9.
    std::vector<ZeilenEintrag> lines(10);
    lines[0].Status = Zeilenstatus::Datum;
    lines[0].KursStart = 0;
    lines[0].KursEnde = 10;
    // The reference text starts at column 0 and RefEnde is its length, so "Alpha" covers 0 to 5.
    // Zeile -1 accepts the text on any line; 9 ties it to that line.
    auto price = [](int papier, const char* ref, int zeile) {
      KurskennungRecord r;
      r.RefStart = 0;
      r.RefEnde = static_cast<std::uint8_t>(std::string_view(ref).size());
      r.RefText = ref;
      r.KursStart = 10;
      r.KursEnde = 20;
      r.Papier = static_cast<std::int16_t>(papier);
      r.Zeile = zeile;
      return PriceLineEntry(r);
    };
    lines[1] = price(0, "Alpha", -1);
    lines[2] = price(1, "Beta", -1);
    lines[9] = price(2, "Gamma", 9);
    // Index -1 appends, so the order of these two calls makes "Seite 1" number 0 and "leer" number
    // 1.
    SaveDescription(h, -1, "Seite 1", {}, lines);
    SaveDescription(h, -1, "leer", {}, {});
  }
  Result Run(std::vector<std::string> args) { return RunInHome(t, std::move(args)); }
  std::map<std::string, std::string> Snapshot() const { return SnapshotFiles(t); }
  testing::TempHome t;
};

TEST_F(BtxToolTest, ListsAndDeletesDescriptions) {
  Result r = Run({"btx-descriptions"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  // The columns are number, name, count of dates and count of prices.
  EXPECT_EQ(r.out, "0\tSeite 1\t1\t3\n1\tleer\t0\t0\n");
  EXPECT_EQ(Run({"btx-delete", "0"}).code, kExitOk);
  // Deleting closes the gap: "leer" moves from 1 to 0, which is why number 1 is out of range in
  // the cases below.
  EXPECT_EQ(Run({"btx-descriptions"}).out, "0\tleer\t0\t0\n");
  auto before = Snapshot();
  for (std::vector<std::string> bad : {std::vector<std::string>{"btx-delete", "1"},
                                       {"btx-delete", "x"},
                                       {"btx-delete"},
                                       {"btx-read", "1", "f"},
                                       {"btx-read", "0"}})
    EXPECT_EQ(Run(bad).code, kExitUsage) << bad[0];
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(BtxToolTest, ReadsStoresAndDeletesTheCapturedFile) {
  t.Write("seite.kur", std::string("24.03.1994\r\nAlpha       12,50\r\nBeta        -1\r\nAlpha   n\tv\r\n") +
                           "Gamma       7\r\n");
  std::string file = (t.root() / "seite.kur").string();
  Result r = Run({"btx-read", "0", file});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out,
            "K\t0\t24.03.1994\t12.5\n"
            "K\t1\t24.03.1994\t-1\n"
            "Z\t2\t0\t0\t1\n");
  EXPECT_EQ(PriceCount(t.home(), 0), 0u);  // without --store nothing is stored

  // Deleting without storing is a usage error and leaves the file in place; the next call still
  // reads it.
  EXPECT_EQ(Run({"btx-read", "0", file, "--delete-file"}).code, kExitUsage);
  r = Run({"btx-read", "0", file, "--store", "--delete-file"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(ReadAllPrices(t.home(), 0), (std::vector<KursRecord>{{12.5, {24, 3, 1994}}}));
  EXPECT_EQ(PriceCount(t.home(), 1), 0u);  // -1 is shown, never stored
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(Run({"btx-read", "0", file}).code, kExitFile);
}

TEST_F(BtxToolTest, ErrorTextsStayOnTheirLine) {
  t.Write("seite.kur", std::string("31.02.1994\nkaputt\n01.01.1995\nAlpha     \t\\x\nBeta      1.234,5\n"));
  SaveDescription(t.home(), 1, "zwei Daten", {}, {}, std::vector<DatumkennungRecord>{{0, 10, 0}, {0, 10, 2}});
  std::vector<KurskennungRecord> ids(2);
  ids[0].RefStart = 0, ids[0].RefEnde = 5, ids[0].RefText = "Alpha", ids[0].KursStart = 10,
  ids[0].KursEnde = 20;
  ids[1] = ids[0];
  // The trailing blank pads the text to the five columns copied from Alpha's entry.
  ids[1].RefText = "Beta ", ids[1].Papier = 1;
  // Two encoded records of 38 bytes each, the second at offset 38.
  Bytes b(76);
  EncodeKurskennung(ids[0], b.data());
  EncodeKurskennung(ids[1], b.data() + 38);
  WriteDataFile(t.home(), files::BtxKursFile(1), b);
  Result r = Run({"btx-read", "1", (t.root() / "seite.kur").string()});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  // The number -1 marks a date that could not be read. Tab and backslash come out as \x09 and
  // \x5C, so page text cannot add a column or a line. The Z row counts 0 prices read, 2 bad
  // prices, 1 bad date and 0 not found.
  EXPECT_EQ(r.out,
            "F\t-1\t31.02.1994\n"
            "F\t0\t\\x09\\x5Cx\n"
            "F\t1\t1.234,5\n"
            "Z\t0\t2\t1\t0\n");
}

TEST_F(BtxToolTest, DeletingASecurity) {
  AddDepot(t.home(), "Depot");
  // The holding refers to security 1, Beta, and so blocks its deletion.
  AppendPosten(t.home(), 0, PostenRecord{1, 10.0, 1.0, {1, 1, 1994}});
  auto before = Snapshot();
  Result r = Run({"delete-security", "Beta"});
  EXPECT_EQ(r.code, kExitRefused);
  EXPECT_NE(
      r.err.find("Dieses Papier kann derzeit nicht gelöscht werden, da es in einem Depot enthalten ist! "
                 "Löschen Sie es zunächst aus dem Depot!"),
      std::string::npos)
      << r.err;
  EXPECT_EQ(Snapshot(), before);
  // An unknown name is a usage error, unlike the refusal of a known security that is still held.
  EXPECT_EQ(Run({"delete-security", "Delta"}).code, kExitUsage);

  ASSERT_EQ(Run({"delete-security", "Alpha"}).code, kExitOk);
  EXPECT_EQ(SecurityName(t.home(), 0), "");
  // The deletion also took Alpha's price entry out of description 0: three become two, while the
  // date stays.
  EXPECT_EQ(Run({"btx-descriptions"}).out, "0\tSeite 1\t1\t2\n1\tleer\t0\t0\n");
}

TEST_F(BtxToolTest, CheckCoversTheDescriptions) {
  fs::remove(t.root() / "daten/BTXBESDA.1");
  Result r = Run({"check"});
  EXPECT_EQ(r.code, kExitCheckFailed);
  EXPECT_NE(r.out.find("daten/BTXBESDA.1\tmissing\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace tresolin::tool
