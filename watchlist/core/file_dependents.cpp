#include "watchlist/core/file_dependents.h"

#include "portfolios/core/depot_files.h"
#include "watchlist/core/saved_chart_cleanup.h"

namespace tresolin {

bool FileDependents::HeldByPortfolio(std::int32_t nummer) {
  std::uint32_t count = DepotCount(home_);
  for (std::uint32_t k = 0; k < count; ++k)
    for (const PostenRecord& p : ReadPostenList(home_, k))
      if (p.Nummer == nummer) return true;
  return false;
}

void FileDependents::RemoveFromSavedCharts(std::int32_t nummer) {
  RemoveSecurityFromSavedCharts(home_, nummer);
}

}  // namespace tresolin
