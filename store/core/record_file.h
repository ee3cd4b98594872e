// Fixed-record files: counting, reading and changing records. Every change rewrites the file
// atomically (see ReplaceFile), so a file is never left half-changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "store/core/byte_codec.h"
#include "store/core/data_home.h"
#include "store/core/file_system.h"
#include "store/core/io_error.h"

namespace tresolin {

// Whether a file of `size` bytes holds whole records only; anything else is a damaged file.
inline bool IsWholeRecords(std::uint64_t size, std::size_t record_size) { return size % record_size == 0; }
// The number of records of the file at `path` of `size` bytes; a size that is not a whole number
// of records is a damaged file (100).
std::uint64_t RecordCount(const std::filesystem::path& path, std::uint64_t size, std::size_t record_size);
// The same for a file of the data home, opened for it.
std::uint32_t RecordCount(const DataHome& home, std::string_view name, std::size_t record_size);
// The whole file, checked for whole records.
Bytes ReadRecordFile(const DataHome& home, std::string_view name, std::size_t record_size);
// One record; an index beyond the end is a read error.
Bytes ReadRecordAt(const DataHome& home, std::string_view name, std::uint32_t index, std::size_t record_size);

// Removes record index; an index at or beyond the end leaves the file unchanged.
void DeleteRecord(const DataHome& home, std::string_view name, std::uint32_t index, std::size_t record_size);
// Opens a gap of one record (zero bytes) before record index; at or beyond the end nothing moves.
void InsertRecordGap(const DataHome& home, std::string_view name, std::uint32_t index,
                     std::size_t record_size);
// Appends a record; returns its index.
std::uint32_t AppendRecord(const DataHome& home, std::string_view name, ByteView record);
// Overwrites record index (index == count appends).
void RewriteRecord(const DataHome& home, std::string_view name, std::uint32_t index, ByteView record);
// Replaces the file by the given content (creating it).
void WriteDataFile(const DataHome& home, std::string_view name, ByteView content);
// Replaces several files (paths from Resolve) as one change: after an interruption, the next
// FinishInterruptedReplacement makes them all old or all new.
void WriteDataFilesTogether(const DataHome& home, std::span<const FileContent> files);
// Finishes a change of several files that a crash interrupted; true when there was one. Runs
// first at every start.
bool FinishInterruptedReplacement(const DataHome& home);
// Creates the file with the given content when it does not exist; true when it was created.
// Any other failure than "not found" is an error.
bool CreateIfMissing(const DataHome& home, std::string_view name, ByteView content);
bool DataFileExists(const DataHome& home, std::string_view name);

// The same removal and gap on bytes in memory, for callers that change a file in several steps
// and write it once.
void DeleteRecordBytes(Bytes& bytes, std::uint32_t index, std::size_t record_size);
void InsertRecordGapBytes(Bytes& bytes, std::uint32_t index, std::size_t record_size);

// Decodes every record of a file; a record that cannot be decoded makes the file damaged.
template <class Record, class Decode>
std::vector<Record> ReadAllRecords(const DataHome& home, std::string_view name, std::size_t record_size,
                                   Decode decode) {
  Bytes bytes = ReadRecordFile(home, name, record_size);
  std::vector<Record> out;
  out.reserve(bytes.size() / record_size);
  try {
    for (std::size_t off = 0; off < bytes.size(); off += record_size)
      out.push_back(decode(bytes.data() + off));
  } catch (const RecordDecodeError& e) {
    throw IoError(kReadError, home.Resolve(name).string(), "read", e.what());
  }
  return out;
}

}  // namespace tresolin
