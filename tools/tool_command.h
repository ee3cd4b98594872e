// tresolin-tool: commands over the core libraries. Each slice contributes a table of commands;
// the main program dispatches on the first word. Output is UTF-8, TAB-separated, LF line ends.
#pragma once

#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "store/core/data_home.h"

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
};

struct ToolCommand {
  std::string_view name;
  std::string_view usage;
  int (*run)(ToolContext& ctx);
};

std::span<const ToolCommand> StoreCommands();

// Shared output helpers: `%.12g` for reals, FormatDatum for dates, "--.--.----" for none.
std::string FormatReal(double value);
// Text from a data file (Windows-1252) as UTF-8, and user text (UTF-8) for a data file.
std::string ToUtf8(std::string_view cp1252);
std::string FromUtf8(std::string_view utf8);  // throws UsageError when not representable

// Runs a whole command line (without the program name); returns the exit code.
int RunTool(const std::vector<std::string>& argv, std::istream& in, std::ostream& out, std::ostream& err,
            FileSystem& fs, const Environment& env);

}  // namespace tresolin::tool
