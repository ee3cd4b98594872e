/*
 * Checks where the program looks for its data and profile, how canonical file names are matched to
 * the spelling on disk, and what a first start creates. The tests work on real files below a
 * temporary root, and a file system that counts folder listings shows how much work a lookup
 * costs. Exact names are answered without a listing, while other spellings go through one folder
 * index that later lookups share. Start-up has an order: the folders have to exist before the
 * central files can be made in them.
 */
#include "store/core/data_home.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "store/core/master_file.h"
#include "store/core/record_file.h"
#include "store/testing/temp_home.h"

namespace tresolin {
namespace {

TEST(DataHome, WhereTheDataAndTheProfileAre) {
  testing::TempHome t(false);
  PosixFileSystem fs;
  Environment env;
  env.home = (t.root() / "user").string();
  env.current_directory = t.root() / "cwd";
  std::filesystem::create_directories(env.current_directory);

  // With neither XDG variable set, both paths fall back to the usual places below the home folder.
  EXPECT_EQ(LocateDataHome(env, fs), t.root() / "user/.local/share/tresolin");
  EXPECT_EQ(ProfilePath(env), t.root() / "user/.config/tresolin/tresolin.INI");
  env.xdg_data_home = (t.root() / "xdg").string();
  env.xdg_config_home = (t.root() / "conf").string();
  EXPECT_EQ(LocateDataHome(env, fs), t.root() / "xdg/tresolin");
  EXPECT_EQ(ProfilePath(env), t.root() / "conf/tresolin/tresolin.INI");
  // A data folder in the working directory outranks the XDG setting, and it counts in upper case
  // too.
  std::filesystem::create_directories(env.current_directory / "DATEN");  // copied from an old disk
  EXPECT_EQ(LocateDataHome(env, fs), env.current_directory);
  // The explicit setting outranks even the DATEN folder just made. The folder it names is not
  // created here, so the answer does not depend on its existence.
  env.tresolin_home = (t.root() / "explicit").string();
  EXPECT_EQ(LocateDataHome(env, fs), t.root() / "explicit");
}

TEST(DataHome, NamesInAnyLetterCaseAreFound) {
  testing::TempHome t(false);
  t.Write("DATEN/KURSE/PAPIERE.DAT", "");
  t.Write("DATEN/DEPOTS/DEPOT.0", "x");
  EXPECT_EQ(t.home().Resolve(files::kPapiereDat), t.root() / "DATEN/KURSE/PAPIERE.DAT");
  EXPECT_EQ(t.home().Resolve(files::DepotFile(0)), t.root() / "DATEN/DEPOTS/DEPOT.0");
  // A file that does not exist yet gets its canonical name inside the existing folders.
  EXPECT_EQ(t.home().Resolve(files::PriceFile(7)), t.root() / "DATEN/KURSE/kurs7");
  // No part of this path exists, so the name comes back as given, below the root.
  EXPECT_EQ(t.home().Resolve("nichts/da"), t.root() / "nichts/da");
  EXPECT_EQ(CountSecurities(t.home()), 0u);
}

// Counts the folder listings: however many names an operation looks up, it lists a folder once.
class CountingFileSystem : public PosixFileSystem {
 public:
  std::vector<std::string> ListDirectory(const std::filesystem::path& dir) override {
    ++listings;
    return PosixFileSystem::ListDirectory(dir);
  }
  int listings = 0;
};

TEST(DataHome, FilesOfAFolderInAnyLetterCaseWithOneListing) {
  testing::TempHome t;
  // Each file holds its own name, so a read shows which spelling was opened. kurs5 exists twice,
  // as a disk that tells letter case apart can hold it.
  for (std::string name : {"kurs1", "KURS2", "Kurs3", "NEUORD.DAT", "kurs5", "KURS5"})
    t.Write("daten/kurse/" + name, name);
  CountingFileSystem fs;
  // A second home on the same root, so that its lookups go through the counting file system.
  DataHome home(t.root(), fs);

  const FolderIndex index(fs, t.root() / "daten/kurse");
  const struct {
    std::string_view name;
    std::optional<std::string> on_disk;
  } cases[] = {{"kurs1", "kurs1"}, {"kurs2", "KURS2"}, {"KURS3", "Kurs3"}, {"neuord.dat", "NEUORD.DAT"},
               {"kurs4", {}},      {"kurs5", "kurs5"}, {"KURS5", "KURS5"}};
  // When two files differ only in letter case, the exact spelling wins: kurs5 and KURS5 each find
  // themselves.
  for (const auto& c : cases) EXPECT_EQ(index.Find(c.name), c.on_disk) << c.name;
  EXPECT_EQ(fs.listings, 1);
  // Neither file is spelled Kurs5, so both are valid answers and the test must not depend on the
  // folder order.
  const std::optional<std::string> either = index.Find("Kurs5");
  EXPECT_TRUE(either == "kurs5" || either == "KURS5");
  // A folder that does not exist acts like an empty one: nothing is found and nothing is thrown.
  EXPECT_EQ(FolderIndex(fs, t.root() / "daten/nichts").Find("kurs1"), std::nullopt);

  fs.listings = 0;
  // Three of these names differ in case from the disk and kurs4 is missing, yet one listing
  // settles them together.
  EXPECT_EQ(FilesExistIn(home, files::kKurseDir, {"kurs1", "kurs2", "kurs3", "kurs4", "neuord.dat"}),
            (std::vector<bool>{true, true, true, false, true}));
  EXPECT_EQ(fs.listings, 1);
  fs.listings = 0;
  EXPECT_EQ(FilesExistIn(home, files::kKurseDir, {"kurs1", "kurs5"}), (std::vector<bool>{true, true}));
  EXPECT_EQ(fs.listings, 0);  // every name exists as written

  fs.listings = 0;
  FolderReader reader(home, files::kKurseDir);
  for (const auto& c : cases) {
    if (!c.on_disk) continue;
    FolderReader::File f = reader.Open(std::string(c.name));
    std::string bytes(f.Size(), '\0');
    f.ReadAt(0, reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(bytes, *c.on_disk) << c.name;
    EXPECT_EQ(f.Path(), t.root() / "daten/kurse" / *c.on_disk);
  }
  try {
    reader.Open("kurs4");
    ADD_FAILURE();
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), kFileNotFound);
  }
  // One listing covers the whole life of the reader, including the failed search for kurs4.
  EXPECT_EQ(fs.listings, 1);
}

TEST(DataHome, FirstStartCreatesFoldersAndCentralFiles) {
  testing::TempHome t(false);
  // The parents a and b do not exist either, so creating the data folders has to make the whole
  // chain.
  DataHome home(t.root() / "a/b/tresolin", t.fs());
  CreateDataFolders(home);
  EnsureCentralFiles(home);
  const std::filesystem::path d = t.root() / "a/b/tresolin/daten";
  EXPECT_TRUE(std::filesystem::is_directory(d / "kurse"));
  EXPECT_TRUE(std::filesystem::is_directory(d / "depots"));
  EXPECT_EQ(std::filesystem::file_size(d / "BTXBESNA.DAT"), 41u);
  for (const char* f : {"depots/depots.dat", "kugrabes.dat", "kurse/papiere.dat", "kurse/papiere.num"})
    EXPECT_EQ(std::filesystem::file_size(d / f), 0u) << f;

  // A second start changes nothing, also in files copied with other letter case.
  AppendRecord(home, files::kDepotsDat, Bytes(41, 'x'));
  // Together with the 41 bytes appended above, this gives the second start something to lose: a
  // recreated file would shrink to 0 bytes or 0 securities.
  CreateSecurity(home, NewPapierRecord(PapierArt::Aktie, "A"));
  CreateDataFolders(home);
  EnsureCentralFiles(home);
  EXPECT_EQ(std::filesystem::file_size(d / "depots/depots.dat"), 41u);
  EXPECT_EQ(CountSecurities(home), 1u);
}

TEST(DataHome, MissingDataFolderIsPathNotFound) {
  testing::TempHome t(false);
  try {
    // The folders are not made on the way: without CreateDataFolders first, the call fails with
    // the folder's error, not a file's.
    EnsureCentralFiles(t.home());
    ADD_FAILURE();
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), kPathNotFound);
  }
}

}  // namespace
}  // namespace tresolin
