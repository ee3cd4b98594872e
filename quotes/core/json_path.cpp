/*
 * Parses a path text into a list of steps and follows them recursively through a JSON document.
 * Parsing stops at the first mistake and gives no partial path. Matches point into the document
 * instead of copying it, so the document must outlive them and stay unchanged while they are used.
 */
#include "quotes/core/json_path.h"

#include <charconv>

namespace tresolin {

namespace {

// The caller may pass no place for the text; the message is then dropped.
bool Fail(std::string* problem, std::string text) {
  if (problem) *problem = std::move(text);
  return false;
}

// `where` is one stack shared by the whole recursion: a [*] step pushes its element number and
// pops it after the descent. For $.a[*].b on {"a":[{"b":1},{"c":2},{"b":3}]} the matches are 1
// with {0} and 3 with {2}.
void Walk(const std::vector<JsonPathStep>& steps, std::size_t at, const nlohmann::json& value,
          std::vector<std::size_t>& where, std::vector<JsonMatch>& out) {
  if (at == steps.size()) {
    out.push_back({where, &value});
    return;
  }
  const JsonPathStep& step = steps[at];
  switch (step.kind) {
    case JsonPathStep::kMember:
      if (value.is_object()) {
        auto it = value.find(step.name);
        if (it != value.end()) Walk(steps, at + 1, *it, where, out);
      }
      break;
    case JsonPathStep::kIndex:
      if (value.is_array() && step.index < value.size()) Walk(steps, at + 1, value[step.index], where, out);
      break;
    case JsonPathStep::kEvery:
      if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
          where.push_back(i);
          Walk(steps, at + 1, value[i], where, out);
          where.pop_back();
        }
      }
      break;
  }
}

}  // namespace

// Equals the length of `where` in each match of this path.
std::size_t JsonPath::Wildcards() const {
  std::size_t n = 0;
  for (const JsonPathStep& s : steps) n += s.kind == JsonPathStep::kEvery;
  return n;
}

std::optional<JsonPath> ParseJsonPath(std::string_view text, std::string* problem) {
  const std::string quoted = "„" + std::string(text) + "“";
  if (!text.starts_with('$')) {
    Fail(problem, "Der JSON-Pfad " + quoted + " beginnt nicht mit $.");
    return std::nullopt;
  }
  // A lone $ keeps this empty, and the path then leads to the document itself.
  JsonPath path;
  std::size_t i = 1;
  while (i < text.size()) {
    if (text[i] == '.') {
      // The name runs to the next . or [ or to the end; other characters, blanks included, belong
      // to it. In $.result[0] it ends at position 8, and parsing goes on there.
      const std::size_t end = text.find_first_of(".[", i + 1);
      const std::string_view name = text.substr(i + 1, end == std::string_view::npos ? end : end - i - 1);
      if (name.empty()) {
        Fail(problem, "Im JSON-Pfad " + quoted + " fehlt ein Name nach dem Punkt.");
        return std::nullopt;
      }
      path.steps.push_back({JsonPathStep::kMember, std::string(name), 0});
      i += 1 + name.size();
    } else if (text[i] == '[') {
      const std::size_t close = text.find(']', i);
      if (close == std::string_view::npos) {
        Fail(problem, "Im JSON-Pfad " + quoted + " fehlt eine ].");
        return std::nullopt;
      }
      const std::string_view inside = text.substr(i + 1, close - i - 1);
      if (inside == "*") {
        path.steps.push_back({JsonPathStep::kEvery, {}, 0});
      } else {
        std::size_t index = 0;
        auto [end, ec] = std::from_chars(inside.data(), inside.data() + inside.size(), index);
        // Conversion stops at the first character that is no digit, so the end test rejects "1x".
        // A minus sign and a number too large for the type are reported through ec.
        if (inside.empty() || ec != std::errc() || end != inside.data() + inside.size()) {
          Fail(problem, "Im JSON-Pfad " + quoted + " steht in [] weder eine Zahl noch *.");
          return std::nullopt;
        }
        path.steps.push_back({JsonPathStep::kIndex, {}, index});
      }
      i = close + 1;
    } else {
      Fail(problem, "Im JSON-Pfad " + quoted + " wird . oder [ erwartet.");
      return std::nullopt;
    }
  }
  return path;
}

std::vector<JsonMatch> EvaluateJsonPath(const JsonPath& path, const nlohmann::json& document) {
  std::vector<JsonMatch> out;
  std::vector<std::size_t> where;
  Walk(path.steps, 0, document, where, out);
  return out;
}

}  // namespace tresolin
