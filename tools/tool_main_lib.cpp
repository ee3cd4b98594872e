// The command line of tresolin-tool: `[--home DIR] COMMAND ...`, dispatch over every slice's
// commands, and the one place where errors become exit codes.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <sstream>

#include "btx/core/descriptions.h"
#include "charts/core/saved_charts.h"
#include "portfolios/core/depot_files.h"
#include "quotes/core/price_source.h"
#include "store/core/byte_codec.h"
#include "store/core/check.h"
#include "store/core/datum.h"
#include "store/core/home_lock.h"
#include "store/core/io_error.h"
#include "store/core/text.h"
#include "tools/btx_watchlist_commands.h"
#include "tools/chart_portfolio_commands.h"
#include "tools/tool_command.h"
#include "watchlist/core/watchlist_recovery.h"

namespace tresolin::tool {

namespace {

// Every slice's commands and file checks. A new slice adds its table and its check here.
using CommandTable = std::span<const ToolCommand> (*)();
// Holds functions rather than spans, so each table is fetched when a lookup or listing runs. The
// order here is the order of the usage and help lists, and for two commands of the same name the
// earlier table wins in FindCommand.
constexpr CommandTable kCommandTables[] = {
    StoreCommands,     CsvCommands, QuoteCommands,     ChartCommands,
    PortfolioCommands, BtxCommands, WatchlistCommands,
};
// Run by RunCheck in this order, which is therefore the order of the lines it prints.
constexpr FileCheck kFileChecks[] = {
    CheckStoreFiles, CheckChartFiles, CheckDepotFiles, CheckDescriptionFiles, CheckPriceSourceFile,
};

// `check` belongs to no slice: it runs the checks of all of them.
int RunCheck(ToolContext& ctx) {
  ExpectArgCount(ctx, 0);
  bool clean = true;
  // No early exit: the remaining checks still run after one has reported something, so a single
  // run shows the problems of all slices. An IoError or another exception from a check ends the
  // run in RunTool instead, and the lines gathered so far are dropped.
  for (FileCheck check : kFileChecks) {
    for (const std::string& line : check(ctx.home)) {
      ctx.out << line << '\n';
      clean = false;
    }
  }
  // The exit code for problems found is one of the two for which RunTool passes on the buffered
  // output. With another error code the lines written above would be discarded unless keep_output
  // were set.
  return clean ? kExitOk : kExitCheckFailed;
}

// kReads alone does not keep check from taking the lock and recovering, since other reading
// commands do both when the lock is free. RunTool leaves check out by comparing the run pointer
// with RunCheck, so a second entry with the same function would be left out too.
constexpr ToolCommand kCommonCommands[] = {
    {"check", "check", RunCheck, Access::kReads},
};

// Exact, case-sensitive search by name. The pointer returned leads to the table element behind the
// span, not into the temporary span, so a table must have storage that outlives the call; RunTool
// uses the pointer until the command has ended.
const ToolCommand* FindCommand(std::string_view name) {
  // The common commands come first, so a slice command with the name of one of them could not be
  // reached.
  for (const ToolCommand& c : kCommonCommands) {
    if (c.name == name) return &c;
  }
  for (CommandTable table : kCommandTables) {
    for (const ToolCommand& c : table()) {
      if (c.name == name) return &c;
    }
  }
  return nullptr;
}

void PrintUsage(std::ostream& os) {
  os << "usage: tresolin-tool [--home DIR] COMMAND ...\ncommands:\n";
  for (CommandTable table : kCommandTables) {
    for (const ToolCommand& c : table()) os << "  " << c.usage << '\n';
  }
  for (const ToolCommand& c : kCommonCommands) os << "  " << c.usage << '\n';
}

// What each command does, for --help and the manual page made from it. A command without an entry
// is listed with its usage line alone.
struct CommandSummary {
  // Must equal ToolCommand::name exactly. A misspelt name raises no error: the command just loses
  // its text in the help.
  std::string_view name;
  std::string_view text;
};
// The order here has no effect on the output, because PrintHelp walks the command tables and looks
// up each text by name. Neighbouring string literals are joined without a separator, so each piece
// must carry its own space at the break.
constexpr CommandSummary kSummaries[] = {
    {"init", "Creates the data folders and the missing central files, as the program's first start does."},
    {"securities",
     "Lists the watched securities: NUMMER, kind (0 Aktie, 1 Investmentfonds, 2 Optionsschein, 3 Waehrung, "
     "4 Aktien-Index), name, Kennummer, Boersenplatz, Waehrung, number of prices, first and last price "
     "date."},
    {"add-security",
     "Adds a watched security of kind ART (its code or name) and prints its new NUMMER. Refused (3) when the "
     "name exists already or 10000 securities are watched."},
    {"prices", "Lists the prices of security NUMMER: date and price, oldest first."},
    {"store-prices",
     "Reads lines NUMMER;PRICE;DATE (for example 3;123,45;24.03.1994) from standard input and stores them as "
     "manual price entry does: a price replaces the one of its day, -1 deletes it. One invalid line stores "
     "nothing. Prints the number of entries."},
    {"series",
     "Prints the daily series a chart of up to four securities draws: the period, minimum, maximum and "
     "average per security, then per day the price, whether it was interpolated, and the 30-, 90- and "
     "200-day "
     "averages. DATE is DD.MM.YYYY; an empty DATE is open."},
    {"charts",
     "Lists the saved charts: position, name, number of securities, their numbers, display mode, legend."},
    {"depots", "Lists the portfolios: N, name, number of holdings."},
    {"depot-add", "Adds an empty portfolio and prints its N. Refused (3) when the name exists already."},
    {"depot-rename", "Gives portfolio N a new name."},
    {"depot-delete",
     "Deletes portfolio N with all its holdings; the portfolios after it move down by one number."},
    {"depot-buy",
     "Adds a holding of security NUMMER to portfolio N, checked as the purchase dialog checks it."},
    {"depot-sell",
     "Sells STUECKZAHL units of holding INDEX of portfolio N (at most the holding's quantity) and prints the "
     "gain, its percentage and the simple annual rate; selling everything removes the holding."},
    {"depot-remove", "Removes holding INDEX of portfolio N."},
    {"depot",
     "Prints portfolio N valued at the newest prices, as its text copy to the clipboard: TAB-separated, "
     "sorted "
     "by purchase date (0) or name (1), optionally with the holdings of one security merged."},
    {"btx-descriptions",
     "Lists the descriptions of captured pages: N, name, number of date and of price identifications."},
    {"btx-read",
     "Reads a captured text FILE with description N and prints K lines (NUMMER, date, price), F lines "
     "(NUMMER, "
     "the unreadable text; -1 for a date) and one Z line (read prices, price errors, date errors, "
     "superfluous "
     "descriptions). --store stores the prices above 0; --delete-file then deletes FILE."},
    {"import-csv",
     "Reads the prices of security NUMMER from a CSV FILE (a bank's or a finance site's download): "
     "delimiter, "
     "decimal mark, date form, header and the date and price columns are detected unless given. Prints what "
     "was read and stored and every rejected line with its number and reason. --dry-run stores nothing; "
     "--all-or-nothing stores nothing when a line is rejected."},
    {"export-csv",
     "Writes the prices of security NUMMER as CSV to standard output: Datum;Kurs with German decimals, or "
     "with "
     "--format en Date,Close with ISO dates and a decimal point; --from and --to limit the period."},
    {"source",
     "Sets the price source of security NUMMER: the web address URL (http or https) with the placeholders "
     "{SYMBOL} (the --symbol TEXT), {KENNUMMER}, {VON} and {BIS} (the period as yyyy-mm-dd), {VON_UNIX} and "
     "{BIS_UNIX} (seconds since 1970, UTC) and {KEY:name} (an access key, see key; never stored in a data "
     "file); "
     "every value is percent-encoded. --format csv (the default) reads the answer as "
     "import-csv does, with --date and --price naming the columns by number or header (detected when "
     "left out); --format json takes --date and --price as paths such as $[*].date and $[*].close or "
     "$.result[0].timestamp[*] and $.result[0].close[*]. --remove removes the source."},
    {"sources", "Lists the price sources: NUMMER, symbol, format, date field, price field, URL."},
    {"key",
     "Stores the access key NAME of {KEY:NAME} in the desktop's keyring (Secret Service), or replaces it: "
     "--set reads the value from the first line of standard input (typed without echo on a terminal), "
     "never from the command line, where every user sees it in the process list. --remove removes it. "
     "Fails (2) when no keyring is reachable. The program's source dialog does the same."},
    {"update-prices",
     "Brings the prices of the given securities (all with a source when none is given) up to date from "
     "their sources: from the day after the newest price to today, ten years back when none is stored or "
     "with --full; only days of that period are stored, in one batch at the end. Downloads run in "
     "parallel (4 by default, at most 2 to one server) with a time-out of 30 s, one retry, the proxy of "
     "http_proxy, https_proxy and no_proxy, and verified certificates. Prints per security NUMMER, ok or "
     "error, the number of new prices and the reason; exits 2 when any failed (the others are stored). "
     "Access keys come from the keyring, else from the environment variable TRESOLIN_KEY_NAME (NAME in "
     "capitals; for machines without a keyring); each is read once per run and shown as *** in every "
     "address. --dry-run stores nothing. A progress bar is drawn on standard error when it is a "
     "terminal."},
    {"btx-delete", "Deletes description N; the descriptions after it move down by one number."},
    {"delete-security",
     "Deletes the security NAME with its prices, its places in descriptions and saved charts and its link as "
     "a warrant's underlying. Refused (3) while a portfolio holds it."},
    {"check", "Checks every data file without changing anything; prints one line per problem found."},
};

void PrintHelp(std::ostream& os) {
  os << "usage: tresolin-tool [--home DIR] COMMAND ...\n"
        "\n"
        "The command-line companion of the Tresolin desktop program: reads and changes its data files\n"
        "through the same code, for scripts and for checking the files.\n"
        "\n"
        "commands:\n";
  // Linear search without a break: two entries with the same name would both be printed under the
  // command.
  auto print = [&os](const ToolCommand& c) {
    os << "  " << c.usage << '\n';
    for (const CommandSummary& s : kSummaries) {
      if (s.name == c.name) os << "      " << s.text << '\n';
    }
  };
  for (CommandTable table : kCommandTables) {
    for (const ToolCommand& c : table()) print(c);
  }
  for (const ToolCommand& c : kCommonCommands) print(c);
  // Repeats in words what the code fixes elsewhere: the three seconds are kLockWait, the 12 digits
  // come from FormatReal and the exit status list follows the kExit constants. A change to one of
  // them needs this text changed as well.
  os << "\n"
        "data home:\n"
        "  The folder that holds daten: DIR of --home; else TRESOLIN_HOME; else the current directory when\n"
        "  it holds a daten folder; else $XDG_DATA_HOME/tresolin (~/.local/share/tresolin). Every command\n"
        "  but check first finishes a change that a crash interrupted, as the program's start does.\n"
        "  One process changes the data at a time: the running program, or a command that changes\n"
        "  them, holds the lock daten/tresolin.lck. A changing command that finds it held waits up to\n"
        "  three seconds, then fails (2) naming the process that holds it; a reading command reads at\n"
        "  once, leaving an interrupted change to the holder.\n"
        "\n"
        "output:\n"
        "  UTF-8 text, one record a line, fields separated by TAB. Prices are written with up to 12\n"
        "  significant digits and \".\" as decimal point, dates as DD.MM.YYYY, a missing value as \"-\" or\n"
        "  --.--.----. Texts read from captured pages may hold any byte: control characters and the\n"
        "  backslash are written as \\xHH (two hexadecimal digits, \\x09 for TAB, \\x5C for \\). A command\n"
        "  that fails writes nothing to standard output\n"
        "  (update-prices, whose lines say which security failed, excepted).\n"
        "\n"
        "exit status:\n"
        "  0  done\n"
        "  1  wrong usage or invalid input; nothing was written\n"
        "  2  a file could not be read or written, or is damaged, or another process changes the data;\n"
        "     update-prices: a security failed\n"
        "  3  refused by a rule of the program; nothing was written\n"
        "  4  check found problems\n";
}

// A pid of 0 means that the holder is not known. With pid 4711 and program "tresolin" the result
// is "tresolin (process 4711)", with an empty program name "process 4711".
std::string DescribeHolder(const LockHolder& holder) {
  if (holder.pid == 0) return "another process";
  std::string text = "process " + std::to_string(holder.pid);
  return holder.program.empty() ? text : holder.program + " (" + text + ")";
}

// One writer at a time. A changing command holds the lock for its whole run, waiting a while
// for it; a reading command takes it only to finish an interrupted change and reads without it.
// What looks interrupted is finished only under the lock: while another process holds it, its
// neuord.dat or fehlkurs.tmp is a change in progress, not a left-over. Reports a lock kept by
// another process on `err` and returns none then.
std::optional<HomeLock> LockAndRecover(const DataHome& home, const ToolCommand& command, std::ostream& err) {
  const bool changes = command.access == Access::kChanges;
  LockAttempt attempt;
  try {
    // A reading command passes a wait of zero, so it makes its attempt and goes on at once whether
    // or not it got the lock.
    attempt = TakeHomeLock(home, "tresolin-tool", changes ? kLockWait : std::chrono::milliseconds(0));
  } catch (const IoError&) {
    // A data home on read-only media has no lock file and nobody writing; it is still read.
    if (changes) throw;
    // Without the lock there is no recovery either; the caller takes the empty result of a reading
    // command as leave to go on.
    return std::nullopt;
  }
  if (!attempt.lock) {
    // Only a changing command reports the holder. For a reading command a held lock is no error,
    // so it stays silent and the empty result is not treated as a failure.
    if (changes) {
      err << "tresolin-tool: the data in " << home.root().string() << " are in use by "
          << DescribeHolder(attempt.holder) << "; try again when it has ended\n";
    }
    return std::nullopt;
  }
  // Must come after the lock is taken and before the early return for reading commands, which need
  // the repaired files too. It stands outside the try block above, so an IoError from here ends a
  // reading command as well, instead of being passed over like a lock file that cannot be made.
  RecoverInterruptedChanges(home);
  // The lock is left in attempt and goes with it at this return, so a long read does not keep
  // changing commands waiting.
  if (!changes) return std::nullopt;
  // attempt.lock is a member, not a local variable, so the return would not move it without
  // std::move.
  return std::move(attempt.lock);
}

}  // namespace

// Twelve significant digits without trailing zeros: 123.45 gives "123.45", while 1234567890123
// needs thirteen and gives "1.23456789012e+12". The longest finite result has 19 characters, well
// within the buffer. The decimal mark comes from the C locale and is a point as long as nothing in
// the process calls setlocale.
std::string FormatReal(double value) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.12g", value);
  return buf;
}

std::string ToUtf8(std::string_view cp1252) { return Cp1252ToUtf8(cp1252); }

std::string FromUtf8(std::string_view utf8) {
  std::optional<std::string> text = Utf8ToCp1252(utf8);
  // Nothing is replaced by a substitute character: a text with a character outside Windows-1252,
  // such as a Greek omega, is rejected as a whole and the command ends with exit code 1.
  if (!text) throw UsageError("text not representable in Windows-1252: " + std::string(utf8));
  return *text;
}

// The count leaves out the command name, and both too few and too many words are rejected.
void ExpectArgCount(const ToolContext& ctx, std::size_t count) {
  if (ctx.args.size() != count) {
    throw UsageError("expected " + std::to_string(count) + " argument(s), got " +
                     std::to_string(ctx.args.size()));
  }
}

int ParseNummer(std::string_view text) {
  std::optional<long> n = ParseInteger(text);
  // The range is tested on the long, before the cast to int, so a large number cannot wrap into
  // the valid range: "9999" passes, "10000" throws. The message quotes the text as typed.
  if (!n || *n < 0 || *n >= 10000) throw UsageError("not a security number (0-9999): " + std::string(text));
  return static_cast<int>(*n);
}

// Works in stages: the words before the command, the lookup, the lock with recovery, the run into
// a buffer, then the output. Errors up to the lookup are reported directly with the full usage
// list; from opening the data home on they arrive as exceptions and are turned into exit codes
// below.
int RunTool(const std::vector<std::string>& argv, std::istream& in, std::ostream& out, std::ostream& err,
            FileSystem& fs, const Environment& env, std::optional<Datum> today) {
  std::size_t pos = 0;
  std::optional<std::filesystem::path> home_dir;
  // Recognised only as the first word; after the command name it is handed to the command like any
  // other argument. For --home /d prices 3, pos moves to 2, the command is prices and its args are
  // just 3.
  if (pos < argv.size() && argv[pos] == "--home") {
    if (pos + 1 >= argv.size() || argv[pos + 1].empty()) {
      err << "tresolin-tool: --home needs a folder\n";
      PrintUsage(err);
      return kExitUsage;
    }
    home_dir = argv[pos + 1];
    pos += 2;
  }
  if (pos >= argv.size()) {
    PrintUsage(err);
    return kExitUsage;
  }
  // Answered before the data home is located, so help works without one. It writes straight to
  // out, as the buffer does not exist yet.
  if (argv[pos] == "--help" || argv[pos] == "help") {
    PrintHelp(out);
    return kExitOk;
  }
  // Looked up before any file is touched, so a mistyped name neither takes the lock nor sets off a
  // recovery.
  const ToolCommand* command = FindCommand(argv[pos]);
  if (command == nullptr) {
    err << "tresolin-tool: unknown command: " << argv[pos] << '\n';
    PrintUsage(err);
    return kExitUsage;
  }

  // Stands outside the try block because ctx.out refers to it during the run and it is read after
  // ctx is gone. Messages on err are not buffered and appear even when the output is dropped.
  std::ostringstream buffered;
  int code = kExitFile;
  bool keep_output = false;
  try {
    DataHome home(home_dir ? *home_dir : LocateDataHome(env, fs), fs);
    // The context refers to home and does not own it, so home has to be declared first. The
    // members not listed keep their defaults, among them today as the system date, which the next
    // statement replaces when the caller gave a date.
    ToolContext ctx{home,
                    std::vector<std::string>(argv.begin() + static_cast<std::ptrdiff_t>(pos) + 1, argv.end()),
                    in, buffered, err};
    if (today) ctx.today = *today;
    // isatty looks at the process's descriptor 2, which says nothing about another stream passed
    // as err. The address comparison keeps the flag false for a string stream, as the tests use,
    // even when they run in a terminal.
    ctx.err_is_terminal = &err == &std::cerr && isatty(STDERR_FILENO) == 1;
    // As at a program start: finish what a crash interrupted before reading or changing
    // anything (an interrupted reorder may even have no master file yet). `check` only looks.
    std::optional<HomeLock> lock;
    // Without a daten folder there is nothing to recover and no place for the lock file, so a
    // command such as init runs without a lock. The lock variable is declared outside this block
    // so that it lasts through the run; it is destroyed at the end of the try block, before the
    // output is written, and also when an exception leaves it.
    if (command->run != RunCheck && fs.Stat(home.Resolve(files::kDaten)).is_directory) {
      lock = LockAndRecover(home, *command, err);
      // An empty lock is normal for a reading command. For a changing one it means that another
      // process kept the lock, which LockAndRecover has already reported.
      if (!lock && command->access == Access::kChanges) return kExitFile;
    }
    code = command->run(ctx);
    // Copied out because ctx ends with the try block. A command that throws never gets here, so
    // keep_output has effect only for one that returns its error code.
    keep_output = ctx.keep_output;
  } catch (const UsageError& e) {
    err << "tresolin-tool: " << e.what() << "\nusage: tresolin-tool [--home DIR] " << command->usage << '\n';
    return kExitUsage;
  } catch (const RefusedError& e) {
    err << "tresolin-tool: " << e.what() << '\n';
    return kExitRefused;
  } catch (const IoError& e) {
    // what() names the classic error number, the operation and the file.
    err << "tresolin-tool: " << e.what() << '\n';
    return kExitFile;
  } catch (const RecordDecodeError& e) {
    err << "tresolin-tool: error " << kReadError << " (damaged record): " << e.what() << '\n';
    return kExitFile;
  } catch (const std::exception& e) {
    // Has to stay last, since the error classes derived from std::exception would otherwise be
    // caught here and lose their own exit codes. Whatever else goes wrong, a failed allocation for
    // example, counts as a file error.
    err << "tresolin-tool: " << e.what() << '\n';
    return kExitFile;
  }
  // A returned code of 1, 2 or 3 drops the buffer just as an exception does, unless the command
  // set keep_output. That is how update-prices can end with 2 and still show its line for each
  // security.
  if (code == kExitOk || code == kExitCheckFailed || keep_output) out << buffered.str();
  return code;
}

}  // namespace tresolin::tool
