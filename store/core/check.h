// Read-only check of the store's files after a crash or a copy from elsewhere: the master files
// agree with each other, and every price file is whole, in date order and holds prices above 0.
// Nothing is repaired and no file is written. A damaged or unreadable file is a finding, not an
// error: the check goes on with the next file.
#pragma once

#include <string>
#include <vector>

#include "store/core/data_home.h"

namespace tresolin {

// One line per violation: the file (its canonical name below the home), a TAB, what is wrong.
// Other slices offer checks of the same shape for their own files.
std::vector<std::string> CheckStoreFiles(const DataHome& home);

}  // namespace tresolin
