#include "watchlist/core/watchlist_recovery.h"

#include "btx/core/descriptions.h"
#include "watchlist/core/delete_security.h"
#include "watchlist/core/file_dependents.h"
#include "watchlist/core/reorder.h"

namespace tresolin {

bool RecoverWatchlistFiles(const DataHome& home) {
  // A description deletion first, so that the descriptions are whole when a security leaves them.
  bool did = RecoverBtxFiles(home);
  did = RecoverReorder(home) || did;
  FileDependents deps(home);
  return !FinishInterruptedDeletions(home, deps).empty() || did;
}

}  // namespace tresolin
