// Prices from the web on the command line, for cron or a systemd timer: `source` sets or removes a
// security's price source, `sources` lists them, `update-prices` brings the prices up to date
// through the same engine as the program.
#include <algorithm>
#include <ostream>
#include <string>

#include "quotes/core/price_source.h"
#include "quotes/core/price_update.h"
#include "store/core/text.h"
#include "tools/tool_arguments.h"
#include "tools/tool_command.h"

namespace tresolin::tool {

namespace {

std::string SourceLine(const PriceSource& s) {
  return std::to_string(s.nummer) + '\t' + s.symbol + '\t' + std::string(SourceFormatName(s.format)) + '\t' +
         s.date_field + '\t' + s.price_field + '\t' + s.url;
}

int RunSource(ToolContext& ctx) {
  const Arguments args(ctx.args, {"--format", "--date", "--price", "--symbol"}, {"--remove"});
  if (args.Flag("--remove")) {
    if (args.positional.size() != 1 || !args.values.empty()) throw UsageError("--remove takes NUMMER alone");
    RemovePriceSource(ctx.home, ParseNummer(args.positional[0]));
    return kExitOk;
  }
  if (args.positional.size() != 2) throw UsageError("expected NUMMER and URL");
  PriceSource s;
  s.nummer = ParseNummer(args.positional[0]);
  s.url = args.positional[1];
  if (auto v = args.Value("--format")) {
    const std::optional<SourceFormat> format = SourceFormatOfName(*v);
    if (!format) throw UsageError("format must be csv or json: " + *v);
    s.format = *format;
  }
  s.date_field = args.Value("--date").value_or("");
  s.price_field = args.Value("--price").value_or("");
  s.symbol = args.Value("--symbol").value_or("");
  if (const std::string problem = CheckPriceSource(s); !problem.empty()) throw UsageError(problem);
  ExpectSecurity(ctx, s.nummer, args.positional[0]);
  SetPriceSource(ctx.home, s);
  ctx.out << SourceLine(s) << '\n';
  return kExitOk;
}

int RunSources(ToolContext& ctx) {
  ExpectArgCount(ctx, 0);
  for (const PriceSource& s : ReadPriceSources(ctx.home)) ctx.out << SourceLine(s) << '\n';
  return kExitOk;
}

int ParseBetween(const std::string& text, int low, int high, const char* what) {
  const std::optional<long> n = ParseInteger(text);
  if (!n || *n < low || *n > high || text.find(' ') != std::string::npos)
    throw UsageError(std::string(what) + " must be " + std::to_string(low) + "-" + std::to_string(high) +
                     ": " + text);
  return static_cast<int>(*n);
}

// [#####.....] 12/40 on one line of the terminal, redrawn as securities finish.
void DrawProgress(std::ostream& err, std::size_t done, std::size_t total) {
  constexpr std::size_t kWidth = 30;
  const std::size_t filled = total == 0 ? kWidth : done * kWidth / total;
  err << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, '.') << "] " << done << '/'
      << total << std::flush;
}

int RunUpdate(ToolContext& ctx) {
  const Arguments args(ctx.args, {"--timeout", "--parallel"}, {"--full", "--dry-run"});
  std::vector<std::int32_t> numbers;
  for (const std::string& word : args.positional) {
    const int n = ParseNummer(word);
    if (std::find(numbers.begin(), numbers.end(), n) == numbers.end()) numbers.push_back(n);
  }
  UpdateOptions options;
  options.today = ctx.today;
  options.full = args.Flag("--full");
  options.dry_run = args.Flag("--dry-run");
  if (auto v = args.Value("--timeout"))
    options.download.timeout = std::chrono::seconds(ParseBetween(*v, 1, 600, "--timeout"));
  if (auto v = args.Value("--parallel")) options.download.parallel = ParseBetween(*v, 1, 16, "--parallel");
  options.keys = KeyFromEnvironment;
  const std::vector<PriceSource> sources = ReadPriceSources(ctx.home);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    ExpectSecurity(ctx, numbers[i], args.positional[i]);
    if (!FindPriceSource(sources, numbers[i]))
      throw UsageError("security " + std::to_string(numbers[i]) + " has no price source");
  }

  UpdateObserver observer;
  if (ctx.err_is_terminal)
    observer.finished = [&](const UpdateResult&, std::size_t done, std::size_t total) {
      DrawProgress(ctx.err, done, total);
    };
  const std::vector<UpdateResult> results = UpdatePrices(ctx.home, numbers, options, observer);
  if (ctx.err_is_terminal && !results.empty()) ctx.err << '\n';

  bool all_ok = true;
  for (const UpdateResult& r : results) {
    std::string reason = r.reason;
    if (r.ok && r.skipped > 0) reason = "übersprungen: " + std::to_string(r.skipped);
    ctx.out << r.nummer << '\t' << (r.ok ? "ok" : "error") << '\t' << r.new_prices << '\t' << reason << '\n';
    all_ok = all_ok && r.ok;
  }
  if (all_ok) return kExitOk;
  ctx.keep_output = true;  // the lines say which failed; the others are stored
  return kExitFile;
}

constexpr ToolCommand kCommands[] = {
    {"source",
     "source NUMMER URL [--format csv|json] [--date COL|PATH] [--price COL|PATH] [--symbol TEXT] | "
     "source NUMMER --remove",
     RunSource},
    {"sources", "sources", RunSources, Access::kReads},
    {"update-prices", "update-prices [NUMMER...] [--full] [--dry-run] [--timeout SECONDS] [--parallel N]",
     RunUpdate},
};

}  // namespace

std::span<const ToolCommand> QuoteCommands() { return kCommands; }

}  // namespace tresolin::tool
