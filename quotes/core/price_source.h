// The price sources of the watched securities: per security a web address with placeholders, the
// format of the answer and where in it the date and the price are. All of them live in one
// UTF-8 text file, daten/kursquellen.txt, one TAB-separated line per security, so that a user can
// read it and a script can write it; it is replaced atomically like every data file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/core/data_home.h"

namespace tresolin {

namespace files {
inline constexpr std::string_view kKursquellenTxt = "daten/kursquellen.txt";
}

enum class SourceFormat { kCsv, kJson };
std::string_view SourceFormatName(SourceFormat format);  // "csv", "json"
std::optional<SourceFormat> SourceFormatOfName(std::string_view name);

struct PriceSource {
  std::int32_t nummer = 0;
  SourceFormat format = SourceFormat::kCsv;
  std::string symbol;  // the {SYMBOL} of the address, for example a ticker
  // CSV: a column's number from 1 or its header name, empty for the detected one.
  // JSON: a path ($[*].date); both are needed.
  std::string date_field;
  std::string price_field;
  std::string url;  // the address template

  friend bool operator==(const PriceSource&, const PriceSource&) = default;
};

// What is wrong with a source (German), empty when it can be used: the address, the JSON paths
// or CSV columns, and no TAB or line end in any text.
std::string CheckPriceSource(const PriceSource& source);

// Every source, ordered by number. A missing file holds none; a line that cannot be read makes
// the file damaged (IoError 100 naming the line).
std::vector<PriceSource> ReadPriceSources(const DataHome& home);
// The source of one security.
std::optional<PriceSource> FindPriceSource(std::span<const PriceSource> sources, std::int32_t nummer);

// Sets (adds or replaces) the source of source.nummer. The source must have passed
// CheckPriceSource.
void SetPriceSource(const DataHome& home, const PriceSource& source);
// Removes the source of a security; nothing is written when it has none.
void RemovePriceSource(const DataHome& home, std::int32_t nummer);

// The file's text for these sources, and the sources of such a text (lines that cannot be read
// are reported with their numbers in `problems`).
std::string WritePriceSourcesText(std::span<const PriceSource> sources);
std::vector<PriceSource> ReadPriceSourcesText(std::string_view text, std::vector<std::string>* problems);

// The read-only check of the file for `check`: lines that cannot be read, sources that cannot be
// used and sources of securities that do not exist.
std::vector<std::string> CheckPriceSourceFile(const DataHome& home);

}  // namespace tresolin
