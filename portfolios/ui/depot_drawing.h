// The portfolio table: one drawing routine for the window, the clipboard picture and the printer.
// It knows nothing of widgets: the caller passes the lines, the units (`Zeichenbreite`,
// `Zeilenhoehe`), the font height and the pixel offsets, and the routine draws the texts and the
// rules at the table's coordinates, relative to the rectangle's top-left corner.
#pragma once

#include <QRect>
#include <QString>
#include <functional>
#include <vector>

#include "portfolios/core/depot_valuation.h"

class QPainter;

namespace tresolin {

inline constexpr int kDepotTableUnits = 113;  // the full width of the table in column units

struct DepotDrawing {
  const std::vector<DepotZeile>* lines = nullptr;
  bool zusammenfassen = false;  // the purchase date header reads "letzter Kauf"
  double zeichenbreite = 1;     // the column unit in device pixels
  int zeilenhoehe = 1;          // the line height in device pixels
  int font_height = 14;         // cell height of the table font (Arial) in device pixels
  int h_offset = 0;             // pixels scrolled to the right
  int v_offset = 0;             // pixels scrolled down

  // The printed form: a page head with `title` above the headings, at most rows_per_page + 1
  // lines per page, and `new_page` called between pages (after the rules of the full page).
  bool printing = false;
  QString title;
  int rows_per_page = 0;
  std::function<void()> new_page;
};

// The table's x position of k column units and y position of t lines, in pixels from the table's
// origin before scrolling.
inline int UnitX(double k, double zeichenbreite) { return static_cast<int>(k * zeichenbreite); }
inline int LineY(double t, int zeilenhoehe) { return static_cast<int>(t * zeilenhoehe); }

void DrawDepot(QPainter& painter, const QRect& rect, const DepotDrawing& d);

// The table font (Arial, normal weight) of a cell height in device pixels, with its metrics.
struct GdiFont;
const GdiFont& TableFont(int height);

}  // namespace tresolin
