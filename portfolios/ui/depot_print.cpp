#include "portfolios/ui/depot_print.h"

#include <QPainter>
#include <QRect>

#include "framework/gdi_font.h"
#include "framework/mdi_frame.h"
#include "framework/printing.h"
#include "portfolios/ui/depot_drawing.h"
#include "portfolios/ui/depot_window.h"

namespace tresolin {

namespace {
constexpr int kLargestPrintFont = 40;
}

std::optional<DepotPrintFont> FitDepotPrintFont(int width) {
  for (int height = kLargestPrintFont; height > 0; --height) {
    const GdiTextMetrics& m = TableFont(height).metrics;
    const int unit = static_cast<int>(m.ave_char_width * 1.2);
    if (unit >= 1 && kDepotTableUnits * unit <= width) return DepotPrintFont{height, unit, m.height};
  }
  return std::nullopt;
}

int DepotRowsPerPage(int page_height, int zeilenhoehe) {
  return static_cast<int>(static_cast<double>(page_height) / zeilenhoehe - 6);
}

void PrintDepot(DepotWindow& window) {
  const std::optional<PrinterDC> dc = OpenPrinterDC(window.Frame());
  if (!dc) return;
  const std::optional<DepotPrintFont> font = FitDepotPrintFont(dc->Width());
  if (!font) return;

  // The printout is the window's table at the printer's units, from its origin whatever the
  // window's scroll position; the window's own units stay as they are.
  DepotDrawing d = window.Drawing();
  d.zeichenbreite = font->zeichenbreite;
  d.zeilenhoehe = font->zeilenhoehe;
  d.font_height = font->height;
  d.h_offset = d.v_offset = 0;
  d.printing = true;
  d.title = window.windowTitle();
  d.rows_per_page = DepotRowsPerPage(dc->Height(), font->zeilenhoehe);

  PrintJob job(*dc, window.Frame(), QString());
  d.new_page = [&job] {
    job.EndPage();
    job.Painter();
  };
  // A cancelled job is dropped as a whole when it ends.
  DrawDepot(job.Painter(), QRect(0, 0, dc->Width(), dc->Height()), d);
  job.EndPage();
  job.End();
}

}  // namespace tresolin
