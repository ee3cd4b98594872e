// Prices from the web in the program: "Kurse aus dem Internet..." lists the securities with their
// source, newest price and last result, edits and tests a source, and starts an update. The
// update runs off the GUI thread under a modeless progress window (the frame stays usable); the
// prices that came are stored on the GUI thread in one batch, like every other change, and a
// result list says what happened per security.
#pragma once

#include <QWidget>

#include "store/core/data_home.h"

namespace tresolin {

inline constexpr int kPriceSourcesHelpContext = 216;
inline constexpr int kPriceSourceHelpContext = 217;

// Runs the dialog from the menu; with no security yet it only beeps.
void RunPriceSources(QWidget* frame, const DataHome& home);

}  // namespace tresolin
