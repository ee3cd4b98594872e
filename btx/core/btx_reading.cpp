/*
 * Turns a captured text file into dated prices and reading errors, formats both for display and
 * stores the prices. ReadBtxFile walks the file once, line by line, and carries the latest date
 * read forward to the prices below it. Its BtxReading then goes to ResultLine and ErrorLine for
 * display, and to ConfirmBtxReading, which stores it. Reading itself writes nothing to the price
 * files.
 */
#include "btx/core/btx_reading.h"

#include <algorithm>
#include <ostream>

#include "btx/core/captured_text.h"
#include "btx/core/reference_index.h"
#include "store/core/master_file.h"
#include "store/core/real6.h"
#include "store/core/settings.h"
#include "store/core/text.h"

namespace tresolin {

namespace {

std::string ErrorText(std::string_view text) {
  return std::string(text.substr(0, std::min(text.size(), kLesefehlerTextLength)));
}

}  // namespace

void PrintTo(const Lesefehler& e, std::ostream* os) { *os << "{" << e.Nummer << ", \"" << e.Text << "\"}"; }

BtxReading ReadBtxFile(const Description& description, FileSystem& fs, const std::filesystem::path& file) {
  BtxReading out;
  const auto& ids = description.prices;
  ReferenceIndex pending(ids);
  std::size_t next_date = 0;
  Datum current{kInvalidTag, 0, 0};

  CapturedLineReader reader(fs, file);
  std::string line;
  for (std::int64_t number = 0; reader.Next(line); ++number) {
    if (next_date < description.dates.size() && description.dates[next_date].Zeile == number) {
      const auto& d = description.dates[next_date++];
      std::string_view text = CutField(line, d.DatumStart, d.DatumEnde);
      if (auto date = ReadDateText(text)) {
        current = *date;
      } else {
        // current keeps its former value here, so prices below an unreadable date still carry the
        // date before it, or are skipped if there was none.
        ++out.date_errors;
        out.errors.push_back({kDateErrorNummer, ErrorText(text)});
      }
      // A date line is never searched for a price.
      continue;
    }
    if (current.Tag <= 0 || pending.live() == 0) continue;
    auto found = pending.Find(line, number);
    if (!found) continue;
    // Removed before the price is read: each reference matches at most one line, and an unreadable
    // price counts as a price error, not as superfluous.
    pending.Remove(*found);
    const KurskennungRecord& id = ids[*found];
    std::string_view text = CutField(line, id.KursStart, id.KursEnde);
    std::optional<double> value = ReadPriceText(text);
    if (value) {
      double price = *value * id.Korrekturfaktor;
      // A product without a six-byte form could never be stored; it is an unreadable price.
      if (FitsReal6(price)) {
        ++out.read_prices;
        out.results.push_back(PriceEntry{id.Papier, RoundToReal6(price), current});
        continue;
      }
    }
    ++out.price_errors;
    out.errors.push_back({id.Papier, ErrorText(text)});
  }
  // What is still pending was never found in a line that came after a readable date.
  out.superfluous = static_cast<int>(pending.live());
  return out;
}

BtxReading ReadBtxFile(const DataHome& home, int n, const std::filesystem::path& file) {
  Description d = LoadDescription(home, n);
  return ReadBtxFile(d, home.fs(), file);
}

namespace {
std::string PaddedName(std::string_view name) {
  // A name of 10 characters gets 16 blanks, so the next column starts at 26.
  return std::string(name) + BlankString(26 - static_cast<int>(name.size()));
}
}  // namespace

std::string ResultLine(std::string_view name, const PriceEntry& entry) {
  // The price stands right-aligned in ten characters, and one that needs all ten or more keeps a
  // blank before it, so that it never runs into the date.
  return PaddedName(name) + FormatDatum(entry.Datum) + " " + FormatFixed(entry.Kurs, 9, 2);
}

std::string ErrorLine(std::string_view name, const Lesefehler& error) {
  if (error.Nummer == kDateErrorNummer) return error.Text;
  return PaddedName(name) + error.Text;
}

std::string ResultLine(const DataHome& home, const PriceEntry& entry) {
  return ResultLine(SecurityName(home, entry.Nummer), entry);
}

std::string ErrorLine(const DataHome& home, const Lesefehler& error) {
  // Tested before the lookup, because kDateErrorNummer marks a date error and not a security.
  if (error.Nummer == kDateErrorNummer) return error.Text;
  return ErrorLine(SecurityName(home, error.Nummer), error);
}

std::size_t StoreBtxReading(const DataHome& home, const BtxReading& reading) {
  std::vector<PriceEntry> entries;
  for (const auto& e : reading.results)
    if (e.Kurs > 0) entries.push_back(e);
  if (!entries.empty()) StorePrices(home, entries);
  return entries.size();
}

void ConfirmBtxReading(const DataHome& home, Profile& profile, const BtxReading& reading,
                       const std::filesystem::path& file, bool delete_file) {
  // Storing comes first: if it throws, the captured file is still there to be read again.
  StoreBtxReading(home, reading);
  WriteDeleteCapturedFile(profile, delete_file);
  if (delete_file) RemoveDurably(home.fs(), file);
}

void RememberBtxFolder(Profile& profile, const std::filesystem::path& chosen_file) {
  WriteBtxPath(profile, chosen_file.parent_path().string());
}

}  // namespace tresolin
