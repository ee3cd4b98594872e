// Reading a captured file of about 10 MB (150,000 lines) with a description of 10,000 price
// identifications, 9,000 of which find their line. Side by side in one run:
//   LineReadOnly   - the lines read and nothing matched: the floor;
//   ReadBtxFile    - the reader as the program uses it;
//   PendingWalk    - the rule as stated, a walk over the pending list for every line.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "btx/core/btx_reading.h"
#include "btx/core/captured_text.h"
#include "store/core/file_system.h"

namespace {

using namespace tresolin;

constexpr int kIds = 10000;
constexpr int kMatching = 9000;
constexpr int kLines = 150000;

struct Fixture {
  std::filesystem::path file;
  Description description;
  PosixFileSystem fs;

  Fixture() {
    file = std::filesystem::temp_directory_path() / ("btx_read_bench_" + std::to_string(::getpid()) + ".kur");
    std::ofstream out(file, std::ios::binary);
    out << "Kurse vom 24.03.1994                                              \r\n";
    // Every 16th line shows a security (in a shuffled order), the others are page text.
    int shown = 0;
    for (int i = 1; i < kLines; ++i) {
      char line[128];
      if (i % 16 == 0 && shown < kMatching) {
        int id = (shown * 7919) % kMatching;  // 7919 is prime: a permutation of 0..8999
        ++shown;
        std::snprintf(line, sizeof line,
                      "  WERT%05d  Frankfurt   %8.2f   %8.2f   +1,25%%  Umsatz 12345      \r\n", id,
                      100.0 + id / 100.0, 99.0 + id / 100.0);
      } else {
        std::snprintf(line, sizeof line,
                      "  Seitentext %06d der BTX-Seite mit allerlei Angaben ohne Kurse  \r\n", i);
      }
      out << line;
    }
    out.close();
    description.dates = {{10, 20, 0}};
    for (int id = 0; id < kIds; ++id) {
      KurskennungRecord r;
      char ref[16];
      std::snprintf(ref, sizeof ref, "WERT%05d", id);
      r.RefStart = 2;
      r.RefEnde = 11;
      r.RefText = ref;
      r.KursStart = 25;
      r.KursEnde = 33;
      r.Papier = static_cast<std::int16_t>(id % 10000);
      description.prices.push_back(r);
    }
  }
  ~Fixture() { std::filesystem::remove(file); }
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

BENCHMARK_MAIN();
