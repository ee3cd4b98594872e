// Fonts and text metrics as the classic Windows graphics interface defines them, which every
// layout of the chart, portfolio and print windows is computed from:
// - a positive font height is the cell height (ascent + descent), not the em;
// - the average character width is the weighted average of the advances of the lower-case
//   letters and the space (the first OS/2 table's formula), not the font's newer xAvgCharWidth
//   field that QFontMetrics::averageCharWidth() reports (1208/2048 em instead of 904/2048 em for
//   Arial's metric twin Liberation Sans).
#pragma once

#include <QFont>
#include <QString>

namespace tresolin {

struct GdiTextMetrics {
  int height = 0;          // ascent + descent (tmHeight)
  int ascent = 0;          // tmAscent
  int descent = 0;         // tmDescent
  int ave_char_width = 0;  // tmAveCharWidth
  double em_pixels = 0;    // the em the height asks for, in device pixels (12.53 for Arial 14)
};

struct GdiFontRequest {
  QString face = "Arial";
  // Positive: cell height; negative: character height (the em); 0: a default of 12 pixels.
  int height = 0;
  int weight = 400;  // 100..900, 400 normal, 700 bold
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
};

// The font for `request` and its metrics, from one place so that layouts computed from the metrics
// and the text drawn agree. Sizes are in pixels of the device the font is drawn on (a printer at
// its resolution, the screen in logical pixels). The metrics are those of the exact em; Qt's
// font engine draws glyphs at whole-pixel ems, so the font gets the nearest one (13 for 12.53),
// which leaves the layout, computed from the metrics, as it is.
struct GdiFont {
  QFont font;
  GdiTextMetrics metrics;
};
GdiFont CreateGdiFont(const GdiFontRequest& request);

}  // namespace tresolin
