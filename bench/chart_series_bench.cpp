// Building a chart: BuildSeries for 4 securities with 40 years of daily prices each and all three
// moving averages, side by side with plainly reading the same four price files in the same run.
//   BuildSeries  - the effective period, one pass per file, 4 x 14,610 points with averages
//   ReadFiles    - the four files read whole, sequentially, as bytes
//   ReadPrices   - the same files read and decoded into price records
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_fixture.h"
#include "charts/core/chart_series.h"
#include "store/core/file_system.h"
#include "store/testing/temp_home.h"

namespace {

using namespace tresolin;

constexpr int kYears = 40;
constexpr int kDays = kYears * 365 + kYears / 4;

struct Fixture {
  testing::TempHome home;
  GrafikDefinition definition;
  Fixture() {
    for (int nummer = 0; nummer < 4; ++nummer) {
      bench::WriteDailyPrices(home, nummer, Datum{1, 1, 1960}, kDays,
                              [nummer](int i) { return 100.0 + nummer + (i % 97) * 0.25; });
      definition.Papiere[definition.AnzahlPapiere++] = static_cast<std::int16_t>(nummer);
    }
    definition.Tage30 = definition.Tage90 = definition.Tage200 = 1;
  }
};

Fixture& Get() {
  static Fixture f;
  return f;
}

void BM_BuildSeries(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) {
    ChartSeries s = BuildSeries(f.home.home(), f.definition);
    benchmark::DoNotOptimize(s.Reihen[3].back().Schnitt200);
  }
  state.SetItemsProcessed(state.iterations() * 4 * kDays);
}

void BM_ReadFiles(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) {
    for (int nummer = 0; nummer < 4; ++nummer) {
      Bytes b = ReadWholeFile(f.home.fs(), f.home.home().Resolve(PriceFileName(nummer)));
      benchmark::DoNotOptimize(b.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * 4 * kDays);
}

void BM_ReadPrices(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) {
    for (int nummer = 0; nummer < 4; ++nummer) {
      std::vector<KursRecord> prices = ReadAllPrices(f.home.home(), nummer);
      benchmark::DoNotOptimize(prices.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * 4 * kDays);
}

BENCHMARK(BM_BuildSeries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPrices)->Unit(benchmark::kMillisecond);

}  // namespace
