/*
 * Keeps the list of portfolios in step with their numbered holdings files, and reads and changes
 * both as fixed-size records. A portfolio is only a position in depots.dat, so removing one
 * renumbers its successors and their files. AddDepot and DeleteDepot therefore first call
 * RecoverDepotFiles, which settles what an interrupted change left behind. DeleteDepot and the
 * recovery share RunDeletion, which finds its place from the record count and the files present.
 * CheckDepotFiles looks for the same inconsistencies but only reports them.
 */
#include "portfolios/core/depot_files.h"

#include <algorithm>
#include <map>

#include "store/core/byte_codec.h"
#include "store/core/io_error.h"
#include "store/core/master_file.h"
#include "store/core/record_file.h"
#include "store/core/text.h"

namespace tresolin {

namespace {

// The limit counts bytes: 40 pass, 41 are refused.
void CheckName(const std::string& name) {
  if (name.size() > DepotRecord::kMaxNameLength)
    throw std::length_error("portfolio name longer than 40 characters");
}

void CheckDepotNumber(const DataHome& home, std::uint32_t n) {
  if (n >= DepotCount(home)) throw std::out_of_range("no portfolio number " + std::to_string(n));
}

bool HoldingsFileExists(const DataHome& home, std::uint32_t m) {
  return home.fs().Stat(home.Resolve(DepotFileName(m))).exists;
}

// A deletion in progress. Comparing count_before with the present record count tells whether the
// last step is done.
struct Intent {
  std::uint32_t n = 0;
  std::uint32_t count_before = 0;
};
// Two 32-bit integers, n and then count_before, in the order DeleteDepot writes them.
constexpr std::size_t kIntentSize = 8;

// No file means no deletion is pending. A damaged one throws instead of being ignored, because the
// holdings files may be half renamed.
std::optional<Intent> ReadIntent(const DataHome& home) {
  const std::filesystem::path path = home.Resolve(kDepotDeletionIntent);
  if (!home.fs().Stat(path).exists) return std::nullopt;
  Bytes bytes = ReadWholeFile(home.fs(), path);
  if (bytes.size() != kIntentSize)
    throw IoError(kReadError, path.string(), "read", "damaged deletion record");
  ByteReader r(bytes.data(), bytes.size());
  Intent intent;
  intent.n = static_cast<std::uint32_t>(r.I32());
  intent.count_before = static_cast<std::uint32_t>(r.I32());
  // Also catches negative numbers, which the casts turn into huge ones (-1 becomes 4294967295),
  // and a count of 0, since no n is below it. RunDeletion can thus compute k - 1 without wrapping.
  if (intent.n >= intent.count_before || intent.count_before > kMaxDepots)
    throw IoError(kReadError, path.string(), "read", "damaged deletion record");
  return intent;
}

// The steps of a deletion, each one skipped when a crash left it done. Until record n leaves
// depots.dat, the holdings files n .. k-1 show how far the deletion got: all present means
// nothing happened yet; otherwise exactly one number is missing, and the files above it still
// have to move down.
void RunDeletion(const DataHome& home, const Intent& intent) {
  const std::uint32_t k = intent.count_before;
  const std::uint32_t count = DepotCount(home);
  if (count == k - 1) return;  // the last step is done: depots.dat is shortened
  if (count != k) {
    throw IoError(kReadError, home.Resolve(files::kDepotsDat).string(), "read",
                  "does not match the interrupted deletion");
  }
  // k stands for "no gap found". With n = 1, k = 5 and files 0, 1, 2 and 4 present, the gap is 3:
  // file 1 was removed, 2 and 3 have moved down, and only 4 to 3 remains.
  std::uint32_t hole = k;
  for (std::uint32_t m = intent.n; m < k; ++m) {
    if (!HoldingsFileExists(home, m)) {
      hole = m;
      break;
    }
  }
  // Nothing is missing, so the portfolio's own file still has to go; removing it opens the gap
  // that the renames then carry upwards.
  if (hole == k) {
    RemoveDurably(home.fs(), home.Resolve(DepotFileName(intent.n)));
    hole = intent.n;
  }
  // Ascending: each target name has just been freed by the step before.
  for (std::uint32_t m = hole + 1; m < k; ++m) {
    RenameDurably(home.fs(), home.Resolve(DepotFileName(m)), home.Resolve(DepotFileName(m - 1)));
  }
  // Must come last: a count of k - 1 is taken as proof that the renames are finished, so
  // shortening the list earlier would leave files under wrong numbers after a crash.
  DeleteRecord(home, files::kDepotsDat, intent.n, DepotRecord::kSize);
}

// The number of a holdings file name ("DEPOT.12" in any letter case), if it is one.
std::optional<std::uint32_t> HoldingsFileNumber(const std::string& name) {
  static constexpr std::string_view kPrefix = "depot.";
  // One to three digits must follow the prefix, so the number stays at or below 999 and cannot
  // overflow.
  if (name.size() <= kPrefix.size() || name.size() > kPrefix.size() + 3) return std::nullopt;
  if (CompareNoCase(std::string_view(name).substr(0, kPrefix.size()), kPrefix) != 0) return std::nullopt;
  std::uint32_t n = 0;
  for (std::size_t i = kPrefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    n = n * 10 + static_cast<std::uint32_t>(name[i] - '0');
  }
  return n;
}

}  // namespace

std::string DepotFileName(std::uint32_t n) { return files::DepotFile(static_cast<int>(n)); }

std::uint32_t DepotCount(const DataHome& home) {
  return RecordCount(home, files::kDepotsDat, DepotRecord::kSize);
}

// A record that cannot be decoded is reported as a read error of depots.dat, so callers handle it
// like any other failure to read the file.
std::string DepotName(const DataHome& home, std::uint32_t n) {
  Bytes bytes = ReadRecordAt(home, files::kDepotsDat, n, DepotRecord::kSize);
  try {
    return DecodeDepotRecord(bytes.data()).Name;
  } catch (const RecordDecodeError& e) {
    throw IoError(kReadError, home.Resolve(files::kDepotsDat).string(), "read", e.what());
  }
}

std::vector<std::string> ListDepots(const DataHome& home) {
  std::vector<DepotRecord> records =
      ReadAllRecords<DepotRecord>(home, files::kDepotsDat, DepotRecord::kSize, DecodeDepotRecord);
  std::vector<std::string> names;
  names.reserve(records.size());
  for (DepotRecord& r : records) names.push_back(std::move(r.Name));
  return names;
}

// The match is exact, including letter case. AddDepot does not refuse a name already in use; the
// lowest number wins here.
std::optional<std::uint32_t> FindDepot(const DataHome& home, const std::string& name) {
  std::vector<std::string> names = ListDepots(home);
  auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) return std::nullopt;
  return static_cast<std::uint32_t>(it - names.begin());
}

std::uint32_t AddDepot(const DataHome& home, const std::string& name) {
  CheckName(name);
  // An intent file left behind would misjudge the new count. If a deletion from 5 to 4 was
  // complete but its intent remained, the append would make 5 again, and the next recovery would
  // delete another portfolio.
  RecoverDepotFiles(home);
  const std::uint32_t n = DepotCount(home);
  // The highest number given is 999, the last that fits the file name extension.
  if (n >= kMaxDepots) throw DepotLimitError();
  Bytes record(DepotRecord::kSize);
  EncodeDepotRecord(DepotRecord{name}, record.data());
  // The file first: a crash before the append leaves an unused empty file, which the recovery
  // removes, never a portfolio without its file.
  WriteDataFile(home, DepotFileName(n), {});
  AppendRecord(home, files::kDepotsDat, record);
  return n;
}

// The holdings file is not touched, since it belongs to the number and not to the name.
void SetDepotName(const DataHome& home, std::uint32_t n, const std::string& name) {
  CheckName(name);
  CheckDepotNumber(home, n);
  Bytes record(DepotRecord::kSize);
  EncodeDepotRecord(DepotRecord{name}, record.data());
  RewriteRecord(home, files::kDepotsDat, n, record);
}

void DeleteDepot(const DataHome& home, std::uint32_t n) {
  // Comes before the count is read, as finishing an older deletion shortens the list and n has to
  // be checked against the result.
  RecoverDepotFiles(home);
  const std::uint32_t k = DepotCount(home);
  if (n >= k) throw std::out_of_range("no portfolio number " + std::to_string(n));
  // The progress of a deletion is read from which files exist, so they must all be there.
  for (std::uint32_t m = n; m < k; ++m) {
    // Files below n are not moved and need no check. If file 3 were missing with n = 1 and k = 5,
    // RunDeletion would take it for its own progress and never remove file 1.
    if (!HoldingsFileExists(home, m))
      throw IoError(kFileNotFound, home.Resolve(DepotFileName(m)).string(), "open", "holdings file missing");
  }
  Bytes intent(kIntentSize);
  ByteWriter w(intent.data(), intent.size());
  w.I32(static_cast<std::int32_t>(n));
  w.I32(static_cast<std::int32_t>(k));
  // Written before any holdings file changes. From here on a crash leads to the deletion being
  // completed, not undone.
  WriteDataFile(home, kDepotDeletionIntent, intent);
  RunDeletion(home, Intent{n, k});
  // A crash just before this leaves an intent with k - 1 records in the list, which RunDeletion
  // recognises as finished.
  RemoveDurably(home.fs(), home.Resolve(kDepotDeletionIntent));
}

bool RecoverDepotFiles(const DataHome& home) {
  bool recovered = false;
  // The deletion goes first because the search for a stray file below relies on the final record
  // count. If RunDeletion throws, the intent file stays for another attempt.
  if (std::optional<Intent> intent = ReadIntent(home)) {
    RunDeletion(home, *intent);
    RemoveDurably(home.fs(), home.Resolve(kDepotDeletionIntent));
    recovered = true;
  }
  // An empty holdings file just past the last portfolio is what a crash inside AddDepot leaves.
  // Before the first start there is no list of portfolios and nothing to look for.
  if (!DataFileExists(home, files::kDepotsDat)) return recovered;
  const std::filesystem::path stray = home.Resolve(DepotFileName(DepotCount(home)));
  const FileStat stat = home.fs().Stat(stray);
  // With 3 portfolios this looks at DEPOT.3. A file with content is kept, since it may hold real
  // holdings; CheckDepotFiles reports it.
  if (stat.exists && !stat.is_directory && stat.size == 0) {
    RemoveDurably(home.fs(), stray);
    recovered = true;
  }
  return recovered;
}

std::vector<PostenRecord> ReadPostenList(const DataHome& home, std::uint32_t n) {
  return ReadAllRecords<PostenRecord>(home, DepotFileName(n), PostenRecord::kSize, DecodePostenRecord);
}

PostenRecord ReadPosten(const DataHome& home, std::uint32_t n, std::uint32_t i) {
  return DecodePostenRecord(ReadRecordAt(home, DepotFileName(n), i, PostenRecord::kSize).data());
}

// Encoding comes before the file is opened for the append, so a number too large for the record
// throws with the file unchanged.
void AppendPosten(const DataHome& home, std::uint32_t n, const PostenRecord& rec) {
  Bytes record(PostenRecord::kSize);
  EncodePostenRecord(rec, record.data());
  AppendRecord(home, DepotFileName(n), record);
}

void RewritePosten(const DataHome& home, std::uint32_t n, std::uint32_t i, const PostenRecord& rec) {
  if (i >= RecordCount(home, DepotFileName(n), PostenRecord::kSize))
    throw std::out_of_range("no holding number " + std::to_string(i));
  Bytes record(PostenRecord::kSize);
  EncodePostenRecord(rec, record.data());
  RewriteRecord(home, DepotFileName(n), i, record);
}

// Later holdings move down by one, so indexes above i that a caller still holds are out of date
// afterwards.
void DeletePosten(const DataHome& home, std::uint32_t n, std::uint32_t i) {
  DeleteRecord(home, DepotFileName(n), i, PostenRecord::kSize);
}

// Collects findings and carries on after most errors. An unreadable depots.dat ends the check,
// because without the count no holdings file can be judged.
std::vector<std::string> CheckDepotFiles(const DataHome& home) {
  std::vector<std::string> findings;
  auto finding = [&](std::string_view file, const std::string& what) {
    findings.push_back(std::string(file) + "\t" + what);
  };
  std::uint32_t count = 0;
  try {
    // Start-up creates depots.dat when it is missing; until then there is no portfolio.
    if (DataFileExists(home, files::kDepotsDat)) {
      count = DepotCount(home);
      // Called only for the errors it may raise; the names are dropped.
      ListDepots(home);
    }
  } catch (const IoError& e) {
    finding(files::kDepotsDat, e.what());
    return findings;
  }
  try {
    if (ReadIntent(home))
      finding(kDepotDeletionIntent, "an interrupted deletion of a portfolio is not finished");
  } catch (const IoError& e) {
    finding(kDepotDeletionIntent, e.what());
  }
  std::map<int, bool> known;  // security number -> it exists
  // Asks the store once per security. The entry starts as false, so a failed lookup counts as not
  // existing and is not repeated.
  auto exists = [&](int nummer) {
    auto [it, inserted] = known.try_emplace(nummer, false);
    if (inserted) {
      try {
        it->second = !SecurityName(home, nummer).empty();
      } catch (const IoError&) {
        // The store's own check reports papiere.num.
      }
    }
    return it->second;
  };
  for (std::uint32_t n = 0; n < count; ++n) {
    const std::string file = DepotFileName(n);
    if (!HoldingsFileExists(home, n)) {
      finding(file, "missing: portfolio " + std::to_string(n) + " has no holdings file");
      continue;
    }
    std::vector<PostenRecord> holdings;
    try {
      holdings = ReadPostenList(home, n);
    } catch (const IoError& e) {
      finding(file, e.what());
      continue;
    }
    for (std::size_t i = 0; i < holdings.size(); ++i) {
      const int nummer = holdings[i].Nummer;
      if (!exists(nummer))
        finding(file,
                "holding " + std::to_string(i) + ": security " + std::to_string(nummer) + " does not exist");
    }
  }
  const std::filesystem::path folder = home.Resolve(files::kDepotsDir);
  std::vector<std::string> entries;
  try {
    if (home.fs().Stat(folder).is_directory) entries = home.fs().ListDirectory(folder);
  } catch (const IoError& e) {
    finding(files::kDepotsDir, e.what());
  }
  // Gives the findings a fixed order whatever the listing returns. It sorts as text, so DEPOT.10
  // comes before DEPOT.9.
  std::sort(entries.begin(), entries.end());
  for (const std::string& entry : entries) {
    // Other files in the folder, such as depots.dat, yield no number and are passed over.
    std::optional<std::uint32_t> n = HoldingsFileNumber(entry);
    if (n && *n >= count)
      finding(std::string(files::kDepotsDir) + "/" + entry, "holdings file without a portfolio");
  }
  return findings;
}

}  // namespace tresolin
