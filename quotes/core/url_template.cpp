/*
 * Checks and fills address templates, and turns dates into UTC seconds and back. One scanner cuts
 * a template into literal text and {names}; the check, the list of keys and the expansion hand it
 * their own callbacks, so they agree on where a placeholder begins and ends. The expansion builds
 * two addresses side by side, one to request and one to show, and collects the key values that
 * MaskSecrets later blanks in other texts. Nothing is kept between calls.
 */
#include "quotes/core/url_template.h"

#include <algorithm>
#include <cstdio>

namespace tresolin {

namespace {

constexpr std::string_view kKeyPrefix = "KEY:";
constexpr std::string_view kMask = "***";

bool IsKeyNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsKnownPlaceholder(std::string_view name) {
  // Names are compared whole and with their case, so VON does not also accept VON_UNIX or von.
  for (std::string_view known : {"SYMBOL", "KENNUMMER", "VON", "BIS", "VON_UNIX", "BIS_UNIX"})
    if (name == known) return true;
  // An empty key name, as in {KEY:}, is refused by IsKeyName and so counts as unknown.
  return name.starts_with(kKeyPrefix) && IsKeyName(name.substr(kKeyPrefix.size()));
}

// Calls part(text) for each literal piece and placeholder(name) for each {name}, in order.
// Returns false at a "{" without its "}".
template <class Literal, class Placeholder>
bool ForEachPiece(std::string_view t, Literal literal, Placeholder placeholder) {
  while (!t.empty()) {
    const std::size_t open = t.find('{');
    if (open == std::string_view::npos) {
      literal(t);
      return true;
    }
    // The text before a "{" is handed over before its "}" is looked for, so a caller may have
    // received pieces when false comes back.
    literal(t.substr(0, open));
    const std::size_t close = t.find('}', open);
    if (close == std::string_view::npos) return false;
    placeholder(t.substr(open + 1, close - open - 1));
    t.remove_prefix(close + 1);
  }
  return true;
}

std::string IsoDate(const Datum& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.Jahr, d.Monat, d.Tag);
  return buf;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long long DaysFromCivil(long long y, int m, int d) {
  // The year is counted from March, which puts the leap day at its end: January and February
  // belong to the year before.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 1970-01-01 becomes year 1969 with era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080
  // - 719468 = 0.
  return era * 146097 + doe - 719468;
}

}  // namespace

std::string CheckUrlTemplate(std::string_view t) {
  std::size_t rest;
  if (t.starts_with("https://"))
    rest = 8;
  else if (t.starts_with("http://"))
    rest = 7;
  else
    return "Die Adresse muss mit http:// oder https:// beginnen.";
  for (char c : t)
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F)
      return "Die Adresse enthält Leerzeichen, Steuerzeichen oder Zeichen außerhalb von ASCII.";
  // Without a path, query or fragment this is npos; the length below is then huge and substr cuts
  // it at the end of the text.
  const std::size_t authority_end = t.find_first_of("/?#", rest);
  const std::string_view authority = t.substr(rest, authority_end - rest);
  if (authority.empty()) return "Die Adresse nennt keinen Server.";
  // A value may never choose the server the request goes to.
  if (authority.find_first_of("{}") != std::string_view::npos)
    return "Der Servername darf keine Platzhalter enthalten.";
  std::string problem;
  const bool closed = ForEachPiece(
      t, [](std::string_view) {},
      [&](std::string_view name) {
        // The first unknown name is the one reported; later ones do not overwrite it.
        if (problem.empty() && !IsKnownPlaceholder(name))
          problem = "Unbekannter Platzhalter {" + std::string(name) + "}.";
      });
  if (!closed) return "Ein Platzhalter ist nicht mit } geschlossen.";
  return problem;
}

bool IsKeyName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), IsKeyNameChar);
}

std::vector<std::string> KeyNames(std::string_view t) {
  std::vector<std::string> names;
  ForEachPiece(
      t, [](std::string_view) {},
      [&](std::string_view name) {
        if (!name.starts_with(kKeyPrefix)) return;
        std::string key(name.substr(kKeyPrefix.size()));
        // A linear search keeps the order of first use: {KEY:b}{KEY:a}{KEY:b} gives b, a.
        for (const std::string& n : names)
          if (n == key) return;
        names.push_back(std::move(key));
      });
  return names;
}

// A name that is neither listed here nor a key expands to nothing, and an unclosed "{" ends the
// address early, both without a problem being set.
ExpandedUrl ExpandUrl(std::string_view t, const TemplateValues& v, const KeyLookup& keys) {
  ExpandedUrl out;
  ForEachPiece(
      t,
      [&](std::string_view literal) {
        out.url += literal;
        out.shown += literal;
      },
      [&](std::string_view name) {
        std::string value;
        if (name == "SYMBOL")
          value = v.symbol;
        else if (name == "KENNUMMER")
          value = v.kennummer;
        else if (name == "VON")
          value = IsoDate(v.von);
        else if (name == "BIS")
          value = IsoDate(v.bis);
        else if (name == "VON_UNIX")
          value = std::to_string(UnixSeconds(v.von));
        else if (name == "BIS_UNIX")
          value = std::to_string(UnixSeconds(v.bis));
        else if (name.starts_with(kKeyPrefix)) {
          const std::string key(name.substr(kKeyPrefix.size()));
          // An empty std::function throws when called, so it is tested first and counts as knowing
          // no key.
          std::optional<std::string> secret = keys ? keys(key) : std::nullopt;
          if (!secret || secret->empty()) {
            if (out.problem.empty())
              out.problem = "Zugangsschlüssel " + key + " fehlt (Schlüsselbund oder " +
                            KeyEnvironmentVariable(key) + ").";
            // Leaves this placeholder, not the expansion: the rest is still walked so that the
            // shown address is complete apart from the missing key.
            return;
          }
          const std::string encoded = PercentEncode(*secret);
          out.url += encoded;
          out.shown += kMask;
          out.secrets.push_back(*secret);
          // A text may quote the key raw or as it stood in the address: s3cr/t and s3cr%2Ft are
          // both remembered.
          if (encoded != *secret) out.secrets.push_back(encoded);
          return;
        }
        const std::string encoded = PercentEncode(value);
        out.url += encoded;
        out.shown += encoded;
      });
  // An address lacking a key must not be requested, so the partly built one is dropped.
  if (!out.problem.empty()) out.url.clear();
  return out;
}

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Bytes from 0x80 up can be negative as char and would index kHex out of range; ä in UTF-8
    // gives %C3%A4.
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string MaskSecrets(std::string text, const std::vector<std::string>& secrets) {
  for (const std::string& s : secrets) {
    // An empty text is found at any position, so the loop below would insert masks without end.
    if (s.empty()) continue;
    // The search goes on behind the inserted mask; a secret of "*" would otherwise be found in it
    // again and again.
    for (std::size_t at = text.find(s); at != std::string::npos; at = text.find(s, at + kMask.size()))
      text.replace(at, s.size(), kMask);
  }
  return text;
}

std::string KeyEnvironmentVariable(std::string_view name) {
  std::string var = "TRESOLIN_KEY_";
  // Digits and _ stay as they are: nur_env gives TRESOLIN_KEY_NUR_ENV.
  for (char c : name) var += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return var;
}

long long UnixSeconds(const Datum& d) { return DaysFromCivil(d.Jahr, d.Monat, d.Tag) * 86400; }

Datum DatumOfUnixSeconds(long long seconds) {
  // Division truncates toward zero, so negative seconds are shifted to round down: -1 gives day
  // -1, which is 1969-12-31.
  long long z = (seconds >= 0 ? seconds : seconds - 86399) / 86400 + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts months from March as 0, so 9 is December and 10 is January, which belongs to the
  // next calendar year below.
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  const long long y = yoe + era * 400 + (m <= 2);
  return {static_cast<std::int16_t>(d), static_cast<std::int16_t>(m), static_cast<std::int16_t>(y)};
}

}  // namespace tresolin
