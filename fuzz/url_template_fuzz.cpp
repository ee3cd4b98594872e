// Fuzz target for address templates: the first line is the template, the second the symbol, the
// third a key's value, the rest the Kennummer. A usable template must keep its scheme and server
// whatever the values are, the address sent must hold no blank, control or non-ASCII byte, and
// the address shown must not depend on the key.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "quotes/core/url_template.h"

namespace {

std::string_view Line(std::string_view& rest) {
  const std::size_t end = rest.find('\n');
  const std::string_view line = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view url_template = Line(rest);
  const std::string symbol(Line(rest));
  const std::string key = "k" + std::string(Line(rest));  // a key is never empty
  if (!tresolin::CheckUrlTemplate(url_template).empty()) return 0;

  const tresolin::TemplateValues values{symbol, std::string(rest), {29, 2, 2024}, {4, 1, 2027}};
  const tresolin::ExpandedUrl u = tresolin::ExpandUrl(
      url_template, values, [&](const std::string&) { return std::optional<std::string>(key); });
  if (!u.problem.empty()) __builtin_trap();
  const std::size_t scheme_end = url_template.find("://") + 3;
  const std::size_t server_end = url_template.find_first_of("/?#", scheme_end);
  const std::string_view start = url_template.substr(0, server_end);
  if (!std::string_view(u.url).starts_with(start) || !std::string_view(u.shown).starts_with(start))
    __builtin_trap();
  if (u.url.size() > start.size() && server_end != std::string_view::npos &&
      u.url[start.size()] != url_template[server_end])
    __builtin_trap();
  for (char c : u.url)
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F) __builtin_trap();
  // The address shown is the same whatever the key's value is: it never carries the key.
  const tresolin::ExpandedUrl other = tresolin::ExpandUrl(
      url_template, values, [&](const std::string&) { return std::optional<std::string>(key + "Z"); });
  if (other.shown != u.shown) __builtin_trap();
  return 0;
}
