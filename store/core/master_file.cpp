#include "store/core/master_file.h"

#include <algorithm>
#include <memory>

#include "store/core/byte_codec.h"
#include "store/core/price_file.h"
#include "store/core/record_file.h"

namespace tresolin {

namespace {

Bytes Encode(const PapierRecord& r) {
  Bytes b(PapierRecord::kSize);
  EncodePapierRecord(r, b.data());
  return b;
}

// Decodes record `index` by `decode`; a record that does not decode is reported as the damaged
// file with the record's number.
template <class Decode>
auto DecodeRecord(const DataHome& home, std::size_t index, Decode decode) {
  try {
    return decode();
  } catch (const RecordDecodeError& e) {
    throw IoError(kReadError, home.Resolve(files::kPapiereDat).string(), "read",
                  "record " + std::to_string(index) + ": " + e.what());
  }
}

// The name of `record`, which is record `index` of the file.
std::string NameOf(const DataHome& home, const std::uint8_t* record, std::size_t index) {
  return DecodeRecord(home, index, [&] { return DecodePapierName(record); });
}

// A name that fills all 26 bytes has no zero byte after it, so the length is bounded by the field.
// It also serves master records, which begin with a name field of the same width.
std::string NumName(const std::uint8_t* at) {
  const auto* begin = reinterpret_cast<const char*>(at);
  std::size_t n = 0;
  while (n < kNumRecordSize && begin[n] != '\0') ++n;
  return std::string(begin, n);
}

}  // namespace

std::uint32_t CountSecurities(const DataHome& home) {
  return RecordCount(home, files::kPapiereDat, PapierRecord::kSize);
}

PapierRecord DecodeSecurityAt(const DataHome& home, const std::uint8_t* records, std::size_t index) {
  return DecodeRecord(home, index, [&] { return DecodePapierRecord(records + index * PapierRecord::kSize); });
}

PapierRecord ReadSecurity(const DataHome& home, std::uint32_t index) {
  Bytes b = ReadRecordAt(home, files::kPapiereDat, index, PapierRecord::kSize);
  return DecodeRecord(home, index, [&] { return DecodePapierRecord(b.data()); });
}

std::vector<PapierRecord> ReadAllSecurities(const DataHome& home) {
  const Bytes b = ReadRecordFile(home, files::kPapiereDat, PapierRecord::kSize);
  std::vector<PapierRecord> out;
  out.reserve(b.size() / PapierRecord::kSize);
  for (std::size_t i = 0; i < b.size() / PapierRecord::kSize; ++i)
    out.push_back(DecodeSecurityAt(home, b.data(), i));
  return out;
}

std::vector<NamedSecurity> ReadSecurityNames(const DataHome& home) {
  std::vector<NamedSecurity> out;
  ReadSecurityRecordPieces(
      home,
      [&](const std::uint8_t* records, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i, records += PapierRecord::kSize)
          out.push_back({NameOf(home, records, out.size()),
                         ByteReader(records + PapierRecord::kNameCapacity, 4).I32()});
      },
      [&](std::size_t count) { out.reserve(count); });
  return out;
}

void ReadSecurityRecordPieces(
    const DataHome& home, const std::function<void(const std::uint8_t* records, std::size_t count)>& piece,
    const std::function<void(std::size_t records)>& start) {
  constexpr std::size_t kRec = PapierRecord::kSize;
  // Pieces of about a thousand records (350 KB): few system calls, and a buffer still small enough
  // to stay in the cache while its names are taken out.
  constexpr std::size_t kPiece = 1024;
  ReadHandle h = home.OpenRead(files::kPapiereDat);
  const std::uint64_t size = h.Size();
  const std::uint64_t count = RecordCount(h.Path(), size, kRec);
  if (start) start(static_cast<std::size_t>(count));
  const auto capacity = static_cast<std::size_t>(std::min<std::uint64_t>(size, kPiece * kRec));
  const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);  // each piece overwrites it
  for (std::uint64_t offset = 0; offset < size;) {
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, size - offset));
    h.ReadAt(offset, buffer.get(), length);
    piece(buffer.get(), length / kRec);
    offset += length;
  }
}

std::optional<FoundSecurity> FindSecurityByName(const DataHome& home, const std::string& name) {
  Bytes b = ReadRecordFile(home, files::kPapiereDat, PapierRecord::kSize);
  for (std::size_t i = 0; i < b.size() / PapierRecord::kSize; ++i) {
    // Compare the name field first; only the match is decoded in full.
    if (NameOf(home, b.data() + i * PapierRecord::kSize, i) != name) continue;
    return FoundSecurity{static_cast<std::uint32_t>(i), DecodeSecurityAt(home, b.data(), i)};
  }
  return std::nullopt;
}

std::string SecurityName(const DataHome& home, std::int32_t nummer) {
  // Tested before the cast below, which would turn a negative number into a huge one. Numbers past
  // the end read as free, like an empty entry.
  if (nummer < 0) return {};
  std::uint32_t count = RecordCount(home, files::kPapiereNum, kNumRecordSize);
  if (static_cast<std::uint32_t>(nummer) >= count) return {};
  Bytes b = ReadRecordAt(home, files::kPapiereNum, static_cast<std::uint32_t>(nummer), kNumRecordSize);
  return NumName(b.data());
}

std::vector<std::string> AllSecurityNames(const DataHome& home) {
  Bytes b = ReadRecordFile(home, files::kPapiereNum, kNumRecordSize);
  std::vector<std::string> names;
  names.reserve(b.size() / kNumRecordSize);
  for (std::size_t off = 0; off < b.size(); off += kNumRecordSize) names.push_back(NumName(b.data() + off));
  return names;
}

std::optional<std::int32_t> SecurityNumberOfName(const DataHome& home, const std::string& name) {
  Bytes b = ReadRecordFile(home, files::kPapiereNum, kNumRecordSize);
  for (std::size_t off = 0; off < b.size(); off += kNumRecordSize) {
    // The position is the number, so the first match gives the lowest one. An empty name matches
    // the first free entry.
    if (NumName(b.data() + off) == name) return static_cast<std::int32_t>(off / kNumRecordSize);
  }
  return std::nullopt;
}

std::vector<std::string> NumberedSecurityNames(const DataHome& home) {
  Bytes b = ReadRecordFile(home, files::kPapiereNum, kNumRecordSize);
  std::vector<std::string> names;
  for (std::size_t off = 0; off < b.size(); off += kNumRecordSize)
    if (b[off] != 0) names.push_back(NumName(b.data() + off));
  return names;
}

std::int32_t AllocateNummer(const DataHome& home) {
  // A security is appended before its name is entered; after a crash between the two its number
  // looks free in papiere.num. Numbers that a record still carries are therefore never given out.
  Bytes dat = ReadRecordFile(home, files::kPapiereDat, PapierRecord::kSize);
  std::vector<bool> used;
  for (std::size_t off = 0; off < dat.size(); off += PapierRecord::kSize) {
    // Nummer lies at byte 26, right behind the name. Only these four bytes are read, so a record
    // that would not decode in full still keeps its number reserved.
    std::int32_t n = ByteReader(dat.data() + off + 26, 4).I32();
    // Numbers outside the range are ignored, which also bounds the list at kMaxSecurities entries.
    if (n >= 0 && n < static_cast<std::int32_t>(kMaxSecurities)) {
      if (used.size() <= static_cast<std::size_t>(n)) used.resize(static_cast<std::size_t>(n) + 1, false);
      used[static_cast<std::size_t>(n)] = true;
    }
  }
  auto in_use = [&](std::size_t n) { return n < used.size() && used[n]; };
  Bytes num = ReadRecordFile(home, files::kPapiereNum, kNumRecordSize);
  const std::size_t count = num.size() / kNumRecordSize;
  // The lowest number free in both files is taken, otherwise the first unused one past the end. If
  // entry 1 of three is empty but a record still carries 1, the loop finds nothing and the result
  // is 3.
  for (std::size_t n = 0; n < count; ++n) {
    if (num[n * kNumRecordSize] == 0 && !in_use(n)) return static_cast<std::int32_t>(n);
  }
  std::size_t n = count;
  while (in_use(n)) ++n;
  return static_cast<std::int32_t>(n);
}

std::uint32_t AppendSecurity(const DataHome& home, const PapierRecord& record) {
  return AppendRecord(home, files::kPapiereDat, Encode(record));
}

void RewriteSecurity(const DataHome& home, std::uint32_t index, const PapierRecord& record) {
  RewriteRecord(home, files::kPapiereDat, index, Encode(record));
}

namespace {
// papiere.num with the name entered for the number.
Bytes NumFileWithName(const DataHome& home, std::int32_t nummer, const std::string& name) {
  Bytes b = ReadRecordFile(home, files::kPapiereNum, kNumRecordSize);
  std::size_t off = static_cast<std::size_t>(nummer) * kNumRecordSize;
  // A number beyond the end would leave a hole; fill it with free numbers.
  if (off + kNumRecordSize > b.size()) b.resize(off + kNumRecordSize, 0);
  ByteWriter(b.data() + off, kNumRecordSize).FixedString(name, kNumRecordSize);
  return b;
}
}  // namespace

void SetSecurityName(const DataHome& home, std::int32_t nummer, const std::string& name) {
  WriteDataFile(home, files::kPapiereNum, NumFileWithName(home, nummer, name));
}

void FreeNummer(const DataHome& home, std::int32_t nummer) {
  // A number past the end is already free; without this test SetSecurityName would lengthen the
  // file just to store an empty name.
  if (nummer < 0 ||
      static_cast<std::uint32_t>(nummer) >= RecordCount(home, files::kPapiereNum, kNumRecordSize))
    return;
  SetSecurityName(home, nummer, "");
}

bool EnsureMasterFiles(const DataHome& home) {
  if (DataFileExists(home, files::kPapiereDat)) return false;
  // The number file first: a crash in between leaves papiere.dat missing, and the next start
  // makes both again, never a master file without its number file.
  WriteDataFile(home, files::kPapiereNum, {});
  WriteDataFile(home, files::kPapiereDat, {});
  return true;
}

bool FinishInterruptedCreations(const DataHome& home) {
  if (!DataFileExists(home, files::kPapiereDat) || !DataFileExists(home, files::kPapiereNum)) return false;
  // The number file is read once, not once per security: this runs at every start.
  std::vector<std::string> numbered = AllSecurityNames(home);
  auto entered = [&](std::int32_t nummer) {
    return nummer >= 0 && static_cast<std::size_t>(nummer) < numbered.size() &&
           !numbered[static_cast<std::size_t>(nummer)].empty();
  };
  bool did = false;
  for (const PapierRecord& r : ReadAllSecurities(home)) {
    if (r.Name.empty() || entered(r.Nummer)) continue;
    SetSecurityName(home, r.Nummer, r.Name);
    if (static_cast<std::size_t>(r.Nummer) >= numbered.size())
      numbered.resize(static_cast<std::size_t>(r.Nummer) + 1);
    numbered[static_cast<std::size_t>(r.Nummer)] = r.Name;
    did = true;
  }
  return did;
}

PapierRecord CreateSecurity(const DataHome& home, PapierRecord record) {
  record.Nummer = AllocateNummer(home);
  Bytes dat = ReadRecordFile(home, files::kPapiereDat, PapierRecord::kSize);
  const Bytes encoded = Encode(record);
  dat.insert(dat.end(), encoded.begin(), encoded.end());
  // The price file, the record and the name appear together.
  const FileContent all[] = {
      {home.Resolve(PriceFileName(record.Nummer)), {}},
      {home.Resolve(files::kPapiereDat), std::move(dat)},
      {home.Resolve(files::kPapiereNum), NumFileWithName(home, record.Nummer, record.Name)}};
  WriteDataFilesTogether(home, all);
  return record;
}

void ChangeSecurity(const DataHome& home, std::uint32_t index, PapierRecord record) {
  Bytes dat = ReadRecordFile(home, files::kPapiereDat, PapierRecord::kSize);
  if (std::size_t{index} >= dat.size() / PapierRecord::kSize)
    throw IoError(kReadError, home.Resolve(files::kPapiereDat).string(), "read", "record beyond the end");
  record.Nummer = DecodeSecurityAt(home, dat.data(), index).Nummer;
  EncodePapierRecord(record, dat.data() + std::size_t{index} * PapierRecord::kSize);
  // The record and its name change together: a name left old in papiere.num would show in the
  // portfolios and refuse purchases of the renamed security.
  const FileContent both[] = {
      {home.Resolve(files::kPapiereDat), std::move(dat)},
      {home.Resolve(files::kPapiereNum), NumFileWithName(home, record.Nummer, record.Name)}};
  WriteDataFilesTogether(home, both);
}

NewSecurityCheck CheckNewSecurity(const DataHome& home, const std::string& name) {
  // Searches the master records rather than papiere.num, so a security whose name entry is still
  // missing counts as a duplicate too.
  if (FindSecurityByName(home, name)) return NewSecurityCheck::kDuplicateName;
  if (CountSecurities(home) >= kMaxSecurities) return NewSecurityCheck::kTooMany;
  return NewSecurityCheck::kOk;
}

}  // namespace tresolin
