// The saved portfolios (daten/depots/depots.dat, the record position is the portfolio's number)
// and one holdings file per portfolio (daten/depots/DEPOT.<n>). While depots.dat holds k records,
// exactly the holdings files 0 to k - 1 exist and file n belongs to record n.
//
// Deleting a portfolio renames the later holdings files and then shortens depots.dat. So that a
// crash in between never attaches holdings to the wrong name, the deletion first writes a small
// intent file (daten/depots/depots.del: the number and the count before); RecoverDepotFiles
// finishes an interrupted deletion from whatever step it reached.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "portfolios/core/depot_records.h"
#include "store/core/data_home.h"

namespace tresolin {

// The file name extension holds at most three digits.
inline constexpr std::uint32_t kMaxDepots = 1000;
inline constexpr std::string_view kDepotDeletionIntent = "daten/depots/depots.del";

// Creating a 1001st portfolio.
class DepotLimitError : public std::runtime_error {
 public:
  DepotLimitError() : std::runtime_error("there are already 1000 portfolios") {}
};

std::string DepotFileName(std::uint32_t n);
std::uint32_t DepotCount(const DataHome& home);
std::string DepotName(const DataHome& home, std::uint32_t n);
std::vector<std::string> ListDepots(const DataHome& home);
std::optional<std::uint32_t> FindDepot(const DataHome& home, const std::string& name);

// Names longer than 40 bytes are refused with std::length_error, numbers beyond the list with
// std::out_of_range, both before anything is written.
// Creates the empty holdings file (replacing a stray one) and then appends the name; returns the
// new number. Throws DepotLimitError for a 1001st portfolio.
std::uint32_t AddDepot(const DataHome& home, const std::string& name);
void SetDepotName(const DataHome& home, std::uint32_t n, const std::string& name);
// Removes portfolio n; the later ones move down by one number together with their files.
void DeleteDepot(const DataHome& home, std::uint32_t n);
// Finishes a deletion that a crash interrupted and removes the empty holdings file an interrupted
// AddDepot leaves; true when there was something to do. Run at start-up and before every change
// of the portfolio list.
bool RecoverDepotFiles(const DataHome& home);

std::vector<PostenRecord> ReadPostenList(const DataHome& home, std::uint32_t n);
PostenRecord ReadPosten(const DataHome& home, std::uint32_t n, std::uint32_t i);
void AppendPosten(const DataHome& home, std::uint32_t n, const PostenRecord& rec);
void RewritePosten(const DataHome& home, std::uint32_t n, std::uint32_t i, const PostenRecord& rec);
void DeletePosten(const DataHome& home, std::uint32_t n, std::uint32_t i);

// Read-only check: the holdings files match depots.dat, no deletion is pending, and every holding
// names an existing security. One line per finding ("file TAB what is wrong").
std::vector<std::string> CheckDepotFiles(const DataHome& home);

}  // namespace tresolin
