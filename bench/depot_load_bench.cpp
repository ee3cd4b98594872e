// Loading a portfolio: LoadDepot with merging for 1,000 holdings over 300 securities, side by
// side with opening and reading the same files in the same run.
//   LoadDepot  - holdings file, each security's name and newest price, sorted insertion, merging
//   ReadFiles  - the holdings file and papiere.num read whole, and the last record of each of the
//                300 price files (open, size, one read, close)
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_fixture.h"
#include "portfolios/core/depot_files.h"
#include "portfolios/core/depot_valuation.h"
#include "store/core/file_system.h"
#include "store/core/price_file.h"

namespace {

using namespace tresolin;

using Fixture = bench::LargePortfolioHome;
constexpr int kSecurities = Fixture::kSecurities;

Fixture& Get() {
  static Fixture f;
  return f;
}

void BM_LoadDepot(benchmark::State& state) {
  Fixture& f = Get();
  const DepotSettings settings{static_cast<std::uint8_t>(state.range(0)), true};
  for (auto _ : state) {
    std::vector<DepotZeile> lines = LoadDepot(f.home.home(), 0, settings);
    benchmark::DoNotOptimize(lines.data());
  }
}

void BM_ReadFiles(benchmark::State& state) {
  Fixture& f = Get();
  const DataHome& home = f.home.home();
  for (auto _ : state) {
    Bytes holdings = ReadWholeFile(home.fs(), home.Resolve(DepotFileName(0)));
    Bytes num = ReadWholeFile(home.fs(), home.Resolve("daten/kurse/papiere.num"));
    benchmark::DoNotOptimize(holdings.data());
    benchmark::DoNotOptimize(num.data());
    for (int n = 0; n < kSecurities; ++n) {
      ReadHandle h(home.fs(), home.Resolve(PriceFileName(n)));
      std::uint8_t rec[KursRecord::kSize];
      h.ReadAt(h.Size() - KursRecord::kSize, rec, KursRecord::kSize);
      benchmark::DoNotOptimize(rec);
    }
  }
}

BENCHMARK(BM_LoadDepot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFiles)->Unit(benchmark::kMillisecond);

}  // namespace
