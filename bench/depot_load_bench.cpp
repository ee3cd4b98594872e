// Loading a portfolio: LoadDepot with merging for 1,000 holdings over 300 securities, side by
// side with opening and reading the same files in the same run.
//   LoadDepot  - holdings file, each security's name and newest price, sorted insertion, merging
//   ReadFiles  - the holdings file and papiere.num read whole, and the last record of each of the
//                300 price files (open, size, one read, close)
#include <benchmark/benchmark.h>

#include <vector>

#include "portfolios/core/depot_files.h"
#include "portfolios/core/depot_valuation.h"
#include "store/core/file_system.h"
#include "store/core/price_file.h"
#include "store/testing/temp_home.h"

namespace {

using namespace tresolin;

constexpr int kSecurities = 300;
constexpr int kHoldings = 1000;
constexpr int kPricesPerFile = 2500;

struct Fixture {
  testing::TempHome home;
  Fixture() {
    std::string num(kSecurities * 26, '\0');
    for (int n = 0; n < kSecurities; ++n) {
      const std::string name = "Papier " + std::to_string((n * 7919) % kSecurities);
      num.replace(static_cast<std::size_t>(n) * 26, name.size(), name);
      std::string prices(kPricesPerFile * KursRecord::kSize, '\0');
      Datum d{1, 1, 1988};
      for (int i = 0; i < kPricesPerFile; ++i, d = NextDay(d))
        EncodeKursRecord({50.0 + i * 0.01, d},
                         reinterpret_cast<std::uint8_t*>(prices.data()) + i * KursRecord::kSize);
      home.Write(PriceFileName(n), prices);
    }
    home.Write("daten/kurse/papiere.num", num);
    home.Write("daten/depots/depots.dat", "");
    AddDepot(home.home(), "Gross");
    std::string holdings(kHoldings * PostenRecord::kSize, '\0');
    for (int i = 0; i < kHoldings; ++i) {
      PostenRecord p{
          static_cast<std::int16_t>((i * 37) % kSecurities), 40.0 + i % 13, 10.0 + i % 7,
          Datum{static_cast<std::int16_t>(1 + i % 28), static_cast<std::int16_t>(1 + i % 12), 1994}};
      EncodePostenRecord(p, reinterpret_cast<std::uint8_t*>(holdings.data()) + i * PostenRecord::kSize);
    }
    home.Write("daten/depots/DEPOT.0", holdings);
  }
};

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

BENCHMARK_MAIN();
