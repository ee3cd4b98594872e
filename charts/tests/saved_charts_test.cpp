// Saved charts: the 71-byte record, save (replace in place or append), delete, and the check.
#include "charts/core/saved_charts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "store/core/io_error.h"
#include "store/testing/temp_home.h"

namespace tresolin {
namespace {

// Builds the content of papiere.num: one zero-filled 26-byte record per name, where the position
// is the security's number. An empty name leaves a record of zeros, which stands for a free
// number. Names must fit into 26 bytes, as replace would otherwise lengthen the record and shift
// those after it.
std::string NumFile(std::initializer_list<std::string> names) {
  std::string out;
  for (const std::string& n : names) {
    std::string rec(26, '\0');
    rec.replace(0, n.size(), n);
    out += rec;
  }
  return out;
}

// A chart of one security; the other entries stay -1 and the period stays open.
GrafikRecord Chart(std::string name, std::int16_t first) {
  GrafikRecord r;
  r.Name = std::move(name);
  r.Definition.AnzahlPapiere = 1;
  r.Definition.Papiere[0] = first;
  return r;
}

TEST(GrafikRecordCodec, EveryByteAtItsOffset) {
  GrafikRecord r;
  r.Name = "Autos";
  r.Definition.AnzahlPapiere = 2;
  r.Definition.Papiere = {7, 300, -1, -1, -1};
  r.Definition.Startdatum = {1, 3, 1994};
  r.Definition.Enddatum = OpenEndDatum();
  r.Definition.Tage30 = 1;
  r.Definition.Tage200 = 1;
  r.Definition.MulYAchse = 1;
  r.Definition.Darstellung = DisplayMode::kPercentOfFirst;
  r.Statuszeile = 1;
  std::uint8_t bytes[GrafikRecord::kSize];
  EncodeGrafikRecord(r, bytes);

  std::string expected(71, '\0');
  expected.replace(0, 5, "Autos");
  const unsigned char tail[] = {2,    7,    0,    0x2C, 1,    0xFF, 0xFF,
                                0xFF, 0xFF, 0xFF, 0xFF,              // count, Papiere
                                1,    0,    3,    0,    0xCA, 0x07,  // 01.03.1994
                                0xFE, 0xFF, 0,    0,    0xB8, 0x0B,  // open end, 3000
                                1,    0,    1,    0,    1,    2,    1};
  static_assert(sizeof tail == 30);
  expected.replace(41, 30, reinterpret_cast<const char*>(tail), 30);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 71), expected);
  EXPECT_EQ(DecodeGrafikRecord(bytes), r);

  // A mode byte no version writes (a damaged chart) is read and written back as it stands; only
  // the chart window's normalisation counts it as absolute.
  std::uint8_t damaged[GrafikRecord::kSize];
  std::copy(std::begin(bytes), std::end(bytes), damaged);
  damaged[69] = 7;
  std::uint8_t rewritten[GrafikRecord::kSize];
  EncodeGrafikRecord(DecodeGrafikRecord(damaged), rewritten);
  EXPECT_TRUE(std::equal(std::begin(damaged), std::end(damaged), std::begin(rewritten)));

  // Bytes after the name's NUL carry no meaning; a name without NUL is a damaged record.
  bytes[20] = 'x';
  EXPECT_EQ(DecodeGrafikRecord(bytes).Name, "Autos");
  for (int i = 0; i < 41; ++i) bytes[i] = 'a';
  EXPECT_THROW(DecodeGrafikRecord(bytes), RecordDecodeError);
}

TEST(GrafikDefinition, NormalisationOfAWindowsCopy) {
  struct Case {
    int darstellung, anzahl;
    int want_darstellung, want_anzahl, tage, mulyachse, y_achse;
  };
  const Case cases[] = {
      {0, 2, 0, 2, 1, 1, 0},  // absolute: everything stays
      {1, 2, 1, 2, 1, 0, 0},  // percent of the start: one shared axis
      {2, 2, 2, 2, 0, 0, 1},  // percent of the first security: no averages, axis of the second
      {9, 7, 0, 4, 1, 1, 0},  // a damaged saved chart: an unknown mode is absolute, four at most
  };
  for (const Case& c : cases) {
    GrafikDefinition d;
    d.Darstellung = static_cast<DisplayMode>(c.darstellung);
    d.AnzahlPapiere = static_cast<std::uint8_t>(c.anzahl);
    d.Tage30 = d.Tage90 = d.Tage200 = d.MulYAchse = d.Durchschn = 1;
    NormaliseDefinition(d);
    EXPECT_EQ(d.Darstellung, static_cast<DisplayMode>(c.want_darstellung)) << c.darstellung;
    EXPECT_EQ(d.AnzahlPapiere, c.want_anzahl) << c.darstellung;
    EXPECT_EQ(d.Tage30 + d.Tage90 + d.Tage200, 3 * c.tage) << c.darstellung;
    EXPECT_EQ(d.MulYAchse, c.mulyachse) << c.darstellung;
    EXPECT_EQ(d.Durchschn, 1) << c.darstellung;
    EXPECT_EQ(InitialYAchsenPapier(d), c.y_achse) << c.darstellung;
  }
}

TEST(SavedCharts, SaveReplacesInPlaceOrAppendsAndDeleteClosesTheGap) {
  testing::TempHome t;
  // The file starts empty, so the first save must return index 0.
  t.Write("daten/kugrabes.dat", "");
  EXPECT_EQ(SaveChart(t.home(), Chart("Autos", 1)), 0u);
  EXPECT_EQ(SaveChart(t.home(), Chart("Banken", 2)), 1u);
  EXPECT_EQ(SaveChart(t.home(), Chart("autos", 3)), 2u);  // names differ by case: a new chart
  EXPECT_EQ(SaveChart(t.home(), Chart("Autos", 4)), 0u);  // replaced where it stood
  std::vector<GrafikRecord> all = ReadAllCharts(t.home());
  // Four saves give three records, because the second "Autos" overwrote the first.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].Definition.Papiere[0], 4);
  EXPECT_EQ(all[2].Name, "autos");
  EXPECT_EQ(FindChart(t.home(), "Banken"), 1u);
  EXPECT_EQ(FindChart(t.home(), "banken"), std::nullopt);

  // Removing record 0 moves "Banken" from 1 to 0 and "autos" from 2 to 1, and the file shrinks to
  // 142 bytes.
  DeleteChart(t.home(), 0);
  all = ReadAllCharts(t.home());
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].Name, "Banken");
  EXPECT_EQ(ReadChart(t.home(), 1).Name, "autos");
  EXPECT_EQ(t.Read("daten/kugrabes.dat").size(), 2 * GrafikRecord::kSize);

  // A name the 41-byte field cannot hold is refused before anything is written.
  const std::string before = t.Read("daten/kugrabes.dat");
  EXPECT_THROW(SaveChart(t.home(), Chart(std::string(41, 'n'), 1)), std::length_error);
  EXPECT_EQ(t.Read("daten/kugrabes.dat"), before);
  // 40 bytes is the longest name that fits. Index 2 also shows that the refused save added no
  // record to the two already there.
  EXPECT_EQ(SaveChart(t.home(), Chart(std::string(40, 'n'), 1)), 2u);
}

TEST(SavedCharts, CheckFindsChartsNamingFreeNumbers) {
  testing::TempHome t;
  // Security 0 is Adler, 1 is free and 2 is Bosch.
  t.Write("daten/kurse/papiere.num", NumFile({"Adler", "", "Bosch"}));
  t.Write("daten/kugrabes.dat", "");
  GrafikRecord ok = Chart("gut", 0);
  ok.Definition.AnzahlPapiere = 2;
  ok.Definition.Papiere[1] = 2;
  SaveChart(t.home(), ok);
  EXPECT_TRUE(CheckChartFiles(t.home()).empty());

  GrafikRecord bad = Chart("schlecht", 0);
  // The count of 3 brings all three entries into the check. Entry 0 names Adler and is fine, so
  // two findings remain, both for record 1 because "gut" is record 0.
  bad.Definition.AnzahlPapiere = 3;
  bad.Definition.Papiere[1] = 1;   // free
  bad.Definition.Papiere[2] = 17;  // beyond papiere.num
  SaveChart(t.home(), bad);
  std::vector<std::string> findings = CheckChartFiles(t.home());
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0], "daten/kugrabes.dat\trecord 1: security 1 does not exist");
  EXPECT_EQ(findings[1], "daten/kugrabes.dat\trecord 1: security 17 does not exist");

  // Five bytes cannot hold a 71-byte record. The failed read becomes a single finding and does not
  // leave the check as an exception.
  t.Write("daten/kugrabes.dat", "short");
  findings = CheckChartFiles(t.home());
  ASSERT_EQ(findings.size(), 1u);
  // rfind with position 0 tests for a prefix: only the file name and the tab are fixed here, not
  // the wording of the error.
  EXPECT_EQ(findings[0].rfind("daten/kugrabes.dat\t", 0), 0u);
}

}  // namespace
}  // namespace tresolin
