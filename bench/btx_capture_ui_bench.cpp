// Reading a captured file of about 10 MB with a description of 10,000 price identifications, as
// the program does it up to the result dialog on screen, against the reader alone:
//   ReadBtxFileAlone   - ReadBtxFile with description 0 of a data home;
//   UpToTheResultDialog - the same reading, then BTX_LESEN_ERGEBNIS built with its 9,000 rows and
//                         shown once (names of 10,000 securities looked up).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "btx/core/btx_reading.h"
#include "btx/core/descriptions.h"
#include "btx/ui/btx_capture.h"
#include "framework/hourglass.h"
#include "store/core/master_file.h"
#include "store/core/papier_record.h"
#include "store/core/profile.h"
#include "store/core/record_file.h"

namespace {

using namespace tresolin;

constexpr int kIds = 10000;
constexpr int kMatching = 9000;
constexpr int kLines = 150000;

struct Fixture {
  std::filesystem::path root;
  PosixFileSystem fs;
  DataHome home;
  Profile profile;
  std::filesystem::path file;

  Fixture()
      : root(std::filesystem::temp_directory_path() / ("btx_capture_ui_bench_" + std::to_string(::getpid()))),
        home(root, fs),
        profile(root / "tresolin.INI", fs),
        file(root / "seite.kur") {
    CreateDataFolders(home);
    EnsureCentralFiles(home);
    // The master file and the number file, as creating 10,000 securities leaves them.
    Bytes master(static_cast<std::size_t>(kIds) * PapierRecord::kSize);
    Bytes numbers(static_cast<std::size_t>(kIds) * kNumRecordSize);
    for (int n = 0; n < kIds; ++n) {
      PapierRecord r = NewPapierRecord(PapierArt::Aktie, "Wertpapier " + std::to_string(n));
      r.Nummer = n;
      EncodePapierRecord(r, master.data() + static_cast<std::size_t>(n) * PapierRecord::kSize);
      std::copy(r.Name.begin(), r.Name.end(),
                numbers.begin() + static_cast<std::ptrdiff_t>(n * kNumRecordSize));
    }
    WriteDataFile(home, files::kPapiereDat, master);
    WriteDataFile(home, files::kPapiereNum, numbers);

    std::ofstream out(file, std::ios::binary);
    out << "Kurse vom 24.03.1994                                              \r\n";
    int shown = 0;
    for (int i = 1; i < kLines; ++i) {
      char line[128];
      if (i % 16 == 0 && shown < kMatching) {
        int id = (shown * 7919) % kMatching;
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
    std::vector<KurskennungRecord> ids;
    for (int id = 0; id < kIds; ++id) {
      KurskennungRecord r;
      char ref[16];
      std::snprintf(ref, sizeof ref, "WERT%05d", id);
      r.RefStart = 2;
      r.RefEnde = 11;
      r.RefText = ref;
      r.KursStart = 25;
      r.KursEnde = 33;
      r.Papier = static_cast<std::int16_t>(id);
      ids.push_back(r);
    }
    SaveDescription(home, -1, "Kurse", ids, {}, std::vector<DatumkennungRecord>{{10, 20, 0}});
  }
  ~Fixture() { std::filesystem::remove_all(root); }
};

Fixture& Data() {
  static Fixture f;
  return f;
}

void ReadBtxFileAlone(benchmark::State& state) {
  Fixture& f = Data();
  for (auto _ : state) {
    BtxReading r = ReadBtxFile(f.home, 0, f.file);
    if (r.read_prices != kMatching) state.SkipWithError("wrong number of prices");
    benchmark::DoNotOptimize(r);
  }
}

void UpToTheResultDialog(benchmark::State& state) {
  Fixture& f = Data();
  for (auto _ : state) {
    BtxReading r;
    {
      Hourglass wait;
      r = ReadBtxFile(f.home, 0, f.file);
    }
    BtxReadingResult dialog(nullptr, f.home, f.profile, r, f.file);
    dialog.show();
    QCoreApplication::processEvents();
    if (r.read_prices != kMatching) state.SkipWithError("wrong number of prices");
    dialog.close();
  }
}

BENCHMARK(ReadBtxFileAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(UpToTheResultDialog)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
