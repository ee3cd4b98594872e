// Updates against an HTTP server inside the test: what is stored, what each failure says, and
// that a security that failed keeps its price file byte for byte.
#include "quotes/core/price_update.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#include "quotes/testing/test_http_server.h"
#include "store/core/io_error.h"
#include "store/core/price_file.h"
#include "store/testing/crash_loop.h"
#include "store/testing/temp_home.h"

namespace tresolin {
namespace {

using testing::HttpRequest;
using testing::HttpResponse;
using testing::TempHome;
using testing::TestHttpServer;
using namespace std::chrono_literals;

// Day, month, year. A fixed today makes the requested periods and their Unix seconds constants.
const Datum kToday{4, 1, 2027};

// Four days, of which 28.12. is already held by the fixture and 30.12. has no price, so two remain
// to be stored.
const std::string kFinanceCsv =
    "Date,Open,High,Low,Close,Adj Close,Volume\n"
    "2026-12-28,9,9,9,9.5,9.5,100\n"
    "2026-12-29,10,10,10,10.25,10.25,100\n"
    "2026-12-30,null,null,null,null,null,null\n"
    "2026-12-31,11,11,11,11.5,11.5,100\n";
// Newest day first, with decimal comma and thousands point. The price of 0 is skipped; with the
// fixture's 28.12. a successful update therefore leaves three prices, which many tests below
// count.
const std::string kGermanCsv = "Datum;Schluss\n04.01.2027;1.234,50\n31.12.2026;0,00\n30.12.2026;1.230,00\n";

HttpResponse Ok(std::string body) { return {200, {}, std::move(body)}; }

// A home with securities 0..n-1, each holding one price of 28.12.2026, and the server's answers
// by path.
class PriceUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_.WriteSecurities(8, [](int n) { return "Papier " + std::to_string(n); });
    std::vector<PriceEntry> entries;
    for (int n = 0; n < 8; ++n) {
      CreatePriceFile(temp_.home(), n);
      // Security n starts at 100 + n, so a price that landed in the wrong file would show.
      entries.push_back({static_cast<std::int16_t>(n), 100.0 + n, {28, 12, 2026}});
    }
    StorePrices(temp_.home(), entries);
    options_.today = kToday;
  }
  // The server calls this under its mutex, one request at a time, so routes_ and seen_ need no
  // lock between its threads.
  HttpResponse Answer(const HttpRequest& r) {
    // Noted before the route is looked up, so requests answered with 404 are counted too.
    seen_.push_back(r);
    // Routes are matched without the query, which varies with period and key; a target without "?"
    // is taken whole.
    const std::string path = r.target.substr(0, r.target.find('?'));
    auto it = routes_.find(path);
    if (it == routes_.end()) return {404, {}, "nicht da"};
    return it->second(r);
  }
  // The handlers are read on the server's threads, so routes are set before Update starts the
  // requests.
  void Route(const std::string& path, std::function<HttpResponse(const HttpRequest&)> answer) {
    routes_[path] = std::move(answer);
  }
  // With date and price left empty the source names no columns, which is enough for kGermanCsv.
  // The address may hold placeholders, since it goes through Url unchanged.
  void Source(int nummer, const std::string& path, SourceFormat format = SourceFormat::kCsv,
              std::string date = {}, std::string price = {}, std::string symbol = "X") {
    SetPriceSource(temp_.home(),
                   {nummer, format, std::move(symbol), std::move(date), std::move(price), server_.Url(path)});
  }
  std::vector<UpdateResult> Update(std::vector<std::int32_t> numbers, const UpdateObserver& observer = {},
                                   const std::atomic<bool>* cancel = nullptr) {
    return UpdatePrices(temp_.home(), numbers, options_, observer, cancel);
  }
  std::vector<KursRecord> Prices(int nummer) { return ReadAllPrices(temp_.home(), nummer); }
  // The raw bytes, for tests that a failed update left the file untouched.
  std::string File(int nummer) { return temp_.Read(PriceFileName(nummer).insert(0, "daten/kurse/")); }

  TempHome temp_;
  std::map<std::string, std::function<HttpResponse(const HttpRequest&)>> routes_;
  std::vector<HttpRequest> seen_;
  // Declared after routes_ and seen_ and so destroyed before them: its threads are joined while
  // what they use still exists.
  TestHttpServer server_{[this](const HttpRequest& r) { return Answer(r); }};
  UpdateOptions options_;
};

std::vector<KursRecord> Records(std::initializer_list<std::pair<Datum, double>> list) {
  std::vector<KursRecord> out;
  // The tests write date then price, while KursRecord takes the price first.
  for (const auto& [d, k] : list) out.push_back({k, d});
  return out;
}

TEST_F(PriceUpdateTest, CsvOfBothKindsStoresTheDaysSinceTheNewestPriceInOneRun) {
  // The route is written as it is sent: the & of the symbol A&B arrives as %26 and cannot start a
  // new query parameter.
  Route("/finance/A%26B", [](const HttpRequest&) { return Ok(kFinanceCsv); });
  Route("/de/840400.csv", [](const HttpRequest&) { return Ok(kGermanCsv); });
  SetPriceSource(temp_.home(), {0, SourceFormat::kCsv, "A&B", "Date", "Close",
                                server_.Url("/finance/{SYMBOL}?period1={VON_UNIX}&period2={BIS_UNIX}")});
  SetPriceSource(temp_.home(),
                 {1, SourceFormat::kCsv, "", "", "", server_.Url("/de/840400.csv?von={VON}&bis={BIS}")});

  const std::vector<UpdateResult> r = Update({0, 1});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_TRUE(r[0].ok) << r[0].reason;
  // 29.12. and 31.12.; the row of 28.12. is older than the requested period and counts neither as
  // new nor as skipped.
  EXPECT_EQ(r[0].new_prices, 2u);
  EXPECT_EQ(r[0].skipped, 1u);  // the null row
  EXPECT_TRUE(r[1].ok) << r[1].reason;
  EXPECT_EQ(r[1].new_prices, 2u);
  EXPECT_EQ(r[1].skipped, 1u);  // the price of 0
  std::vector<std::string> targets;
  for (const HttpRequest& x : seen_) targets.push_back(x.target);
  std::sort(targets.begin(), targets.end());  // the two ran at the same time
  // The period starts the day after the newest stored price, 28.12., and ends today. In seconds,
  // 29.12.2026 is day 20816, times 86400 = 1798502400, and 04.01.2027 is day 20822, giving
  // 1799020800.
  EXPECT_EQ(targets, (std::vector<std::string>{"/de/840400.csv?von=2026-12-29&bis=2027-01-04",
                                               "/finance/A%26B?period1=1798502400&period2=1799020800"}));
  // 28.12. keeps its stored price although the answer brought another one.
  EXPECT_EQ(Prices(0), Records({{{28, 12, 2026}, 100.0}, {{29, 12, 2026}, 10.25}, {{31, 12, 2026}, 11.5}}));
  // Stored oldest first although the answer came newest first, and without 31.12., whose price was
  // 0.
  EXPECT_EQ(Prices(1), Records({{{28, 12, 2026}, 101.0}, {{30, 12, 2026}, 1230.0}, {{4, 1, 2027}, 1234.5}}));

  // Up to date now for the German source? Its newest price is today's: nothing is fetched.
  seen_.clear();
  const std::vector<UpdateResult> again = Update({1});
  EXPECT_TRUE(again[0].ok);
  // No period means there was nothing to ask for; the empty seen_ confirms that no request went
  // out.
  EXPECT_FALSE(again[0].period);
  EXPECT_TRUE(seen_.empty());
}

TEST_F(PriceUpdateTest, BothJsonFormsAndAFullUpdateReachingTenYearsBack) {
  // One object for each day. 2016-05-02 lies before the ten years and 2017-01-04 exactly on their
  // first day, so the pair tests the boundary.
  Route("/objects", [](const HttpRequest&) {
    return Ok(R"([{"date":"2026-12-29","close":10.5},{"date":"2026-12-30","close":null},)"
              R"({"date":"2016-05-02","close":1},{"date":"2017-01-04","close":2}])");
  });
  // Two parallel lists, with dates in Unix seconds: 1798502400 is 29.12.2026 with 12.5, and
  // 1798675200 is two days later with no price.
  Route("/chart", [](const HttpRequest&) {
    return Ok(R"({"chart":{"result":[{"timestamp":[1798502400,1798675200],"close":[12.5,null]}]}})");
  });
  Source(2, "/objects", SourceFormat::kJson, "$[*].date", "$[*].close");
  Source(3, "/chart", SourceFormat::kJson, "$.chart.result[0].timestamp[*]", "$.chart.result[0].close[*]");
  options_.full = true;
  const std::vector<UpdateResult> r = Update({2, 3});
  EXPECT_TRUE(r[0].ok && r[1].ok) << r[0].reason << r[1].reason;
  EXPECT_EQ(r[0].period->von, (Datum{4, 1, 2017}));
  // 04.01.2017 and 29.12.2026. The day of 2016 is left out without counting as skipped; the one
  // skipped is the null.
  EXPECT_EQ(r[0].new_prices, 2u);
  EXPECT_EQ(r[0].skipped, 1u);
  EXPECT_EQ(r[1].skipped, 1u);
  // 28.12. was not in the answer, so even a full update leaves its price.
  EXPECT_EQ(Prices(2), Records({{{4, 1, 2017}, 2.0}, {{28, 12, 2026}, 102.0}, {{29, 12, 2026}, 10.5}}));
  EXPECT_EQ(Prices(3), Records({{{28, 12, 2026}, 103.0}, {{29, 12, 2026}, 12.5}}));
}

// A full update fetches days the file holds already: they are stored again (a corrected price
// replaces the old one) but only the others count as new.
TEST_F(PriceUpdateTest, AFullUpdateCountsAsNewOnlyTheDaysTheFileDidNotHold) {
  // Together with the fixture's 28.12. the file now holds three days, 20.12., 22.12. and 28.12.
  StorePrices(temp_.home(), std::vector<PriceEntry>{{0, 7.0, {20, 12, 2026}}, {0, 8.0, {22, 12, 2026}}});
  Route("/k", [](const HttpRequest&) {
    return Ok(
        "Datum;Schluss\n29.12.2026;13,00\n28.12.2026;12,00\n21.12.2026;11,00\n20.12.2026;7,50\n"
        "19.12.2026;6,00\n");
  });
  Source(0, "/k");
  options_.full = true;
  const std::vector<UpdateResult> r = Update({0});
  ASSERT_TRUE(r[0].ok) << r[0].reason;
  // Of the five days in the answer, 20.12. and 28.12. were held already, which leaves 29.12.,
  // 21.12. and 19.12. as new.
  EXPECT_EQ(r[0].new_prices, 3u);
  // 20.12. goes from 7 to 7.5 and 28.12. from 100 to 12, while 22.12., missing from the answer,
  // keeps its 8.
  EXPECT_EQ(Prices(0), Records({{{19, 12, 2026}, 6.0},
                                {{20, 12, 2026}, 7.5},
                                {{21, 12, 2026}, 11.0},
                                {{22, 12, 2026}, 8.0},
                                {{28, 12, 2026}, 12.0},
                                {{29, 12, 2026}, 13.0}}));
}

TEST_F(PriceUpdateTest, EveryFailureSaysWhyAndLeavesItsFileWhileTheOthersAreStored) {
  Route("/gut", [](const HttpRequest&) { return Ok(kGermanCsv); });
  Route("/html", [](const HttpRequest&) { return Ok("<html><body>Bitte anmelden</body></html>"); });
  Route("/kein-csv", [](const HttpRequest&) { return Ok("Kurs;Umsatz\n12,5;100\n"); });
  // One byte more than 32 MB, the smallest answer that must be refused.
  Route("/gross", [](const HttpRequest&) { return Ok(std::string((32u << 20) + 1, '1')); });
  Route("/ftp", [](const HttpRequest&) {
    return HttpResponse{302, {{"Location", "ftp://127.0.0.1/x.csv"}}, ""};
  });
  // Redirects to itself, so the run ends at the limit on redirects and not at an answer.
  Route("/kreis", [this](const HttpRequest&) {
    return HttpResponse{302, {{"Location", server_.Url("/kreis")}}, ""};
  });
  // The last value is never_ends: the head and one line arrive, then nothing, so that only the
  // timeout can end the download.
  Route("/endlos", [](const HttpRequest&) { return HttpResponse{200, {}, "Datum;Schluss\n", 0ms, true}; });
  Source(0, "/gut");
  // No route has this path, so the fixture's 404 answers it.
  Source(1, "/fehlt");
  Source(2, "/html");
  Source(3, "/kein-csv");
  Source(4, "/gross");
  Source(5, "/ftp");
  Source(6, "/kreis");
  Source(7, "/endlos");
  // Short, so that the endless answer does not slow the test; the reason for security 7 shows it
  // as 0,3 s.
  options_.download.timeout = 300ms;
  // Starts at 1 because security 0 succeeds and its file is meant to change.
  std::map<int, std::string> before;
  for (int n = 1; n < 8; ++n) before[n] = File(n);

  const std::vector<UpdateResult> r = Update({0, 1, 2, 3, 4, 5, 6, 7});
  EXPECT_TRUE(r[0].ok);
  // The keys serve both as security numbers and as places in r, which match because the update
  // below lists 0 to 7 in order.
  const std::map<int, std::string> reasons = {
      {1, "HTTP-Status 404"},
      {2, "Antwort ist eine HTML-Seite, keine Kursdaten"},
      {3, "keine lesbare CSV-Datei: In den ersten Zeilen steht kein Datum."},
      {4, "Antwort größer als 32 MB"},
      {5, "Weiterleitung auf eine Adresse, die nicht http oder https ist"},
      {6, "mehr als 5 Weiterleitungen"},
      {7, "Zeitüberschreitung nach 0,3 s"},
  };
  for (const auto& [n, reason] : reasons) {
    EXPECT_FALSE(r[n].ok) << n;
    EXPECT_EQ(r[n].reason, reason) << n;
    EXPECT_EQ(File(n), before[n]) << n;
  }
  EXPECT_EQ(r[7].new_prices, 0u);
  EXPECT_EQ(Prices(0).size(), 3u);
}

TEST_F(PriceUpdateTest, A500OrADroppedConnectionIsTriedOnceMoreAfterASecond) {
  // Plain ints suffice: the server runs one handler at a time, and they are read after the update
  // has returned.
  int tries_500 = 0, tries_drop = 0, tries_always = 0;
  Route("/500", [&](const HttpRequest&) {
    // Fails once and then succeeds, so success proves that a second request was made.
    return ++tries_500 == 1 ? HttpResponse{500, {}, "Fehler"} : Ok(kGermanCsv);
  });
  Route("/drop", [&](const HttpRequest&) {
    HttpResponse h = Ok(kGermanCsv);
    // True for the first request only; the client then sees its connection close without any
    // answer.
    h.drop = ++tries_drop == 1;
    return h;
  });
  // The comma counts the request, then yields the response: this path fails on each try.
  Route("/503", [&](const HttpRequest&) { return ++tries_always, HttpResponse{503, {}, "Wartung"}; });
  Source(0, "/500");
  Source(1, "/drop");
  Source(2, "/503");
  const auto start = std::chrono::steady_clock::now();
  const std::vector<UpdateResult> r = Update({0, 1, 2});
  // Only a lower bound, which a slow machine cannot break; it shows that the second try was not
  // made at once.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_TRUE(r[0].ok) << r[0].reason;
  EXPECT_TRUE(r[1].ok) << r[1].reason;
  EXPECT_EQ(r[2].reason, "HTTP-Status 503");
  EXPECT_EQ(tries_500, 2);
  EXPECT_EQ(tries_drop, 2);
  // Exactly two: a lasting failure is not tried a third time.
  EXPECT_EQ(tries_always, 2);
  EXPECT_EQ(Prices(0).size(), 3u);
  EXPECT_EQ(Prices(1).size(), 3u);
}

TEST_F(PriceUpdateTest, A429IsTriedAgainAfterItsRetryAfterUpToTenSeconds) {
  int soon = 0, late = 0;
  Route("/bald", [&](const HttpRequest&) {
    // Asks for 2 seconds, within the limit, so the second request must come and must come no
    // sooner.
    return ++soon == 1 ? HttpResponse{429, {{"Retry-After", "2"}}, ""} : Ok(kGermanCsv);
  });
  // 60 seconds is beyond the limit of ten, so waiting is given up and the first 429 becomes the
  // result.
  Route("/spaet", [&](const HttpRequest&) { return ++late, HttpResponse{429, {{"Retry-After", "60"}}, ""}; });
  Source(0, "/bald");
  Source(1, "/spaet");
  const auto start = std::chrono::steady_clock::now();
  const std::vector<UpdateResult> r = Update({0, 1});
  EXPECT_GE(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_TRUE(r[0].ok) << r[0].reason;
  EXPECT_EQ(r[1].reason, "HTTP-Status 429 (zu viele Anfragen)");
  // One request: the long wait was neither served nor cut down to ten seconds and tried anyway.
  EXPECT_EQ(late, 1);
}

TEST_F(PriceUpdateTest, RedirectsAreFollowedGzipIsAcceptedAndAtMostTwoGoToOneServer) {
  // Date,Close 30.12. 10.5 and 31.12. 11, compressed.
  static const char kGzip[] =
      "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x73\x49\x2c\x49\xd5\x71\xce\xc9\x2f\x4e\xe5\x32\x32\x30\x32"
      "\xd3"
      "\x35\x34\xd2\x35\x36\xd0\x31\x34\xd0\x33\x45\xf0\x0d\x75\x0c\x0d\xb9\x00\xfa\x97\x91\xe8\x29\x00\x00"
      "\x00";
  // The Location is a bare path, so it must be resolved against the address that was asked.
  Route("/alt", [](const HttpRequest&) { return HttpResponse{301, {{"Location", "/neu"}}, ""}; });
  // The delay keeps requests in work long enough to overlap; with instant answers the maximum
  // counted below might stay at 1.
  Route("/neu", [](const HttpRequest&) { return HttpResponse{200, {}, kGermanCsv, 200ms}; });
  Route("/gzip", [](const HttpRequest& r) {
    EXPECT_NE(r.headers.at("accept-encoding").find("gzip"), std::string::npos);
    // The data holds zero bytes, so its length is given explicitly; the 1 taken off is the null
    // that ends the literal.
    return HttpResponse{200, {{"Content-Encoding", "gzip"}}, std::string(kGzip, sizeof kGzip - 1), 200ms};
  });
  Source(0, "/alt");
  Source(1, "/gzip");
  for (int n = 2; n < 6; ++n) Source(n, "/neu");
  const std::vector<UpdateResult> r = Update({0, 1, 2, 3, 4, 5});
  for (const UpdateResult& x : r) EXPECT_TRUE(x.ok) << x.nummer << ' ' << x.reason;
  // The compressed rows have been unpacked and read: 10.5 and 11 stand behind the fixture's price.
  EXPECT_EQ(Prices(1), Records({{{28, 12, 2026}, 101.0}, {{30, 12, 2026}, 10.5}, {{31, 12, 2026}, 11.0}}));
  EXPECT_EQ(Prices(0).size(), 3u);
  // Equality tests both sides: six downloads never put more than two requests in work, and two did
  // run together.
  EXPECT_EQ(server_.MostAtOnce(), 2);
}

TEST_F(PriceUpdateTest, ACancelledRunStoresWhatFinishedInOneBatch) {
  Route("/schnell", [](const HttpRequest&) { return Ok(kGermanCsv); });
  // Longer than the 4 seconds allowed below, so the test fails if the run waits for this answer
  // instead of breaking it off.
  Route("/langsam", [](const HttpRequest&) { return HttpResponse{200, {}, kGermanCsv, 5000ms}; });
  Source(0, "/schnell");
  Source(1, "/langsam");
  Source(2, "/langsam");
  // One download at a time, so that security 0 can finish while the slow ones are still
  // outstanding.
  options_.download.parallel = 1;
  const std::string before = File(1);
  // Atomic because the run reads it while the observer sets it.
  std::atomic<bool> cancel{false};
  UpdateObserver observer;
  std::vector<int> started;
  observer.started = [&](std::int32_t n) { started.push_back(n); };
  observer.finished = [&](const UpdateResult& x, std::size_t, std::size_t) {
    // Cancelling from the observer ties the moment to the first result and not to a clock.
    if (x.nummer == 0) cancel = true;
  };
  const auto start = std::chrono::steady_clock::now();
  const std::vector<UpdateResult> r = Update({0, 1, 2}, observer, &cancel);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
  // The finished download counts and is stored although the run was cancelled after it.
  EXPECT_TRUE(r[0].ok);
  EXPECT_EQ(r[1].reason, "abgebrochen");
  // Security 2 is reported like security 1: each requested number gets a result even when the run
  // stops early.
  EXPECT_EQ(r[2].reason, "abgebrochen");
  EXPECT_EQ(Prices(0).size(), 3u);
  EXPECT_EQ(File(1), before);
}

// The answers are read apart from the downloads; a price file that turns out damaged while its
// answer is read still ends the run with the IoError, and nothing of the run is stored.
TEST_F(PriceUpdateTest, AFileFoundDamagedWhileAnAnswerIsReadEndsTheRunAndStoresNothing) {
  Route("/gut", [](const HttpRequest&) { return Ok(kGermanCsv); });
  // The file is damaged from inside the handler, so it is still intact when the update begins and
  // turns bad between request and reading.
  Route("/kaputt", [this](const HttpRequest&) {
    temp_.Write("daten/kurse/kurs1", std::string(13, 'x'));
    // 28.12. is a day the file held, which is what makes the update open the damaged file.
    return Ok("Datum;Schluss\n28.12.2026;99,00\n");
  });
  Source(0, "/gut");
  Source(1, "/kaputt");
  Route("/spaet", [](const HttpRequest&) { return HttpResponse{200, {}, kGermanCsv, 300ms}; });
  Source(2, "/spaet");   // its download ends after the damage was found
  options_.full = true;  // the answer's day is stored already: the file is read to count the new days
  options_.download.parallel = 1;
  const std::string before = File(0);
  // Unlike a failed download, which becomes a reason in its result, a damaged file ends the whole
  // update with an exception.
  EXPECT_THROW(Update({0, 1, 2}), IoError);
  // Security 0 had a good answer before the damage was met, yet nothing of it was written.
  EXPECT_EQ(File(0), before);
}

TEST_F(PriceUpdateTest, KeysGoIntoTheRequestButNeverIntoTheShownAddressOrAReason) {
  Route("/k", [](const HttpRequest& r) {
    // Answers with prices only if the key arrives encoded, / as %2F. Otherwise the body quotes the
    // raw key, as a real server's error message might.
    return r.target == "/k?token=s3cr%2Ft" ? Ok(kGermanCsv) : HttpResponse{403, {}, "s3cr/t falsch"};
  });
  Source(0, "/k?token={KEY:demo}");
  // The key stands in the path here, so masking must not depend on a query.
  Source(1, "/fehlt/{KEY:demo}");
  Source(2, "/k?token={KEY:anderer}");
  options_.keys = [](const std::string& name) -> std::optional<std::string> {
    if (name == "demo") return "s3cr/t";
    return std::nullopt;
  };
  const std::vector<UpdateResult> r = Update({0, 1, 2});
  EXPECT_TRUE(r[0].ok) << r[0].reason;
  EXPECT_EQ(r[0].shown_url, server_.Url("/k?token=***"));
  EXPECT_EQ(r[1].shown_url, server_.Url("/fehlt/***"));
  // The reason gives the status and repeats neither the address nor the key.
  EXPECT_EQ(r[1].reason, "HTTP-Status 404");
  // The message names the missing key and its environment variable, with the name in capitals.
  EXPECT_EQ(r[2].reason, "Zugangsschlüssel anderer fehlt (Schlüsselbund oder TRESOLIN_KEY_ANDERER).");
  // Two requests for three securities: without its key the third address is not sent at all.
  EXPECT_EQ(seen_.size(), 2u);
}

TEST_F(PriceUpdateTest, TheProxyOfTheEnvironmentCarriesTheRequests) {
  // A client sends a proxy the whole address as its target, so the route is that address and not a
  // path.
  Route("http://kurse.example.com/p.csv", [](const HttpRequest&) { return Ok(kGermanCsv); });
  SetPriceSource(temp_.home(), {0, SourceFormat::kCsv, "", "", "", "http://kurse.example.com/p.csv"});
  // Url with an empty path gives just scheme, host and port, which makes the test server the
  // proxy.
  setenv("http_proxy", server_.Url("").c_str(), 1);
  const std::vector<UpdateResult> r = Update({0});
  // Unset before the checks, so that a failing ASSERT cannot leave the proxy set for later tests
  // in this process.
  unsetenv("http_proxy");
  EXPECT_TRUE(r[0].ok) << r[0].reason;
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].target, "http://kurse.example.com/p.csv");
}

// openssl s_server with a certificate of its own on a free loopback port.
class SelfSignedServer {
 public:
  // Makes a key and certificate in dir, then starts the server on the first port from a guess
  // upward that it can keep; after 20 failed attempts running() is false.
  explicit SelfSignedServer(const std::filesystem::path& dir) {
    const std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext "
        "subjectAltName=IP:127.0.0.1 -keyout " +
        key + " -out " + cert + " 2>/dev/null";
    if (std::system(make.c_str()) != 0) throw std::runtime_error("openssl req failed");
    // Its port is known to be taken while it lives, so the search starts one above.
    TestHttpServer probe([](const HttpRequest&) { return HttpResponse{}; });
    port_ = probe.port() + 1;  // near a port just free; retried below when taken
    for (int attempt = 0; attempt < 20 && pid_ <= 0; ++attempt, ++port_) {
      pid_ = fork();
      if (pid_ == 0) {
        const std::string accept = "127.0.0.1:" + std::to_string(port_);
        // execlp returns only if openssl could not be started.
        execlp("openssl", "openssl", "s_server", "-quiet", "-www", "-accept", accept.c_str(), "-cert",
               cert.c_str(), "-key", key.c_str(), static_cast<char*>(nullptr));
        // Ends the child at once, without running the exit handlers and destructors that belong to
        // the test program.
        _exit(127);
      }
      // Gives openssl time to fail on a taken port before its state is asked for.
      std::this_thread::sleep_for(300ms);
      int status = 0;
      // WNOHANG returns 0 while the child still runs. If it has ended, this also collects it, and
      // -1 sends the loop to the next port.
      if (waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;  // the port was taken
    }
    // The loop steps port_ on after a success too: if 40002 worked, port_ is 40003 here.
    --port_;
  }
  ~SelfSignedServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Waits for the end of the child, so that no zombie is left and its files are no longer in
      // use.
      waitpid(pid_, nullptr, 0);
    }
  }
  int port() const { return port_; }
  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

TEST_F(PriceUpdateTest, AServerWithACertificateOfItsOwnIsRefused) {
  SelfSignedServer tls(temp_.root());
  // Without this, a server that did not start would give a connection error and the test would
  // fail for a misleading reason.
  ASSERT_TRUE(tls.running());
  SetPriceSource(temp_.home(), {0, SourceFormat::kCsv, "", "", "",
                                "https://127.0.0.1:" + std::to_string(tls.port()) + "/k.csv"});
  const std::string before = File(0);
  const std::vector<UpdateResult> r = Update({0});
  EXPECT_FALSE(r[0].ok);
  EXPECT_EQ(r[0].reason, "Zertifikat des Servers nicht vertrauenswürdig");
  // The refusal comes before any data is taken, so the price file keeps its bytes.
  EXPECT_EQ(File(0), before);
}

TEST(PriceUpdateCrashTest, AStoreInterruptedAtAnyStepLeavesEachFileOldOrNew) {
  // Its own server outside the fixture, shared by the homes that are set up for the interrupted
  // runs.
  TestHttpServer server([](const HttpRequest&) { return Ok(kGermanCsv); });
  std::string old_file, new_file;
  auto fixture = [&](TempHome& t) {
    t.WriteSecurities(3, [](int n) { return "P" + std::to_string(n); });
    for (int n = 0; n < 3; ++n) {
      CreatePriceFile(t.home(), n);
      // The same day and price for each security, so the bytes of kurs0 can stand for the old
      // state of all three files.
      StorePrices(t.home(), std::vector<PriceEntry>{{static_cast<std::int16_t>(n), 5.0, {28, 12, 2026}}});
      SetPriceSource(t.home(), {n, SourceFormat::kCsv, "", "", "", server.Url("/k.csv")});
    }
    old_file = t.Read("daten/kurse/kurs0");
  };
  UpdateOptions options;
  options.today = kToday;
  const std::uint64_t steps = testing::ForEachFailingStep(
      testing::FaultMode::kCrash, fixture, [&](const DataHome& h) { UpdatePrices(h, {}, options); },
      [&](TempHome& t, const testing::StepRun& run) {
        // A run that got through without being interrupted shows what the new file looks like.
        if (run.completed) new_file = t.Read("daten/kurse/kurs0");
        for (const char* name : {"daten/kurse/kurs0", "daten/kurse/kurs1", "daten/kurse/kurs2"}) {
          const std::string now = t.Read(name);
          // Three records are the old 28.12. plus the 30.12. and 04.01. of the answer; any other
          // length that is not the old file is a half-written one.
          EXPECT_TRUE(now == old_file || now.size() == 3 * KursRecord::kSize)
              << name << ' ' << run.Describe();
        }
      });
  // Guards against a test that passes because hardly anything was interrupted.
  EXPECT_GT(steps, 1u);
  // Also fails if no run completed, since new_file would then still be empty.
  EXPECT_EQ(new_file.size(), 3 * KursRecord::kSize);
}

}  // namespace
}  // namespace tresolin
