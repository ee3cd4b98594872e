// The prices-from-the-internet dialogs at 10,000 securities of 250 prices each, every one with a
// source, side by side with plain reads of the same files in the same run.
//   PriceSourcesOpen   - the dialog KURSQUELLEN from the menu command until it is on screen: the
//                        names, the sources file, the newest date of every price file, the list
//   PlainRanges        - open, fstat, two preads, close of every price file: what the list's
//                        dates need of the files at the least
#include <benchmark/benchmark.h>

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

// Every security with a source.
struct Fixture : bench::ManySecuritiesHome {
  Fixture() {
    std::vector<PriceSource> sources;
    for (std::int32_t n : numbers)
      sources.push_back({n, SourceFormat::kCsv, "P" + std::to_string(n), "Date", "Close",
                         "https://kurse.example.com/csv/{SYMBOL}?von={VON}&bis={BIS}"});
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
  for (auto _ : state) benchmark::DoNotOptimize(bench::ReadFirstAndLastRecords(f.paths));
}

}  // namespace

BENCHMARK(BM_PriceSourcesOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_PlainRanges)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
