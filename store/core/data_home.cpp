/*
 * Turns canonical relative names into paths on disk and opens data files through the FileSystem it
 * is handed. Lookups try the spelling as written first and list a folder through FolderIndex only
 * after a miss. DataHome serves single files; FolderReader serves runs over one folder and keeps
 * its handle and index for its lifetime. The free functions build on one another: the environment
 * yields the data home, CreateDataFolders makes its folders, and EnsureCentralFiles puts the
 * central files into them.
 */
#include "store/core/data_home.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "store/core/byte_codec.h"
#include "store/core/io_error.h"
#include "store/core/master_file.h"
#include "store/core/record_file.h"
#include "store/core/text.h"

namespace tresolin {

namespace fs = std::filesystem;

namespace {

// The reserved first record of BTXBESNA.DAT: nothing reads it, so it only names its purpose.
constexpr std::size_t kBtxNameRecordSize = 41;

}  // namespace

fs::path DataHome::Resolve(std::string_view relative) const {
  // Nearly always the canonical spelling exists; one look settles it.
  if (fs::path exact = root_ / fs::path(relative); fs_->Stat(exact).exists) return exact;
  // Walks the name one component at a time, because each may differ in case: with DATEN/KURSE on
  // disk, "daten/kurse/kurs5" leads to DATEN, then DATEN/KURSE, then the file as spelt there.
  fs::path current = root_;
  bool exists = true;  // once a component is missing, the rest keep their canonical spelling
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t slash = relative.find('/', start);
    if (slash == std::string_view::npos) slash = relative.size();
    std::string_view part = relative.substr(start, slash - start);
    start = slash + 1;
    if (part.empty()) continue;
    fs::path exact = current / std::string(part);
    if (exists && !fs_->Stat(exact).exists) {
      if (std::optional<std::string> on_disk = FolderIndex(*fs_, current).Find(part)) {
        current /= *on_disk;
        continue;
      }
      // Nothing below a missing component can exist, so the rest is appended without another look
      // or listing. The result is then a path at which the file could be created.
      exists = false;
    }
    current = exact;
  }
  return current;
}

ReadHandle DataHome::OpenRead(std::string_view relative) const {
  fs::path exact = root_ / fs::path(relative);
  std::optional<FileSystem::OpenFile> file;
  try {
    file = fs_->OpenRead(exact);
  } catch (const IoError& e) {
    // Only a missing file or folder justifies the search in another letter case; other failures go
    // to the caller unchanged.
    if (e.code() != kFileNotFound && e.code() != kPathNotFound) throw;
  }
  if (file) return ReadHandle(*fs_, std::move(exact), *file);
  return ReadHandle(*fs_, Resolve(relative));
}

FolderIndex::FolderIndex(FileSystem& fs, const fs::path& dir) {
  if (!fs.Stat(dir).is_directory) return;
  for (std::string& name : fs.ListDirectory(dir)) {
    // try_emplace stores a copy, so the name is still intact to be moved into hidden_ when its key
    // is taken. Listing KURS5 and then kurs5 keeps KURS5 in by_lower_ and kurs5 in hidden_.
    if (!by_lower_.try_emplace(LowerAscii(name), name).second) hidden_.insert(std::move(name));
  }
}

std::optional<std::string> FolderIndex::Find(std::string_view name) const {
  // Must come before by_lower_, which would answer with the other file: with KURS5 listed before
  // kurs5, kurs5 gives itself while Kurs5 gives KURS5.
  if (hidden_.count(std::string(name)) != 0) return std::string(name);
  if (auto it = by_lower_.find(LowerAscii(name)); it != by_lower_.end()) return it->second;
  return std::nullopt;
}

std::vector<bool> FilesExistIn(const DataHome& home, std::string_view folder,
                               std::initializer_list<std::string_view> names) {
  const fs::path dir = home.Resolve(folder);
  std::vector<bool> exists;
  for (std::string_view name : names) exists.push_back(home.fs().Stat(dir / fs::path(name)).exists);
  if (std::find(exists.begin(), exists.end(), false) != exists.end()) {
    const FolderIndex index(home.fs(), dir);
    std::size_t i = 0;
    for (std::string_view name : names) {
      if (!exists[i]) exists[i] = index.Find(name).has_value();
      ++i;
    }
  }
  return exists;
}

FolderReader::FolderReader(const DataHome& home, std::string_view folder)
    : fs_(home.fs()), dir_(home.Resolve(folder)) {
  try {
    folder_ = fs_.OpenFolder(dir_);
  } catch (const IoError&) {
    // Each file is then opened by its whole path, and the first one tells what is missing.
    folder_ = FileSystem::kNoFolder;
  }
}

FolderReader::~FolderReader() {
  if (folder_ != FileSystem::kNoFolder) fs_.Close(folder_);
}

FileSystem::OpenFile FolderReader::OpenAsWritten(const std::string& name) {
  return fs_.OpenReadIn(folder_, dir_, name);
}

FolderReader::File FolderReader::Open(const std::string& name) {
  if (!index_) {
    try {
      // The File is built directly in the caller's object, so its destructor closes the handle
      // exactly once. It refers back to this reader, which must outlive it.
      return File(*this, name, OpenAsWritten(name));
    } catch (const IoError& e) {
      if (e.code() != kFileNotFound) throw;
    }
    index_.emplace(fs_, dir_);
  }
  // A name absent from the index is still opened as asked, so the open itself decides: it reports
  // a missing file, and a file created after the listing can still be found.
  const std::string on_disk = index_->Find(name).value_or(name);
  return File(*this, on_disk, OpenAsWritten(on_disk));
}

FolderReader::File::~File() { folder_.fs_.Close(file_.handle); }

std::filesystem::path FolderReader::File::Path() const { return folder_.dir_ / name_; }

void FolderReader::File::ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t count) {
  try {
    folder_.fs_.ReadAt(file_.handle, folder_.dir_, offset, out, count);
  } catch (const IoError& e) {
    // The layer below was given the folder; the message names the file.
    throw IoError(e.code(), Path().string(), e.operation(), e.detail());
  }
}

namespace files {
std::string PriceFile(int nummer) { return "daten/kurse/kurs" + std::to_string(nummer); }
std::string DepotFile(int nummer) { return "daten/depots/DEPOT." + std::to_string(nummer); }
std::string BtxKursFile(int nummer) { return "daten/BTXBESKU." + std::to_string(nummer); }
std::string BtxDatumFile(int nummer) { return "daten/BTXBESDA." + std::to_string(nummer); }
}  // namespace files

Environment ReadProcessEnvironment() {
  auto get = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    // An empty variable counts as unset; otherwise an empty TRESOLIN_HOME would make an empty path
    // the data home.
    if (v == nullptr || *v == '\0') return std::nullopt;
    return std::string(v);
  };
  Environment env;
  env.tresolin_home = get("TRESOLIN_HOME");
  env.xdg_data_home = get("XDG_DATA_HOME");
  env.xdg_config_home = get("XDG_CONFIG_HOME");
  env.home = get("HOME");
  std::error_code ec;
  // With an error code, a failure gives an empty path instead of an exception, and LocateDataHome
  // then skips the current directory.
  env.current_directory = fs::current_path(ec);
  return env;
}

// The parameter fs does not get in the way of fs::path: before :: only namespaces and types are
// looked up, so the alias is still found.
fs::path LocateDataHome(const Environment& env, FileSystem& fs) {
  if (env.tresolin_home) return fs::path(*env.tresolin_home);
  if (!env.current_directory.empty()) {
    DataHome here(env.current_directory, fs);
    if (fs.Stat(here.Resolve(files::kDaten)).is_directory) return env.current_directory;
  }
  if (env.xdg_data_home) return fs::path(*env.xdg_data_home) / "tresolin";
  return fs::path(env.home.value_or(".")) / ".local" / "share" / "tresolin";
}

fs::path ProfilePath(const Environment& env) {
  fs::path config =
      env.xdg_config_home ? fs::path(*env.xdg_config_home) : fs::path(env.home.value_or(".")) / ".config";
  return config / "tresolin" / "tresolin.INI";
}

void CreateDataFolders(const DataHome& home) {
  FileSystem& fs = home.fs();
  // The home itself may be several levels deep (~/.local/share/tresolin on a fresh account).
  fs::path partial;
  for (const fs::path& part : home.root()) {
    partial /= part;
    if (!fs.Stat(partial).exists) fs.CreateDirectory(partial);
  }
  // The order matters: daten must exist before its subfolders. Resolving in each turn puts a new
  // kurse into an existing DATEN instead of a second daten.
  for (std::string_view dir : {files::kDaten, files::kKurseDir, files::kDepotsDir}) {
    fs::path path = home.Resolve(dir);
    if (!fs.Stat(path).is_directory) fs.CreateDirectory(path);
  }
}

void EnsureCentralFiles(const DataHome& home) {
  Bytes reserved(kBtxNameRecordSize, 0);
  ByteWriter(reserved.data(), reserved.size()).FixedString("Tresolin", kBtxNameRecordSize);
  CreateIfMissing(home, files::kBtxBesNaDat, reserved);
  CreateIfMissing(home, files::kDepotsDat, {});
  CreateIfMissing(home, files::kKugrabesDat, {});
  EnsureMasterFiles(home);
}

}  // namespace tresolin
