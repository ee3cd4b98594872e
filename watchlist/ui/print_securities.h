// The printed list of watched securities ("Papiere drucken..."): the dialog PAPIERE_DRUCKEN, in
// which the user picks the kinds and columns and sees whether they fit across the paper, and the
// printout: one section per kind, securities in alphabetical order, title, page numbers and the
// closing counts.
#pragma once

class QWidget;

namespace tresolin {

class DataHome;

// Runs the dialog on the current printer of `frame` and prints; without a printer it ends quietly.
void PrintSecurities(QWidget& frame, const DataHome& home);

}  // namespace tresolin
