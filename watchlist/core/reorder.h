// Putting the watched securities into a new input order. While the user builds the new order,
// daten/kurse/neuord.dat mirrors it (record k: the position in papiere.dat of entry k of the new
// list). Applying it writes the reordered master file completely as daten/kurse/neupapi.dat and
// then renames it over papiere.dat in one step, so there is no moment without a master file; a
// crash before that rename is finished (or undone) by RecoverReorder at the next start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/core/data_home.h"

namespace tresolin {

class ReorderSession {
 public:
  // Creates neuord.dat empty; the old list holds every security in record order, the first one
  // selected.
  explicit ReorderSession(const DataHome& home);

  std::vector<std::string> left() const;
  std::vector<std::string> right() const;
  std::optional<std::size_t> left_selection() const { return left_sel_; }
  std::optional<std::size_t> right_selection() const { return right_sel_; }

  // "&hinzu->": the entry moves to the end of the new list and is selected there; in the old
  // list the entry that now has its index is selected.
  void Add(std::size_t left_index);
  // "<- &zurück": the entry goes back to the end of the old list.
  void Back(std::size_t right_index);
  // "&Rest hinzu": all remaining entries from the top, then the last new entry is selected.
  void AddRest();
  // OK is enabled exactly when the old list is empty.
  bool CanApply() const { return left_.empty(); }
  // Writes papiere.dat in the new order and removes neuord.dat. Throws std::logic_error while
  // entries are left and IoError when neuord.dat does not hold every position exactly once.
  void Apply();
  // Removes neuord.dat; papiere.dat stays as it was.
  void Cancel();

 private:
  struct Entry {
    std::string name;
    std::uint32_t position;  // in papiere.dat; kept with the entry so equal names cannot mix up
  };
  void AppendPositions(const std::vector<Entry>& entries);

  const DataHome& home_;
  std::vector<Entry> left_;
  std::vector<Entry> right_;
  std::optional<std::size_t> left_sel_;
  std::optional<std::size_t> right_sel_;
};

// At start-up, before the master files are checked: a complete neupapi.dat holding exactly the
// records of papiere.dat (or standing in for a missing papiere.dat) becomes papiere.dat, anything
// else is removed; a left-over neuord.dat is removed. True when anything was done.
bool RecoverReorder(const DataHome& home);

}  // namespace tresolin
