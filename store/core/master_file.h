// The master file of watched securities (papiere.dat, in the user's order) and the number file
// (papiere.num: record n holds the name of security n, empty for a free number).
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/core/data_home.h"
#include "store/core/papier_record.h"

namespace tresolin {

inline constexpr std::uint32_t kMaxSecurities = 10000;
inline constexpr std::size_t kNumRecordSize = 26;

struct FoundSecurity {
  std::uint32_t index;
  PapierRecord record;
};

std::uint32_t CountSecurities(const DataHome& home);
PapierRecord ReadSecurity(const DataHome& home, std::uint32_t index);
std::vector<PapierRecord> ReadAllSecurities(const DataHome& home);
// Name and number of every security in record order, without decoding the rest of the records.
struct NamedSecurity {
  std::string Name;
  std::int32_t Nummer = 0;
};
std::vector<NamedSecurity> ReadSecurityNames(const DataHome& home);
// The same handed over one by one from a piece-wise read of the file, for a list of every
// security: nothing is allocated per name, and the file is never in memory as a whole.
// `start` learns the number of securities before the first name.
template <class Visit, class Start = void (*)(std::size_t)>
void VisitSecurityNames(
    const DataHome& home, Visit&& visit, Start&& start = [](std::size_t) {});
// papiere.dat in pieces of whole records, after its number of records.
void ReadSecurityRecordPieces(
    const DataHome& home, const std::function<void(const std::uint8_t* records, std::size_t count)>& piece,
    const std::function<void(std::size_t records)>& start = nullptr);
std::optional<FoundSecurity> FindSecurityByName(const DataHome& home, const std::string& name);
std::string SecurityName(const DataHome& home, std::int32_t nummer);  // empty for a free number
// Every name of papiere.num in number order; a free number gives an empty name.
std::vector<std::string> AllSecurityNames(const DataHome& home);
std::optional<std::int32_t> SecurityNumberOfName(const DataHome& home, const std::string& name);
// Every name entered in papiere.num, in number order; free numbers are left out.
std::vector<std::string> NumberedSecurityNames(const DataHome& home);
std::int32_t AllocateNummer(const DataHome& home);
std::uint32_t AppendSecurity(const DataHome& home, const PapierRecord& record);
void RewriteSecurity(const DataHome& home, std::uint32_t index, const PapierRecord& record);
void SetSecurityName(const DataHome& home, std::int32_t nummer, const std::string& name);
// A new security is written as its price file, its master record, then its name in papiere.num.
// A creation that a crash stopped before the name was written is finished at the next start: the
// name is taken from the record. Returns whether anything was written.
bool FinishInterruptedCreations(const DataHome& home);
void FreeNummer(const DataHome& home, std::int32_t nummer);
// When papiere.dat does not exist: creates it empty and empties papiere.num. True when created.
bool EnsureMasterFiles(const DataHome& home);

// Creating a security after the caller's checks: allocate the number, create the empty price
// file, append the record, enter the name. Returns the record with its `Nummer`.
PapierRecord CreateSecurity(const DataHome& home, PapierRecord record);
// Changing a security: rewrite the record (keeping its `Nummer`) and its name entry.
void ChangeSecurity(const DataHome& home, std::uint32_t index, PapierRecord record);

// The checks before creating: a name in use, or the limit of 10000 reached.
enum class NewSecurityCheck { kOk, kDuplicateName, kTooMany };
NewSecurityCheck CheckNewSecurity(const DataHome& home, const std::string& name);

// The length of the name at the start of a master record: up to its first zero byte, at most the
// field. Looked for a word at a time, which reads 32 bytes, all within the record.
inline std::size_t NameFieldLength(const std::uint8_t* record) {
  static_assert(PapierRecord::kNameCapacity <= 32 && PapierRecord::kSize >= 32);
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  for (std::size_t at = 0; at < 32; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, record + at, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    // The lowest marked byte is the first zero byte; bytes above it may be marked falsely.
    if (const std::uint64_t zero = (word - kOnes) & ~word & kHighs; zero != 0)
      return std::min(at + static_cast<std::size_t>(std::countr_zero(zero)) / 8, PapierRecord::kNameCapacity);
  }
  return PapierRecord::kNameCapacity;
}

// The visitor's name view starts at the record's name field, whose kNameCapacity bytes it may read.
template <class Visit, class Start>
void VisitSecurityNames(const DataHome& home, Visit&& visit, Start&& start) {
  ReadSecurityRecordPieces(
      home,
      [&](const std::uint8_t* record, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i, record += PapierRecord::kSize) {
          const auto* name = reinterpret_cast<const char*>(record);
          const std::size_t length = NameFieldLength(record);
          const std::uint8_t* number = record + PapierRecord::kNameCapacity;  // little-endian
          visit(std::string_view(name, length),
                static_cast<std::int32_t>(number[0] | number[1] << 8 | number[2] << 16 |
                                          std::uint32_t{number[3]} << 24));
        }
      },
      start);
}

}  // namespace tresolin
