// A fresh data home in a temporary folder for one test, removed afterwards.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "store/core/data_home.h"
#include "store/core/file_system.h"

namespace tresolin::testing {

class TempHome {
 public:
  // with_folders: `daten`, `daten/kurse`, `daten/depots` exist.
  explicit TempHome(bool with_folders = true);
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& root() const { return root_; }
  DataHome& home() { return home_; }
  FileSystem& fs() { return fs_; }
  // The bytes of a file below the root ("" when missing) and writing one directly.
  std::string Read(std::string_view relative) const;
  void Write(std::string_view relative, std::string_view bytes) const;
  bool Exists(std::string_view relative) const;
  // Writes papiere.dat and papiere.num with `count` stocks numbered from 0, named by `name`
  // (price files are the caller's).
  void WriteSecurities(int count, const std::function<std::string(int)>& name) const;

 private:
  std::filesystem::path root_;
  PosixFileSystem fs_;
  DataHome home_;
};

}  // namespace tresolin::testing
