/*
 * Builds a new record order in two in-memory lists while a file of two-byte positions follows the
 * right-hand one. Each change goes to that file before the lists move, so record k of the file and
 * entry k of the right list name the same security. Applying works from the file rather than the
 * lists: it checks the positions, copies whole records in that order and swaps the master file by
 * a rename. Recovery needs no session and decides from the files a crash left behind.
 */
#include "watchlist/core/reorder.h"

#include <algorithm>
#include <stdexcept>

#include "store/core/byte_codec.h"
#include "store/core/io_error.h"
#include "store/core/master_file.h"
#include "store/core/papier_record.h"
#include "store/core/record_file.h"

namespace tresolin {

namespace {

// The two files of a reorder, within the price folder.
constexpr std::string_view kNeupapiName = files::kNeupapiDat.substr(files::kKurseDir.size() + 1);
constexpr std::string_view kNeuordName = files::kNeuordDat.substr(files::kKurseDir.size() + 1);

constexpr std::size_t kPositionSize = 2;

// Sorting the records as byte strings makes two files with the same records in different orders
// compare equal, duplicates included. Bytes after the last whole record are ignored, so the caller
// compares sizes too.
std::vector<Bytes> SortedRecords(const Bytes& bytes) {
  std::vector<Bytes> out;
  for (std::size_t off = 0; off + PapierRecord::kSize <= bytes.size(); off += PapierRecord::kSize)
    out.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(off),
                     bytes.begin() + static_cast<std::ptrdiff_t>(off + PapierRecord::kSize));
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

// Only a reference to `home` is kept, so it must outlive the session.
ReorderSession::ReorderSession(const DataHome& home) : home_(home) {
  WriteDataFile(home_, files::kNeuordDat, {});
  auto all = ReadAllSecurities(home_);
  for (std::size_t i = 0; i < all.size(); ++i) left_.push_back({all[i].Name, static_cast<std::uint32_t>(i)});
  if (!left_.empty()) left_sel_ = 0;
}

std::vector<std::string> ReorderSession::left() const {
  std::vector<std::string> out;
  for (const auto& e : left_) out.push_back(e.name);
  return out;
}

std::vector<std::string> ReorderSession::right() const {
  std::vector<std::string> out;
  for (const auto& e : right_) out.push_back(e.name);
  return out;
}

void ReorderSession::AppendPositions(const std::vector<Entry>& entries) {
  Bytes b = ReadRecordFile(home_, files::kNeuordDat, kPositionSize);
  for (const Entry& e : entries) {
    std::uint8_t rec[kPositionSize];
    ByteWriter(rec, kPositionSize).I16(static_cast<std::int16_t>(e.position));
    b.insert(b.end(), rec, rec + kPositionSize);
  }
  WriteDataFile(home_, files::kNeuordDat, b);
}

void ReorderSession::Add(std::size_t left_index) {
  if (left_index >= left_.size()) return;
  // A copy, since the erase below destroys the element. The file is written first: if that throws,
  // both lists are still as they were.
  Entry e = left_[left_index];
  AppendPositions({e});
  left_.erase(left_.begin() + static_cast<std::ptrdiff_t>(left_index));
  // With three entries, adding index 1 selects the former third one; adding index 2 leaves nothing
  // at that index, so nothing is selected.
  left_sel_ = left_index < left_.size() ? std::optional(left_index) : std::nullopt;
  right_.push_back(e);
  right_sel_ = right_.size() - 1;
}

void ReorderSession::Back(std::size_t right_index) {
  if (right_index >= right_.size()) return;
  // The list index doubles as the record number, so both must lose the same entry.
  DeleteRecord(home_, files::kNeuordDat, static_cast<std::uint32_t>(right_index), kPositionSize);
  Entry e = right_[right_index];
  right_.erase(right_.begin() + static_cast<std::ptrdiff_t>(right_index));
  right_sel_ = right_index < right_.size() ? std::optional(right_index) : std::nullopt;
  left_.push_back(e);
}

void ReorderSession::AddRest() {
  // One write for all of them; the file ends as after one "hinzu" per entry.
  if (!left_.empty()) AppendPositions(left_);
  right_.insert(right_.end(), left_.begin(), left_.end());
  left_.clear();
  left_sel_.reset();
  if (!right_.empty()) right_sel_ = right_.size() - 1;
}

void ReorderSession::Apply() {
  if (!CanApply()) throw std::logic_error("securities are left in the old order");
  Bytes order = ReadRecordFile(home_, files::kNeuordDat, kPositionSize);
  Bytes master = ReadRecordFile(home_, files::kPapiereDat, PapierRecord::kSize);
  std::size_t count = master.size() / PapierRecord::kSize;
  std::vector<bool> used(count, false);
  Bytes out;
  out.reserve(master.size());
  for (std::size_t off = 0; off < order.size(); off += kPositionSize) {
    // Read back as unsigned, so the upper half of the 16-bit range survives: position 40000 is
    // stored as -25536 and becomes 40000 again.
    auto position = static_cast<std::uint16_t>(ByteReader(order.data() + off, kPositionSize).I16());
    if (position >= count || used[position])
      throw IoError(kReadError, home_.Resolve(files::kNeuordDat).string(), "read",
                    "the new order names a security twice or one that does not exist");
    used[position] = true;
    out.insert(out.end(), master.begin() + static_cast<std::ptrdiff_t>(position * PapierRecord::kSize),
               master.begin() + static_cast<std::ptrdiff_t>((position + 1) * PapierRecord::kSize));
  }
  // Duplicates are already refused, so a full-sized result means each position occurred once. With
  // three records, the order 2, 0 passes the loop but yields only two.
  if (out.size() != master.size())
    throw IoError(kReadError, home_.Resolve(files::kNeuordDat).string(), "read",
                  "the new order leaves out securities");
  WriteDataFile(home_, files::kNeupapiDat, out);
  // The order file goes last; a crash before its removal leaves only a leftover for RecoverReorder
  // to clear.
  RenameDurably(home_.fs(), home_.Resolve(files::kNeupapiDat), home_.Resolve(files::kPapiereDat));
  RemoveDurably(home_.fs(), home_.Resolve(files::kNeuordDat));
}

void ReorderSession::Cancel() {
  if (DataFileExists(home_, files::kNeuordDat)) RemoveDurably(home_.fs(), home_.Resolve(files::kNeuordDat));
}

bool RecoverReorder(const DataHome& home) {
  bool did = false;
  const std::vector<bool> left = FilesExistIn(home, files::kKurseDir, {kNeupapiName, kNeuordName});
  if (left[0]) {
    did = true;
    Bytes fresh = ReadWholeFile(home.fs(), home.Resolve(files::kNeupapiDat));
    bool whole = IsWholeRecords(fresh.size(), PapierRecord::kSize);
    // Without a master file there is nothing to compare with, and whole records alone are enough.
    if (whole && DataFileExists(home, files::kPapiereDat)) {
      Bytes old = ReadWholeFile(home.fs(), home.Resolve(files::kPapiereDat));
      whole = SortedRecords(old) == SortedRecords(fresh) && old.size() == fresh.size();
    }
    if (whole)
      RenameDurably(home.fs(), home.Resolve(files::kNeupapiDat), home.Resolve(files::kPapiereDat));
    else
      RemoveDurably(home.fs(), home.Resolve(files::kNeupapiDat));
  }
  if (left[1]) {
    did = true;
    RemoveDurably(home.fs(), home.Resolve(files::kNeuordDat));
  }
  return did;
}

}  // namespace tresolin
