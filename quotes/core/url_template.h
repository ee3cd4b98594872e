// Web addresses with placeholders: {SYMBOL}, {KENNUMMER}, {VON}, {BIS}, {VON_UNIX}, {BIS_UNIX} and
// {KEY:name} for an access key. Every value is percent-encoded into the address, so that no value
// can change the address's scheme, host or path; an address is only ever http or https.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/core/datum.h"

namespace tresolin {

// The values of one download. Texts are UTF-8.
struct TemplateValues {
  std::string symbol;
  std::string kennummer;
  Datum von;
  Datum bis;
};

// The value of an access key by its name; none when it is not known.
using KeyLookup = std::function<std::optional<std::string>(const std::string& name)>;

// What a template is wrong in, in German; empty for a usable template: http:// or https://
// followed by a host, placeholders all known and closed, no blanks or control characters.
std::string CheckUrlTemplate(std::string_view url_template);

// Whether a text can name an access key in {KEY:name}: letters A-Z a-z, digits and _.
bool IsKeyName(std::string_view name);

// The names of the access keys a template uses, in order of their first use.
std::vector<std::string> KeyNames(std::string_view url_template);

struct ExpandedUrl {
  std::string url;                   // for the download
  std::string shown;                 // for messages: every key's value replaced by ***
  std::vector<std::string> secrets;  // the key values, to mask them in any text that might quote them
  std::string problem;               // German; set when a key is missing (then url is empty)
};

// The address of one download. The template must have passed CheckUrlTemplate.
ExpandedUrl ExpandUrl(std::string_view url_template, const TemplateValues& values, const KeyLookup& keys);

// Every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~) as %XX.
std::string PercentEncode(std::string_view text);

// The text with each secret replaced by ***.
std::string MaskSecrets(std::string text, const std::vector<std::string>& secrets);

// The environment variable an access key is read from on machines without a keyring:
// TRESOLIN_KEY_ and the name in capitals.
std::string KeyEnvironmentVariable(std::string_view name);

// Seconds since 1970-01-01 00:00 UTC of the day's midnight.
long long UnixSeconds(const Datum& d);
// The UTC day of a moment given in seconds since 1970.
Datum DatumOfUnixSeconds(long long seconds);

}  // namespace tresolin
