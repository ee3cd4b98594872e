// Argument helpers of the commands that take options: options with a value and flags in any
// order after the positional words, CSV columns by number or name, and the test that a security
// exists. Each throws UsageError.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/core/master_file.h"
#include "store/core/papier_record.h"
#include "store/core/text.h"
#include "tools/tool_command.h"

namespace tresolin::tool {

inline void ExpectSecurity(const ToolContext& ctx, int nummer, std::string_view text) {
  for (const PapierRecord& r : ReadAllSecurities(ctx.home))
    if (r.Nummer == nummer) return;
  throw UsageError("no security has the number " + std::string(text));
}

// Options with a value and plain flags, in any order after the positional words.
struct Arguments {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> values;
  std::vector<std::string> flags;

  Arguments(const std::vector<std::string>& args, std::initializer_list<std::string_view> value_options,
            std::initializer_list<std::string_view> flag_options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string& word = args[i];
      if (!word.starts_with("--")) {
        positional.push_back(word);
        continue;
      }
      const bool seen =
          std::any_of(values.begin(), values.end(), [&](const auto& v) { return v.first == word; }) ||
          std::find(flags.begin(), flags.end(), word) != flags.end();
      if (seen) throw UsageError("option given twice: " + word);
      if (std::find(flag_options.begin(), flag_options.end(), word) != flag_options.end()) {
        flags.push_back(word);
      } else if (std::find(value_options.begin(), value_options.end(), word) != value_options.end()) {
        if (i + 1 >= args.size()) throw UsageError("option without its value: " + word);
        values.emplace_back(word, args[++i]);
      } else {
        throw UsageError("unknown option: " + word);
      }
    }
  }
  std::optional<std::string> Value(std::string_view option) const {
    for (const auto& [name, value] : values)
      if (name == option) return value;
    return std::nullopt;
  }
  bool Flag(std::string_view option) const {
    return std::find(flags.begin(), flags.end(), option) != flags.end();
  }
};

// A column as its number from 1 or as its header name.
inline void ParseColumn(const std::string& text, std::optional<int>& index, std::string& name) {
  if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
    const std::optional<long> n = ParseInteger(text);
    if (!n || *n < 1 || *n > 1000) throw UsageError("not a column number (1-1000): " + text);
    index = static_cast<int>(*n - 1);
  } else if (!text.empty()) {
    name = text;
  } else {
    throw UsageError("empty column name");
  }
}

}  // namespace tresolin::tool
