// The picture of a chart and its legend, drawn into any painter and rectangle: the chart window's
// own area on screen, the bitmap of a clipboard copy and the page of a printout all come from
// these routines. They read only what they are given, never a window.
#pragma once

#include <QColor>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>

#include "charts/core/chart_readout.h"
#include "charts/core/chart_series.h"
#include "framework/gdi_font.h"

class QPainter;

namespace tresolin {

// Colour 1 draws the first security, the axes, the 0 % line and the cursor line.
using ChartColours = std::array<QColor, kMaxChartSecurities>;
ChartColours StandardChartColours(bool black_background);

// The chart font: Arial with a cell height of 14 pixels, variable pitch.
GdiFont ChartFont();
// `Ziffernbreite` (average character width + 3) and `Textzeile` (cell height) of a font.
struct ChartTextMetrics {
  int ziffernbreite = 0;
  int textzeile = 0;
};
ChartTextMetrics TextMetricsOf(const GdiFont& font);

// Where a chart is drawn. The window (and its clipboard copy) draws to the window's proportions;
// a printed page has its own, all taken from the print font's line height and the column unit.
enum class ChartMedium { kScreen, kPaper };

struct ChartPicture {
  const ChartSeries* series = nullptr;
  const GrafikDefinition* definition = nullptr;  // normalised
  // From ComputeAchsenbreiten with the font's Ziffernbreite (on paper: with the column unit).
  Achsen achsen;
  std::uint8_t y_achsen_papier = 0;
  ChartColours colours = StandardChartColours(false);
  GdiFont font = ChartFont();
  ChartMedium medium = ChartMedium::kScreen;
  int column_unit = 0;      // paper: the print font's column unit
  bool monochrome = false;  // paper: the printer shows no colours
};

// Text in a chart font with the top of its cell at y: starting at x, ending at x (AlignRight) or
// centred on x (AlignHCenter).
void ChartText(QPainter& painter, const GdiFont& font, int x, int y, const QString& text,
               Qt::Alignment align = Qt::AlignLeft);

// A black-and-white printout tells the curves of absolute prices apart by markers: none on the
// first security's curve, a square, a circle and a diagonal cross on the others'.
bool UsesMarkers(const GrafikDefinition& definition, bool monochrome);
// The marker of security `index` centred on `centre`, `half` pixels each way, in the painter's
// pen, filled with white (paper) so that it stands out from the line it sits on.
void DrawMarker(QPainter& painter, int index, QPoint centre, int half);

// Where things landed, for the cursor read-out: the plot's left edge is the window's
// `AchsenLinks` from then on.
struct ChartLayout {
  int plot_left = 0, plot_top = 0, plot_right = 0, plot_bottom = 0;
  int time_axis_y = 0;
  double pro_tag = 0;
  double hoehe = 0;
  double null_linie = 0;
  int textzeile = 0;
};

// What a chart whose securities have no value in its period shows instead of axes and curves,
// one line per line of text.
QString NoPricesNote();

// Computes the layout of `picture` in `area` without drawing. On screen the area is the window's
// picture; on paper it runs from the page's left edge (the label columns) to its right edge, and
// from the plot's top to the bottom of the day texts.
ChartLayout LayoutChart(const QRect& area, const ChartPicture& picture);
// Draws axes, labels, curves, mean lines and averages into `area` (the background is the
// caller's), or the note of a chart without values. Lines are aliased, one pixel wide.
ChartLayout DrawChart(QPainter& painter, const QRect& area, const ChartPicture& picture);

// The x of the cursor line of a day.
int CursorLineX(const ChartLayout& layout, const ChartSeries& series, const Datum& cursordatum);
// The dotted cursor line from the top of the area down to the time axis.
void DrawCursorLine(QPainter& painter, int x, int top, int time_axis_y, const QColor& colour);

// The legend below the chart: one row per security with the cursor day's value and the
// statistics.
struct LegendPicture {
  const ChartSeries* series = nullptr;
  const GrafikDefinition* definition = nullptr;
  std::array<QString, kMaxChartSecurities> names;
  Datum cursordatum;
  ChartColours colours = StandardChartColours(false);
};
int LegendHeight(const GrafikDefinition& definition);
// The width that shows every column of the legend.
int LegendWidth();
void DrawLegend(QPainter& painter, const QRect& area, const LegendPicture& legend);
// The legend's rows as plain text, one line per security, for screen readers.
QString LegendText(const LegendPicture& legend);

}  // namespace tresolin
