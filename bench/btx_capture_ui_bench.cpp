// Reading a captured file of about 10 MB with a description of 10,000 price identifications, as
// the program does it up to the result dialog on screen, against the reader alone:
//   ReadBtxFileAlone   - ReadBtxFile with description 0 of a data home;
//   UpToTheResultDialog - the same reading, then BTX_LESEN_ERGEBNIS built with its 9,000 rows and
//                         shown once (names of 10,000 securities looked up).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_fixture.h"
#include "btx/core/btx_reading.h"
#include "btx/core/descriptions.h"
#include "btx/ui/btx_capture.h"
#include "framework/hourglass.h"
#include "store/core/master_file.h"
#include "store/core/papier_record.h"
#include "store/core/profile.h"
#include "store/core/record_file.h"
#include "store/testing/temp_home.h"

namespace {

using namespace tresolin;

constexpr int kIds = bench::kCapturedIds;
constexpr int kMatching = bench::kCapturedMatching;

struct Fixture {
  testing::TempHome temp{false};
  DataHome& home = temp.home();
  Profile profile{temp.root() / "tresolin.INI", temp.fs()};
  std::filesystem::path file = temp.root() / "seite.kur";

  Fixture() {
    CreateDataFolders(home);
    EnsureCentralFiles(home);
    // The master file and the number file, as creating 10,000 securities leaves them.
    temp.WriteSecurities(kIds, [](int n) { return "Wertpapier " + std::to_string(n); });
    bench::WriteCapturedPage(file);
    SaveDescription(home, -1, "Kurse", bench::CapturedPageIds(), {},
                    std::vector<DatumkennungRecord>{bench::kCapturedDate});
  }
};

// Built on the first call, which both benchmarks make before their timed loop, then shared. Its
// folder is removed when the program exits.
Fixture& Data() {
  static Fixture f;
  return f;
}

void ReadBtxFileAlone(benchmark::State& state) {
  Fixture& f = Data();
  for (auto _ : state) {
    BtxReading r = ReadBtxFile(f.home, 0, f.file);
    // Without this check, a reading that missed lines would pass as a faster one.
    if (r.read_prices != kMatching) state.SkipWithError("wrong number of prices");
    benchmark::DoNotOptimize(r);
  }
}

void UpToTheResultDialog(benchmark::State& state) {
  Fixture& f = Data();
  for (auto _ : state) {
    BtxReading r;
    {
      // The inner scope ends the hourglass before the dialog is built.
      Hourglass wait;
      r = ReadBtxFile(f.home, 0, f.file);
    }
    BtxReadingResult dialog(nullptr, f.home, f.profile, r, f.file);
    dialog.show();
    // show() alone leaves painting to the event loop, so pending events are handled here to count
    // it in the time.
    QCoreApplication::processEvents();
    if (r.read_prices != kMatching) state.SkipWithError("wrong number of prices");
    dialog.close();
  }
}

BENCHMARK(ReadBtxFileAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(UpToTheResultDialog)->Unit(benchmark::kMillisecond);

}  // namespace
