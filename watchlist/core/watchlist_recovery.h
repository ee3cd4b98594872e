// What start-up runs before it looks at the master files: an interrupted reorder is finished or
// undone (before a missing papiere.dat could be re-created empty), then interrupted deletions of
// securities are completed.
#pragma once

#include "store/core/data_home.h"

namespace tresolin {

// True when anything had to be done.
bool RecoverWatchlistFiles(const DataHome& home);

}  // namespace tresolin
