// The folder that holds `daten`, and the names of every data file below it. File names have one
// canonical spelling; a file or folder on disk whose name differs only in letter case (data
// copied from an old FAT disk) is found and used instead.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "store/core/file_system.h"

namespace tresolin {

class DataHome {
 public:
  DataHome(std::filesystem::path root, FileSystem& fs) : root_(std::move(root)), fs_(&fs) {}

  const std::filesystem::path& root() const { return root_; }
  FileSystem& fs() const { return *fs_; }

  // The path on disk of a data file given by its canonical relative name ("daten/kurse/kurs5"):
  // every component that exists in another letter case is taken as it exists.
  std::filesystem::path Resolve(std::string_view relative) const;
  // Opens a data file for reading. The canonical spelling is tried first, so that the usual case
  // costs one open; Resolve is asked only when it is missing.
  ReadHandle OpenRead(std::string_view relative) const;

 private:
  std::filesystem::path root_;
  FileSystem* fs_;
};

// The names in one folder, from one listing, looked up regardless of ASCII letter case. Listing a
// folder that may hold a file for each of thousands of securities costs more than looking at a
// name, so an operation lists a folder at most once and only when a name is missing as written.
class FolderIndex {
 public:
  // A path that is not a folder gives an empty index.
  FolderIndex(FileSystem& fs, const std::filesystem::path& dir);
  // The spelling on disk: the name itself when it exists as written, otherwise the first listed
  // name that differs from it only in letter case; none when neither exists.
  std::optional<std::string> Find(std::string_view name) const;

 private:
  // Lower-cased name -> the first listed spelling of it.
  std::unordered_map<std::string, std::string> by_lower_;
  // Spellings that a name listed earlier hides in by_lower_ (only on a disk that keeps both).
  std::unordered_set<std::string> hidden_;
};

// Whether files of one folder ("daten/kurse") exist, under the name as written or in another
// case.
std::vector<bool> FilesExistIn(const DataHome& home, std::string_view folder,
                               std::initializer_list<std::string_view> names);

// The files of one data folder, for an operation that reads many of them (every price file). The
// folder is held open and each file is opened by its name in it. Names are tried as written
// first; only when one is missing is the folder indexed, and the index then serves every later
// name. Nothing outlives the operation, so files created, renamed or deleted later are never
// looked up in an old listing.
class FolderReader {
 public:
  class File {
   public:
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    std::uint64_t Size() const { return file_.size; }
    void ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t count);
    std::filesystem::path Path() const;

   private:
    friend class FolderReader;
    File(FolderReader& folder, std::string name, FileSystem::OpenFile file)
        : folder_(folder), name_(std::move(name)), file_(file) {}
    FolderReader& folder_;
    std::string name_;
    FileSystem::OpenFile file_;
  };

  FolderReader(const DataHome& home, std::string_view folder);  // "daten/kurse"
  ~FolderReader();
  FolderReader(const FolderReader&) = delete;
  FolderReader& operator=(const FolderReader&) = delete;

  // Opens the file with this canonical name ("kurs5") for reading.
  File Open(const std::string& name);

 private:
  FileSystem::OpenFile OpenAsWritten(const std::string& name);
  FileSystem& fs_;
  std::filesystem::path dir_;
  FileSystem::Handle folder_ = FileSystem::kNoFolder;
  std::optional<FolderIndex> index_;
};

namespace files {
inline constexpr std::string_view kDaten = "daten";
inline constexpr std::string_view kKurseDir = "daten/kurse";
inline constexpr std::string_view kDepotsDir = "daten/depots";
inline constexpr std::string_view kPapiereDat = "daten/kurse/papiere.dat";
inline constexpr std::string_view kPapiereNum = "daten/kurse/papiere.num";
inline constexpr std::string_view kDepotsDat = "daten/depots/depots.dat";
inline constexpr std::string_view kKugrabesDat = "daten/kugrabes.dat";
inline constexpr std::string_view kBtxBesNaDat = "daten/BTXBESNA.DAT";
inline constexpr std::string_view kFehlkursTmp = "daten/fehlkurs.tmp";
inline constexpr std::string_view kNeuordDat = "daten/kurse/neuord.dat";
inline constexpr std::string_view kNeupapiDat = "daten/kurse/neupapi.dat";
// The list of the files of a change of several files while it is being made.
inline constexpr std::string_view kChangeJournal = "daten/aenderung.jnl";

std::string PriceFile(int nummer);     // daten/kurse/kurs<n>
std::string DepotFile(int nummer);     // daten/depots/DEPOT.<n>
std::string BtxKursFile(int nummer);   // daten/BTXBESKU.<n>
std::string BtxDatumFile(int nummer);  // daten/BTXBESDA.<n>
}  // namespace files

// Where the data home and the profile are, from the process environment.
struct Environment {
  std::optional<std::string> tresolin_home;    // TRESOLIN_HOME
  std::optional<std::string> xdg_data_home;    // XDG_DATA_HOME
  std::optional<std::string> xdg_config_home;  // XDG_CONFIG_HOME
  std::optional<std::string> home;             // HOME
  std::filesystem::path current_directory;
};
Environment ReadProcessEnvironment();

// TRESOLIN_HOME when set; otherwise the current directory when it holds a `daten` folder (in any
// letter case); otherwise the per-user data folder.
std::filesystem::path LocateDataHome(const Environment& env, FileSystem& fs);
// $XDG_CONFIG_HOME/tresolin/tresolin.INI (default ~/.config/tresolin/tresolin.INI).
std::filesystem::path ProfilePath(const Environment& env);

// Creates the data home and `daten`, `daten/kurse`, `daten/depots` where missing.
void CreateDataFolders(const DataHome& home);

// Start-up's file side: the central data files are created when missing (BTXBESNA.DAT with its
// reserved record, depots.dat, kugrabes.dat, and the master files).
void EnsureCentralFiles(const DataHome& home);

}  // namespace tresolin
