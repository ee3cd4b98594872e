// The profile reader on any file: every key the program reads, and a key named by the input, read
// as text and as a number; then a value written over whatever the file held reads back as written.
#include <cstdint>
#include <string>

#include "fuzz/memory_file_system.h"
#include "store/core/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tresolin::Profile;
  tresolin::fuzz::MemoryFileSystem fs;
  const std::filesystem::path file = "/home/tresolin.INI";
  fs.files[file] = tresolin::Bytes(data, data + size);
  Profile profile(file, fs);

  static const char* const kKeys[][2] = {
      {"HAUPTFENSTER", "x"},      {"HAUPTFENSTER", "max"},   {"OPTIONEN", "KwBkr"},
      {"BTXERMITTELUNG", "PFAD"}, {"DIAL_KURSGR", "tage30"}, {"DEPOTFENSTER", "sortierung"},
  };
  for (const auto& [section, key] : kKeys) {
    (void)profile.GetString(section, key, "?");
    (void)profile.GetInt(section, key, 9999);
  }
  // A section and key named by the input's first line, "section=key".
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string first = text.substr(0, text.find('\n'));
  const std::size_t eq = first.find('=');
  if (eq != std::string::npos) {
    (void)profile.GetString(first.substr(0, eq), first.substr(eq + 1), "");
    (void)profile.GetInt(first.substr(0, eq), first.substr(eq + 1), 0);
  }

  const std::string value = std::to_string(size);
  profile.WriteString("HAUPTFENSTER", "w", value);
  if (profile.GetString("HAUPTFENSTER", "w", "?") != value) __builtin_trap();
  if (profile.GetInt("HAUPTFENSTER", "w", -1) != static_cast<int>(size)) __builtin_trap();
  return 0;
}
