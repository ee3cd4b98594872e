// The list of saved portfolios (GESPEICHERTE_DEPOTS): open, create, rename and delete portfolios.
// The frame runs it for its command "Gespeicherte Depots".
#pragma once

#include "store/core/data_home.h"
#include "store/core/profile.h"

namespace tresolin {

class MdiFrame;

// Runs the list and opens the chosen portfolio's window, or activates it when it is open already.
void OpenSavedDepot(MdiFrame& frame, const DataHome& home, Profile& profile);

}  // namespace tresolin
