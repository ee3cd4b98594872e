// What start-up runs before it creates missing central files: an interrupted deletion of a
// description is finished, an interrupted reorder is finished or undone (before a missing
// papiere.dat could be re-created empty), then interrupted deletions of securities are completed,
// then interrupted creations (a master record without its name).
// Files that do not exist yet are simply not visited.
#pragma once

#include "store/core/data_home.h"

namespace tresolin {

// True when anything had to be done.
bool RecoverWatchlistFiles(const DataHome& home);

// Everything a start runs before it touches the data: an interrupted change of several files
// (the change journal) is finished, then an interrupted portfolio deletion, then the above. The
// program and tresolin-tool both call this one function.
bool RecoverInterruptedChanges(const DataHome& home);

}  // namespace tresolin
