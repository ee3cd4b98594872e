// The prices-from-the-internet dialogs at 10,000 securities of 250 prices each, every one with a
// source, side by side with plain reads of the same files in the same run.
//   PriceSourcesOpen   - the dialog KURSQUELLEN from the menu command until it is on screen: the
//                        names, the sources file, the newest date of every price file, the list
//   PlainRanges        - open, fstat, two preads, close of every price file: what the list's
//                        dates need of the files at the least
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <string>
#include <vector>

#include "bench/bench_fixture.h"
#include "framework/mdi_frame.h"
#include "quotes/core/price_source.h"
#include "quotes/ui/price_sources_dialog.h"
#include "store/core/price_file.h"
#include "store/testing/temp_home.h"

namespace {

using namespace tresolin;

constexpr int kSecurities = 10000;
constexpr int kPricesPerFile = 250;

struct Fixture {
  testing::TempHome home;
  std::vector<std::string> paths;
  Fixture() {
    home.WriteSecurities(kSecurities,
                         [](int n) { return "Papier " + std::to_string((n * 7919) % kSecurities); });
    std::vector<PriceSource> sources;
    for (int n = 0; n < kSecurities; ++n) {
      bench::WriteDailyPrices(home, n, Datum{1, 1, 2026}, kPricesPerFile,
                              [](int i) { return 50.0 + i * 0.01; });
      paths.push_back((home.root() / PriceFileName(n)).string());
      sources.push_back({n, SourceFormat::kCsv, "P" + std::to_string(n), "Date", "Close",
                         "https://kurse.example.com/csv/{SYMBOL}?von={VON}&bis={BIS}"});
    }
    home.Write("daten/kursquellen.txt", WritePriceSourcesText(sources));
  }
};

Fixture& Get() {
  static Fixture f;
  return f;
}

void BM_PriceSourcesOpen(benchmark::State& state) {
  Fixture& f = Get();
  MdiFrame frame("Tresolin");
  for (auto _ : state) {
    // Closed as soon as its modal loop runs, that is once it is shown.
    QTimer::singleShot(0, [] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    RunPriceSources(&frame, f.home.home());
  }
}

void BM_PlainRanges(benchmark::State& state) {
  Fixture& f = Get();
  unsigned char first[12], last[12];
  for (auto _ : state) {
    for (const std::string& p : f.paths) {
      const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
      struct stat st {};
      ::fstat(fd, &st);
      benchmark::DoNotOptimize(::pread(fd, first, sizeof first, 0));
      benchmark::DoNotOptimize(::pread(fd, last, sizeof last, st.st_size - 12));
      ::close(fd);
    }
  }
}

}  // namespace

BENCHMARK(BM_PriceSourcesOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_PlainRanges)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
