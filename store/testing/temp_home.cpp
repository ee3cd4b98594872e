/*
 * Builds a throwaway data home on the real file layer and lets tests read and write its files
 * directly, past the DataHome. The constructor makes a unique root folder, and the destructor
 * deletes it with everything in it.
 */
#include "store/testing/temp_home.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "store/core/master_file.h"
#include "store/core/papier_record.h"

namespace tresolin::testing {

namespace fs = std::filesystem;

namespace {
fs::path MakeUniqueFolder() {
  static std::atomic<int> counter{0};
  fs::path base = fs::temp_directory_path() / "tresolin-tests";
  fs::create_directories(base);
  for (;;) {
    fs::path p = base / ("home-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // create_directory returns false when the folder exists, for instance one left by an earlier
    // process with the same id; the loop then tries the next number.
    if (fs::create_directory(p)) return p;
  }
}
}  // namespace

TempHome::TempHome(bool with_folders) : root_(MakeUniqueFolder()), home_(root_, fs_) {
  if (with_folders) {
    fs::create_directories(root_ / "daten" / "kurse");
    fs::create_directories(root_ / "daten" / "depots");
  }
}

TempHome::~TempHome() {
  std::error_code ec;
  // A test may have taken rights away from the root; without them remove_all could not empty it.
  // Errors are ignored, as a destructor must not throw.
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root_, ec);
}

std::string TempHome::Read(std::string_view relative) const {
  std::ifstream in(root_ / std::string(relative), std::ios::binary);
  // A missing file and an empty one both give ""; Exists tells them apart.
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void TempHome::Write(std::string_view relative, std::string_view bytes) const {
  fs::path p = root_ / std::string(relative);
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool TempHome::Exists(std::string_view relative) const { return fs::exists(root_ / std::string(relative)); }

void TempHome::WriteSecurities(int count, const std::function<std::string(int)>& name) const {
  std::string dat, num;
  for (int n = 0; n < count; ++n) {
    PapierRecord r = NewPapierRecord(PapierArt::Aktie, name(n));
    r.Nummer = n;
    std::string rec(PapierRecord::kSize, '\0');
    EncodePapierRecord(r, reinterpret_cast<std::uint8_t*>(rec.data()));
    dat += rec;
    std::string entry = r.Name;
    // Padded with zero bytes or cut to the fixed size, so entry n starts at n * kNumRecordSize.
    entry.resize(kNumRecordSize, '\0');
    num += entry;
  }
  Write("daten/kurse/papiere.dat", dat);
  Write("daten/kurse/papiere.num", num);
}

}  // namespace tresolin::testing
