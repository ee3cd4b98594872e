// Price histories in CSV files as banks, brokers and finance sites export them, and back out for
// spreadsheets. Reading takes one security's prices from a file whose delimiter, decimal mark,
// date form, header row and columns are detected unless the caller fixes them; every data line
// that cannot be read is reported with its line number and the reason.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/core/datum.h"
#include "store/core/price_file.h"

namespace tresolin {

enum class CsvDecimal { kComma, kPoint };
enum class CsvDateFormat {
  kDayMonthYear,       // 24.03.1994
  kDayMonthShortYear,  // 24.03.94
  kIso,                // 1994-03-24
};
enum class CsvEncoding { kUtf8, kCp1252 };

// What the user or the command fixes; whatever stays empty is detected from the file.
struct CsvOptions {
  std::optional<char> delimiter;  // ';', ',' or '\t'
  std::optional<CsvDecimal> decimal;
  std::optional<CsvDateFormat> date_format;
  std::optional<bool> header;      // the first non-empty line names the columns
  std::optional<int> date_column;  // from 0
  std::optional<int> price_column;
  std::string date_column_name;  // UTF-8, matched against the header ignoring case
  std::string price_column_name;
  // The century of two-digit years: up to this year's two digits they are 20xx, above 19xx.
  // 0 takes the year from Today().
  int current_year = 0;
};

// How the file was read: the detected values with the caller's choices in place.
struct CsvLayout {
  CsvEncoding encoding = CsvEncoding::kUtf8;
  char delimiter = ';';
  CsvDecimal decimal = CsvDecimal::kComma;
  CsvDateFormat date_format = CsvDateFormat::kDayMonthYear;
  long header_line = 0;  // the line that names the columns; 0 for none
  int date_column = -1;
  int price_column = -1;
  int column_count = 0;
  std::vector<std::string> column_names;  // UTF-8; empty without a header
};

struct CsvPrice {
  long line = 0;
  Datum datum;
  double kurs = 0.0;
};

struct CsvRejection {
  long line = 0;
  std::string reason;  // UTF-8, German, quoting the text that could not be read
};

struct CsvReading {
  CsvLayout layout;
  std::vector<CsvPrice> prices;  // in file order
  std::vector<CsvRejection> rejected;
  // Set when the file as a whole cannot be read (no date or price column, a column that does not
  // exist, UTF-16); then nothing else is.
  std::string problem;
};

CsvReading ReadCsvPrices(std::string_view bytes, const CsvOptions& options);

// The first lines of the file split as the layout says (UTF-8), for a preview. Empty lines are
// left out.
struct CsvLine {
  long line = 0;
  std::vector<std::string> fields;
};
std::vector<CsvLine> CsvFirstLines(std::string_view bytes, const CsvLayout& layout, std::size_t count);

// The price entries of a reading for security `nummer`, for one StorePrices batch.
std::vector<PriceEntry> CsvPriceEntries(const CsvReading& reading, int nummer);

// A number as a price field: optional sign, digits with optional thousands separators (the other
// mark), the decimal mark and decimals. None for anything else.
std::optional<double> ParseCsvNumber(std::string_view text, CsvDecimal decimal);
// A date in the given form; none when it is not one or is no calendar date.
std::optional<Datum> ParseCsvDate(std::string_view text, CsvDateFormat format, int current_year);

std::string_view CsvDateFormatName(CsvDateFormat format);  // "dd.mm.yyyy", "dd.mm.yy", "yyyy-mm-dd"
std::optional<CsvDateFormat> CsvDateFormatOfName(std::string_view name);

enum class CsvExportFormat {
  kGerman,   // Datum;Kurs with 24.03.1994;12,50
  kEnglish,  // Date,Close with 1994-03-24,12.50
};
// The price as few decimals as give back the same stored value, at least two.
std::string FormatCsvPrice(double kurs, CsvDecimal decimal);
std::string WriteCsvPrices(std::span<const KursRecord> prices, CsvExportFormat format);

}  // namespace tresolin
