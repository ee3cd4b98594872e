#include "store/core/price_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <ostream>

#include "store/core/byte_codec.h"
#include "store/core/real6.h"
#include "store/core/record_file.h"

namespace tresolin {

namespace {

constexpr std::size_t kRec = KursRecord::kSize;

Datum DateAt(const std::uint8_t* record) {
  auto word = [&](int at) { return static_cast<std::int16_t>(record[at] | (record[at + 1] << 8)); };
  return {word(6), word(8), word(10)};
}

// A key whose unsigned order is the date order (year, month, day), for sorting.
std::uint64_t SortKey(const Datum& d) {
  auto biased = [](std::int16_t v) {
    return static_cast<std::uint64_t>(static_cast<std::int32_t>(v) + 32768);
  };
  return biased(d.Jahr) << 32 | biased(d.Monat) << 16 | biased(d.Tag);
}

bool StrictlyAscending(const Bytes& file) {
  for (std::size_t off = kRec; off < file.size(); off += kRec) {
    if (!DatumBefore(DateAt(file.data() + off - kRec), DateAt(file.data() + off))) return false;
  }
  return true;
}

void EncodeAt(std::uint8_t* out, double kurs, const Datum& datum) { EncodeKursRecord({kurs, datum}, out); }

// The batch writer's rule for one entry, literally: scan backwards from the end for the first
// record not after the entry's date. Used when a damaged file is not in date order, where only
// the literal rule says what the result is.
void ApplyOneByScan(Bytes& file, const PriceEntry& e) {
  auto count = static_cast<std::uint32_t>(file.size() / kRec);
  std::uint32_t p = count;
  while (p > 0 && DatumBefore(e.Datum, DateAt(file.data() + (p - 1) * kRec))) --p;
  if (p > 0 && DatumEqual(DateAt(file.data() + (p - 1) * kRec), e.Datum)) {
    if (e.Kurs > 0) {
      EncodeAt(file.data() + (p - 1) * kRec, e.Kurs, e.Datum);
    } else if (e.Kurs == kEmptyReal) {
      DeleteRecordBytes(file, p - 1, kRec);
    }
    return;
  }
  if (e.Kurs > 0) {
    std::uint8_t rec[kRec];
    EncodeAt(rec, e.Kurs, e.Datum);
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(p) * kRec, rec, rec + kRec);
  }
}

}  // namespace

void EncodeKursRecord(const KursRecord& r, std::uint8_t* out) {
  ByteWriter w(out, kRec);
  w.Real6(r.Kurs);
  w.Date(r.Datum);
}

void PrintTo(const KursRecord& r, std::ostream* os) { *os << r.Kurs << " @ " << FormatDatum(r.Datum); }

std::string PriceFileName(int nummer) { return files::PriceFile(nummer); }

void CreatePriceFile(const DataHome& home, int nummer) { WriteDataFile(home, PriceFileName(nummer), {}); }

void DeletePriceFile(const DataHome& home, int nummer) {
  RemoveDurably(home.fs(), home.Resolve(PriceFileName(nummer)));
}

std::uint32_t PriceCount(const DataHome& home, int nummer) {
  return RecordCount(home, PriceFileName(nummer), kRec);
}

KursRecord ReadPrice(const DataHome& home, int nummer, std::uint32_t index) {
  return DecodeKursRecord(ReadRecordAt(home, PriceFileName(nummer), index, kRec).data());
}

void ForEachPriceRecord(const DataHome& home, int nummer, const std::function<void(const KursRecord&)>& fn,
                        const std::function<void(std::size_t records)>& start) {
  constexpr std::size_t kBlockRecords = 4096;
  ReadHandle h = home.OpenRead(PriceFileName(nummer));
  const std::uint64_t count = RecordCount(h.Path(), h.Size(), kRec);
  if (start) start(static_cast<std::size_t>(count));
  std::array<std::uint8_t, kBlockRecords * kRec> block;
  for (std::uint64_t first = 0; first < count; first += kBlockRecords) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockRecords, count - first));
    h.ReadAt(first * kRec, block.data(), n * kRec);
    for (std::size_t i = 0; i < n; ++i) fn(DecodeKursRecord(block.data() + i * kRec));
  }
}

std::vector<KursRecord> ReadAllPrices(const DataHome& home, int nummer) {
  std::vector<KursRecord> prices;
  ForEachPriceRecord(
      home, nummer, [&](const KursRecord& k) { prices.push_back(k); },
      [&](std::size_t count) { prices.reserve(count); });
  return prices;
}

namespace {
template <class File>
std::uint32_t CountOf(const File& f) {
  return static_cast<std::uint32_t>(RecordCount(f.Path(), f.Size(), kRec));
}

// Record `first ? 0 : count - 1` of an open price file.
template <class File>
std::optional<KursRecord> EndOf(File& f, bool first) {
  const std::uint32_t count = CountOf(f);
  if (count == 0) return std::nullopt;
  std::uint8_t rec[kRec];
  f.ReadAt(first ? 0 : (count - 1) * std::uint64_t{kRec}, rec, kRec);
  return DecodeKursRecord(rec);
}

template <class File>
PriceRange RangeOf(File& f) {
  PriceRange range;
  range.count = CountOf(f);
  if (range.count == 0) return range;
  std::uint8_t rec[kRec];
  f.ReadAt(0, rec, kRec);
  range.first = DecodeKursRecord(rec);
  if (range.count > 1) f.ReadAt((range.count - 1) * std::uint64_t{kRec}, rec, kRec);
  range.last = DecodeKursRecord(rec);
  return range;
}

std::optional<KursRecord> EndPrice(const DataHome& home, int nummer, bool first) {
  ReadHandle h = home.OpenRead(PriceFileName(nummer));
  return EndOf(h, first);
}

std::string PriceFileShortName(std::int32_t nummer) { return "kurs" + std::to_string(nummer); }
}  // namespace

PriceRange ReadPriceRange(const DataHome& home, int nummer) {
  ReadHandle h = home.OpenRead(PriceFileName(nummer));
  return RangeOf(h);
}

std::vector<PriceRange> ReadPriceRanges(const DataHome& home, std::span<const std::int32_t> numbers) {
  FolderReader kurse(home, files::kKurseDir);
  std::vector<PriceRange> ranges;
  ranges.reserve(numbers.size());
  for (std::int32_t n : numbers) {
    FolderReader::File f = kurse.Open(PriceFileShortName(n));
    ranges.push_back(RangeOf(f));
  }
  return ranges;
}

std::vector<std::optional<KursRecord>> ReadFirstPrices(const DataHome& home,
                                                       std::span<const std::int32_t> numbers) {
  FolderReader kurse(home, files::kKurseDir);
  std::vector<std::optional<KursRecord>> firsts;
  firsts.reserve(numbers.size());
  for (std::int32_t n : numbers) {
    FolderReader::File f = kurse.Open(PriceFileShortName(n));
    firsts.push_back(EndOf(f, true));
  }
  return firsts;
}

std::optional<KursRecord> FirstPrice(const DataHome& home, int nummer) {
  return EndPrice(home, nummer, true);
}

std::optional<KursRecord> LastPrice(const DataHome& home, int nummer) {
  return EndPrice(home, nummer, false);
}

std::optional<double> FindPrice(const DataHome& home, int nummer, const Datum& datum) {
  ReadHandle h = home.OpenRead(PriceFileName(nummer));
  std::uint64_t lo = 0, hi = CountOf(h);  // search [lo, hi)
  std::uint8_t rec[kRec];
  while (lo < hi) {
    std::uint64_t mid = lo + (hi - lo) / 2;
    h.ReadAt(mid * kRec, rec, kRec);
    KursRecord r = DecodeKursRecord(rec);
    if (DatumEqual(r.Datum, datum)) return r.Kurs;
    if (DatumBefore(r.Datum, datum)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return std::nullopt;
}

namespace {

// True when the file changed.
bool Apply(Bytes& file, std::span<const PriceEntry> given) {
  // An entry means what its price will be in the file: a positive price too small for a six-byte
  // real is 0 there, which stores nothing (rather than a price of 0).
  std::vector<PriceEntry> entries(given.begin(), given.end());
  for (PriceEntry& e : entries) e.Kurs = RoundToReal6(e.Kurs);
  if (!StrictlyAscending(file)) {
    const Bytes before = file;
    for (const PriceEntry& e : entries) ApplyOneByScan(file, e);
    return file != before;
  }
  // In a file in strict date order every date's fate depends only on the entries for that date,
  // applied in list order: the last store wins unless a later delete removes it. So sort the
  // entries by date (the list position breaks ties, keeping list order within a date), fold each
  // date, and merge with the file in one pass. Untouched records keep their bytes.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> order(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    order[i] = {SortKey(entries[i].Datum), static_cast<std::uint32_t>(i)};
  std::sort(order.begin(), order.end());

  Bytes out;
  out.reserve(file.size() + entries.size() * kRec);
  bool changed_any = false;
  std::size_t off = 0;
  for (std::size_t i = 0; i < order.size();) {
    const Datum date = entries[order[i].second].Datum;
    while (off < file.size() && DatumBefore(DateAt(file.data() + off), date)) {
      out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(off),
                 file.begin() + static_cast<std::ptrdiff_t>(off + kRec));
      off += kRec;
    }
    bool exists = off < file.size() && DatumEqual(DateAt(file.data() + off), date);
    bool present = exists;
    bool changed = false;
    double kurs = 0;
    for (; i < order.size() && DatumEqual(entries[order[i].second].Datum, date); ++i) {
      const PriceEntry& e = entries[order[i].second];
      if (e.Kurs > 0) {
        present = true;
        changed = true;
        kurs = e.Kurs;
      } else if (e.Kurs == kEmptyReal && present) {
        present = false;
        changed = true;
      }
    }
    changed_any = changed_any || changed;
    if (present) {
      std::uint8_t rec[kRec];
      if (changed) {
        EncodeAt(rec, kurs, date);
      } else {
        std::memcpy(rec, file.data() + off, kRec);
      }
      out.insert(out.end(), rec, rec + kRec);
    }
    if (exists) off += kRec;
  }
  if (!changed_any) return false;
  out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(off), file.end());
  file.swap(out);
  return true;
}

}  // namespace

void ApplyPriceEntries(Bytes& file, std::span<const PriceEntry> entries) { Apply(file, entries); }

void StorePrices(const DataHome& home, std::span<const PriceEntry> entries) {
  // Group by security, keeping list order within each security; the first touched security's
  // file is read first, as the entries come.
  std::map<int, std::vector<PriceEntry>> by_security;
  std::vector<int> order;
  for (const PriceEntry& e : entries) {
    auto [it, inserted] = by_security.try_emplace(e.Nummer);
    if (inserted) order.push_back(e.Nummer);
    it->second.push_back(e);
  }
  std::vector<FileContent> changed;
  for (int nummer : order) {
    std::string name = PriceFileName(nummer);
    Bytes file = ReadRecordFile(home, name, kRec);
    if (Apply(file, by_security[nummer])) changed.push_back({home.Resolve(name), std::move(file)});
  }
  // A day's prices are one entry for the user: all of them are stored, or none.
  WriteDataFilesTogether(home, changed);
}

}  // namespace tresolin
