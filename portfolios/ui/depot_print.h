// Printing a portfolio window: the table font is fitted to the page width, then the window's own
// drawing routine lays the table out page by page on the current printer.
#pragma once

#include <optional>

namespace tresolin {

class DepotWindow;

// The table font of a printout and the units that follow from it, in printer pixels.
struct DepotPrintFont {
  int height = 0;         // cell height of the table font
  int zeichenbreite = 0;  // the column unit: the average character width x 1.2, truncated
  int zeilenhoehe = 0;    // the line height: the font's cell height
};

// The largest font height up to 40 printer pixels at which the table's 113 units fit into `width`
// pixels; none when not even the smallest font leaves a unit of at least one pixel that fits.
std::optional<DepotPrintFont> FitDepotPrintFont(int width);

// How many lines a page takes before it breaks: a page breaks when it holds more than this.
int DepotRowsPerPage(int page_height, int zeilenhoehe);

// "Drucken" of a portfolio window: the table on the current printer, with the cancel dialog while
// the pages are produced. Without a printer, or when no font fits the page, nothing happens.
void PrintDepot(DepotWindow& window);

}  // namespace tresolin
