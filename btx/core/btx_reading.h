// Reading a captured BTX text file with a description: the date lines set the current date, each
// price identification takes the first line after a valid date that shows its reference, and
// its price text is read, multiplied by the correction factor, and listed with the date.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "btx/core/descriptions.h"
#include "store/core/data_home.h"
#include "store/core/price_file.h"
#include "store/core/profile.h"

namespace tresolin {

// Error texts are cut to this many characters.
inline constexpr std::size_t kLesefehlerTextLength = 25;
inline constexpr std::int16_t kDateErrorNummer = -1;

struct Lesefehler {
  std::int16_t Nummer = kDateErrorNummer;  // the security, or -1 for a date error
  std::string Text;
  friend bool operator==(const Lesefehler&, const Lesefehler&) = default;
};
void PrintTo(const Lesefehler& e, std::ostream* os);

struct BtxReading {
  std::vector<PriceEntry> results;  // in the order found
  std::vector<Lesefehler> errors;   // in the order found
  int read_prices = 0;
  int price_errors = 0;
  int date_errors = 0;
  int superfluous = 0;  // price identifications that matched no line
};

// Reads a captured file with the given description. Throws CapturedFileError when the file
// cannot be read.
BtxReading ReadBtxFile(const Description& description, FileSystem& fs, const std::filesystem::path& file);
// The same with description n from its files.
BtxReading ReadBtxFile(const DataHome& home, int n, const std::filesystem::path& file);

// The lines of the result dialogs: the security's name padded to 26 characters, then the date
// (10 characters) and the price right-aligned in 10 with two decimals; for a price error the
// name and the text found. A date error shows its text alone.
std::string ResultLine(const DataHome& home, const PriceEntry& entry);
std::string ErrorLine(const DataHome& home, const Lesefehler& error);
// The same with the security's name at hand (a long result looks every name up once).
std::string ResultLine(std::string_view name, const PriceEntry& entry);
std::string ErrorLine(std::string_view name, const Lesefehler& error);

// What OK of the result does: entries with a price above 0 go to the price files (a read price
// of -1 or 0 is shown but never stored, so it can never delete a stored price). Returns how many
// entries were handed on.
std::size_t StoreBtxReading(const DataHome& home, const BtxReading& reading);

// OK of the result dialog as a whole: store, remember the check box under Datei_loeschen, and
// delete the captured file when it was checked.
void ConfirmBtxReading(const DataHome& home, Profile& profile, const BtxReading& reading,
                       const std::filesystem::path& file, bool delete_file);

// After a captured file was chosen: its folder becomes the starting folder (PFAD) of the next
// choice.
void RememberBtxFolder(Profile& profile, const std::filesystem::path& chosen_file);

}  // namespace tresolin
