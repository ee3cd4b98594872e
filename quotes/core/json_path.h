// Paths into a JSON document as price services need them: `$`, then `.name`, `[N]` and `[*]`
// ("every element"), for example `$[*].close` or `$.result[0].timestamp[*]`.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tresolin {

struct JsonPathStep {
  enum Kind { kMember, kIndex, kEvery } kind = kMember;
  std::string name;       // kMember
  std::size_t index = 0;  // kIndex
};

struct JsonPath {
  std::vector<JsonPathStep> steps;
  std::size_t Wildcards() const;
};

// The path, or none with `problem` set (German) when the text is not one.
std::optional<JsonPath> ParseJsonPath(std::string_view text, std::string* problem = nullptr);

// One value the path leads to, with the element numbers its [*] steps took on the way.
struct JsonMatch {
  std::vector<std::size_t> where;
  const nlohmann::json* value = nullptr;
};

// Every value the path leads to, in document order; a member or element that is not there leads
// nowhere.
std::vector<JsonMatch> EvaluateJsonPath(const JsonPath& path, const nlohmann::json& document);

}  // namespace tresolin
