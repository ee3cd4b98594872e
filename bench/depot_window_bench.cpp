// Opening a portfolio window for 1,000 holdings over 300 securities: the window's valuation and
// its first paint together, side by side with LoadDepot alone in the same run.
//   LoadDepot   - holdings file, each security's name and newest price, sorted insertion
//   OpenWindow  - the window is created (fonts, settings, LoadDepot, scroll ranges) and its client
//                 area painted once at 800 x 600, then closed
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include "framework/mdi_frame.h"
#include "portfolios/core/depot_files.h"
#include "portfolios/core/depot_valuation.h"
#include "portfolios/ui/depot_window.h"
#include "store/core/price_file.h"
#include "store/core/profile.h"
#include "store/testing/temp_home.h"

namespace {

using namespace tresolin;

constexpr int kSecurities = 300;
constexpr int kHoldings = 1000;
constexpr int kPricesPerFile = 2500;

struct Fixture {
  testing::TempHome home;
  Profile profile{home.root() / "tresolin.INI", home.fs()};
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

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
