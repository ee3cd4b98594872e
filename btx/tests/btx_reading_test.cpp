/*
 * Checks how a captured page becomes prices, error entries and counts, and how these are stored.
 * The reading tests build a Description in memory, write a page through the Reading fixture and
 * compare the BtxReading that comes back. The storing tests save a description in the data home,
 * read the page by that description's number and hand the result to ConfirmBtxReading, which also
 * settles what happens to the captured file. Near the end a second, plain reader walks the same
 * random pages, and both readers must agree. Lines and columns count from 0, and an end column is
 * the first one no longer taken.
 */
#include "btx/core/btx_reading.h"

#include <gtest/gtest.h>

#include <random>

#include "btx/core/captured_text.h"
#include "btx/tests/btx_test_support.h"
#include "store/core/price_file.h"
#include "store/core/real6.h"
#include "store/core/record_file.h"
#include "store/core/settings.h"
#include "store/testing/crash_loop.h"

namespace tresolin {
namespace {

using testing::Kennung;

// A page line: the reference at column 2, the price text from column 20.
std::string Row(const std::string& ref, const std::string& price) {
  // Padding to 20 puts the price at one column whatever the length of the reference. A reference
  // may have at most 18 characters here, because resize would cut a longer one.
  std::string line = "  " + ref;
  line.resize(20, ' ');
  return line + price;
}

class Reading : public ::testing::Test {
 protected:
  // The text goes through a file in the temporary home, so the splitting into lines is tested
  // together with the matching.
  BtxReading Read(const Description& d, const std::string& text) {
    return ReadBtxFile(d, h.fs(), h.Captured("seite.kur", text));
  }
  testing::BtxHome h;
};

TEST_F(Reading, DateAndTwoPrices) {
  Description d;
  d.dates = {{10, 18, 0}};
  // The identifications stand in the opposite order to the page lines, which shows that results
  // follow the page. The last argument is the correction factor: 98.5 * 0.5 gives the 49.25
  // expected below.
  d.prices = {Kennung(3, "SIEMENS", 2, 20, 28, kAnyLine, 1.0), Kennung(5, "BASF", 2, 20, 28, kAnyLine, 0.5)};
  std::string text =
      "Kurse vom 24.03.94\r\n" + Row("BASF", "  98.5") + "\r\n" + Row("SIEMENS", "  123,50") + "\r\n";
  BtxReading r = Read(d, text);
  ASSERT_EQ(r.results.size(), 2u);
  EXPECT_EQ(r.results[0].Nummer, 5);
  EXPECT_DOUBLE_EQ(r.results[0].Kurs, 49.25);
  EXPECT_EQ(r.results[1].Nummer, 3);
  EXPECT_DOUBLE_EQ(r.results[1].Kurs, 123.5);
  EXPECT_EQ(r.results[1].Datum, (Datum{24, 3, 1994}));
  EXPECT_EQ((std::vector<int>{r.read_prices, r.price_errors, r.date_errors, r.superfluous}),
            (std::vector<int>{2, 0, 0, 0}));
  EXPECT_TRUE(r.errors.empty());
}

TEST_F(Reading, UnreadablePricesAreListedWithTheirText) {
  Description d;
  d.dates = {{0, 10, 0}};
  // Each text fails for its own reason: a point and a comma in one number, a blank after the
  // number, a sign without digits, and plain words. The fourth identification reaches to column
  // 60, so that its text is long enough to be cut to 25 characters in the error entry.
  d.prices = {Kennung(1, "A", 2, 20, 40), Kennung(2, "B", 2, 20, 40), Kennung(3, "C", 2, 20, 40),
              Kennung(4, "D", 2, 20, 60)};
  std::string text = "24.03.1994\n" + Row("A", "1.234,50") + "\n" + Row("B", "12,5 ") + "\n" + Row("C", "-") +
                     "\n" + Row("D", "nicht lesbar, viel zu langer Text") + "\n";
  BtxReading r = Read(d, text);
  EXPECT_TRUE(r.results.empty());
  EXPECT_EQ(r.price_errors, 4);
  EXPECT_EQ(r.errors, (std::vector<Lesefehler>{
                          {1, "1.234,50"}, {2, "12,5 "}, {3, "-"}, {4, "nicht lesbar, viel zu lan"}}));
}

TEST_F(Reading, DateLinesSetTheDateForTheLinesAfterThem) {
  Description d;
  d.dates = {{0, 10, 1}, {0, 10, 3}, {0, 10, 5}};
  d.prices = {Kennung(1, "A", 2, 20, 30), Kennung(2, "A", 2, 20, 30), Kennung(3, "A", 2, 20, 30),
              Kennung(4, "A", 2, 20, 30)};
  std::string text = Row("A", "1") +
                     "\n"              // 0: before any date: nothing, not even an error
                     "01.02.1994\n" +  // 1
                     Row("A", "2") +
                     "\n"              // 2: entry 1 at 01.02.
                     "02.02.1994\n" +  // 3: second page
                     Row("A", "3") +
                     "\n"              // 4: entry 2 at 02.02.
                     "31.02.1994\n" +  // 5: not a date: 02.02. stays
                     Row("A", "4") +
                     "\n";  // 6: entry 3 at 02.02.
  BtxReading r = Read(d, text);
  ASSERT_EQ(r.results.size(), 3u);
  EXPECT_EQ(r.results[0].Datum, (Datum{1, 2, 1994}));
  EXPECT_EQ(r.results[1].Datum, (Datum{2, 2, 1994}));
  EXPECT_EQ(r.results[2].Datum, (Datum{2, 2, 1994}));
  EXPECT_EQ(r.results[2].Nummer, 3);
  // Number -1 marks an error that belongs to a date line and not to a security.
  EXPECT_EQ(r.errors, (std::vector<Lesefehler>{{-1, "31.02.1994"}}));
  EXPECT_EQ(r.date_errors, 1);
  // Four identifications meet three priced lines after a date, so entry 4 is left over.
  EXPECT_EQ(r.superfluous, 1);
}

TEST_F(Reading, AMissingDateTextIsADateError) {
  Description d;
  d.dates = {{0, 10, 0}, {30, 40, 2}};
  d.prices = {Kennung(1, "A", 2, 20, 30)};
  BtxReading r = Read(d, "05.05.1995\nkurz\nauch kurz\n" + Row("A", "7"));
  EXPECT_EQ(r.errors, (std::vector<Lesefehler>{{-1, ""}}));
  ASSERT_EQ(r.results.size(), 1u);
  EXPECT_EQ(r.results[0].Datum, (Datum{5, 5, 1995}));
}

TEST_F(Reading, MatchingRules) {
  Description d;
  d.dates = {{0, 10, 0}};
  d.prices = {
      Kennung(1, "ABCWERK", 30, 0, 5),   // the line of 33 characters ends in ABC: no match
      Kennung(2, "DUP", 2, 20, 30),      // takes the first of two identical lines
      Kennung(3, "DUP", 2, 20, 30),      // and this one the second
      Kennung(4, "FEST", 2, 20, 30, 2),  // fixed to line 2, which does not show it
      Kennung(5, "WEIT", 2, 20, 30),     // any line: found far from the sample's place
      Kennung(6, "X", 0, 20, 30),        // at other columns, earlier in the file than
      Kennung(7, "XY", 0, 20, 30),       // this one; both fit line 7, 6 wins (file order)
  };
  std::string short_line = std::string(30, ' ') + "ABC";
  std::string text = "01.01.1990\n" + Row("DUP", "1") + "\n" + short_line + "\n" + Row("DUP", "2") + "\n" +
                     Row("FEST", "3") + "\n";
  for (int i = 0; i < 200; ++i) text += "Fuelltext\n";
  text += Row("WEIT", "5") + "\n" + "XY" + std::string(18, ' ') + "6\n" + "XY" + std::string(18, ' ') + "7\n";
  BtxReading r = Read(d, text);
  std::vector<std::pair<int, double>> got;
  for (const auto& e : r.results) got.emplace_back(e.Nummer, e.Kurs);
  EXPECT_EQ(got, (std::vector<std::pair<int, double>>{{2, 1}, {3, 2}, {5, 5}, {6, 6}, {7, 7}}));
  EXPECT_EQ(r.superfluous, 2);  // 1 and 4
}

TEST_F(Reading, NothingMatchingLeavesEveryIdentificationSuperfluous) {
  Description d;
  d.dates = {{0, 10, 0}};
  d.prices = {Kennung(1, "A", 2, 20, 30), Kennung(2, "B", 2, 20, 30)};
  BtxReading r = Read(d, "01.01.1990\nnichts\n");
  EXPECT_TRUE(r.results.empty());
  EXPECT_EQ((std::vector<int>{r.read_prices, r.price_errors, r.date_errors, r.superfluous}),
            (std::vector<int>{0, 0, 0, 2}));
  // Without date identifications nothing is read at all.
  d.dates.clear();
  // Without a date the matching line is passed over, so both identifications stay unused and no
  // error is listed.
  r = Read(d, Row("A", "1"));
  EXPECT_TRUE(r.results.empty());
  EXPECT_EQ(r.superfluous, 2);
}

TEST_F(Reading, APriceWithoutASixByteFormIsAnError) {
  Description d;
  d.dates = {{0, 10, 0}};
  // Text and factor are both readable numbers, but their product of 1e50 is beyond the six-byte
  // real, which ends near 1.7e38. The error entry keeps the page's text, not the product.
  d.prices = {Kennung(1, "A", 2, 20, 30, kAnyLine, 1e30)};
  BtxReading r = Read(d, "01.01.1990\n" + Row("A", "1e20"));
  EXPECT_TRUE(r.results.empty());
  EXPECT_EQ(r.errors, (std::vector<Lesefehler>{{1, "1e20"}}));
}

TEST_F(Reading, StoringKeepsPricesThatWereReadAsMinusOne) {
  h.AddSecurities({"A", "B"});
  // Security 0 already has a price for the date on the page, so the test can tell whether the -1
  // read later overwrites it.
  StorePrices(h.home(), std::vector<PriceEntry>{{0, 50.0, {1, 1, 1990}}});
  SaveDescription(h.home(), -1, "d", {}, {}, std::vector<DatumkennungRecord>{{0, 10, 0}});
  std::vector<KurskennungRecord> ids = {Kennung(0, "A", 2, 20, 30), Kennung(1, "B", 2, 20, 30)};
  // The description was saved without price identifications; its price file is now written
  // directly, as records of 38 bytes one after the other.
  WriteDataFile(h.home(), files::BtxKursFile(0), [&] {
    Bytes b(ids.size() * KurskennungRecord::kSize);
    for (std::size_t i = 0; i < ids.size(); ++i) EncodeKurskennung(ids[i], b.data() + i * 38);
    return b;
  }());
  auto file = h.Captured("seite.kur", "01.01.1990\n" + Row("A", "-1") + "\n" + Row("B", "12,25") + "\n");
  BtxReading r = ReadBtxFile(h.home(), 0, file);
  // A -1 counts as a price that was read; it is left out only when the results are stored.
  EXPECT_EQ(r.read_prices, 2);

  Profile profile(h.root() / "tresolin.INI", h.fs());
  // The name is padded to 26 characters, here one letter and 25 blanks, before the date and the
  // price.
  EXPECT_EQ(ResultLine(h.home(), r.results[1]), "B" + std::string(25, ' ') + "01.01.1990     12.25");
  EXPECT_EQ(ResultLine(h.home(), r.results[0]), "A" + std::string(25, ' ') + "01.01.1990     -1.00");
  EXPECT_EQ(ErrorLine(h.home(), {1, "n.a."}), "B" + std::string(25, ' ') + "n.a.");
  // An entry with number -1 has no security, so its line is the text alone, without a name column.
  EXPECT_EQ(ErrorLine(h.home(), {-1, "31.02.94"}), "31.02.94");

  ConfirmBtxReading(h.home(), profile, r, file, false);
  // Security 0 still has its 50.0, while security 1 got the 12.25 from the same reading.
  EXPECT_EQ(ReadAllPrices(h.home(), 0), (std::vector<KursRecord>{{50.0, {1, 1, 1990}}}));
  EXPECT_EQ(ReadAllPrices(h.home(), 1), (std::vector<KursRecord>{{12.25, {1, 1, 1990}}}));
  EXPECT_TRUE(std::filesystem::exists(file));
  // The default "?" tells a setting that was written as "0" from one that was not written.
  EXPECT_EQ(profile.GetString("BTXERMITTELUNG", "Datei_loeschen", "?"), "0");

  ConfirmBtxReading(h.home(), profile, r, file, true);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(profile.GetString("BTXERMITTELUNG", "Datei_loeschen", "?"), "1");

  // The path of a file goes in, and what is kept is its folder.
  RememberBtxFolder(profile, h.root() / "btx" / "seite.kur");
  EXPECT_EQ(ReadBtxPath(profile), (h.root() / "btx").string());
}

TEST_F(Reading, TheCapturedFileStaysWheneverStoringFails) {
  // The captured file is the only copy of its prices: it may go only once they are stored.
  const std::string page = "01.01.1990\n" + Row("A", "7,5") + "\n" + Row("B", "12,25") + "\n";
  // A plain TempHome lacks the central files that BtxHome creates by itself, so they are made
  // here, before the securities and the description that need them.
  auto fixture = [&](testing::TempHome& t) {
    EnsureCentralFiles(t.home());
    for (const char* n : {"A", "B"}) CreateSecurity(t.home(), NewPapierRecord(PapierArt::Aktie, n));
    const std::vector<KurskennungRecord> ids = {Kennung(0, "A", 2, 20, 30), Kennung(1, "B", 2, 20, 30)};
    SaveDescription(t.home(), -1, "d", ids, {}, std::vector<DatumkennungRecord>{{0, 10, 0}});
    t.Write("seite.kur", page);
  };
  // Everything is built anew from the home passed in, so that reading, storing, the profile and
  // the deletion all use its file system. The final true asks for the captured file to be deleted.
  auto confirm = [](const DataHome& failing) {
    Profile profile(failing.root() / "tresolin.INI", failing.fs());
    BtxReading r = ReadBtxFile(failing, 0, failing.root() / "seite.kur");
    ASSERT_EQ(r.results.size(), 2u);
    ConfirmBtxReading(failing, profile, r, failing.root() / "seite.kur", true);
  };
  for (testing::FaultMode mode : {testing::FaultMode::kOneStep, testing::FaultMode::kCrash}) {
    int kept = 0;
    const std::uint64_t steps = testing::ForEachFailingStep(
        mode, fixture, confirm, [&](testing::TempHome& t, const testing::StepRun& run) {
          SCOPED_TRACE(run.Describe());
          // Both prices must be there; a run that stored only one of them counts as not stored,
          // and the page must survive it.
          const bool stored = ReadAllPrices(t.home(), 0) == std::vector<KursRecord>{{7.5, {1, 1, 1990}}} &&
                              ReadAllPrices(t.home(), 1) == std::vector<KursRecord>{{12.25, {1, 1, 1990}}};
          if (run.completed) {
            EXPECT_TRUE(stored);
            EXPECT_FALSE(t.Exists("seite.kur"));
            return;
          }
          EXPECT_TRUE(run.reported);
          // A failure that comes after both prices were stored may find the page present or gone,
          // so its content is demanded only while a price is still lacking.
          if (!stored) {
            EXPECT_EQ(t.Read("seite.kur"), page);
            ++kept;
          }
        });
    EXPECT_GT(steps, 3u);
    // With no such run the check of the page's content would not have been reached, and the test
    // would pass without proving it.
    EXPECT_GT(kept, 0);  // storing did fail at some steps
  }
}

// The reader looks identifications up by their reference text; this walks the pending list per
// line instead, as the rule is stated, with its own cutting of columns and its own reading of price
// texts, and both must agree on any description and any file.
std::string Columns(const std::string& line, int start, int end) {
  std::string out;
  // A range that reaches past the line gives a shorter text: columns 1 to 5 of "AB" give "B".
  for (int c = std::max(start, 0); c < end && c < static_cast<int>(line.size()); ++c) out += line[c];
  return out;
}

// Leading blanks, a sign, digits with a point and fraction, an exponent, nothing after; when
// reading stops at a comma, that comma becomes a point and the text is read once more.
std::optional<double> PriceAsStated(std::string text) {
  // For "12,5" the first pass stops at the comma, and the second reads "12.5" to its end.
  // "1.234,50" becomes "1.234.50", where the second pass stops at the second point and refuses the
  // text.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::size_t n = text.size();
    auto digit = [&](std::size_t i) { return i < n && text[i] >= '0' && text[i] <= '9'; };
    std::size_t i = 0;
    while (i < n && text[i] == ' ') ++i;
    const std::size_t start = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    // Digits on both sides of the point are counted together, so "5." and ".5" are numbers, but
    // "." and "-" are not.
    int digits = 0;
    for (; digit(i); ++i) ++digits;
    if (i < n && text[i] == '.')
      for (++i; digit(i); ++i) ++digits;
    bool ok = digits > 0;
    if (ok && i < n && (text[i] == 'e' || text[i] == 'E')) {
      ++i;
      if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
      if (!digit(i)) ok = false;
      while (digit(i)) ++i;
    }
    if (ok && i == n) return std::stod(text.substr(start));
    // This does not ask for ok, so ",5" gets its second pass too and reads as 0.5.
    if (attempt == 0 && i < n && text[i] == ',') {
      text[i] = '.';
      continue;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

// Keeps three things from line to line: the identifications not yet used, the next date
// identification due, and the date in force. The dates must be in ascending line order, since only
// the next one is compared with the current line.
BtxReading ReadPlainly(const Description& d, const std::vector<std::string>& lines) {
  BtxReading out;
  std::vector<KurskennungRecord> pending = d.prices;
  std::size_t next_date = 0;
  // A day of -1 means that no date has been read yet.
  Datum current{-1, 0, 0};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (next_date < d.dates.size() && d.dates[next_date].Zeile == static_cast<int>(i)) {
      const std::string text = Columns(line, d.dates[next_date].DatumStart, d.dates[next_date].DatumEnde);
      // Moved on before the text is judged, so an unreadable date line is used up as well and
      // cannot hold back the later ones.
      ++next_date;
      const Datum date = text.empty() ? Datum{0, 0, 0} : ParseDatum(text, true);
      if (date.Tag > 0)
        current = date;
      else
        ++out.date_errors, out.errors.push_back({-1, text.substr(0, 25)});
      // A date line is not searched for prices, even where a reference would fit it.
      continue;
    }
    if (current.Tag <= 0) continue;
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      // The comparison uses what the line really has in those columns, so "AB" with columns 0 to 5
      // fits the line "AB" but not "AB1".
      if (Columns(line, it->RefStart, it->RefEnde) != it->RefText) continue;
      if (it->Zeile != -1 && it->Zeile != static_cast<int>(i)) continue;
      const std::string text = Columns(line, it->KursStart, it->KursEnde);
      // Read prices are what the price file can hold: the nearest six-byte real.
      const std::optional<double> v = PriceAsStated(text);
      if (v && FitsReal6(*v * it->Korrekturfaktor))
        ++out.read_prices,
            out.results.push_back({it->Papier, RoundToReal6(*v * it->Korrekturfaktor), current});
      else
        ++out.price_errors, out.errors.push_back({it->Papier, text.substr(0, 25)});
      // The identification is used up by a refused price just as by a good one. The break must
      // follow, because erase invalidates the iterator and a line serves one identification at
      // most.
      pending.erase(it);
      break;
    }
  }
  out.superfluous = static_cast<int>(pending.size());
  return out;
}

TEST_F(Reading, AgreesWithAPlainWalkOverThePendingList) {
  // The fixed seed gives the same pages on each run, so a failing round number can be looked at
  // again.
  std::mt19937 rng(4711);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const char* words[] = {"AB", "ABC", "B", "", "XY", "1"};
  int read = 0, refused = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> lines;
    int count = 1 + pick(30);
    for (int i = 0; i < count; ++i) {
      std::string line;
      int len = pick(12);
      // These characters form references, numbers with points and commas, and texts that are no
      // numbers. At most 11 of them make a line, and there is no exponent letter, so std::stod in
      // the plain reader stays within range.
      for (int k = 0; k < len; ++k) line += "AB1 ,.XY1234"[pick(12)];
      // A quarter of the lines look like dates, with a 0 before the day. "05.03.94" is cut whole
      // from column 0, whereas "017.03.94" needs columns 1 to 9 to give "17.03.94".
      if (pick(4) == 0)
        line = "0" + std::to_string(1 + pick(28)) + ".0" + std::to_string(1 + pick(9)) + ".94";
      lines.push_back(line);
    }
    Description d;
    // The step is at least 1, so the date lines ascend strictly, as ReadPlainly needs.
    for (int z = pick(3); z < count; z += 1 + pick(8))
      d.dates.push_back({static_cast<std::uint8_t>(pick(2)), static_cast<std::uint8_t>(8 + pick(3)), z});
    int ids = pick(12);
    for (int k = 0; k < ids; ++k) {
      const double factors[] = {1.0, 0.01, 1000.0};
      // The price starts at column 0 to 3 and ends at 4 to 11, so its range is not empty, though a
      // short line can still leave it without text. About a third of the identifications are fixed
      // to a line.
      auto r = Kennung(k, words[pick(6)], pick(4), pick(4), 4 + pick(8), pick(3) == 0 ? pick(count) : -1,
                       factors[pick(3)]);
      if (pick(5) == 0) r.RefEnde = static_cast<std::uint8_t>(r.RefEnde + 3);  // reaches past short lines
      d.prices.push_back(r);
    }
    std::string text;
    // Line ends are mixed at random; the generated lines contain neither CR nor LF, so the reader
    // must find exactly the entries of lines.
    for (const auto& l : lines) text += l + (pick(2) ? "\n" : "\r\n");
    BtxReading fast = Read(d, text);
    BtxReading plain = ReadPlainly(d, lines);
    ASSERT_EQ(fast.errors, plain.errors) << round;
    // Has to be an ASSERT, because the loop below indexes both lists by the size of the first.
    ASSERT_EQ(fast.results.size(), plain.results.size()) << round;
    for (std::size_t i = 0; i < fast.results.size(); ++i) {
      EXPECT_EQ(fast.results[i].Nummer, plain.results[i].Nummer) << round;
      // Exact comparison is meant: the plain reader rounds to the six-byte real, and the other
      // must arrive at the same value.
      EXPECT_EQ(fast.results[i].Kurs, plain.results[i].Kurs) << round;
      EXPECT_EQ(fast.results[i].Datum, plain.results[i].Datum) << round;
    }
    EXPECT_EQ(fast.read_prices, plain.read_prices) << round;
    EXPECT_EQ(fast.price_errors, plain.price_errors) << round;
    EXPECT_EQ(fast.superfluous, plain.superfluous) << round;
    EXPECT_EQ(fast.date_errors, plain.date_errors) << round;
    read += plain.read_prices;
    refused += plain.price_errors;
  }
  // Both kinds of price text came up often enough to matter.
  EXPECT_GT(read, 10);
  EXPECT_GT(refused, 10);
}

}  // namespace
}  // namespace tresolin
