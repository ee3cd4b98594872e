// Reading a captured file of about 10 MB (150,000 lines) with a description of 10,000 price
// identifications, 9,000 of which find their line. Side by side in one run:
//   LineReadOnly   - the lines read and nothing matched: the floor;
//   ReadBtxFile    - the reader as the program uses it;
//   PendingWalk    - the rule as stated, a walk over the pending list for every line.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_fixture.h"
#include "btx/core/btx_reading.h"
#include "btx/core/captured_text.h"
#include "store/core/file_system.h"
#include "store/testing/temp_home.h"

namespace {

using namespace tresolin;

constexpr int kMatching = bench::kCapturedMatching;

struct Fixture {
  testing::TempHome home;
  std::filesystem::path file = home.root() / "seite.kur";
  Description description{.dates = {bench::kCapturedDate}, .prices = bench::CapturedPageIds()};
  FileSystem& fs = home.fs();

  Fixture() { bench::WriteCapturedPage(file); }
};

Fixture& Data() {
  static Fixture f;
  return f;
}

void LineReadOnly(benchmark::State& state) {
  Fixture& f = Data();
  for (auto _ : state) {
    CapturedLineReader reader(f.fs, f.file);
    std::string line;
    std::size_t count = 0;
    while (reader.Next(line)) count += line.size();
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(f.file)));
}

void ReadBtx(benchmark::State& state) {
  Fixture& f = Data();
  for (auto _ : state) {
    BtxReading r = ReadBtxFile(f.description, f.fs, f.file);
    if (r.read_prices != kMatching) state.SkipWithError("wrong number of prices");
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(f.file)));
}

void PendingWalk(benchmark::State& state) {
  Fixture& f = Data();
  for (auto _ : state) {
    std::vector<const KurskennungRecord*> pending;
    for (const auto& r : f.description.prices) pending.push_back(&r);
    CapturedLineReader reader(f.fs, f.file);
    std::string line;
    int found = 0;
    for (std::int64_t i = 0; reader.Next(line); ++i) {
      if (i == 0) continue;  // the date line
      for (auto it = pending.begin(); it != pending.end(); ++it) {
        const KurskennungRecord& r = **it;
        if (CutField(line, r.RefStart, r.RefEnde) != r.RefText) continue;
        if (r.Zeile != -1 && r.Zeile != i) continue;
        found += ReadPriceText(CutField(line, r.KursStart, r.KursEnde)).has_value();
        pending.erase(it);
        break;
      }
    }
    if (found != kMatching) state.SkipWithError("wrong number of prices");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(f.file)));
}

BENCHMARK(LineReadOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadBtx)->Unit(benchmark::kMillisecond);
BENCHMARK(PendingWalk)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
