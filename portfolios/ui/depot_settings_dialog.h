// The settings of one portfolio window (DEPOT_EINSTELLUNGEN): sort order and merging. The
// choice also becomes the default for windows opened later.
#pragma once

#include "store/core/profile.h"

namespace tresolin {

class DepotWindow;

// True when the user confirmed; the window then reloads its lines.
bool EditDepotSettings(DepotWindow& window, Profile& profile);

}  // namespace tresolin
