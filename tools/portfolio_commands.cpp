// The portfolio commands: the saved portfolios, buying, selling and removing holdings, and the
// portfolio's text copy. Each command first finishes a portfolio deletion that a crash
// interrupted, as the program's start does.
#include <ostream>
#include <stdexcept>
#include <string>

#include "portfolios/core/depot_files.h"
#include "portfolios/core/depot_valuation.h"
#include "portfolios/core/holdings_entry.h"
#include "store/core/datum.h"
#include "store/core/master_file.h"
#include "store/core/record_file.h"
#include "store/core/text.h"
#include "tools/chart_portfolio_commands.h"

namespace tresolin::tool {

namespace {

// Lists and changes the saved portfolios and their holdings. Both are addressed by a position
// counted from 0, which is checked against the current count before it is used to reach a record.
// Buying and selling share one pattern: the words go to a check that returns either the finished
// value or the number of the entry field at fault, and the store call comes last. The text copy
// only loads and prints.
std::uint32_t ParseIndex(std::string_view text, std::uint32_t count, const char* what) {
  std::optional<long> n = ParseInteger(text);
  // The digit test refuses signs and blanks whatever ParseInteger makes of them. With a count of
  // 3, "0" to "2" pass while "3" and "+1" do not; with a count of 0 nothing passes.
  if (!n || *n < 0 || *n >= static_cast<long>(count) ||
      text.find_first_not_of("0123456789") != std::string_view::npos)
    throw UsageError(std::string("no ") + what + " " + std::string(text));
  return static_cast<std::uint32_t>(*n);
}

// An existing portfolio's number.
std::uint32_t ParseDepot(const ToolContext& ctx, std::string_view text) {
  return ParseIndex(text, DepotCount(ctx.home), "portfolio");
}

std::string ParseDepotName(std::string_view utf8) {
  // Converted before the length is measured, so that the limit counts characters as stored: an "ü"
  // is two bytes in UTF-8 but one here.
  std::string name = FromUtf8(utf8);
  if (name.size() > DepotRecord::kMaxNameLength)
    throw UsageError("a portfolio name has at most 40 characters");
  // The program's list and window caption would show nothing to tell the portfolio by.
  if (name.find_first_not_of(' ') == std::string::npos)
    throw UsageError("a portfolio name needs a character other than a blank");
  return name;
}

// Expects the number of an existing portfolio, which the callers take from ParseDepot or from the
// list of names.
std::uint32_t HoldingCount(const ToolContext& ctx, std::uint32_t n) {
  return RecordCount(ctx.home, DepotFileName(n), PostenRecord::kSize);
}

// Translates the number of an entry field into the word used in the command's usage line. It never
// returns, so RunDepotBuy may take the record out of the variant right after the call.
[[noreturn]] void InvalidField(int control) {
  const char* field = "";
  switch (control) {
    case kPapierControl:
      field = "NUMMER";
      break;
    case kKaufkursControl:
      field = "KAUFKURS";
      break;
    case kKaufStueckzahlControl:
      field = "STUECKZAHL";
      break;
    case kKaufdatumControl:
      field = "KAUFDATUM";
      break;
    default:
      break;
  }
  throw UsageError(std::string("invalid ") + field);
}

int RunDepots(ToolContext& ctx) {
  ExpectArgCount(ctx, 0);
  const std::vector<std::string> names = ListDepots(ctx.home);
  // The position in the list is the number the other commands take as N.
  for (std::uint32_t n = 0; n < names.size(); ++n)
    ctx.out << n << '\t' << ToUtf8(names[n]) << '\t' << HoldingCount(ctx, n) << '\n';
  return kExitOk;
}

int RunDepotAdd(ToolContext& ctx) {
  ExpectArgCount(ctx, 1);
  const std::string name = ParseDepotName(ctx.args[0]);
  // Looks up the converted name, while the message quotes the words as typed.
  if (FindDepot(ctx.home, name))
    throw RefusedError("a portfolio of this name exists already: " + ctx.args[0]);
  // Only the limit on portfolios becomes a refusal; other exceptions pass through unchanged.
  try {
    ctx.out << AddDepot(ctx.home, name) << '\n';
  } catch (const DepotLimitError& e) {
    throw RefusedError(e.what());
  }
  return kExitOk;
}

int RunDepotRename(ToolContext& ctx) {
  ExpectArgCount(ctx, 2);
  const std::uint32_t n = ParseDepot(ctx, ctx.args[0]);
  SetDepotName(ctx.home, n, ParseDepotName(ctx.args[1]));
  return kExitOk;
}

int RunDepotDelete(ToolContext& ctx) {
  ExpectArgCount(ctx, 1);
  DeleteDepot(ctx.home, ParseDepot(ctx, ctx.args[0]));
  return kExitOk;
}

int RunDepotBuy(ToolContext& ctx) {
  ExpectArgCount(ctx, 5);
  const std::uint32_t n = ParseDepot(ctx, ctx.args[0]);
  const int nummer = ParseNummer(ctx.args[1]);
  // The purchase check takes the security by name and the other fields as text, so the number is
  // looked up first. An empty name means that no security has this number, and is reported as such
  // before the check can blame a field.
  PurchaseInput input{SecurityName(ctx.home, nummer), ctx.args[2], ctx.args[3], ctx.args[4]};
  if (input.Papier.empty()) throw UsageError("no security number " + ctx.args[1]);
  std::variant<PostenRecord, int> checked = CheckPurchase(ctx.home, input);
  if (const int* control = std::get_if<int>(&checked)) InvalidField(*control);
  // The variant holds a record by now, because the other case ended in InvalidField.
  StorePurchase(ctx.home, n, -1, std::get<PostenRecord>(checked));
  return kExitOk;
}

int RunDepotSell(ToolContext& ctx) {
  ExpectArgCount(ctx, 4);
  const std::uint32_t n = ParseDepot(ctx, ctx.args[0]);
  // The holding's range depends on the portfolio, so n has to be parsed first.
  const std::uint32_t s = ParseIndex(ctx.args[1], HoldingCount(ctx, n), "holding");
  // This one copy serves the check, the profit texts and the store call, so all three work from
  // the same state before the sale.
  const PostenRecord holding = ReadPosten(ctx.home, n, s);
  std::variant<Sale, int> checked = CheckSale(holding, ctx.args[2], ctx.args[3]);
  if (const int* control = std::get_if<int>(&checked))
    throw UsageError(*control == kVerkaufStueckzahlControl
                         ? "invalid STUECKZAHL (above 0, at most the holding's)"
                         : "invalid VERKAUFSKURS");
  const Sale sale = std::get<Sale>(checked);
  // Computed before StoreSale, from the holding as it was when the shares were still in it.
  const SaleTexts texts = ComputeSaleTexts(SecurityName(ctx.home, holding.Nummer), holding, sale, ctx.today);
  ctx.out << texts.Gewinn << '\n' << texts.Prozent << '\n' << texts.Jahreszins << '\n';
  StoreSale(ctx.home, n, s, holding, sale);
  return kExitOk;
}

int RunDepotRemove(ToolContext& ctx) {
  ExpectArgCount(ctx, 2);
  const std::uint32_t n = ParseDepot(ctx, ctx.args[0]);
  DeletePosten(ctx.home, n, ParseIndex(ctx.args[1], HoldingCount(ctx, n), "holding"));
  return kExitOk;
}

int RunDepot(ToolContext& ctx) {
  if (ctx.args.empty()) throw UsageError("no portfolio given");
  const std::uint32_t n = ParseDepot(ctx, ctx.args[0]);
  DepotSettings settings;
  for (std::size_t i = 1; i < ctx.args.size(); ++i) {
    // Starts with the settings' defaults; each option changes one of them. A --sortierung without
    // 0 or 1 after it matches neither branch and is reported as an unknown option.
    if (ctx.args[i] == "--zusammenfassen") {
      settings.Zusammenfassen = true;
    } else if (ctx.args[i] == "--sortierung" && i + 1 < ctx.args.size() &&
               (ctx.args[i + 1] == "0" || ctx.args[i + 1] == "1")) {
      // The ++i takes the value along, so the loop does not read it as an option; '1' - '0' gives
      // 1.
      settings.Sortierung = static_cast<std::uint8_t>(ctx.args[++i][0] - '0');
    } else {
      throw UsageError("unknown option: " + ctx.args[i]);
    }
  }
  // The text copy is in the program's own encoding and is converted only for the output.
  ctx.out << ToUtf8(DepotTextCopy(LoadDepot(ctx.home, n, settings)));
  return kExitOk;
}

constexpr ToolCommand kCommands[] = {
    {"depots", "depots", RunDepots, Access::kReads},
    {"depot-add", "depot-add NAME", RunDepotAdd},
    {"depot-rename", "depot-rename N NAME", RunDepotRename},
    {"depot-delete", "depot-delete N", RunDepotDelete},
    {"depot-buy", "depot-buy N NUMMER KAUFKURS STUECKZAHL KAUFDATUM", RunDepotBuy},
    {"depot-sell", "depot-sell N INDEX STUECKZAHL VERKAUFSKURS", RunDepotSell},
    {"depot-remove", "depot-remove N INDEX", RunDepotRemove},
    {"depot", "depot N [--sortierung 0/1] [--zusammenfassen]", RunDepot, Access::kReads},
};

}  // namespace

std::span<const ToolCommand> PortfolioCommands() { return kCommands; }

}  // namespace tresolin::tool
