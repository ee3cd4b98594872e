// The store's commands: the data folders, the securities and their prices.
#include <istream>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "store/core/datum.h"
#include "store/core/master_file.h"
#include "store/core/papier_record.h"
#include "store/core/price_file.h"
#include "store/core/real6.h"
#include "store/core/text.h"
#include "tools/tool_command.h"

namespace tresolin::tool {

namespace {

// Sets up the data folders, lists and adds securities, and prints or stores prices. Input is
// checked in full before it is written: a new security is assembled as a complete record and
// tested against the existing ones first, and price lines are gathered and stored in a single
// call, or not stored if one line is faulty. Both price commands test numbers against the same
// kind of set, read from the master file. Text is converted on its way in and turned back into
// UTF-8 on its way out.
std::string DateOrNone(const std::optional<KursRecord>& k) {
  return k ? FormatDatum(k->Datum) : std::string(kNoDatumText);
}

// Reads the master file once, so that a long price input can test each line without reading it
// again.
std::set<int> KnownNumbers(const DataHome& home) {
  std::set<int> known;
  for (const PapierRecord& r : ReadAllSecurities(home)) known.insert(r.Nummer);
  return known;
}

int RunInit(ToolContext& ctx) {
  ExpectArgCount(ctx, 0);
  // The folders come first, because the central files are created inside the data home.
  CreateDataFolders(ctx.home);
  EnsureCentralFiles(ctx.home);
  return kExitOk;
}

int RunSecurities(ToolContext& ctx) {
  ExpectArgCount(ctx, 0);
  const std::vector<PapierRecord> records = ReadAllSecurities(ctx.home);
  std::vector<std::int32_t> numbers;
  numbers.reserve(records.size());
  for (const PapierRecord& r : records) numbers.push_back(r.Nummer);
  // Asks for all ranges in one call. The loop below pairs ranges[i] with records[i], so numbers
  // must keep the order of the records.
  const std::vector<PriceRange> ranges = ReadPriceRanges(ctx.home, numbers);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const PapierRecord& r = records[i];
    // A security without prices still gets its line, with kNoDatumText in place of the first and
    // last date.
    ctx.out << r.Nummer << '\t' << int{r.Art} << '\t' << ToUtf8(r.Name) << '\t' << ToUtf8(r.Kennummer) << '\t'
            << ToUtf8(r.Boersenplatz) << '\t' << ToUtf8(r.Waehrung) << '\t' << ranges[i].count << '\t'
            << DateOrNone(ranges[i].first) << '\t' << DateOrNone(ranges[i].last) << '\n';
  }
  return kExitOk;
}

// The kind as its code or its name.
PapierArt ParseArt(std::string_view text) {
  struct Named {
    std::string_view name;
    PapierArt art;
  };
  // Names must match exactly, including case. The currency kind is listed twice so that it can be
  // typed with or without the umlaut.
  static constexpr Named kNames[] = {
      {"Aktie", PapierArt::Aktie},
      {"Investmentfonds", PapierArt::Investmentfonds},
      {"Optionsschein", PapierArt::Optionsschein},
      {"Waehrung", PapierArt::Waehrung},
      {"Währung", PapierArt::Waehrung},
      {"Aktien-Index", PapierArt::AktienIndex},
  };
  for (const Named& n : kNames) {
    if (n.name == text) return n.art;
  }
  std::optional<long> code = ParseInteger(text);
  // The range test comes before the cast, so that only codes of existing kinds become a PapierArt.
  // The digit test refuses a form such as "+2", while "02" has digits only and is not stopped by
  // it.
  if (code && *code >= 0 && *code < kPapierArtCount &&
      text.find_first_not_of("0123456789") == std::string_view::npos) {
    return static_cast<PapierArt>(*code);
  }
  throw UsageError("unknown kind: " + std::string(text) +
                   " (0 Aktie, 1 Investmentfonds, 2 Optionsschein, 3 Waehrung, 4 Aktien-Index)");
}

// A text field as the entry dialog would take it: Windows-1252, at most `capacity - 1` characters,
// one line.
std::string FieldText(std::string_view what, std::string_view utf8, std::size_t capacity) {
  // Converted first, so that the length below counts one byte for each character as stored. The
  // capacity must be at least 1, as the unsigned capacity - 1 would wrap round at 0; a capacity of
  // 10 lets 9 characters pass.
  std::string text = FromUtf8(utf8);
  if (text.size() > capacity - 1) {
    throw UsageError(std::string(what) + " longer than " + std::to_string(capacity - 1) +
                     " characters: " + std::string(utf8));
  }
  for (char c : text) {
    // The cast matters where char is signed: an "ä" is 0xE4, which would be negative and pass for
    // a control character.
    if (static_cast<unsigned char>(c) < 0x20)
      throw UsageError(std::string(what) + " holds a control character");
  }
  return text;
}

int RunAddSecurity(ToolContext& ctx) {
  std::vector<std::string> positional;
  // Optionals tell an option that was not given from one given with an empty text, which the test
  // for repeated options needs.
  std::optional<std::string> kennummer, boersenplatz, waehrung;
  for (std::size_t i = 0; i < ctx.args.size(); ++i) {
    const std::string& word = ctx.args[i];
    // Points at the variable that the word fills, or stays null for a word that is no known
    // option.
    std::optional<std::string>* option = nullptr;
    if (word == "--kennummer") option = &kennummer;
    if (word == "--boersenplatz") option = &boersenplatz;
    if (word == "--waehrung") option = &waehrung;
    if (option == nullptr) {
      if (word.starts_with("--")) throw UsageError("unknown option: " + word);
      positional.push_back(word);
      continue;
    }
    if (option->has_value()) throw UsageError("option given twice: " + word);
    // The word after an option is its text even if it begins with "--", so such a text can be
    // entered.
    if (i + 1 >= ctx.args.size()) throw UsageError("option without its text: " + word);
    *option = ctx.args[++i];
  }
  if (positional.size() != 2) throw UsageError("expected ART and NAME");

  const PapierArt art = ParseArt(positional[0]);
  const std::string name = FieldText("name", positional[1], PapierRecord::kNameCapacity);
  if (name.empty()) throw UsageError("the name is empty");
  PapierRecord record = NewPapierRecord(art, name);
  record.Kennummer = FieldText("Kennummer", kennummer.value_or(""), PapierRecord::kKennummerCapacity);
  record.Boersenplatz =
      FieldText("Boersenplatz", boersenplatz.value_or(""), PapierRecord::kBoersenplatzCapacity);
  record.Waehrung = FieldText("Waehrung", waehrung.value_or(""), PapierRecord::kWaehrungCapacity);
  // A new fund's dialog offers an issue surcharge of 5 %, which OK stores when left as it is.
  if (art == PapierArt::Investmentfonds) record.Ausgabeaufschlag = 5;

  // Asked before the record is created, and with the converted name; the refusal quotes the name
  // as typed.
  switch (CheckNewSecurity(ctx.home, name)) {
    case NewSecurityCheck::kOk:
      break;
    case NewSecurityCheck::kTooMany:
      throw RefusedError(
          "Es kann kein weiteres Papier aufgenommen werden! Es werden bereits 10000 Papiere beobachtet.");
    case NewSecurityCheck::kDuplicateName:
      throw RefusedError("Dieser Name ist schon vorhanden ! (" + positional[1] + ")");
  }
  // The number is taken from the record that CreateSecurity returns, not from the one passed in.
  const PapierRecord created = CreateSecurity(ctx.home, record);
  ctx.out << created.Nummer << '\n';
  return kExitOk;
}

int RunPrices(ToolContext& ctx) {
  ExpectArgCount(ctx, 1);
  const int nummer = ParseNummer(ctx.args[0]);
  // Tells an unknown number, which is an error, from a known security without prices, which prints
  // nothing and succeeds.
  if (!KnownNumbers(ctx.home).contains(nummer)) throw UsageError("no security has the number " + ctx.args[0]);
  ForEachPriceRecord(ctx.home, nummer, [&](const KursRecord& k) {
    ctx.out << FormatDatum(k.Datum) << '\t' << FormatReal(k.Kurs) << '\n';
  });
  return kExitOk;
}

// One line of input, `NUMMER;PRICE;DATE`; the reason when it is not a valid entry.
std::optional<std::string> ParseEntry(std::string_view line, const std::set<int>& known, PriceEntry& entry) {
  const std::size_t a = line.find(';');
  // Without a first semicolon b becomes npos as well, so the next test catches a line with none,
  // with one, or with more than two.
  const std::size_t b = a == std::string_view::npos ? a : line.find(';', a + 1);
  if (b == std::string_view::npos || line.find(';', b + 1) != std::string_view::npos) {
    return "expected NUMMER;PRICE;DATE";
  }
  const std::string_view number_text = line.substr(0, a);
  // In "17;12,5;..." the semicolons are at 2 and 7, so the price starts at 3 and has 7 - 2 - 1 = 4
  // characters.
  const std::string_view price_text = line.substr(a + 1, b - a - 1);
  const std::string_view date_text = line.substr(b + 1);

  std::optional<long> nummer = ParseInteger(number_text);
  if (!nummer) return "not a security number: " + std::string(number_text);
  // The range is tested on the long value, before the cast to int here and to 16 bits further
  // down, where 9999 still fits.
  if (*nummer < 0 || *nummer >= 10000 || !known.contains(static_cast<int>(*nummer))) {
    return "no security has the number " + std::string(number_text);
  }
  std::optional<double> price = ParseNumber(price_text);
  if (!price) return "not a price: " + std::string(price_text);
  // A positive price too small for the file would be stored as 0, which is no price at all.
  if (!FitsReal6(*price) || (*price > 0 && RoundToReal6(*price) == 0.0)) {
    return "price out of range: " + std::string(price_text);
  }
  const Datum datum = ParseDatum(date_text, true);
  // An open date is refused as well, since a price belongs to a certain day.
  if (IsInvalidDatum(datum) || IsOpenDatum(datum)) return "not a date: " + std::string(date_text);

  // The entry is filled only after all checks, so a faulty line leaves it untouched.
  entry.Nummer = static_cast<std::int16_t>(*nummer);
  entry.Kurs = *price;
  entry.Datum = datum;
  return std::nullopt;
}

int RunStorePrices(ToolContext& ctx) {
  ExpectArgCount(ctx, 0);
  const std::set<int> known = KnownNumbers(ctx.home);
  std::vector<PriceEntry> entries;
  bool valid = true;
  std::string line;
  // The number goes up for empty and faulty lines too, because continue still runs the loop's
  // increment; messages therefore match the line numbers of the input.
  for (long number = 1; std::getline(ctx.in, line); ++number) {
    // Lines from Windows programs end in CR LF; an empty line carries no entry.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    PriceEntry entry;
    if (std::optional<std::string> fault = ParseEntry(line, known, entry)) {
      ctx.err << "line " << number << ": " << *fault << '\n';
      // Only noted here, so that one run reports all the faulty lines instead of stopping at the
      // first.
      valid = false;
      continue;
    }
    entries.push_back(entry);
  }
  // Has to stand before StorePrices, since the good lines are already in entries at this point.
  if (!valid) throw UsageError("invalid input; nothing stored");
  StorePrices(ctx.home, entries);
  // Counts the lines taken as entries, so a security's date given twice counts twice. Input
  // without entries prints 0.
  ctx.out << entries.size() << '\n';
  return kExitOk;
}

constexpr ToolCommand kStoreCommands[] = {
    {"init", "init", RunInit},
    {"securities", "securities", RunSecurities, Access::kReads},
    {"add-security", "add-security ART NAME [--kennummer T] [--boersenplatz T] [--waehrung T]",
     RunAddSecurity},
    {"prices", "prices NUMMER", RunPrices, Access::kReads},
    {"store-prices", "store-prices < lines NUMMER;PRICE;DATE", RunStorePrices},
};

}  // namespace

// The span refers to an array with static storage, so it stays valid for the whole run of the
// program.
std::span<const ToolCommand> StoreCommands() { return kStoreCommands; }

}  // namespace tresolin::tool
