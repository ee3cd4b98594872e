// Opening a portfolio window for 1,000 holdings over 300 securities: the window's valuation and
// its first paint together, side by side with LoadDepot alone in the same run.
//   LoadDepot   - holdings file, each security's name and newest price, sorted insertion
//   OpenWindow  - the window is created (fonts, settings, LoadDepot, scroll ranges) and its client
//                 area painted once at 800 x 600, then closed
#include <benchmark/benchmark.h>

#include <QImage>

#include "bench/bench_fixture.h"
#include "framework/mdi_frame.h"
#include "portfolios/core/depot_files.h"
#include "portfolios/core/depot_valuation.h"
#include "portfolios/ui/depot_window.h"
#include "store/core/price_file.h"
#include "store/core/profile.h"

namespace {

using namespace tresolin;

struct Fixture : bench::LargePortfolioHome {
  Profile profile{home.root() / "tresolin.INI", home.fs()};
};

Fixture& Get() {
  static Fixture f;
  return f;
}

void BM_LoadDepot(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) {
    std::vector<DepotZeile> lines = LoadDepot(f.home.home(), 0, DepotSettings{});
    benchmark::DoNotOptimize(lines.data());
  }
}

void BM_OpenWindow(benchmark::State& state) {
  Fixture& f = Get();
  MdiFrame frame("Bench");
  QImage screen(800, 600, QImage::Format_RGB32);
  for (auto _ : state) {
    auto* window = new DepotWindow(frame, f.home.home(), f.profile, 0);
    window->resize(800, 600);
    window->Canvas()->resize(800, 600);
    window->Canvas()->render(&screen);
    benchmark::DoNotOptimize(screen.bits());
    delete window;
  }
}

BENCHMARK(BM_LoadDepot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond);

}  // namespace
