// tresolin-tool: commands over the core libraries. Each slice contributes a table of commands and,
// where it owns files, a read-only check of them; the main program dispatches on the first word.
// Output is UTF-8, TAB-separated, LF line ends.
#pragma once

#include <chrono>
#include <iosfwd>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "store/core/data_home.h"
#include "store/core/datum.h"

namespace tresolin::tool {

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;    // wrong usage or invalid input; nothing written
inline constexpr int kExitFile = 2;     // a file error
inline constexpr int kExitRefused = 3;  // refused by a rule of the program; nothing written
inline constexpr int kExitCheckFailed = 4;

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class RefusedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ToolContext {
  const DataHome& home;
  std::vector<std::string> args;  // the words after the command name
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  Datum today = Today();         // the date sales are reckoned to
  bool err_is_terminal = false;  // standard error is a terminal: progress may be drawn there
  // The command's output stands although it ends with an error (a run in which some items failed
  // says which in its lines).
  bool keep_output = false;
};

// A changing command takes the data home's lock for its whole run, waiting for it up to
// kLockWait, and fails with kExitFile when another process keeps it. A reading command never
// waits: it reads the files as they are while another process holds the lock.
enum class Access { kChanges, kReads };
inline constexpr std::chrono::milliseconds kLockWait{3000};

struct ToolCommand {
  std::string_view name;
  std::string_view usage;
  int (*run)(ToolContext& ctx);
  Access access = Access::kChanges;
};

// A slice's read-only check of its files: one line per violation ("file TAB what is wrong").
using FileCheck = std::vector<std::string> (*)(const DataHome& home);

std::span<const ToolCommand> StoreCommands();
std::span<const ToolCommand> CsvCommands();    // import-csv, export-csv
std::span<const ToolCommand> QuoteCommands();  // source, sources, update-prices

// Shared output helpers: `%.12g` for reals, FormatDatum for dates, "--.--.----" for none.
std::string FormatReal(double value);
// Text from a data file (Windows-1252) as UTF-8, and user text (UTF-8) for a data file.
std::string ToUtf8(std::string_view cp1252);
std::string FromUtf8(std::string_view utf8);  // throws UsageError when not representable

// Shared argument helpers; both throw UsageError.
void ExpectArgCount(const ToolContext& ctx, std::size_t count);
// A security number 0-9999 given as decimal text.
int ParseNummer(std::string_view text);

// Runs a whole command line (without the program name); returns the exit code. Standard output
// receives the command's output only when it ends with 0 or 4: a failed command prints nothing
// there, so that a script never reads half a listing. `today` replaces the system date (tests).
int RunTool(const std::vector<std::string>& argv, std::istream& in, std::ostream& out, std::ostream& err,
            FileSystem& fs, const Environment& env, std::optional<Datum> today = std::nullopt);

}  // namespace tresolin::tool
