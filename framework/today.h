// The day the program's dialogs and printouts take as today. It goes through this one function so
// that a test can fix the day: a test that runs across midnight would otherwise compare the day it
// read with a later one that the program read.
#pragma once

#include <optional>

#include "store/core/datum.h"

namespace tresolin {

// The system's date, or the day a FixedToday holds.
Datum ProgramToday();

// While alive, ProgramToday() is `day` (tests).
class FixedToday {
 public:
  explicit FixedToday(Datum day);
  ~FixedToday();
  FixedToday(const FixedToday&) = delete;
  FixedToday& operator=(const FixedToday&) = delete;

 private:
  std::optional<Datum> before_;
};

}  // namespace tresolin
