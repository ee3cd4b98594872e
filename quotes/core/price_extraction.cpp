/*
 * Turns the body of a downloaded answer into storable prices, and works out which days to ask for
 * in the first place. ExtractPrices turns away HTML pages, lets the CSV or JSON reader collect raw
 * date and price pairs in one shared list, then filters them by value and period and puts them in
 * ascending order, one a day. A problem set by a reader ends the extraction without prices, while
 * single bad entries are just counted. The source is expected to have passed CheckPriceSource,
 * since its fields are used here without checking their ranges again.
 */
#include "quotes/core/price_extraction.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "quotes/core/json_path.h"
#include "quotes/core/url_template.h"
#include "store/core/csv_prices.h"
#include "store/core/real6.h"
#include "store/core/text.h"

namespace tresolin {

namespace {

// Seconds since 1970 up to the last day the program's dates can hold.
constexpr long long kLastUnixSecond = 32503680000LL;  // 3000-01-01

// Skips leading blanks and the bytes of a UTF-8 byte order mark. Fifteen characters are enough for
// the longest prefix compared, and an answer starting with "<?xml" does not count as HTML.
bool LooksLikeHtml(std::string_view body) {
  const std::size_t first = body.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  if (first == std::string_view::npos || body[first] != '<') return false;
  const std::string start = LowerAscii(body.substr(first, 15));
  return start.starts_with("<!doctype html") || start.starts_with("<html") || start.starts_with("<head") ||
         start.starts_with("<body") || start.starts_with("<!--");
}

// NaN fails the first comparison, so it is refused along with zero and negative prices.
bool Storable(double kurs) { return kurs > 0.0 && StorableAsReal6(kurs); }

std::optional<Datum> JsonDate(const nlohmann::json& v) {
  if (v.is_number()) {
    const double s = v.get<double>();
    // The range is checked before the cast because converting a double that does not fit into long
    // long is undefined. A fraction of a second is cut off.
    if (!(s >= 0 && s < static_cast<double>(kLastUnixSecond))) return std::nullopt;
    return DatumOfUnixSeconds(static_cast<long long>(s));
  }
  if (!v.is_string()) return std::nullopt;
  std::string_view text = v.get_ref<const std::string&>();
  // 2024-01-31T00:00:00Z and 2024-01-31 16:00 name their day first.
  if (text.size() > 10 && (text[10] == 'T' || text[10] == ' ')) text = text.substr(0, 10);
  if (auto iso = ParseCsvDate(text, CsvDateFormat::kIso, 0)) return iso;
  if (auto german = ParseCsvDate(text, CsvDateFormat::kDayMonthYear, 0)) return german;
  // The length limit keeps std::stoll from overflowing and throwing: 11 digits always fit, and
  // kLastUnixSecond itself has 11. "1706659200" gives 2024-01-31.
  if (!text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos && text.size() <= 11) {
    const long long s = std::stoll(std::string(text));
    if (s < kLastUnixSecond) return DatumOfUnixSeconds(s);
  }
  return std::nullopt;
}

std::optional<double> JsonPrice(const nlohmann::json& v) {
  if (v.is_number()) return v.get<double>();
  if (!v.is_string()) return std::nullopt;
  const std::string& text = v.get_ref<const std::string&>();
  // The decimal point is tried first, so a text that both readings accept is taken as having a
  // point.
  if (auto point = ParseCsvNumber(text, CsvDecimal::kPoint)) return point;
  return ParseCsvNumber(text, CsvDecimal::kComma);
}

// Newest first or oldest first, as the service writes them; a day given twice keeps its last.
// Most answers come in one of the two orders with each day once, which needs no sort.
void OneADayAscending(std::vector<KursRecord>& prices) {
  auto before = [](const KursRecord& a, const KursRecord& b) { return DatumBefore(a.Datum, b.Datum); };
  auto not_before = [&](const KursRecord& a, const KursRecord& b) { return !before(a, b); };
  auto not_after = [&](const KursRecord& a, const KursRecord& b) { return !before(b, a); };
  // Finding no pair that fails to ascend strictly proves order and uniqueness at once. Empty and
  // single-element lists leave here too, which the begin() + 1 further down relies on.
  if (std::adjacent_find(prices.begin(), prices.end(), not_before) == prices.end()) return;
  if (std::adjacent_find(prices.begin(), prices.end(), not_after) == prices.end()) {
    std::reverse(prices.begin(), prices.end());
    return;
  }
  // The sort must be stable: equal days keep the order of the answer, so the last one given is
  // still last in its group.
  std::stable_sort(prices.begin(), prices.end(), before);
  auto last = prices.begin();  // the last day kept so far
  // Each record overwrites the kept one of the same day or moves on to a new slot. Days 3, 1, 3
  // are sorted to 1, 3, 3, and the second 3 replaces the first.
  for (auto it = prices.begin() + 1; it != prices.end(); ++it) {
    if (!DatumEqual(last->Datum, it->Datum)) ++last;
    *last = *it;
  }
  prices.erase(last + 1, prices.end());
}

struct Found {
  Datum datum;
  double kurs;
};

void ReadCsv(std::string_view body, const PriceSource& source, std::vector<Found>& found,
             ExtractedPrices& out) {
  CsvOptions options;
  // A field of digits is a column number counted from 1 and becomes an index from 0, so "3" gives
  // 2; other text is a header name. An empty field sets neither and leaves the column to be
  // detected. The dereference needs a number that CheckCsvColumn has accepted.
  auto column = [](const std::string& field, std::optional<int>& index, std::string& name) {
    if (field.empty()) return;
    if (field.find_first_not_of("0123456789") == std::string::npos)
      index = static_cast<int>(*ParseInteger(field) - 1);
    else
      name = field;
  };
  column(source.date_field, options.date_column, options.date_column_name);
  column(source.price_field, options.price_column, options.price_column_name);
  const CsvReading r = ReadCsvPrices(body, options);
  if (!r.problem.empty()) {
    out.problem = "keine lesbare CSV-Datei: " + r.problem;
    return;
  }
  out.skipped += r.rejected.size();
  found.reserve(r.prices.size());
  for (const CsvPrice& p : r.prices) found.push_back({p.datum, p.kurs});
}

void ReadJson(std::string_view body, const PriceSource& source, std::vector<Found>& found,
              ExtractedPrices& out) {
  // With exceptions off, malformed text yields a discarded value instead of a throw.
  const nlohmann::json document = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) {
    out.problem = "kein JSON";
    return;
  }
  const std::optional<JsonPath> date_path = ParseJsonPath(source.date_field);
  const std::optional<JsonPath> price_path = ParseJsonPath(source.price_field);
  if (!date_path || !price_path) {
    out.problem = "ungültiger JSON-Pfad";
    return;
  }
  const std::vector<JsonMatch> dates = EvaluateJsonPath(*date_path, document);
  if (dates.empty()) {
    out.problem = "kein Datum unter " + source.date_field;
    return;
  }
  // Dates and prices belong together when their [*] steps took the same elements.
  std::map<std::vector<std::size_t>, const nlohmann::json*> prices;
  // The map points into document, which therefore has to outlive it. emplace keeps the first price
  // when several matches share the same indices.
  for (const JsonMatch& m : EvaluateJsonPath(*price_path, document)) prices.emplace(m.where, m.value);
  if (prices.empty()) {
    out.problem = "kein Kurs unter " + source.price_field;
    return;
  }
  for (const JsonMatch& d : dates) {
    // With $[*].date and $[*].close, the date of element 2 looks up the price whose index list is
    // also {2}. A missing or null price makes the entry skipped rather than shifting later prices
    // to wrong days.
    auto it = prices.find(d.where);
    const std::optional<Datum> datum = JsonDate(*d.value);
    const std::optional<double> kurs = it == prices.end() ? std::nullopt : JsonPrice(*it->second);
    if (datum && kurs)
      found.push_back({*datum, *kurs});
    else
      ++out.skipped;
  }
}

}  // namespace

std::optional<UpdatePeriod> PeriodToFetch(const std::optional<Datum>& newest, const Datum& today, bool full) {
  if (newest && !full) {
    // A newest price dated after today also means there is nothing to fetch.
    if (!DatumBefore(*newest, today)) return std::nullopt;
    return UpdatePeriod{NextDay(*newest), today};
  }
  Datum von{today.Tag, today.Monat, static_cast<std::int16_t>(today.Jahr - kFirstUpdateYears)};
  // 29 February 2024 minus ten years would be 29 February 2014, which does not exist, so the day
  // is lowered to 28.
  if (von.Tag > DaysInMonth(von.Monat, von.Jahr))
    von.Tag = static_cast<std::int16_t>(DaysInMonth(von.Monat, von.Jahr));
  return UpdatePeriod{von, today};
}

ExtractedPrices ExtractPrices(std::string_view body, const PriceSource& source, const UpdatePeriod& period) {
  ExtractedPrices out;
  if (LooksLikeHtml(body)) {
    out.problem = "Antwort ist eine HTML-Seite, keine Kursdaten";
    return out;
  }
  std::vector<Found> found;
  if (source.format == SourceFormat::kCsv)
    ReadCsv(body, source, found, out);
  else
    ReadJson(body, source, found, out);
  if (!out.problem.empty()) return out;

  out.prices.reserve(found.size());
  for (const Found& f : found) {
    // The value is tested before the day, so a price of 0 outside the period counts as skipped,
    // not as outside. Both ends of the period belong to it.
    if (!Storable(f.kurs)) {
      ++out.skipped;
    } else if (DatumBefore(f.datum, period.von) || DatumBefore(period.bis, f.datum)) {
      ++out.outside;
    } else {
      out.prices.push_back({f.kurs, f.datum});
    }
  }
  // Runs after the filter so that an unusable duplicate cannot displace a good price: 10.5
  // followed by 0 for the same day keeps 10.5.
  OneADayAscending(out.prices);
  return out;
}

}  // namespace tresolin
