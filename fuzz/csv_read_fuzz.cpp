// Fuzz target for the CSV price reader: the first byte picks which choices are fixed (delimiter,
// decimal mark, date form, header, columns), the rest is the file. What must hold for any input is
// checked; a violation traps.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "store/core/csv_prices.h"
#include "store/core/real6.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t choice = data[0];
  tresolin::CsvOptions options;
  options.current_year = 2025;
  constexpr char kDelimiters[] = {';', ',', '\t'};
  if (choice & 0x01) options.delimiter = kDelimiters[(choice >> 5) % 3];
  if (choice & 0x02)
    options.decimal = (choice & 0x80) ? tresolin::CsvDecimal::kComma : tresolin::CsvDecimal::kPoint;
  if (choice & 0x04) options.date_format = static_cast<tresolin::CsvDateFormat>((choice >> 3) % 3);
  if (choice & 0x08) options.header = (choice & 0x40) != 0;
  if (choice & 0x10) options.price_column = (choice >> 5) % 4;
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);

  const tresolin::CsvReading r = tresolin::ReadCsvPrices(file, options);
  if (!r.problem.empty() && (!r.prices.empty() || !r.rejected.empty())) __builtin_trap();
  long previous = 0;
  for (const tresolin::CsvPrice& p : r.prices) {
    // Only real prices of real days reach the batch writer: never 0, never the -1 that deletes.
    if (!(p.kurs > 0.0) || !tresolin::FitsReal6(p.kurs) || tresolin::RoundToReal6(p.kurs) == 0.0)
      __builtin_trap();
    if (!tresolin::CheckDatum(p.datum) || p.datum.Jahr < 1) __builtin_trap();
    if (p.line <= previous) __builtin_trap();
    previous = p.line;
  }
  for (const tresolin::CsvRejection& x : r.rejected)
    if (x.line < 1 || x.reason.empty()) __builtin_trap();
  if (r.problem.empty()) {
    const auto lines = tresolin::CsvFirstLines(file, r.layout, 12);
    if (lines.size() > 12) __builtin_trap();
  }
  return 0;
}
