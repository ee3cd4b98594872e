// The parts of a price update that need no network: address templates, JSON paths, reading CSV
// and JSON answers into the prices of a period, and the sources file.
#include <gtest/gtest.h>

#include "quotes/core/json_path.h"
#include "quotes/core/price_extraction.h"
#include "quotes/core/price_source.h"
#include "quotes/core/url_template.h"
#include "store/core/io_error.h"
#include "store/core/price_file.h"
#include "store/testing/crash_loop.h"
#include "store/testing/temp_home.h"

namespace tresolin {
namespace {

using testing::TempHome;

// CheckUrlTemplate answers with the text of the problem, so an empty answer means that the
// template is usable. The table covers a foreign scheme, a missing scheme, an empty server name,
// an unknown or unclosed placeholder, a key without a name, a raw space and raw bytes beyond
// ASCII.
TEST(UrlTemplateTest, OnlyHttpAddressesWithKnownPlaceholdersOutsideTheServerNameAreUsable) {
  struct Case {
    const char* url;
    bool usable;
  } cases[] = {
      {"https://kurse.example.com/{SYMBOL}.csv?von={VON}&bis={BIS}", true},
      {"http://kurse.example.com:8080/q?s={KENNUMMER}&a={VON_UNIX}&b={BIS_UNIX}&k={KEY:demo_1}", true},
      {"file:///etc/passwd", false},
      {"ftp://kurse.example.com/x", false},
      {"kurse.example.com/x", false},
      {"https:///nur-pfad", false},
      {"https://{SYMBOL}.example.com/x", false},  // a value must not choose the server
      {"https://kurse.example.com/{UNBEKANNT}", false},
      {"https://kurse.example.com/{SYMBOL", false},
      {"https://kurse.example.com/{KEY:}", false},
      {"https://kurse.example.com/a b", false},
      {"https://kurse.example.com/\xc3\xa4", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckUrlTemplate(c.url).empty(), c.usable) << c.url;
}

TEST(UrlTemplateTest, ValuesArePercentEncodedAndKeysMaskedInTheShownAddress) {
  // The symbol holds characters that would end or split a part of an address if they went in raw:
  // "A&B/C ?#=" has to arrive as "A%26B%2FC%20%3F%23%3D".
  const TemplateValues values{"A&B/C ?#=", "840400", {29, 12, 2026}, {4, 1, 2027}};
  // The lookup answers nullopt for a name it does not know; ExpandUrl has to turn that into a
  // problem, which the second half of the test checks.
  auto keys = [](const std::string& name) -> std::optional<std::string> {
    if (name == "demo") return "geheim&1";
    return std::nullopt;
  };
  ExpandedUrl u = ExpandUrl(
      "https://kurse.example.com/q/{SYMBOL}?wkn={KENNUMMER}&von={VON}&bis={BIS}"
      "&a={VON_UNIX}&b={BIS_UNIX}&key={KEY:demo}",
      values, keys);
  EXPECT_EQ(u.problem, "");
  EXPECT_EQ(u.url,
            "https://kurse.example.com/q/A%26B%2FC%20%3F%23%3D?wkn=840400&von=2026-12-29&bis=2027-01-04"
            "&a=1798502400&b=1799020800&key=geheim%261");
  // The shown address differs from the real one in the key alone: "geheim%261" becomes "***",
  // while the symbol, the number and the dates stay readable.
  EXPECT_EQ(u.shown,
            "https://kurse.example.com/q/A%26B%2FC%20%3F%23%3D?wkn=840400&von=2026-12-29&bis=2027-01-04"
            "&a=1798502400&b=1799020800&key=***");
  // The secrets cover both spellings of the value, since a message may quote the encoded address
  // or the raw key.
  EXPECT_EQ(MaskSecrets("Fehler bei key=geheim%261 und geheim&1", u.secrets), "Fehler bei key=*** und ***");

  // Without its key the address stays empty, so there is nothing half expanded to load. The key
  // here is itself named "fehlt", hence the doubled word in the message.
  ExpandedUrl missing = ExpandUrl("https://kurse.example.com/?k={KEY:fehlt}", values, keys);
  EXPECT_EQ(missing.url, "");
  EXPECT_EQ(missing.problem, "Zugangsschlüssel fehlt fehlt (Schlüsselbund oder TRESOLIN_KEY_FEHLT).");
  // A key named twice is listed once, in the order of first appearance.
  EXPECT_EQ(KeyNames("https://x.example.com/{KEY:a}/{KEY:b}/{KEY:a}"), (std::vector<std::string>{"a", "b"}));
}

TEST(UrlTemplateTest, UnixSecondsAreUtcMidnights) {
  // The days reach before 1970 and around leap days: 2000 has a 29 February, 2100 has none.
  // Converting there and back must give the same day.
  for (Datum d :
       {Datum{1, 1, 1970}, Datum{29, 2, 2000}, Datum{31, 12, 1969}, Datum{1, 3, 2100}, Datum{4, 1, 2027}})
    EXPECT_EQ(DatumOfUnixSeconds(UnixSeconds(d)), d);
  EXPECT_EQ(UnixSeconds({2, 1, 1970}), 86400);
  // Any second of a day belongs to that day, up to its last one, 86399 seconds after midnight.
  EXPECT_EQ(DatumOfUnixSeconds(1799020800 + 86399), (Datum{4, 1, 2027}));
  // One second before 1970 is still 31.12.1969. Division that rounds towards zero would give day
  // 0, which is 1.1.1970, so the conversion has to round down.
  EXPECT_EQ(DatumOfUnixSeconds(-1), (Datum{31, 12, 1969}));
}

// A path that is well formed but leads nowhere, through an index past the end or an unknown
// member, gives no matches and is no error. "$" alone is the whole document.
TEST(JsonPathTest, PathsFindEveryValueWithTheElementsTheirWildcardsTook) {
  const nlohmann::json doc =
      nlohmann::json::parse(R"({"result":[{"t":[1,2,3],"c":[{"x":5}]}],"a.b":1,"list":[[10,11],[12]]})");
  struct Case {
    const char* path;
    std::vector<std::string> values;  // dumped
  } cases[] = {
      {"$.result[0].t[*]", {"1", "2", "3"}},
      {"$.result[0].t[1]", {"2"}},
      {"$.result[0].t[7]", {}},
      {"$.result[*].c[0].x", {"5"}},
      {"$.list[*][*]", {"10", "11", "12"}},
      {"$.fehlt[*]", {}},
      {"$", {doc.dump()}},
  };
  for (const Case& c : cases) {
    std::optional<JsonPath> p = ParseJsonPath(c.path);
    // Stops the test here, as the next lines dereference p.
    ASSERT_TRUE(p) << c.path;
    std::vector<std::string> got;
    for (const JsonMatch& m : EvaluateJsonPath(*p, doc)) got.push_back(m.value->dump());
    EXPECT_EQ(got, c.values) << c.path;
  }
  // The third match is the value 12, the first element of the second inner list, so its wildcards
  // took 1 and 0. These positions tell which elements a value was found in.
  EXPECT_EQ(EvaluateJsonPath(*ParseJsonPath("$.list[*][*]"), doc)[2].where, (std::vector<std::size_t>{1, 0}));
  // Malformed paths must be refused and also explained. Recursive descent and negative indexes are
  // not part of the supported syntax.
  for (const char* bad : {"", "result", "$.", "$[", "$[x]", "$[-1]", "$..a", "$a", "$[1"}) {
    std::string problem;
    EXPECT_FALSE(ParseJsonPath(bad, &problem)) << bad;
    EXPECT_NE(problem, "") << bad;
  }
}

// With both fields left empty the columns have to be found from the header line itself, as the
// German answer further down shows.
PriceSource Csv(std::string date = {}, std::string price = {}) {
  return {0, SourceFormat::kCsv, "X", std::move(date), std::move(price), "https://kurse.example.com/"};
}
PriceSource Json(std::string date, std::string price) {
  return {0, SourceFormat::kJson, "X", std::move(date), std::move(price), "https://kurse.example.com/"};
}
// Both ends belong to the period: the tests expect prices of 29.12.2026 and of 4.1.2027 to be
// kept.
const UpdatePeriod kPeriod{{29, 12, 2026}, {4, 1, 2027}};

// Takes the day first, as the expectations read better that way, and turns the pair round, because
// KursRecord starts with the price.
std::vector<KursRecord> Prices(std::initializer_list<std::pair<Datum, double>> list) {
  std::vector<KursRecord> out;
  for (const auto& [d, k] : list) out.push_back({k, d});
  return out;
}

TEST(ExtractPricesTest, CsvAnswersKeepTheDaysOfThePeriodAndCountWhatIsSkipped) {
  const std::string finance =
      "Date,Open,High,Low,Close,Adj Close,Volume\n"
      "2026-12-28,9,9,9,9.5,9.5,100\n"
      "2026-12-29,10,10,10,10.25,10.25,100\n"
      "2026-12-30,null,null,null,null,null,null\n"
      "2026-12-31,11,11,11,11.5,11.5,100\n";
  // Of the four rows two are kept. The row of 28.12. lies before the period and counts as outside;
  // the row of nulls has no price and counts as skipped.
  ExtractedPrices e = ExtractPrices(finance, Csv("Date", "Close"), kPeriod);
  EXPECT_EQ(e.problem, "");
  EXPECT_EQ(e.prices, Prices({{{29, 12, 2026}, 10.25}, {{31, 12, 2026}, 11.5}}));
  EXPECT_EQ(e.skipped, 1u);
  EXPECT_EQ(e.outside, 1u);

  const std::string german =
      "Datum;Schluss\n04.01.2027;1.234,50\n31.12.2026;0,00\n30.12.2026;1.230,00\n30.12.2026;1.231,00\n";
  // The rows come newest first and the prices must leave in ascending order of days. 30.12.
  // appears twice and the later row wins, 1231 over 1230, without counting as skipped. The price
  // 0,00 is the one that is skipped.
  e = ExtractPrices(german, Csv(), kPeriod);
  EXPECT_EQ(e.problem, "");
  EXPECT_EQ(e.prices, Prices({{{30, 12, 2026}, 1231.0}, {{4, 1, 2027}, 1234.5}}));
  EXPECT_EQ(e.skipped, 1u);

  // The answer has no column "Eroeffnung". The comparison stops after the 24 characters of the
  // fixed beginning and leaves the detail behind the colon open.
  EXPECT_EQ(ExtractPrices(german, Csv("Datum", "Eroeffnung"), kPeriod).problem.substr(0, 24),
            "keine lesbare CSV-Datei:");
  // A server may send a maintenance page in place of data; it gets a message of its own instead of
  // a complaint about columns.
  EXPECT_EQ(ExtractPrices("<!DOCTYPE html><html><body>Wartung</body></html>", Csv(), kPeriod).problem,
            "Antwort ist eine HTML-Seite, keine Kursdaten");
}

TEST(ExtractPricesTest, BothJsonFormsWithNullEntriesAndEveryDateForm) {
  const std::string objects = R"([
    {"date":"2026-12-29","close":10.5},
    {"date":"30.12.2026","close":null},
    {"date":"2026-12-31T00:00:00Z","close":"11.25"},
    {"date":"2027-01-04","close":-3},
    {"date":"2026-12-01","close":9}
  ])";
  // The dates come as ISO day, German day and ISO time stamp, and a price may be a number or a
  // string such as "11.25". The null and the negative price are the two skipped; 1.12.2026 is the
  // one outside.
  ExtractedPrices e = ExtractPrices(objects, Json("$[*].date", "$[*].close"), kPeriod);
  EXPECT_EQ(e.problem, "");
  EXPECT_EQ(e.prices, Prices({{{29, 12, 2026}, 10.5}, {{31, 12, 2026}, 11.25}}));
  EXPECT_EQ(e.skipped, 2u);
  EXPECT_EQ(e.outside, 1u);

  // 29.12.2026, 30.12.2026 16:00 UTC, 31.12.2026 and 04.01.2027 as seconds; one price is null.
  const std::string parallel =
      R"({"chart":{"result":[{"timestamp":[1798502400,1798646400,1798675200,1799020800],)"
      R"("indicators":{"close":[12.5,null,13,"14"]}}]}})";
  // Dates and prices are separate lists here and are paired by position. The null has to keep its
  // place: if it were dropped before pairing, 13 would move from 31.12. to 30.12.
  e = ExtractPrices(parallel, Json("$.chart.result[0].timestamp[*]", "$.chart.result[0].indicators.close[*]"),
                    kPeriod);
  EXPECT_EQ(e.problem, "");
  EXPECT_EQ(e.prices, Prices({{{29, 12, 2026}, 12.5}, {{31, 12, 2026}, 13.0}, {{4, 1, 2027}, 14.0}}));
  EXPECT_EQ(e.skipped, 1u);

  EXPECT_EQ(ExtractPrices("Date,Close\n", Json("$[*].date", "$[*].close"), kPeriod).problem, "kein JSON");
  // An empty list is valid JSON, so the complaint is about the date path, which found nothing; the
  // next case has a date and fails on the price path.
  EXPECT_EQ(ExtractPrices("[]", Json("$[*].date", "$[*].close"), kPeriod).problem,
            "kein Datum unter $[*].date");
  EXPECT_EQ(ExtractPrices(R"([{"date":"2026-12-29"}])", Json("$[*].date", "$[*].kurs"), kPeriod).problem,
            "kein Kurs unter $[*].kurs");
}

TEST(PeriodToFetchTest, FromTheDayAfterTheNewestPriceOrTenYearsBack) {
  const Datum today{4, 1, 2027};
  // The newest stored price is of 28.12., so loading resumes on 29.12. and runs up to today.
  EXPECT_EQ(PeriodToFetch(Datum{28, 12, 2026}, today, false)->von, (Datum{29, 12, 2026}));
  EXPECT_EQ(PeriodToFetch(Datum{28, 12, 2026}, today, false)->bis, today);
  // A price of today leaves no day to load, and the answer is no period rather than an empty one.
  EXPECT_FALSE(PeriodToFetch(today, today, false));
  EXPECT_EQ(PeriodToFetch(std::nullopt, today, false)->von, (Datum{4, 1, 2017}));
  // The last argument asks for everything again, so the stored price of 28.12. does not shorten
  // the period.
  EXPECT_EQ(PeriodToFetch(Datum{28, 12, 2026}, today, true)->von, (Datum{4, 1, 2017}));
  // Ten years before 29.2.2028 there is no 29 February, so the start falls back to 28.2.2018.
  EXPECT_EQ(PeriodToFetch(std::nullopt, Datum{29, 2, 2028}, false)->von, (Datum{28, 2, 2018}));
}

TEST(PriceSourceFileTest, SourcesAreKeptAsReadableTextAndReplacedAtomically) {
  TempHome t;
  const PriceSource a{7,           SourceFormat::kJson, "SAP.DE",
                      "$[*].date", "$[*].close",        "https://kurse.example.com/{SYMBOL}?k={KEY:demo}"};
  const PriceSource b{2, SourceFormat::kCsv, "", "1", "Schluss", "http://kurse.example.com/{KENNUMMER}.csv"};
  // Number 7 is stored before number 2, yet the file below lists 2 first: lines are ordered by
  // number, not by the time of entry. An empty symbol still takes its place between two tabs.
  SetPriceSource(t.home(), a);
  SetPriceSource(t.home(), b);
  EXPECT_EQ(t.Read("daten/kursquellen.txt"),
            "# Tresolin: Kursquellen im Internet, eine Zeile je Wertpapier, Felder durch TAB getrennt:\n"
            "# NUMMER\tFORMAT\tSYMBOL\tDATUM\tKURS\tADRESSE\n"
            "2\tcsv\t\t1\tSchluss\thttp://kurse.example.com/{KENNUMMER}.csv\n"
            "7\tjson\tSAP.DE\t$[*].date\t$[*].close\thttps://kurse.example.com/{SYMBOL}?k={KEY:demo}\n");
  EXPECT_EQ(ReadPriceSources(t.home()), (std::vector<PriceSource>{b, a}));
  RemovePriceSource(t.home(), 2);
  EXPECT_EQ(ReadPriceSources(t.home()), (std::vector<PriceSource>{a}));

  // A failure at any step of writing leaves the old file or the new one.
  const std::string before = t.Read("daten/kursquellen.txt");
  PriceSource changed = a;
  changed.symbol = "SAP.F";
  std::string after;
  // Writes the change once for each step that can fail, starting each time from the old file, and
  // looks at what is left afterwards. The run that completes supplies the text for the last check.
  testing::ForEachFailingStep(
      testing::FaultMode::kCrash, [&](TempHome& fresh) { fresh.Write("daten/kursquellen.txt", before); },
      [&](const DataHome& h) { SetPriceSource(h, changed); },
      [&](TempHome& fresh, const testing::StepRun& run) {
        const std::string now = fresh.Read("daten/kursquellen.txt");
        if (run.completed) after = now;
        EXPECT_TRUE(now == before || ReadPriceSourcesText(now, nullptr).front() == changed) << run.Describe();
      });
  // Accepting the old file in the loop would also pass if nothing were ever written; this shows
  // that a completed run did store the change.
  EXPECT_EQ(ReadPriceSourcesText(after, nullptr), (std::vector<PriceSource>{changed}));
}

TEST(PriceSourceFileTest, DamagedLinesAreReportedByNumberAndMakeTheFileUnreadable) {
  TempHome t;
  t.Write("daten/kursquellen.txt",
          "# Kommentar\n"
          "3\tcsv\tX\t\t\thttps://kurse.example.com/a\n"
          "4\tcsv\tX\t\thttps://kurse.example.com/b\n"
          "5\txml\tX\t\t\thttps://kurse.example.com/c\n"
          "6\tcsv\tX\t\t\tfile:///etc/passwd\n"
          "3\tcsv\tY\t\t\thttps://kurse.example.com/d\n"
          "7\tjson\tX\t$[*].d\t$.c\thttps://kurse.example.com/e\n");
  std::vector<std::string> problems;
  const std::string text = t.Read("daten/kursquellen.txt");
  EXPECT_EQ(ReadPriceSourcesText(text, &problems).size(), 1u);
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "Zeile 3: 6 durch TAB getrennte Felder erwartet, 5 gefunden",
                          "Zeile 4: Format weder csv noch json: xml",
                          "Zeile 5: Die Adresse muss mit http:// oder https:// beginnen.",
                          "Zeile 6: zweite Kursquelle für Nummer 3",
                          "Zeile 7: Die Pfade zu Datum und Kurs müssen gleich viele [*] enthalten.",
                      }));
  EXPECT_THROW(ReadPriceSources(t.home()), IoError);
  // Storing rewrites the whole file, so it has to refuse a damaged one; otherwise the lines it
  // cannot read would be lost. The next check confirms that the text is unchanged.
  EXPECT_THROW(SetPriceSource(t.home(), Csv()), IoError);
  EXPECT_EQ(t.Read("daten/kursquellen.txt"), text);

  t.WriteSecurities(4, [](int n) { return "P" + std::to_string(n); });
  const std::vector<std::string> findings = CheckPriceSourceFile(t.home());
  // The check reports the same five lines as findings instead of throwing, each with the path of
  // the file and a tab in front.
  ASSERT_EQ(findings.size(), 5u);
  EXPECT_EQ(findings[0], "daten/kursquellen.txt\tZeile 3: 6 durch TAB getrennte Felder erwartet, 5 gefunden");
  t.Write("daten/kursquellen.txt",
          "3\tcsv\tX\t\t\thttps://kurse.example.com/a\n9\tcsv\tX\t\t\thttps://kurse.example.com/a\n");
  // Both lines are well formed here. Number 3 is one of the four securities written above, 9 is
  // not, so one finding remains.
  EXPECT_EQ(
      CheckPriceSourceFile(t.home()),
      (std::vector<std::string>{"daten/kursquellen.txt\tKursquelle für Nummer 9, die kein Wertpapier hat"}));
}

}  // namespace
}  // namespace tresolin
