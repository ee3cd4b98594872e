// Prices from the web on the command line, for cron or a systemd timer: `source` sets or removes a
// security's price source, `sources` lists them, `key` stores or removes an access key in the
// keyring, `update-prices` brings the prices up to date through the same engine as the program.
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <ostream>
#include <stdexcept>
#include <string>

#include "quotes/core/access_keys.h"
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

// Typing on a terminal is not echoed while it lasts: a key typed in must not stay on the screen.
class EchoOff {
 public:
  EchoOff() {
    if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (active_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  termios saved_{};
  bool active_ = false;
};

// The value of a key: the first line of standard input, never a word of the command line (which
// every user of the machine can read in the process list).
std::string ReadKeyValue(ToolContext& ctx, const std::string& name) {
  std::string value;
  const bool typed = &ctx.in == &std::cin && isatty(STDIN_FILENO) == 1;
  if (typed) {
    ctx.err << "access key " << name << ": " << std::flush;
    EchoOff quiet;
    std::getline(ctx.in, value);
    ctx.err << '\n';
  } else {
    std::getline(ctx.in, value);
  }
  if (!value.empty() && value.back() == '\r') value.pop_back();
  if (value.empty()) throw UsageError("--set reads the key's value from standard input, which gave none");
  return value;
}

int RunKey(ToolContext& ctx) {
  // The words are never quoted back: a value given on the command line by mistake stays out of
  // the messages.
  const std::vector<std::string>& args = ctx.args;
  const bool set = args.size() == 2 && args[1] == "--set";
  const bool remove = args.size() == 2 && args[1] == "--remove";
  if (!set && !remove) throw UsageError("expected NAME and --set (the value on standard input) or --remove");
  const std::string& name = args[0];
  if (!IsKeyName(name)) throw UsageError("a key name has letters, digits and _ only");
  const KeyringChange change =
      set ? StoreKeyInKeyring(name, ReadKeyValue(ctx, name)) : RemoveKeyFromKeyring(name);
  if (!change.done)
    throw std::runtime_error(
        "no keyring reachable (" + change.error + "); nothing was " + (set ? "stored" : "removed") +
        ". Without a keyring, update-prices reads the key from " + KeyEnvironmentVariable(name));
  ctx.out << name << '\t' << (set ? "stored" : "removed") << '\n';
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
  options.keys = KeyringThenEnvironment();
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
    {"key", "key NAME --set | key NAME --remove", RunKey, Access::kReads},
    {"update-prices", "update-prices [NUMMER...] [--full] [--dry-run] [--timeout SECONDS] [--parallel N]",
     RunUpdate},
};

}  // namespace

std::span<const ToolCommand> QuoteCommands() { return kCommands; }

}  // namespace tresolin::tool
