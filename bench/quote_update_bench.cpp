// Updating 1,000 securities from a test server on the loopback port, whose answers (a year of
// daily prices each, as finance sites write CSV) are prepared in memory. Side by side in one run:
//   UpdatePrices/DryRun  - the engine: addresses, downloads, reading the CSV, counting new days
//   UpdatePrices/Store   - the same with the one StorePrices batch at the end
//   DownloadAll          - the engine's downloads alone
//   PlainCurl            - the same bodies fetched with libcurl's multi interface and nothing
//                          else, at the same parallelism (all from one server: two at a time)
// The ratio UpdatePrices/DryRun to PlainCurl is what the engine costs beyond the network.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>
#include <vector>

#include "quotes/core/price_update.h"
#include "quotes/testing/test_http_server.h"
#include "store/core/price_file.h"
#include "store/testing/temp_home.h"

namespace {

using namespace tresolin;

constexpr int kSecurities = 1000;
constexpr int kDays = 250;
const Datum kToday{4, 1, 2027};

std::string Body(int n) {
  std::string body = "Date,Open,High,Low,Close,Adj Close,Volume\n";
  Datum d{1, 1, 2026};
  for (int i = 0; i < kDays; ++i, d = NextDay(d)) {
    char line[128];
    const double close = 50.0 + n % 97 + i * 0.01;
    std::snprintf(line, sizeof line, "%04d-%02d-%02d,%.2f,%.2f,%.2f,%.2f,%.2f,%d\n", d.Jahr, d.Monat, d.Tag,
                  close, close + 1, close - 1, close, close, 1000 + i);
    body += line;
  }
  return body;
}

struct Setup {
  std::vector<std::string> bodies;
  testing::TestHttpServer server{[this](const testing::HttpRequest& r) {
    const std::size_t n = std::stoul(r.target.substr(3));  // /s/<n>?...
    return testing::HttpResponse{200, {}, bodies[n]};
  }};
  testing::TempHome home;
  std::vector<std::int32_t> numbers;

  Setup() {
    for (int n = 0; n < kSecurities; ++n) bodies.push_back(Body(n));
    home.WriteSecurities(kSecurities, [](int n) { return "Papier " + std::to_string(n); });
    for (int n = 0; n < kSecurities; ++n) {
      CreatePriceFile(home.home(), n);
      numbers.push_back(n);
    }
    std::vector<PriceSource> sources;
    for (int n = 0; n < kSecurities; ++n)
      sources.push_back({n, SourceFormat::kCsv, std::to_string(n), "Date", "Close",
                         server.Url("/s/{SYMBOL}?von={VON}&bis={BIS}")});
    home.Write("daten/kursquellen.txt", WritePriceSourcesText(sources));
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

void Update(benchmark::State& state, bool store) {
  Setup& s = Shared();
  UpdateOptions options;
  options.today = kToday;
  options.full = true;  // every run fetches the whole year again
  options.dry_run = !store;
  for (auto _ : state) {
    const std::vector<UpdateResult> results = UpdatePrices(s.home.home(), s.numbers, options);
    if (results.size() != kSecurities || !results.back().ok) state.SkipWithError("update failed");
  }
  state.SetItemsProcessed(state.iterations() * kSecurities);
}

void BM_UpdatePricesDryRun(benchmark::State& state) { Update(state, false); }
void BM_UpdatePricesStore(benchmark::State& state) { Update(state, true); }

void BM_DownloadAll(benchmark::State& state) {
  Setup& s = Shared();
  std::vector<DownloadRequest> requests;
  for (int n = 0; n < kSecurities; ++n) {
    const std::string url = s.server.Url("/s/" + std::to_string(n) + "?von=x&bis=y");
    requests.push_back({url, url, {}});
  }
  for (auto _ : state) {
    std::size_t bytes = 0;
    DownloadAll(requests, DownloadOptions{},
                [&](std::size_t, DownloadResult&& r) { bytes += r.body.size(); });
    if (bytes == 0) state.SkipWithError("download failed");
  }
  state.SetItemsProcessed(state.iterations() * kSecurities);
}

void BM_ExtractPrices(benchmark::State& state) {
  Setup& s = Shared();
  const PriceSource source{0, SourceFormat::kCsv, "", "Date", "Close", "http://x.example.com/"};
  const UpdatePeriod period{{4, 1, 2017}, kToday};
  for (auto _ : state) {
    std::size_t n = 0;
    for (const std::string& body : s.bodies) n += ExtractPrices(body, source, period).prices.size();
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * kSecurities);
}

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// Two transfers in flight at a time (the engine's limit for one server), the next added as one
// ends: what a careful program with plain libcurl does.
void BM_PlainCurl(benchmark::State& state) {
  Setup& s = Shared();
  std::vector<std::string> urls;
  for (int n = 0; n < kSecurities; ++n)
    urls.push_back(s.server.Url("/s/" + std::to_string(n) + "?von=x&bis=y"));
  constexpr std::size_t kInFlight = 2;
  for (auto _ : state) {
    CURLM* multi = curl_multi_init();
    std::vector<std::string> bodies(urls.size());
    std::size_t next = 0, in_flight = 0;
    auto add = [&] {
      ++in_flight;
      CURL* e = curl_easy_init();
      curl_easy_setopt(e, CURLOPT_URL, urls[next].c_str());
      curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Collect);
      curl_easy_setopt(e, CURLOPT_WRITEDATA, &bodies[next]);
      curl_multi_add_handle(multi, e);
      ++next;
    };
    while (next < kInFlight && next < urls.size()) add();
    while (in_flight > 0) {
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      bool ended = false;
      while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        curl_multi_remove_handle(multi, m->easy_handle);
        curl_easy_cleanup(m->easy_handle);
        --in_flight;
        ended = true;
        if (next < urls.size()) add();
      }
      if (!ended && running > 0) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    curl_multi_cleanup(multi);
    if (bodies.back().size() != s.bodies.back().size()) state.SkipWithError("download failed");
  }
  state.SetItemsProcessed(state.iterations() * kSecurities);
}

BENCHMARK(BM_UpdatePricesDryRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_UpdatePricesStore)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_ExtractPrices)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_DownloadAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_PlainCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

}  // namespace
