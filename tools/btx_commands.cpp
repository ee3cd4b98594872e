// The BTX commands: the descriptions, reading a captured file with one, deleting one.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "btx/core/btx_reading.h"
#include "btx/core/descriptions.h"
#include "store/core/datum.h"
#include "store/core/file_system.h"
#include "store/core/text.h"
#include "tools/btx_watchlist_commands.h"

namespace tresolin::tool {

namespace {

int ParseDescription(const ToolContext& ctx, std::string_view text) {
  std::optional<long> n = ParseInteger(text);
  // Only digits pass, so a sign is refused and the number cannot be negative; the upper bound is
  // then the only range check needed. With 3 descriptions, 0 to 2 are valid.
  if (!n || text.find_first_not_of("0123456789") != std::string_view::npos)
    throw UsageError("not a description number: " + std::string(text));
  if (*n >= DescriptionCount(ctx.home)) throw UsageError("no description " + std::string(text));
  return static_cast<int>(*n);
}

// Texts from captured files may hold any byte; control characters would break the TAB-separated
// lines, so they (and the backslash that marks them) are written as escapes.
std::string Printable(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    // Where char is signed, bytes from 0x80 up would be negative and count as control characters;
    // an umlaut would then be escaped.
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || c == '\\') {
      // An escape takes four characters and the terminating zero: a TAB becomes \x09, a backslash
      // \x5C.
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02X", static_cast<unsigned>(b));
      out += esc;
    } else {
      out += c;
    }
  }
  return ToUtf8(out);
}

// The number at the start of each line is the one btx-read and btx-delete expect. Every
// description is loaded to count its dates and prices.
int RunDescriptions(ToolContext& ctx) {
  ExpectArgCount(ctx, 0);
  auto names = ListDescriptions(ctx.home);
  for (std::size_t n = 0; n < names.size(); ++n) {
    Description d = LoadDescription(ctx.home, static_cast<int>(n));
    ctx.out << n << '\t' << ToUtf8(names[n]) << '\t' << d.dates.size() << '\t' << d.prices.size() << '\n';
  }
  return kExitOk;
}

int RunRead(ToolContext& ctx) {
  std::vector<std::string> positional;
  bool store = false, delete_file = false;
  // Options may stand before, between or after the two positional arguments, and all arguments are
  // checked before the file is read.
  for (const std::string& a : ctx.args) {
    if (a == "--store")
      store = true;
    else if (a == "--delete-file")
      delete_file = true;
    else if (a.starts_with("--"))
      throw UsageError("unknown option: " + a);
    else
      positional.push_back(a);
  }
  if (positional.size() != 2) throw UsageError("expected a description number and a file");
  // The file goes only together with the prices it gave, as after OK in the result dialog.
  if (delete_file && !store) throw UsageError("--delete-file needs --store");
  int n = ParseDescription(ctx, positional[0]);
  std::filesystem::path file = positional[1];

  BtxReading r = ReadBtxFile(ctx.home, n, file);
  for (const PriceEntry& e : r.results)
    ctx.out << "K\t" << e.Nummer << '\t' << FormatDatum(e.Datum) << '\t' << FormatReal(e.Kurs) << '\n';
  for (const Lesefehler& e : r.errors) ctx.out << "F\t" << e.Nummer << '\t' << Printable(e.Text) << '\n';
  // Exactly one Z line with the totals ends the output, also when there are no K or F lines.
  ctx.out << "Z\t" << r.read_prices << '\t' << r.price_errors << '\t' << r.date_errors << '\t'
          << r.superfluous << '\n';
  // Storing comes before removing: if it throws, the captured file is still there and can be read
  // again.
  if (store) StoreBtxReading(ctx.home, r);
  if (delete_file) RemoveDurably(ctx.home.fs(), file);
  return kExitOk;
}

int RunDelete(ToolContext& ctx) {
  ExpectArgCount(ctx, 1);
  DeleteDescription(ctx.home, ParseDescription(ctx, ctx.args[0]));
  return kExitOk;
}

// Entries without a fourth value get the default access of ToolCommand.
constexpr ToolCommand kCommands[] = {
    {"btx-descriptions", "btx-descriptions", RunDescriptions, Access::kReads},
    {"btx-read", "btx-read N FILE [--store] [--delete-file]", RunRead},
    {"btx-delete", "btx-delete N", RunDelete},
};

}  // namespace

// The span refers to an array with static lifetime, so callers may keep it.
std::span<const ToolCommand> BtxCommands() { return kCommands; }

}  // namespace tresolin::tool
