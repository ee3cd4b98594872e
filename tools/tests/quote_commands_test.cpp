// source, sources and update-prices on temporary homes against an HTTP server inside the test:
// the lines and exit codes a script sees, the files left behind, and that an access key's value
// reaches no file and no output.
#include <gtest/gtest.h>

#include <cstdlib>

#include "quotes/testing/test_http_server.h"
#include "store/core/price_file.h"
#include "store/testing/temp_home.h"
#include "tools/tests/tool_test_support.h"

namespace tresolin::tool {
namespace {

using testing::HttpRequest;
using testing::HttpResponse;
using testing::TempHome;

// Made of letters, digits and a hyphen, which percent-encoding leaves as they are, so one literal
// serves for what the server must receive and for the search through files and output.
constexpr const char* kKey = "Zugang-7f3a9c";

class QuoteCommandsTest : public ::testing::Test {
 protected:
  // The three securities get the numbers 0, 1 and 2 in the order they are added, and the tests
  // address them by these numbers.
  void SetUp() override {
    ASSERT_EQ(Run({"init"}).code, kExitOk);
    for (const char* name : {"Alpha", "Beta", "Gamma"})
      ASSERT_EQ(Run({"add-security", "0", name}).code, kExitOk);
    // Alpha and Beta start with one price on 29.12.2026, older than the rows Answer serves, so an
    // update has something to add. Gamma stays without a price.
    ASSERT_EQ(Run({"store-prices"}, "0;99,5;29.12.2026\n1;5;29.12.2026\n").code, kExitOk);
  }
  Result Run(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), {"--home", temp_.root().string()});
    // The date passed is fixed, so results do not move with the clock. It is also the date of the
    // newest row under /de/.
    return RunRaw(args, temp_.fs(), input, {}, Datum{4, 1, 2027});
  }
  // Picks the answer by the start of the request target and reads no member of the fixture. CSV
  // comes under /de/, JSON for the right key, and a 404 for the rest, which gives the tests their
  // failing security.
  HttpResponse Answer(const HttpRequest& r) {
    // Just the prefix is compared, so what the tool puts in for {VON} does not matter here. Of the
    // three rows, newest first, the one of 31.12.2026 has "-" where the price belongs.
    if (r.target.starts_with("/de/"))
      return {200, {}, "Datum;Schluss\n04.01.2027;12,50\n31.12.2026;-\n30.12.2026;12,00\n"};
    // The key is part of the prefix: a missing or different value falls through to the 404, so an
    // "ok" line for this address proves that the value arrived.
    if (r.target.starts_with("/json?key=" + std::string(kKey)))
      return {200, {}, R"([{"d":"2026-12-30","c":7.5},{"d":"2026-12-31","c":8}])"};
    return {404, {}, "nicht da"};
  }

  TempHome temp_;
  testing::TestHttpServer server_{[this](const HttpRequest& r) { return Answer(r); }};
};

TEST_F(QuoteCommandsTest, SourcesAreSetListedAndRemovedWithTheirFieldsChecked) {
  Result r = Run({"source", "1", "https://kurse.example.com/{SYMBOL}.json?k={KEY:demo}", "--format", "json",
                  "--date", "$[*].d", "--price", "$[*].c", "--symbol", "BETA.DE"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  // Six fields separated by TAB: number, symbol, format, date, price and address. The placeholders
  // are kept as typed and are not filled in when a source is stored.
  EXPECT_EQ(r.out,
            "1\tBETA.DE\tjson\t$[*].d\t$[*].c\thttps://kurse.example.com/{SYMBOL}.json?k={KEY:demo}\n");
  ASSERT_EQ(Run({"source", "0", "http://kurse.example.com/{KENNUMMER}.csv", "--price", "Schluss"}).code,
            kExitOk);
  // Source 1 was set before source 0, yet the list runs by number. Source 0 was given no format
  // and shows csv.
  EXPECT_EQ(Run({"sources"}).out,
            "0\t\tcsv\t\tSchluss\thttp://kurse.example.com/{KENNUMMER}.csv\n"
            "1\tBETA.DE\tjson\t$[*].d\t$[*].c\thttps://kurse.example.com/{SYMBOL}.json?k={KEY:demo}\n");
  EXPECT_EQ(Run({"check"}).code, kExitOk);

  const auto before = SnapshotFiles(temp_);
  // Most cases aim at security 2, which has no source yet, so one accepted by mistake would add a
  // line to the file. The last aims at 1, whose existing source must survive a refused --remove.
  struct Refused {
    std::vector<std::string> args;
    std::string message;
  } refused[] = {
      {{"source", "2", "file:///etc/passwd"}, "Die Adresse muss mit http:// oder https:// beginnen."},
      {{"source", "2", "https://{SYMBOL}.example.com/"}, "Der Servername darf keine Platzhalter enthalten."},
      {{"source", "2", "https://kurse.example.com/", "--format", "json"},
       "Für JSON sind die Pfade zu Datum und Kurs nötig."},
      {{"source", "2", "https://kurse.example.com/", "--format", "xml"}, "format must be csv or json: xml"},
      {{"source", "2", "https://kurse.example.com/", "--symbol", "a\tb"},
       "Ein Feld der Kursquelle enthält einen Tabulator oder Zeilenumbruch."},
      {{"source", "7", "https://kurse.example.com/"}, "no security has the number 7"},
      {{"source", "1", "--remove", "--symbol", "x"}, "--remove takes NUMMER alone"},
  };
  for (const Refused& x : refused) {
    r = Run(x.args);
    EXPECT_EQ(r.code, kExitUsage) << x.message;
    EXPECT_NE(r.err.find(x.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(SnapshotFiles(temp_), before);

  ASSERT_EQ(Run({"source", "1", "--remove"}).code, kExitOk);
  EXPECT_EQ(Run({"sources"}).out, "0\t\tcsv\t\tSchluss\thttp://kurse.example.com/{KENNUMMER}.csv\n");
}

TEST_F(QuoteCommandsTest, UpdatePrintsALinePerSecurityAndExitsTwoWhenOneFailed) {
  ASSERT_EQ(Run({"source", "0", server_.Url("/de/{VON}")}).code, kExitOk);
  ASSERT_EQ(Run({"source", "1", server_.Url("/fehlt")}).code, kExitOk);
  const std::string beta_before = temp_.Read("daten/kurse/kurs1");

  Result dry = Run({"update-prices", "--dry-run"});
  // One failed security is enough for this exit code, even though the other one succeeded.
  EXPECT_EQ(dry.code, kExitFile);
  // Of the three rows served, 30.12.2026 and 04.01.2027 count as 2 prices and the "-" row as 1
  // skipped. The dry run reports these numbers, but the price list below still holds just the old
  // entry.
  EXPECT_EQ(dry.out, "0\tok\t2\tübersprungen: 1\n1\terror\t0\tHTTP-Status 404\n");
  EXPECT_EQ(Run({"prices", "0"}).out, "29.12.2026\t99.5\n");

  // Numbers given in the order 1, 0 come back in that order, also with two requests allowed side
  // by side.
  Result r = Run({"update-prices", "1", "0", "--timeout", "5", "--parallel", "2"});
  EXPECT_EQ(r.code, kExitFile);
  EXPECT_EQ(r.out, "1\terror\t0\tHTTP-Status 404\n0\tok\t2\tübersprungen: 1\n");
  // The new prices are stored in date order although the server sends the newest first, and the
  // earlier 99.5 remains.
  EXPECT_EQ(Run({"prices", "0"}).out, "29.12.2026\t99.5\n30.12.2026\t12\n04.01.2027\t12.5\n");
  EXPECT_EQ(temp_.Read("daten/kurse/kurs1"), beta_before);

  // Answer would serve the same rows again, but nothing counts as new, and the remark about a
  // skipped row is gone as well.
  r = Run({"update-prices", "0"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, "0\tok\t0\t\n");  // up to date

  // Security 2 exists but has no source; the others carry a value out of range. The first element
  // spells out its type because the loop deduces the list's element type from it, which nested
  // braces alone do not allow.
  for (std::vector<std::string> bad : {std::vector<std::string>{"update-prices", "2"},
                                       {"update-prices", "--timeout", "0"},
                                       {"update-prices", "--parallel", "99"},
                                       {"update-prices", "12000"}}) {
    r = Run(bad);
    EXPECT_EQ(r.code, kExitUsage) << bad.back();
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(QuoteCommandsTest, AnAccessKeyReachesTheServerButNoFileAndNoOutput) {
  setenv("TRESOLIN_KEY_DEMO", kKey, 1);
  ASSERT_EQ(Run({"source", "2", server_.Url("/json?key={KEY:demo}"), "--format", "json", "--date", "$[*].d",
                 "--price", "$[*].c"})
                .code,
            kExitOk);
  // The failing address carries the key too, so the error line is also tested for not quoting it.
  ASSERT_EQ(Run({"source", "1", server_.Url("/fehlt?key={KEY:demo}")}).code, kExitOk);
  std::string output;
  // Exit codes are not compared here, since update-prices is bound to report the failure of
  // security 1.
  for (std::vector<std::string> args : {std::vector<std::string>{"update-prices"}, {"sources"}, {"check"}}) {
    Result r = Run(args);
    output += r.out + r.err;
  }
  // The tool runs inside this process and sees its environment, so the variable must go before the
  // last run, which expects no key, and before later tests.
  unsetenv("TRESOLIN_KEY_DEMO");
  // These two lines show that both requests were made. Without them the search for the key could
  // pass on output that never had a reason to contain it.
  EXPECT_NE(output.find("2\tok\t2\t"), std::string::npos) << output;
  EXPECT_NE(output.find("1\terror\t0\tHTTP-Status 404"), std::string::npos) << output;
  EXPECT_EQ(output.find(kKey), std::string::npos) << output;
  for (const auto& [name, bytes] : SnapshotFiles(temp_))
    EXPECT_EQ(bytes.find(kKey), std::string::npos) << name;

  Result missing = Run({"update-prices", "2"});
  EXPECT_EQ(missing.code, kExitFile);
  EXPECT_EQ(missing.out,
            "2\terror\t0\tZugangsschlüssel demo fehlt (Schlüsselbund oder TRESOLIN_KEY_DEMO).\n");
}

// This program runs without a session bus: no keyring, as on a server under cron.
TEST_F(QuoteCommandsTest, KeyStoresNothingWithoutAKeyringAndNeverQuotesAValueGivenOnTheCommandLine) {
  const auto before = SnapshotFiles(temp_);
  Result set = Run({"key", "demo", "--set"}, std::string(kKey) + "\n");
  EXPECT_EQ(set.code, kExitFile);
  EXPECT_EQ(set.out, "");
  EXPECT_NE(set.err.find("no keyring reachable"), std::string::npos) << set.err;
  EXPECT_NE(set.err.find("TRESOLIN_KEY_DEMO"), std::string::npos) << set.err;
  // Removing needs the keyring as much as storing does, so it fails with the same code instead of
  // reporting that there was nothing to remove.
  EXPECT_EQ(Run({"key", "demo", "--remove"}).code, kExitFile);
  // Three cases put the value on the command line in different places, one leaves out the action
  // and one has a hyphen in the key's name. They end as wrong usage, not as the missing keyring's
  // file error.
  for (std::vector<std::string> bad : {std::vector<std::string>{"key", "demo", "--set", kKey},
                                       {"key", "demo", "--set=" + std::string(kKey)},
                                       {"key", "demo", kKey},
                                       {"key", "demo"},
                                       {"key", "de-mo", "--remove"}}) {
    Result r = Run(bad, std::string(kKey) + "\n");
    EXPECT_EQ(r.code, kExitUsage) << bad.back();
    EXPECT_EQ(r.err.find(kKey), std::string::npos) << r.err;
  }
  // An empty value is refused as wrong usage, although a proper value fails in the same
  // surroundings for want of a keyring.
  Result empty = Run({"key", "demo", "--set"}, "\n");
  EXPECT_EQ(empty.code, kExitUsage);
  EXPECT_EQ(SnapshotFiles(temp_), before);
}

TEST_F(QuoteCommandsTest, DeletingASecurityRemovesItsSourceAndCheckReportsAStrayOne) {
  ASSERT_EQ(Run({"source", "1", "https://kurse.example.com/b.csv"}).code, kExitOk);
  ASSERT_EQ(Run({"delete-security", "Beta"}).code, kExitOk);
  // The source hangs on the number, not the name. Left behind, it would pass to the next security
  // that takes the free number 1.
  EXPECT_EQ(Run({"sources"}).out, "");
  temp_.Write("daten/kursquellen.txt", "8\tcsv\t\t\t\thttps://kurse.example.com/b.csv\nkaputt\n");
  Result r = Run({"check"});
  EXPECT_EQ(r.code, kExitCheckFailed);
  EXPECT_EQ(r.out,
            "daten/kursquellen.txt\tZeile 2: 6 durch TAB getrennte Felder erwartet, 1 gefunden\n"
            "daten/kursquellen.txt\tKursquelle für Nummer 8, die kein Wertpapier hat\n");
}

}  // namespace
}  // namespace tresolin::tool
