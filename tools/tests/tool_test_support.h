// What every tool test needs: running a command line in-process on a temporary home, and every
// file below the home with its bytes, to show what a command wrote (or that it wrote nothing).
#pragma once

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "store/core/home_lock.h"
#include "store/core/price_file.h"
#include "store/testing/temp_home.h"
#include "tools/tool_command.h"

namespace tresolin::tool {

struct Result {
  int code;
  std::string out;
  std::string err;
};

inline Result RunRaw(const std::vector<std::string>& argv, FileSystem& file_system,
                     const std::string& input = "", const Environment& env = {},
                     std::optional<Datum> today = std::nullopt) {
  std::istringstream in(input);
  std::ostringstream out, err;
  int code = RunTool(argv, in, out, err, file_system, env, today);
  return {code, out.str(), err.str()};
}

// The command line with `--home` naming the temporary home.
inline Result RunInHome(testing::TempHome& t, std::vector<std::string> args, const std::string& input = "") {
  args.insert(args.begin(), {"--home", t.root().string()});
  return RunRaw(args, t.fs(), input);
}

// The bytes of a price file holding these records.
inline std::string KursBytes(const std::vector<KursRecord>& records) {
  std::string b;
  for (const KursRecord& k : records) {
    std::string rec(KursRecord::kSize, '\0');
    EncodeKursRecord(k, reinterpret_cast<std::uint8_t*>(rec.data()));
    b += rec;
  }
  return b;
}

// The lock file is left out: every changing command writes its own process id into it, and it holds
// no data.
inline std::map<std::string, std::string> SnapshotFiles(const testing::TempHome& t) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(t.root())) {
    std::string rel = fs::relative(entry.path(), t.root()).generic_string();
    if (entry.path().filename() == files::kLockFile) continue;
    files[rel] = entry.is_regular_file() ? t.Read(rel) : "<dir>";
  }
  return files;
}

}  // namespace tresolin::tool
