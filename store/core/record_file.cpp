/*
 * Reads and changes files of equal-sized records, addressed by a zero-based index whose byte
 * offset is index times record size. A record change loads the whole file, checks that it divides
 * into whole records, edits the bytes in memory and hands the result to ReplaceFile. Nothing is
 * cached between calls, so each call works on the file as it finds it. Changes to several files go
 * through a journal, and the writing and the finishing call must name the same one.
 */
#include "store/core/record_file.h"

#include <algorithm>

namespace tresolin {

namespace {
[[noreturn]] void Damaged(const std::filesystem::path& path, const char* why) {
  throw IoError(kReadError, path.string(), "read", why);
}
}  // namespace

std::uint64_t RecordCount(const std::filesystem::path& path, std::uint64_t size, std::size_t record_size) {
  // With records of 24 bytes, 72 bytes give 3, while 100 bytes leave a remainder of 4 and throw.
  // An empty file gives 0.
  if (!IsWholeRecords(size, record_size)) Damaged(path, "size is not a whole number of records");
  return size / record_size;
}

std::uint32_t RecordCount(const DataHome& home, std::string_view name, std::size_t record_size) {
  ReadHandle h = home.OpenRead(name);
  return static_cast<std::uint32_t>(RecordCount(h.Path(), h.Size(), record_size));
}

Bytes ReadRecordFile(const DataHome& home, std::string_view name, std::size_t record_size) {
  ReadHandle h = home.OpenRead(name);
  // Called only for its check: the count is dropped, but a partial record at the end throws before
  // the content is read.
  RecordCount(h.Path(), h.Size(), record_size);
  return ReadWholeFile(h);
}

Bytes ReadRecordAt(const DataHome& home, std::string_view name, std::uint32_t index,
                   std::size_t record_size) {
  ReadHandle h = home.OpenRead(name);
  if (index >= RecordCount(h.Path(), h.Size(), record_size)) Damaged(h.Path(), "record beyond the end");
  Bytes record(record_size);
  // The index is widened to 64 bits before the multiplication, so offsets beyond 4 GiB do not
  // wrap.
  h.ReadAt(static_cast<std::uint64_t>(index) * record_size, record.data(), record_size);
  return record;
}

void DeleteRecordBytes(Bytes& bytes, std::uint32_t index, std::size_t record_size) {
  std::size_t off = static_cast<std::size_t>(index) * record_size;
  // Leaves the size unchanged, which DeleteRecord takes as nothing to write. With three 10-byte
  // records, index 2 removes bytes 20 to 29 and index 3 does nothing.
  if (off + record_size > bytes.size()) return;
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(off),
              bytes.begin() + static_cast<std::ptrdiff_t>(off + record_size));
}

void InsertRecordGapBytes(Bytes& bytes, std::uint32_t index, std::size_t record_size) {
  std::size_t off = static_cast<std::size_t>(index) * record_size;
  // An index equal to the count stops here too: no record has to move, and RewriteRecord at that
  // index appends.
  if (off >= bytes.size()) return;
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(off), record_size, 0);
}

void DeleteRecord(const DataHome& home, std::string_view name, std::uint32_t index, std::size_t record_size) {
  Bytes bytes = ReadRecordFile(home, name, record_size);
  std::size_t before = bytes.size();
  DeleteRecordBytes(bytes, index, record_size);
  if (bytes.size() != before) ReplaceFile(home.fs(), home.Resolve(name), bytes);
}

void InsertRecordGap(const DataHome& home, std::string_view name, std::uint32_t index,
                     std::size_t record_size) {
  Bytes bytes = ReadRecordFile(home, name, record_size);
  std::size_t before = bytes.size();
  InsertRecordGapBytes(bytes, index, record_size);
  if (bytes.size() != before) ReplaceFile(home.fs(), home.Resolve(name), bytes);
}

std::uint32_t AppendRecord(const DataHome& home, std::string_view name, ByteView record) {
  Bytes bytes = ReadRecordFile(home, name, record.size());
  auto index = static_cast<std::uint32_t>(bytes.size() / record.size());
  bytes.insert(bytes.end(), record.begin(), record.end());
  ReplaceFile(home.fs(), home.Resolve(name), bytes);
  return index;
}

void RewriteRecord(const DataHome& home, std::string_view name, std::uint32_t index, ByteView record) {
  Bytes bytes = ReadRecordFile(home, name, record.size());
  std::size_t off = static_cast<std::size_t>(index) * record.size();
  // With three 10-byte records, index 3 gives offset 30 and grows the file by one record; index 4
  // gives 40 and throws, since it would leave a hole.
  if (off > bytes.size()) Damaged(home.Resolve(name), "record beyond the end");
  if (off == bytes.size()) bytes.resize(off + record.size());
  std::copy(record.begin(), record.end(), bytes.begin() + static_cast<std::ptrdiff_t>(off));
  ReplaceFile(home.fs(), home.Resolve(name), bytes);
}

void WriteDataFile(const DataHome& home, std::string_view name, ByteView content) {
  ReplaceFile(home.fs(), home.Resolve(name), content);
}

void WriteDataFilesTogether(const DataHome& home, std::span<const FileContent> files) {
  ReplaceFilesTogether(home.fs(), home.Resolve(files::kChangeJournal), files);
}

bool FinishInterruptedReplacement(const DataHome& home) {
  return FinishReplacement(home.fs(), home.Resolve(files::kChangeJournal));
}

bool DataFileExists(const DataHome& home, std::string_view name) {
  return home.fs().Stat(home.Resolve(name)).exists;
}

bool CreateIfMissing(const DataHome& home, std::string_view name, ByteView content) {
  std::filesystem::path path = home.Resolve(name);
  try {
    ReadHandle h(home.fs(), path);
    return false;
  } catch (const IoError& e) {
    // Only a missing file may be created. Rethrowing the rest keeps a file that exists but cannot
    // be opened from being replaced by the given content.
    if (e.code() != kFileNotFound) throw;
  }
  ReplaceFile(home.fs(), path, content);
  return true;
}

}  // namespace tresolin
