// The command line of tresolin-tool: `[--home DIR] COMMAND ...`, dispatch over every slice's
// commands, and the one place where errors become exit codes.
#include <cstdio>
#include <exception>
#include <iostream>
#include <sstream>

#include "btx/core/descriptions.h"
#include "charts/core/saved_charts.h"
#include "portfolios/core/depot_files.h"
#include "store/core/byte_codec.h"
#include "store/core/check.h"
#include "store/core/datum.h"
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
constexpr CommandTable kCommandTables[] = {
    StoreCommands, ChartCommands, PortfolioCommands, BtxCommands, WatchlistCommands,
};
constexpr FileCheck kFileChecks[] = {
    CheckStoreFiles,
    CheckChartFiles,
    CheckDepotFiles,
    CheckDescriptionFiles,
};

// `check` belongs to no slice: it runs the checks of all of them.
int RunCheck(ToolContext& ctx) {
  ExpectArgCount(ctx, 0);
  bool clean = true;
  for (FileCheck check : kFileChecks) {
    for (const std::string& line : check(ctx.home)) {
      ctx.out << line << '\n';
      clean = false;
    }
  }
  return clean ? kExitOk : kExitCheckFailed;
}

constexpr ToolCommand kCommonCommands[] = {
    {"check", "check", RunCheck},
};

const ToolCommand* FindCommand(std::string_view name) {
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

}  // namespace

std::string FormatReal(double value) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.12g", value);
  return buf;
}

std::string ToUtf8(std::string_view cp1252) { return Cp1252ToUtf8(cp1252); }

std::string FromUtf8(std::string_view utf8) {
  std::optional<std::string> text = Utf8ToCp1252(utf8);
  if (!text) throw UsageError("text not representable in Windows-1252: " + std::string(utf8));
  return *text;
}

void ExpectArgCount(const ToolContext& ctx, std::size_t count) {
  if (ctx.args.size() != count) {
    throw UsageError("expected " + std::to_string(count) + " argument(s), got " +
                     std::to_string(ctx.args.size()));
  }
}

int ParseNummer(std::string_view text) {
  std::optional<long> n = ParseInteger(text);
  if (!n || *n < 0 || *n >= 10000) throw UsageError("not a security number (0-9999): " + std::string(text));
  return static_cast<int>(*n);
}

int RunTool(const std::vector<std::string>& argv, std::istream& in, std::ostream& out, std::ostream& err,
            FileSystem& fs, const Environment& env, std::optional<Datum> today) {
  std::size_t pos = 0;
  std::optional<std::filesystem::path> home_dir;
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
  if (argv[pos] == "--help" || argv[pos] == "help") {
    PrintUsage(out);
    return kExitOk;
  }
  const ToolCommand* command = FindCommand(argv[pos]);
  if (command == nullptr) {
    err << "tresolin-tool: unknown command: " << argv[pos] << '\n';
    PrintUsage(err);
    return kExitUsage;
  }

  std::ostringstream buffered;
  int code = kExitFile;
  try {
    DataHome home(home_dir ? *home_dir : LocateDataHome(env, fs), fs);
    ToolContext ctx{home,
                    std::vector<std::string>(argv.begin() + static_cast<std::ptrdiff_t>(pos) + 1, argv.end()),
                    in, buffered, err};
    if (today) ctx.today = *today;
    // As at a program start: finish what a crash interrupted before reading or changing
    // anything (an interrupted reorder may even have no master file yet). `check` only looks.
    if (command->run != RunCheck && fs.Stat(home.Resolve(files::kDaten)).is_directory) {
      RecoverInterruptedChanges(home);
    }
    code = command->run(ctx);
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
    err << "tresolin-tool: " << e.what() << '\n';
    return kExitFile;
  }
  if (code == kExitOk || code == kExitCheckFailed) out << buffered.str();
  return code;
}

}  // namespace tresolin::tool
