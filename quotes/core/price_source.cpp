/*
 * Keeps the list of price sources in a TAB-separated text file and checks it. Reading parses line
 * by line and passes each source through CheckPriceSource; changing a source reads the whole list,
 * edits it in memory and writes the complete file again. Fields are written without escaping, so
 * the same check has to come before any write. ReadPriceSources refuses a file with a single bad
 * line, whereas CheckPriceSourceFile collects all the problems and also looks for sources whose
 * security does not exist.
 */
#include "quotes/core/price_source.h"

#include <algorithm>

#include "quotes/core/json_path.h"
#include "quotes/core/url_template.h"
#include "store/core/io_error.h"
#include "store/core/master_file.h"
#include "store/core/papier_record.h"
#include "store/core/record_file.h"
#include "store/core/text.h"

namespace tresolin {

namespace {

// Written anew at the top of the file on each change; other comment lines a user has added are not
// carried over. The column order has to match the field indices in ReadPriceSourcesText.
constexpr std::string_view kHeader =
    "# Tresolin: Kursquellen im Internet, eine Zeile je Wertpapier, Felder durch TAB getrennt:\n"
    "# NUMMER\tFORMAT\tSYMBOL\tDATUM\tKURS\tADRESSE\n";

// Empty fields count, also at the end: "a\t\tb" gives three fields and "a\t" gives two. The views
// point into the caller's text.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

bool HoldsLineBreakOrTab(std::string_view s) { return s.find_first_of("\t\r\n") != std::string_view::npos; }

// An empty field (detect the column) and a header name pass untested; only a field made of digits
// alone is held to the range, so "0" and "1001" are refused. ReadCsv depends on this when it turns
// the number into an index.
std::string CheckCsvColumn(std::string_view field, std::string_view what) {
  if (field.empty() || field.find_first_not_of("0123456789") != std::string_view::npos) return {};
  const std::optional<long> n = ParseInteger(field);
  if (!n || *n < 1 || *n > 1000) return std::string(what) + ": keine Spaltennummer von 1 bis 1000.";
  return {};
}

Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace

std::string_view SourceFormatName(SourceFormat format) {
  return format == SourceFormat::kCsv ? "csv" : "json";
}

// The comparison is exact, so "CSV" in capitals is not recognised.
std::optional<SourceFormat> SourceFormatOfName(std::string_view name) {
  if (name == "csv") return SourceFormat::kCsv;
  if (name == "json") return SourceFormat::kJson;
  return std::nullopt;
}

// Returns the first problem found. The number's upper limit also keeps it inside the table of seen
// numbers in ReadPriceSourcesText.
std::string CheckPriceSource(const PriceSource& s) {
  if (s.nummer < 0 || s.nummer > 9999) return "Die Nummer muss zwischen 0 und 9999 liegen.";
  // A TAB would add a field to the line and a line break would split it, and either would leave
  // the file unreadable on the next load.
  for (const std::string* text : {&s.symbol, &s.date_field, &s.price_field, &s.url})
    if (HoldsLineBreakOrTab(*text))
      return "Ein Feld der Kursquelle enthält einen Tabulator oder Zeilenumbruch.";
  for (const std::string* text : {&s.symbol, &s.date_field, &s.price_field})
    if (!Utf8ToCp1252(*text)) return "Ein Feld der Kursquelle ist kein gültiger Text.";
  if (std::string problem = CheckUrlTemplate(s.url); !problem.empty()) return problem;
  if (s.format == SourceFormat::kJson) {
    for (const std::string* path : {&s.date_field, &s.price_field}) {
      std::string problem;
      if (path->empty()) return "Für JSON sind die Pfade zu Datum und Kurs nötig.";
      if (!ParseJsonPath(*path, &problem)) return problem;
    }
    // Both paths parsed in the loop above, so the dereferences hold. Dates and prices are paired
    // by the indices their [*] steps took: $[*].date fits $[*].close, but with $.close no index
    // lists could match.
    if (ParseJsonPath(s.date_field)->Wildcards() != ParseJsonPath(s.price_field)->Wildcards())
      return "Die Pfade zu Datum und Kurs müssen gleich viele [*] enthalten.";
    return {};
  }
  if (std::string problem = CheckCsvColumn(s.date_field, "Datumsspalte"); !problem.empty()) return problem;
  return CheckCsvColumn(s.price_field, "Kursspalte");
}

// Sources are written in the order given; nothing is sorted or checked here.
std::string WritePriceSourcesText(std::span<const PriceSource> sources) {
  std::string text(kHeader);
  for (const PriceSource& s : sources) {
    text += std::to_string(s.nummer) + '\t' + std::string(SourceFormatName(s.format)) + '\t' + s.symbol +
            '\t' + s.date_field + '\t' + s.price_field + '\t' + s.url + '\n';
  }
  return text;
}

// A bad line is reported and left out while the remaining lines are still read, so the caller
// decides whether problems matter. `problems` may be null, which drops the messages.
std::vector<PriceSource> ReadPriceSourcesText(std::string_view text, std::vector<std::string>* problems) {
  std::vector<PriceSource> sources;
  std::vector<bool> seen(10000);  // by Wertpapiernummer, which the check below keeps under 10,000
  long number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a line end takes the rest of the text, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Blank and comment lines are counted too, so the number reported is the one a text editor
    // shows.
    ++number;
    // Accepts files saved with Windows line ends; otherwise the '\r' would stay in the address and
    // fail the check.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.starts_with('#')) continue;
    auto problem = [&](const std::string& what) {
      if (problems) problems->push_back("Zeile " + std::to_string(number) + ": " + what);
    };
    const std::vector<std::string_view> f = SplitTabs(line);
    if (f.size() != 6) {
      problem("6 durch TAB getrennte Felder erwartet, " + std::to_string(f.size()) + " gefunden");
      continue;
    }
    const std::optional<long> nummer = ParseInteger(f[0]);
    const std::optional<SourceFormat> format = SourceFormatOfName(f[1]);
    // The range is tested while the value is still a long, before it is narrowed to 32 bits. The
    // separate test refuses spaces in the number field, however ParseInteger treats them.
    if (!nummer || *nummer < 0 || *nummer > 9999 || f[0].find(' ') != std::string_view::npos) {
      problem("keine Wertpapiernummer: " + std::string(f[0]));
      continue;
    }
    if (!format) {
      problem("Format weder csv noch json: " + std::string(f[1]));
      continue;
    }
    PriceSource s{static_cast<std::int32_t>(*nummer),
                  *format,
                  std::string(f[2]),
                  std::string(f[3]),
                  std::string(f[4]),
                  std::string(f[5])};
    if (std::string why = CheckPriceSource(s); !why.empty()) {
      problem(why);
      continue;
    }
    // Comes after the check, so only a usable line claims its number: if the first line for 7 is
    // faulty, a later good one is accepted. Of two good lines the first wins.
    if (seen[static_cast<std::size_t>(s.nummer)]) {
      problem("zweite Kursquelle für Nummer " + std::to_string(s.nummer));
      continue;
    }
    seen[static_cast<std::size_t>(s.nummer)] = true;
    sources.push_back(std::move(s));
  }
  // Numbers are unique by now, so the sort need not be stable. SetPriceSource relies on this order
  // to find the place for a new source.
  std::sort(sources.begin(), sources.end(), [](const auto& a, const auto& b) { return a.nummer < b.nummer; });
  return sources;
}

std::vector<PriceSource> ReadPriceSources(const DataHome& home) {
  const std::filesystem::path path = home.Resolve(files::kKursquellenTxt);
  if (!home.fs().Stat(path).exists) return {};
  const Bytes bytes = ReadWholeFile(home.fs(), path);
  std::vector<std::string> problems;
  std::vector<PriceSource> sources = ReadPriceSourcesText(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &problems);
  // Only the first problem is named. Throwing here also protects the file: SetPriceSource and
  // RemovePriceSource start with this read, and going on would rewrite the file without the lines
  // that could not be read.
  if (!problems.empty()) throw IoError(kReadError, path.string(), "read", problems.front());
  return sources;
}

std::optional<PriceSource> FindPriceSource(std::span<const PriceSource> sources, std::int32_t nummer) {
  for (const PriceSource& s : sources)
    if (s.nummer == nummer) return s;
  return std::nullopt;
}

// A source that fails CheckPriceSource would be written all the same and then make the next
// ReadPriceSources throw.
void SetPriceSource(const DataHome& home, const PriceSource& source) {
  std::vector<PriceSource> sources = ReadPriceSources(home);
  auto it =
      std::find_if(sources.begin(), sources.end(), [&](const auto& s) { return s.nummer == source.nummer; });
  // Saving an unchanged source leaves the file untouched.
  if (it != sources.end() && *it == source) return;
  if (it != sources.end())
    *it = source;
  else
    sources.insert(std::upper_bound(sources.begin(), sources.end(), source,
                                    [](const auto& a, const auto& b) { return a.nummer < b.nummer; }),
                   source);
  WriteDataFile(home, files::kKursquellenTxt, AsBytes(WritePriceSourcesText(sources)));
}

// Removing the last source leaves a file with just the header, which reads back as an empty list.
void RemovePriceSource(const DataHome& home, std::int32_t nummer) {
  std::vector<PriceSource> sources = ReadPriceSources(home);
  auto it = std::find_if(sources.begin(), sources.end(), [&](const auto& s) { return s.nummer == nummer; });
  if (it == sources.end()) return;
  sources.erase(it);
  WriteDataFile(home, files::kKursquellenTxt, AsBytes(WritePriceSourcesText(sources)));
}

// Each finding is the file's name, a TAB and a message. A file that is absent gives no findings,
// and a read failure becomes a finding instead of an exception.
std::vector<std::string> CheckPriceSourceFile(const DataHome& home) {
  std::vector<std::string> findings;
  auto add = [&](const std::string& what) {
    findings.push_back(std::string(files::kKursquellenTxt) + '\t' + what);
  };
  Bytes bytes;
  try {
    const std::filesystem::path path = home.Resolve(files::kKursquellenTxt);
    if (!home.fs().Stat(path).exists) return findings;
    bytes = ReadWholeFile(home.fs(), path);
  } catch (const IoError& e) {
    add(std::string("unreadable: ") + e.what());
    return findings;
  }
  std::vector<std::string> problems;
  // Reads the text directly instead of through ReadPriceSources, which would stop at the first bad
  // line. The usable sources can thus still be compared with the securities.
  const std::vector<PriceSource> sources = ReadPriceSourcesText(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &problems);
  for (const std::string& p : problems) add(p);
  std::vector<std::int32_t> listed;
  // Without the list of securities, sources of unknown ones cannot be told apart, so the findings
  // collected up to here are returned as they are.
  try {
    for (const PapierRecord& r : ReadAllSecurities(home)) listed.push_back(r.Nummer);
  } catch (const std::exception&) {
    return findings;  // the store's own check reports the master file
  }
  for (const PriceSource& s : sources)
    if (std::find(listed.begin(), listed.end(), s.nummer) == listed.end())
      add("Kursquelle für Nummer " + std::to_string(s.nummer) + ", die kein Wertpapier hat");
  return findings;
}

}  // namespace tresolin
