// BTX descriptions on disk: the name file BTXBESNA.DAT (record 0 reserved, record n + 1 the name of
// description n) and per description n the files BTXBESKU.<n> (price identifications) and
// BTXBESDA.<n> (date identifications, ascending by line). Numbers are dense and renumbered on
// deletion; every operation opens and closes its files.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "btx/core/btx_records.h"
#include "store/core/data_home.h"

namespace tresolin {

// The file suffix has three digits: descriptions 0-999.
inline constexpr int kMaxDescriptions = 1000;

enum class Zeilenstatus : std::uint8_t { Kurs = 0, Datum = 1, Leer = 2 };

// One line of the editor's sample text. On a date line KursStart/KursEnde hold the date columns.
struct ZeilenEintrag {
  Zeilenstatus Status = Zeilenstatus::Leer;
  std::uint8_t KursStart = kColumnNotSet;
  std::uint8_t KursEnde = kColumnNotSet;
  std::uint8_t RefStart = kColumnNotSet;
  std::uint8_t RefEnde = kColumnNotSet;
  std::string RefText;
  std::int16_t Papier = 0;
  double Korrekturfaktor = 1.0;
  std::uint8_t Kennbyte = kKennbyte;
  std::int32_t Zeile = kAnyLine;

  friend bool operator==(const ZeilenEintrag&, const ZeilenEintrag&) = default;
};

void PrintTo(const ZeilenEintrag& e, std::ostream* os);

// The price line entry of a record and the record of a price line.
ZeilenEintrag PriceLineEntry(const KurskennungRecord& r);
KurskennungRecord PriceRecordOfLine(const ZeilenEintrag& e);

struct Description {
  std::vector<DatumkennungRecord> dates;
  std::vector<KurskennungRecord> prices;
};

int DescriptionCount(const DataHome& home);
std::vector<std::string> ListDescriptions(const DataHome& home);
std::string DescriptionName(const DataHome& home, int n);
Description LoadDescription(const DataHome& home, int n);
std::vector<KurskennungRecord> LoadPriceIds(const DataHome& home, int n);
std::optional<int> FindDescriptionByName(const DataHome& home, std::string_view name);

// Writes description n (n = -1: a new one, numbered after the last). The price file gets the
// unmatched records first, then the price lines in line order; the date file the date lines in
// line order followed by carried_dates (date identifications beyond the sample's last line).
// Returns the description's number. A new description beyond the 1000th is refused with
// TooManyDescriptions, a name of more than 40 characters with std::length_error, both before
// anything is written.
class TooManyDescriptions : public std::runtime_error {
 public:
  TooManyDescriptions();
};
int SaveDescription(const DataHome& home, int n, std::string_view name,
                    std::span<const KurskennungRecord> unmatched, std::span<const ZeilenEintrag> entries,
                    std::span<const DatumkennungRecord> carried_dates = {});

// Deletes description c; every later description moves down by one number with its files.
// Several files change one after the other, so the deletion first writes what it is about to do
// to daten/BTXBESNA.del; RecoverBtxFiles finishes a deletion that a crash interrupted, from the
// files that are already moved.
void DeleteDescription(const DataHome& home, int c);
inline constexpr std::string_view kDescriptionDeletionIntent = "daten/BTXBESNA.del";

// Run at start-up (and before each deletion): finishes an interrupted deletion; true when there
// was one.
bool RecoverBtxFiles(const DataHome& home);

// Removes every price identification of security nummer from every description. Each file is
// replaced atomically and only when it changes, so running it again after a crash is harmless.
// Returns the number of records removed.
int RemoveSecurityFromDescriptions(const DataHome& home, std::int32_t nummer);

// Findings of a read-only check in the shape of CheckStoreFiles: both files for every name, date
// files in ascending line order, saved column ranges set, price identifications naming listed
// securities.
std::vector<std::string> CheckDescriptionFiles(const DataHome& home);

}  // namespace tresolin
