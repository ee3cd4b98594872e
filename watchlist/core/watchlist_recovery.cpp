#include "watchlist/core/watchlist_recovery.h"

#include "watchlist/core/delete_security.h"
#include "watchlist/core/file_dependents.h"
#include "watchlist/core/reorder.h"

namespace tresolin {

bool RecoverWatchlistFiles(const DataHome& home) {
  bool did = RecoverReorder(home);
  FileDependents deps(home);
  return !FinishInterruptedDeletions(home, deps).empty() || did;
}

}  // namespace tresolin
