// Building a chart: BuildSeries for 4 securities with 40 years of daily prices each and all three
// moving averages, side by side with plainly reading the same four price files in the same run.
//   BuildSeries  - the effective period, one pass per file, 4 x 14,610 points with averages
//   BuildSeriesReused - the same into the series of the previous build, whose memory is reused
//   BuildSeriesFirst - the same with no spare memory of closed charts (the session's first chart)
//   ReadFiles    - the four files read whole, sequentially, as bytes
//   ReadPrices   - the same files read and decoded into price records
//   ReadPricesFirst - the same with the process's free memory given back to the system before
//                  each round, as the first reading of a session finds it (the like-for-like
//                  baseline of BuildSeriesFirst, which starts from the same state)
// Blocks up to 8 MB stay on the heap (see main), so that the steady reads do not depend on what
// ran before them.
#include <benchmark/benchmark.h>
#include <malloc.h>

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

// Outside the timing: no spare point lists, and the process's free memory back with the system,
// as a session's first work finds it.
void StartCold(benchmark::State& state) {
  state.PauseTiming();
  DropSpareChartMemory();
  malloc_trim(0);
  state.ResumeTiming();
}

void ReadAllFour(Fixture& f) {
  for (int nummer = 0; nummer < 4; ++nummer) {
    std::vector<KursRecord> prices = ReadAllPrices(f.home.home(), nummer);
    benchmark::DoNotOptimize(prices.data());
  }
}

void BM_BuildSeries(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) {
    ChartSeries s = BuildSeries(f.home.home(), f.definition);
    benchmark::DoNotOptimize(s.Reihen[3].back().Schnitt200);
  }
  state.SetItemsProcessed(state.iterations() * 4 * kDays);
}

void BM_BuildSeriesReused(benchmark::State& state) {
  Fixture& f = Get();
  ChartSeries s;
  for (auto _ : state) {
    BuildSeries(f.home.home(), f.definition, s);
    benchmark::DoNotOptimize(s.Reihen[3].back().Schnitt200);
  }
  state.SetItemsProcessed(state.iterations() * 4 * kDays);
}

void BM_BuildSeriesFirst(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) {
    StartCold(state);
    ChartSeries s = BuildSeries(f.home.home(), f.definition);
    benchmark::DoNotOptimize(s.Reihen[3].back().Schnitt200);
    state.PauseTiming();
    s = ChartSeries{};
    state.ResumeTiming();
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
  for (auto _ : state) ReadAllFour(f);
  state.SetItemsProcessed(state.iterations() * 4 * kDays);
}

void BM_ReadPricesFirst(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) {
    StartCold(state);
    ReadAllFour(f);
  }
  state.SetItemsProcessed(state.iterations() * 4 * kDays);
}

BENCHMARK(BM_BuildSeries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildSeriesReused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildSeriesFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPrices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPricesFirst)->Unit(benchmark::kMillisecond);

}  // namespace
