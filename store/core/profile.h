// The private profile tresolin.INI with the semantics of the classic profile functions: sections
// and keys match without regard to case, integers are the leading decimal number of a value, and
// every line the program does not change is kept as it is.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "store/core/file_system.h"

namespace tresolin {

class Profile {
 public:
  Profile(std::filesystem::path file, FileSystem& fs) : file_(std::move(file)), fs_(&fs) {}

  const std::filesystem::path& file() const { return file_; }

  std::string GetString(std::string_view section, std::string_view key, std::string_view fallback) const;
  int GetInt(std::string_view section, std::string_view key, int fallback) const;
  // Creates the file, its folder and the section as needed.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInt(std::string_view section, std::string_view key, int value);

 private:
  std::filesystem::path file_;
  FileSystem* fs_;
};

}  // namespace tresolin
