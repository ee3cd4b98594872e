// Copying a portfolio window to the clipboard (DEPOT_KOPIEREN): the table as a picture, or as
// tab-separated text that a spreadsheet splits into columns. The clipboard then holds only the
// kind chosen.
#pragma once

#include "store/core/profile.h"

namespace tresolin {

class DepotWindow;

void CopyDepot(DepotWindow& window, Profile& profile);

}  // namespace tresolin
