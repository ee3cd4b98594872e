/*
 * Answers from the portfolio files whether and where a security is held, reading them anew on each
 * call, and passes saved-chart removal on to the clean-up code.
 */
#include "watchlist/core/file_dependents.h"

#include "portfolios/core/depot_files.h"
#include "watchlist/core/saved_chart_cleanup.h"

namespace tresolin {

// Stops at the first match. DeleteSecurity asks this before it writes anything.
bool FileDependents::HeldByPortfolio(std::int32_t nummer) {
  std::uint32_t count = DepotCount(home_);
  for (std::uint32_t k = 0; k < count; ++k)
    for (const PostenRecord& p : ReadPostenList(home_, k))
      if (p.Nummer == nummer) return true;
  return false;
}

std::vector<std::string> PortfoliosHolding(const DataHome& home, std::int32_t nummer) {
  std::vector<std::string> names;
  const std::uint32_t count = DepotCount(home);
  for (std::uint32_t k = 0; k < count; ++k)
    for (const PostenRecord& p : ReadPostenList(home, k))
      if (p.Nummer == nummer) {
        names.push_back(DepotName(home, k));
        // Leaves the inner loop only, so a portfolio with several holdings of the security is
        // named once.
        break;
      }
  return names;
}

void FileDependents::RemoveFromSavedCharts(std::int32_t nummer) {
  RemoveSecurityFromSavedCharts(home_, nummer);
}

}  // namespace tresolin
