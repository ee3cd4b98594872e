/*
 * Keeps one shared optional day that stands in for the system date.
 */
#include "framework/today.h"

namespace tresolin {
namespace {
std::optional<Datum>& Fixed() {
  static std::optional<Datum> fixed;
  return fixed;
}
}  // namespace

Datum ProgramToday() { return Fixed().value_or(Today()); }

FixedToday::FixedToday(Datum day) : before_(Fixed()) { Fixed() = day; }

// Restores the enclosing override or none, so nested objects must end in reverse order.
FixedToday::~FixedToday() { Fixed() = before_; }

}  // namespace tresolin
