#include "watchlist/core/watchlist_recovery.h"

#include "btx/core/descriptions.h"
#include "portfolios/core/depot_files.h"
#include "store/core/master_file.h"
#include "store/core/record_file.h"
#include "watchlist/core/delete_security.h"
#include "watchlist/core/file_dependents.h"
#include "watchlist/core/reorder.h"

namespace tresolin {

bool RecoverWatchlistFiles(const DataHome& home) {
  // A description deletion first, so that the descriptions are whole when a security leaves them.
  bool did = RecoverBtxFiles(home);
  did = RecoverReorder(home) || did;
  FileDependents deps(home);
  did = !FinishInterruptedDeletions(home, deps).empty() || did;
  // Last, once deletions are complete: a record left without its name is a new security.
  return FinishInterruptedCreations(home) || did;
}

}  // namespace tresolin

namespace tresolin {

bool RecoverInterruptedChanges(const DataHome& home) {
  // First: the other recoveries judge the files, which must not be half of one change.
  bool did = FinishInterruptedReplacement(home);
  did = RecoverDepotFiles(home) || did;
  return RecoverWatchlistFiles(home) || did;
}

}  // namespace tresolin
