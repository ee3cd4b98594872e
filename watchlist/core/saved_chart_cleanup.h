// Taking a deleted security out of the saved charts: its places in a chart's list of securities
// close up, and a chart left with no security, or with only one while it shows the others
// relative to the first, goes away.
#pragma once

#include <cstdint>
#include <vector>

#include "charts/core/saved_charts.h"
#include "store/core/data_home.h"

namespace tresolin {

// Applies the removal to the records in memory; true when anything changed.
bool RemoveSecurityFromCharts(std::vector<GrafikRecord>& charts, std::int32_t nummer);
// The same on daten/kugrabes.dat, written once (atomically) and only when something changed.
void RemoveSecurityFromSavedCharts(const DataHome& home, std::int32_t nummer);

}  // namespace tresolin
