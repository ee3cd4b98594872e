// Reading 40 years of daily prices (10,000 lines of a German bank's export with open, high, low,
// close and volume) side by side in one run:
//   PlainSplit     - the lines split at ';' and the date and close converted, nothing checked:
//                    the baseline;
//   ReadCsvPrices  - the reader as import-csv and the import dialog use it (detection included);
//   StoreImported  - the batch writer storing the read prices into an empty price file, shown
//                    separately because it is file work, not reading.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "store/core/csv_prices.h"
#include "store/core/data_home.h"
#include "store/core/master_file.h"
#include "store/core/papier_record.h"
#include "store/core/price_file.h"
#include "store/testing/temp_home.h"

namespace {

using namespace tresolin;

constexpr int kLines = 10000;

const std::string& BankFile() {
  static const std::string file = [] {
    std::string out =
        "Datum;Er\xf6"
        "ffnung;Hoch;Tief;Schlusskurs;Volumen\r\n";
    Datum d{2, 1, 1985};
    char line[128];
    for (int i = 0; i < kLines; ++i) {
      const double close = 100.0 + (i % 977) * 1.37;
      std::snprintf(line, sizeof line, "%02d.%02d.%04d;%.2f;%.2f;%.2f;%.2f;%d\r\n", d.Tag, d.Monat, d.Jahr,
                    close - 1.0, close + 2.5, close - 3.0, close, 10000 + i);
      std::string text = line;
      for (char& c : text)
        if (c == '.' && &c > &text[10]) c = ',';  // decimal commas after the date
      out += text;
      d = NextDay(d);
    }
    return out;
  }();
  return file;
}

// The least a reader must do: cut lines and fields, convert day, month, year and the close.
void BM_PlainSplit(benchmark::State& state) {
  const std::string& file = BankFile();
  for (auto _ : state) {
    std::vector<PriceEntry> entries;
    entries.reserve(kLines);
    std::size_t pos = file.find('\n') + 1;  // the header
    while (pos < file.size()) {
      std::size_t end = file.find('\n', pos);
      if (end == std::string::npos) end = file.size();
      const std::string_view line(file.data() + pos, end - pos);
      std::string_view fields[6];
      std::size_t from = 0;
      for (int f = 0; f < 6; ++f) {
        const std::size_t to = f < 5 ? line.find(';', from) : line.size();
        fields[f] = line.substr(from, to - from);
        from = to + 1;
      }
      int tag = 0, monat = 0, jahr = 0;
      std::from_chars(fields[0].data(), fields[0].data() + 2, tag);
      std::from_chars(fields[0].data() + 3, fields[0].data() + 5, monat);
      std::from_chars(fields[0].data() + 6, fields[0].data() + 10, jahr);
      std::string number(fields[4]);
      for (char& c : number)
        if (c == ',') c = '.';
      double close = 0;
      std::from_chars(number.data(), number.data() + number.size(), close);
      entries.push_back({0,
                         close,
                         {static_cast<std::int16_t>(tag), static_cast<std::int16_t>(monat),
                          static_cast<std::int16_t>(jahr)}});
      pos = end + 1;
    }
    benchmark::DoNotOptimize(entries.data());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_PlainSplit)->Unit(benchmark::kMicrosecond);

void BM_ReadCsvPrices(benchmark::State& state) {
  const std::string& file = BankFile();
  for (auto _ : state) {
    CsvReading r = ReadCsvPrices(file, {});
    if (r.prices.size() != kLines) state.SkipWithError("not every line read");
    benchmark::DoNotOptimize(r.prices.data());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ReadCsvPrices)->Unit(benchmark::kMicrosecond);

void BM_StoreImported(benchmark::State& state) {
  testing::TempHome temp(false);
  DataHome& home = temp.home();
  CreateDataFolders(home);
  EnsureCentralFiles(home);
  const int nummer = CreateSecurity(home, NewPapierRecord(PapierArt::Aktie, "Bench")).Nummer;
  const std::vector<PriceEntry> entries = CsvPriceEntries(ReadCsvPrices(BankFile(), {}), nummer);
  for (auto _ : state) {
    state.PauseTiming();
    CreatePriceFile(home, nummer);
    state.ResumeTiming();
    StorePrices(home, entries);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_StoreImported)->Unit(benchmark::kMicrosecond);

}  // namespace
