// Price files (daten/kurse/kurs<n>): one 12-byte record per date, in ascending date order, every
// price above 0. StorePrices is the only code that changes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "store/core/data_home.h"
#include "store/core/datum.h"
#include "store/core/real6.h"

namespace tresolin {

struct KursRecord {
  static constexpr std::size_t kSize = 12;
  double Kurs = 0.0;
  ::tresolin::Datum Datum;

  friend bool operator==(const KursRecord&, const KursRecord&) = default;
};

void EncodeKursRecord(const KursRecord& r, std::uint8_t* out);
void PrintTo(const KursRecord& r, std::ostream* os);  // GoogleTest shows 12.5 @ 24.03.1994
// The hot path of every chart and valuation: the fields are read straight from their fixed
// offsets (a record always has its 12 bytes), inline in the loops that read records.
inline KursRecord DecodeKursRecord(const std::uint8_t* in) {
  auto word = [in](int at) { return static_cast<std::int16_t>(in[at] | (in[at + 1] << 8)); };
  return {DecodeReal6(in), {word(6), word(8), word(10)}};
}

// One price handed to the batch writer: Kurs > 0 stores, exactly -1.0 deletes the price of that
// date, anything else does nothing.
struct PriceEntry {
  std::int16_t Nummer = 0;
  double Kurs = 0.0;
  ::tresolin::Datum Datum;
};

std::string PriceFileName(int nummer);
void CreatePriceFile(const DataHome& home, int nummer);
void DeletePriceFile(const DataHome& home, int nummer);
std::uint32_t PriceCount(const DataHome& home, int nummer);
KursRecord ReadPrice(const DataHome& home, int nummer, std::uint32_t index);
// Calls fn with each record of the price file, in file order. The file is opened once and read in
// large blocks: a walk over decades of daily prices takes a few reads, not one per record.
// `start`, when given, learns the number of records before the first one comes.
void ForEachPriceRecord(const DataHome& home, int nummer, const std::function<void(const KursRecord&)>& fn,
                        const std::function<void(std::size_t records)>& start = {});
std::vector<KursRecord> ReadAllPrices(const DataHome& home, int nummer);
std::optional<KursRecord> FirstPrice(const DataHome& home, int nummer);  // none for an empty file
std::optional<KursRecord> LastPrice(const DataHome& home, int nummer);
// Count, first and last price of a price file, read with one open.
struct PriceRange {
  std::uint32_t count = 0;
  std::optional<KursRecord> first, last;  // none for an empty file
};
PriceRange ReadPriceRange(const DataHome& home, int nummer);
// The same for many securities; the price folder is listed once, so each file is opened once and
// nothing else is asked of the file system.
std::vector<PriceRange> ReadPriceRanges(const DataHome& home, std::span<const std::int32_t> numbers);
// The first record of each price file (none for an empty one), the price folder listed once.
std::vector<std::optional<KursRecord>> ReadFirstPrices(const DataHome& home,
                                                       std::span<const std::int32_t> numbers);

// Binary search for exactly that date.
std::optional<double> FindPrice(const DataHome& home, int nummer, const Datum& datum);

// Merges the entries into the price files with the result of applying them one by one in list
// order. Each touched file is read once and written once (atomically).
void StorePrices(const DataHome& home, std::span<const PriceEntry> entries);

// Applies entries of one security to the bytes of its price file in memory, as StorePrices does.
void ApplyPriceEntries(Bytes& file, std::span<const PriceEntry> entries);  // throws Real6Overflow

}  // namespace tresolin
