// Deleting a security with everything that refers to it. Refused, with no file changed, while a
// portfolio holds it or an open chart window shows it.
//
// The deletion first rewrites papiere.dat without the security's record (and with warrants on it
// pointing nowhere). From then on the security no longer exists, but its name is still entered
// under its number in papiere.num; that entry is cleared last, after the descriptions, the saved
// charts and the price file. A number with a name and no record is therefore a deletion that a
// crash interrupted, and FinishInterruptedDeletions completes it: no file keeps referring to a
// security that is gone, and a listed security never loses its price file.
#pragma once

#include <cstdint>
#include <vector>

#include "store/core/data_home.h"
#include "watchlist/core/security_dependents.h"

namespace tresolin {

enum class DeleteSecurityResult { kDeleted, kHeldByPortfolio, kShownInOpenChart };

// Deletes the security at record position `position` of papiere.dat.
DeleteSecurityResult DeleteSecurity(const DataHome& home, std::uint32_t position, SecurityDependents& deps);

// Completes every interrupted deletion; returns the numbers it completed. Harmless when there is
// none, and when the master files do not exist yet.
std::vector<std::int32_t> FinishInterruptedDeletions(const DataHome& home, SecurityDependents& deps);

}  // namespace tresolin
