// Fuzz target for JSON paths and the prices read through them: the first line holds the date
// path and the price path separated by a TAB, the rest is the answer. What must hold for any
// input is checked; a violation traps.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "quotes/core/json_path.h"
#include "quotes/core/price_extraction.h"
#include "store/core/real6.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t line_end = input.find('\n');
  if (line_end == std::string_view::npos) return 0;
  const std::string_view paths = input.substr(0, line_end);
  const std::size_t tab = paths.find('\t');
  if (tab == std::string_view::npos) return 0;
  tresolin::PriceSource source{0,
                               tresolin::SourceFormat::kJson,
                               "",
                               std::string(paths.substr(0, tab)),
                               std::string(paths.substr(tab + 1)),
                               "https://kurse.example.com/"};
  std::string problem;
  const auto date_path = tresolin::ParseJsonPath(source.date_field, &problem);
  if (!date_path && problem.empty()) __builtin_trap();
  if (!date_path || !tresolin::ParseJsonPath(source.price_field)) return 0;

  const tresolin::UpdatePeriod period{{1, 1, 2020}, {4, 1, 2027}};
  const tresolin::ExtractedPrices e = tresolin::ExtractPrices(input.substr(line_end + 1), source, period);
  if (!e.problem.empty() && !e.prices.empty()) __builtin_trap();
  for (std::size_t i = 0; i < e.prices.size(); ++i) {
    const tresolin::KursRecord& k = e.prices[i];
    // Only real prices of days inside the period reach the batch writer, one a day, ascending.
    if (!(k.Kurs > 0.0) || !tresolin::FitsReal6(k.Kurs) || tresolin::RoundToReal6(k.Kurs) == 0.0)
      __builtin_trap();
    if (tresolin::DatumBefore(k.Datum, period.von) || tresolin::DatumBefore(period.bis, k.Datum))
      __builtin_trap();
    if (i > 0 && !tresolin::DatumBefore(e.prices[i - 1].Datum, k.Datum)) __builtin_trap();
  }
  return 0;
}
