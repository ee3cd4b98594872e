// Prices from and to CSV files: `import-csv` reads one security's price history as banks and
// finance sites export it, `export-csv` writes it for a spreadsheet.
#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

#include "store/core/csv_prices.h"
#include "store/core/datum.h"
#include "store/core/file_system.h"
#include "store/core/master_file.h"
#include "store/core/papier_record.h"
#include "store/core/price_file.h"
#include "store/core/text.h"
#include "tools/tool_arguments.h"
#include "tools/tool_command.h"

namespace tresolin::tool {

namespace {

// Moves one security's prices between CSV text and the store. An import reads its options, makes
// sure the security exists, parses the whole file, reports the layout that was used and stores
// last, so every refusal raised here comes before the store is changed. An export goes the other
// way: it collects the stored records inside an optional date range and hands them to the writer
// in one piece.
std::string DelimiterName(char c) { return c == '\t' ? "tab" : std::string(1, c); }

int RunImport(ToolContext& ctx) {
  // The first list holds options that take a value, the second plain flags; what remains is
  // positional.
  const Arguments args(ctx.args,
                       {"--date-col", "--price-col", "--delimiter", "--decimal", "--date-format", "--header"},
                       {"--dry-run", "--all-or-nothing"});
  if (args.positional.size() != 2) throw UsageError("expected NUMMER and FILE");
  const int nummer = ParseNummer(args.positional[0]);

  CsvOptions options;
  // A column is given by number or by name, so ParseColumn gets a target for each.
  if (auto v = args.Value("--date-col")) ParseColumn(*v, options.date_column, options.date_column_name);
  if (auto v = args.Value("--price-col")) ParseColumn(*v, options.price_column, options.price_column_name);
  // Takes a real tab character as well as the word "tab", which is easier to type in a shell.
  if (auto v = args.Value("--delimiter")) {
    if (*v == ";" || *v == "," || *v == "\t")
      options.delimiter = (*v)[0];
    else if (*v == "tab")
      options.delimiter = '\t';
    else
      throw UsageError("delimiter must be ';', ',' or 'tab': " + *v);
  }
  if (auto v = args.Value("--decimal")) {
    if (*v != "," && *v != ".") throw UsageError("decimal mark must be ',' or '.': " + *v);
    options.decimal = *v == "," ? CsvDecimal::kComma : CsvDecimal::kPoint;
  }
  if (auto v = args.Value("--date-format")) {
    options.date_format = CsvDateFormatOfName(*v);
    // An unknown name leaves the field empty, so it is refused here before the reader gets the
    // options.
    if (!options.date_format)
      throw UsageError("date format must be dd.mm.yyyy, dd.mm.yy or yyyy-mm-dd: " + *v);
  }
  if (auto v = args.Value("--header")) {
    if (*v != "yes" && *v != "no") throw UsageError("--header takes yes or no: " + *v);
    options.header = *v == "yes";
  }
  const bool dry_run = args.Flag("--dry-run");
  const bool all_or_nothing = args.Flag("--all-or-nothing");

  ExpectSecurity(ctx, nummer, args.positional[0]);
  // The view given to the reader borrows this buffer, which therefore has to stay alive during the
  // parse.
  const Bytes bytes = ReadWholeFile(ctx.home.fs(), args.positional[1]);
  const CsvReading r =
      ReadCsvPrices(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), options);
  // A problem concerns the file as a whole and ends the import; single bad lines are collected in
  // r.rejected instead.
  if (!r.problem.empty()) throw UsageError(r.problem);

  // Rejected lines go to standard output with the rest of the report, or to the error output
  // when they stop the import.
  const bool refused = r.prices.empty() || (all_or_nothing && !r.rejected.empty());
  std::ostream& rejected_out = refused ? ctx.err : ctx.out;
  const CsvLayout& l = r.layout;
  // Columns count from 0 inside and from 1 in the report: index 2 is shown as 3. The name stays
  // empty when column_names is too short to have one for the column.
  auto column = [&](int c) {
    return std::to_string(c + 1) + '\t' +
           (static_cast<std::size_t>(c) < l.column_names.size() ? l.column_names[static_cast<std::size_t>(c)]
                                                                : "");
  };
  ctx.out << "encoding\t" << (l.encoding == CsvEncoding::kUtf8 ? "UTF-8" : "Windows-1252") << '\n'
          << "delimiter\t" << DelimiterName(l.delimiter) << '\n'
          << "decimal\t" << (l.decimal == CsvDecimal::kComma ? ',' : '.') << '\n'
          << "date-format\t" << CsvDateFormatName(l.date_format) << '\n'
          << "header\t" << l.header_line << '\n'
          << "date-col\t" << column(l.date_column) << '\n'
          << "price-col\t" << column(l.price_column) << '\n'
          << "read\t" << r.prices.size() << '\n'
          << "rejected\t" << r.rejected.size() << '\n';
  for (const CsvRejection& x : r.rejected)
    rejected_out << "rejected-line\t" << x.line << '\t' << x.reason << '\n';
  // Tested before the general refusal, so that the message below is left for --all-or-nothing
  // alone. With 10 prices and 2 rejected lines the import goes on without that flag and stops
  // there with it.
  if (r.prices.empty()) throw UsageError("no price read; nothing stored");
  if (refused) throw UsageError("lines rejected; nothing stored (--all-or-nothing)");

  // Needs at least one price, which the checks above ensure, since both iterators are dereferenced
  // below. The lines of the file may be in any date order.
  auto [first, last] =
      std::minmax_element(r.prices.begin(), r.prices.end(),
                          [](const CsvPrice& a, const CsvPrice& b) { return DatumBefore(a.datum, b.datum); });
  const std::vector<PriceEntry> entries = CsvPriceEntries(r, nummer);
  // A dry run does all the work up to here and reports 0 stored, while the first and last dates
  // still describe what the file holds.
  if (!dry_run) StorePrices(ctx.home, entries);
  ctx.out << "stored\t" << (dry_run ? 0 : entries.size()) << '\n'
          << "first\t" << FormatDatum(first->datum) << '\n'
          << "last\t" << FormatDatum(last->datum) << '\n';
  return kExitOk;
}

// Tries the date entry's own form first and the ISO form second. An open date is no bound, so it
// is not accepted from the first attempt.
Datum ParseBound(const std::string& text) {
  Datum d = ParseDatum(text, /*strict=*/true);
  if (IsInvalidDatum(d) || IsOpenDatum(d)) {
    const std::optional<Datum> iso = ParseCsvDate(text, CsvDateFormat::kIso, Today().Jahr);
    if (!iso) throw UsageError("not a date: " + text);
    d = *iso;
  }
  return d;
}

int RunExport(ToolContext& ctx) {
  const Arguments args(ctx.args, {"--from", "--to", "--format"}, {});
  if (args.positional.size() != 1) throw UsageError("expected NUMMER");
  const int nummer = ParseNummer(args.positional[0]);
  // A bound left unset sets no limit on its side.
  std::optional<Datum> from, to;
  if (auto v = args.Value("--from")) from = ParseBound(*v);
  if (auto v = args.Value("--to")) to = ParseBound(*v);
  CsvExportFormat format = CsvExportFormat::kGerman;
  if (auto v = args.Value("--format")) {
    if (*v != "de" && *v != "en") throw UsageError("format must be de or en: " + *v);
    format = *v == "de" ? CsvExportFormat::kGerman : CsvExportFormat::kEnglish;
  }
  ExpectSecurity(ctx, nummer, args.positional[0]);
  std::vector<KursRecord> prices;
  ForEachPriceRecord(ctx.home, nummer, [&](const KursRecord& k) {
    // Both bounds are inclusive, since a record is dropped only when it lies strictly before from
    // or strictly after to: a range from the 10th to the 20th keeps prices of both days. If from
    // lies after to, no record passes and the writer gets an empty list.
    if ((!from || !DatumBefore(k.Datum, *from)) && (!to || !DatumBefore(*to, k.Datum))) prices.push_back(k);
  });
  ctx.out << WriteCsvPrices(prices, format);
  return kExitOk;
}

constexpr ToolCommand kCommands[] = {
    {"import-csv",
     "import-csv NUMMER FILE [--date-col N|NAME] [--price-col N|NAME] [--delimiter ;|,|tab] [--decimal ,|.] "
     "[--date-format dd.mm.yyyy|dd.mm.yy|yyyy-mm-dd] [--header yes|no] [--all-or-nothing] [--dry-run]",
     RunImport},
    {"export-csv", "export-csv NUMMER [--from DATE] [--to DATE] [--format de|en]", RunExport, Access::kReads},
};

}  // namespace

std::span<const ToolCommand> CsvCommands() { return kCommands; }

}  // namespace tresolin::tool
