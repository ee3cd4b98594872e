/*
 * Reads and changes settings in a text file of [section] headers and key=value lines. Each read or
 * write loads the file afresh, so no parsed state is kept between calls. A write edits the list of
 * lines and replaces the whole file, which lets comments and unrecognised lines survive. Section
 * and key names are compared without regard to case, and the first match wins.
 */
#include "store/core/profile.h"

#include <optional>
#include <vector>

#include "store/core/io_error.h"
#include "store/core/text.h"

namespace tresolin {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The lines of the file as they are, with what we need to find sections and keys.
struct IniLines {
  std::vector<std::string> lines;
  bool crlf = false;

  // The name ends at the first ']', and text after it is ignored: "[ Main ] x" gives "Main". The
  // result is a view into the line, valid only while that line is unchanged.
  static std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    std::size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(line.substr(1, close - 1));
  }
  // Comment lines, headers and lines without '=' have no key, so lookups pass over them.
  static std::optional<std::string_view> KeyOf(std::string_view line) {
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
    std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return Trim(t.substr(0, eq));
  }
  // Index of the section line, or npos.
  std::size_t FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      auto name = SectionName(lines[i]);
      if (name && CompareNoCase(*name, section) == 0) return i;
    }
    return std::string::npos;
  }
  // One past the last line of the section that starts at index s.
  std::size_t SectionEnd(std::size_t s) const {
    std::size_t i = s + 1;
    while (i < lines.size() && !SectionName(lines[i])) ++i;
    return i;
  }
  // s must be the index of a found header, not npos. The search stops at the next header, so a key
  // in a later section of the same name is not found.
  std::size_t FindKey(std::size_t s, std::string_view key) const {
    for (std::size_t i = s + 1, end = SectionEnd(s); i < end; ++i) {
      auto k = KeyOf(lines[i]);
      if (k && CompareNoCase(*k, key) == 0) return i;
    }
    return std::string::npos;
  }
};

IniLines Load(FileSystem& fs, const std::filesystem::path& file) {
  IniLines ini;
  Bytes bytes;
  try {
    bytes = ReadWholeFile(fs, file);
  } catch (const IoError& e) {
    // A missing file counts as an empty profile. Other errors must go on to the caller, or a write
    // would replace an unreadable file with just the new entry.
    if (e.code() == kFileNotFound || e.code() == kPathNotFound) return ini;
    throw;
  }
  std::string text(bytes.begin(), bytes.end());
  std::size_t start = 0;
  // A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines.
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    std::size_t end = nl == std::string::npos ? text.size() : nl;
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') {
      // One such line is enough for a write to end every line with CRLF.
      ini.crlf = true;
      line.pop_back();
    }
    ini.lines.push_back(std::move(line));
    start = end + 1;
  }
  return ini;
}

}  // namespace

std::string Profile::GetString(std::string_view section, std::string_view key,
                               std::string_view fallback) const {
  IniLines ini = Load(*fs_, file_);
  std::size_t s = ini.FindSection(section);
  if (s == std::string::npos) return std::string(fallback);
  std::size_t k = ini.FindKey(s, key);
  if (k == std::string::npos) return std::string(fallback);
  std::string_view line = ini.lines[k];
  // Cuts at the first '=' only, so "a = b=c" gives "b=c". A trailing "; note" stays part of the
  // value.
  return std::string(Trim(line.substr(line.find('=') + 1)));
}

int Profile::GetInt(std::string_view section, std::string_view key, int fallback) const {
  // Tells a missing key from an empty value: no key gives the fallback, while "key=" gives 0.
  const std::string missing = "\x01";
  std::string value = GetString(section, key, missing);
  if (value == missing) return fallback;
  // The leading decimal number of the value; a value without one reads as 0.
  std::size_t i = 0;
  bool negative = false;
  // Accepts one sign; digits are then read up to the first other character, so "-12px" gives -12.
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
  long v = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    v = v * 10 + (value[i] - '0');
    if (v > 2147483647L) v = 2147483647L;
  }
  return static_cast<int>(negative ? -v : v);
}

void Profile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  IniLines ini = Load(*fs_, file_);
  std::string entry = std::string(key) + "=" + std::string(value);
  std::size_t s = ini.FindSection(section);
  if (s == std::string::npos) {
    while (!ini.lines.empty() && ini.lines.back().empty()) ini.lines.pop_back();
    // Leaves one blank line between the existing text and the new section.
    if (!ini.lines.empty()) ini.lines.emplace_back();
    ini.lines.push_back("[" + std::string(section) + "]");
    ini.lines.push_back(entry);
  } else if (std::size_t k = ini.FindKey(s, key); k != std::string::npos) {
    // Keeps the key as the file spells it: writing "blue" to "color" turns "Color = red" into
    // "Color=blue". KeyOf has a value here because FindKey matched this line.
    ini.lines[k] = std::string(*IniLines::KeyOf(ini.lines[k])) + "=" + std::string(value);
  } else {
    // After the section's last non-empty line, so that a blank line before the next section stays.
    std::size_t at = ini.SectionEnd(s);
    while (at > s + 1 && Trim(ini.lines[at - 1]).empty()) --at;
    // With the header at 0, "a=1" at 1, a blank at 2 and the next header at 3, the entry goes in
    // at 2. In an empty section it lands directly below the header.
    ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
  }
  std::string text;
  for (const std::string& line : ini.lines) text += line + (ini.crlf ? "\r\n" : "\n");
  // Create the folder of the profile on first use.
  std::filesystem::path partial;
  // Grows the path one part at a time, so parents exist before their children: for "a/b", first
  // "a", then "a/b".
  for (const auto& part : file_.parent_path()) {
    partial /= part;
    if (!fs_->Stat(partial).exists) fs_->CreateDirectory(partial);
  }
  ReplaceFile(*fs_, file_, ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void Profile::WriteInt(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

}  // namespace tresolin
