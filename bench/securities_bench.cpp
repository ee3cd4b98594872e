// The securities on screen at 10,000 securities of 250 prices each, side by side with plain reads
// of the same files in the same run.
//   PriceEntryOpen       - the dialog KURSEINGABE built: names, the first record of every price
//                          file, the first page of rows
//   FirstPrices          - the first record of every price file alone
//   PlainFirstRecords    - open, pread of the first 12 bytes, close of every price file
//   PriceRanges          - count, first and last price of every security (the list's detail
//                          fields, tresolin-tool securities)
//   PriceRangesByName    - the same one security at a time by its file name, as the list's
//                          detail fields read it on every choice
//   PlainRanges          - open, fstat, two preads, close of every price file
//   WatchlistFill        - the dialog BEOBACHTETE_PAPIERE built with 10,000 names in alphabetical
//                          order
//   WatchlistRefill      - the same filling in the open dialog, timed alone: back to the
//                          alphabetical order after the file's order
//   WatchlistSort        - the alphabetical order of the same names alone
//   WatchlistNames       - the names read from papiere.dat for the list alone
//   WatchlistEmpty       - the same dialog over no securities: its widgets, which WatchlistFill
//                          pays as well; the filling is the difference
//   PlainMasterRead      - papiere.dat read whole
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "bench/bench_fixture.h"
#include "framework/mdi_frame.h"
#include "store/core/master_file.h"
#include "store/core/price_file.h"
#include "store/testing/temp_home.h"
#include "store/ui/price_entry_dialog.h"
#include "watchlist/core/security_order.h"
#include "watchlist/ui/watchlist_dialog.h"

namespace {

using namespace tresolin;

constexpr int kSecurities = bench::ManySecuritiesHome::kSecurities;
using Fixture = bench::ManySecuritiesHome;

Fixture& Get() {
  static Fixture f;
  return f;
}

void BM_PriceEntryOpen(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) {
    PriceEntryDialog dialog(nullptr, f.home.home());
    benchmark::DoNotOptimize(dialog.RangeStart());
  }
}

// The file side of the opening alone.
void BM_FirstPrices(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) benchmark::DoNotOptimize(ReadFirstPrices(f.home.home(), f.numbers));
}

void BM_PlainFirstRecords(benchmark::State& state) {
  Fixture& f = Get();
  unsigned char buf[12];
  for (auto _ : state) {
    for (const std::string& p : f.paths) {
      const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
      benchmark::DoNotOptimize(::pread(fd, buf, sizeof buf, 0));
      ::close(fd);
    }
  }
}

void BM_PriceRanges(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) benchmark::DoNotOptimize(ReadPriceRanges(f.home.home(), f.numbers));
}

void BM_PriceRangesByName(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state)
    for (std::int32_t n : f.numbers) benchmark::DoNotOptimize(ReadPriceRange(f.home.home(), n));
}

void BM_PlainRanges(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) benchmark::DoNotOptimize(bench::ReadFirstAndLastRecords(f.paths));
}

void BM_WatchlistFill(benchmark::State& state) {
  Fixture& f = Get();
  MdiFrame frame("Tresolin");
  for (auto _ : state) {
    WatchlistDialog dialog(frame, f.home.home());
    benchmark::DoNotOptimize(&dialog);
  }
}

// The same filling in an open dialog, timed alone: the user switches to the file's order (not
// timed) and back to the alphabetical one.
void BM_WatchlistRefill(benchmark::State& state) {
  Fixture& f = Get();
  MdiFrame frame("Tresolin");
  WatchlistDialog dialog(frame, f.home.home());
  for (auto _ : state) {
    dialog.SendNotify(WatchlistDialog::kEingabe, Notify::Clicked);
    const auto start = std::chrono::steady_clock::now();
    dialog.SendNotify(WatchlistDialog::kAlphabetisch, Notify::Clicked);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

// The list's sorting alone, on the same names.
void BM_WatchlistSort(benchmark::State& state) {
  Fixture& f = Get();
  const std::vector<NamedSecurity> names = ReadSecurityNames(f.home.home());
  for (auto _ : state) benchmark::DoNotOptimize(SortedByName(names));
}

// The names read for the list, without order or dialog.
void BM_WatchlistNames(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) benchmark::DoNotOptimize(ReadSecurityNames(f.home.home()));
}

void BM_WatchlistEmpty(benchmark::State& state) {
  static testing::TempHome empty;
  static bool once = (EnsureCentralFiles(empty.home()), true);
  (void)once;
  MdiFrame frame("Tresolin");
  for (auto _ : state) {
    WatchlistDialog dialog(frame, empty.home());
    benchmark::DoNotOptimize(&dialog);
  }
}

void BM_PlainMasterRead(benchmark::State& state) {
  Fixture& f = Get();
  const std::string path = (f.home.root() / "daten/kurse/papiere.dat").string();
  std::vector<unsigned char> buf(static_cast<std::size_t>(kSecurities) * PapierRecord::kSize);
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    ::fstat(fd, &st);
    benchmark::DoNotOptimize(::pread(fd, buf.data(), static_cast<std::size_t>(st.st_size), 0));
    ::close(fd);
  }
}

BENCHMARK(BM_PriceEntryOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPrices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFirstRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PriceRanges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PriceRangesByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRanges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchlistFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchlistRefill)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchlistSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchlistNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchlistEmpty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMasterRead)->Unit(benchmark::kMillisecond);

}  // namespace
