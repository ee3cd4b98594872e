// The master file of watched securities (papiere.dat, in the user's order) and the number file
// (papiere.num: record n holds the name of security n, empty for a free number).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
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
// papiere.dat in pieces of whole records, after its number of records.
void ReadSecurityRecordPieces(
    const DataHome& home, const std::function<void(const std::uint8_t* records, std::size_t count)>& piece,
    const std::function<void(std::size_t records)>& start = nullptr);
// Record `index` of papiere.dat's bytes. A record that does not decode makes the file damaged: an
// IoError (kReadError) with the file's path and the record's number, as every reader reports it.
PapierRecord DecodeSecurityAt(const DataHome& home, const std::uint8_t* records, std::size_t index);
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
// A new security's price file, master record and name are written together (see
// WriteDataFilesTogether). Older versions wrote them one after the other; a creation that a crash
// stopped there before the name was written is finished at the next start: the name is taken
// from the record. Returns whether anything was written.
bool FinishInterruptedCreations(const DataHome& home);
void FreeNummer(const DataHome& home, std::int32_t nummer);
// When papiere.dat does not exist: creates it empty and empties papiere.num. True when created.
bool EnsureMasterFiles(const DataHome& home);

// Creating a security after the caller's checks: allocate the number, create the empty price
// file, append the record, enter the name. Returns the record with its `Nummer`.
PapierRecord CreateSecurity(const DataHome& home, PapierRecord record);
// Changing a security: rewrite the record (keeping its `Nummer`) and its name entry, together.
void ChangeSecurity(const DataHome& home, std::uint32_t index, PapierRecord record);

// The checks before creating: a name in use, or the limit of 10000 reached.
enum class NewSecurityCheck { kOk, kDuplicateName, kTooMany };
NewSecurityCheck CheckNewSecurity(const DataHome& home, const std::string& name);

}  // namespace tresolin
