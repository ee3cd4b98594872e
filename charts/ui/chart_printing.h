// A chart on paper: the title, the chart with its axes and curves, and below it a table of each
// security's minimum, maximum and mean. A landscape page takes one chart; a portrait page takes
// one on its upper or its lower half, so that two charts share a sheet.
#pragma once

#include <QRect>
#include <QString>
#include <array>

#include "charts/ui/chart_drawing.h"

class QPainter;

namespace tresolin {

class KursWindow;

enum class PageArea { kWholePage, kUpperHalf, kLowerHalf };

// The print font (Arial with a cell height of 40 printer pixels) and its column unit: the
// average character width x 1.4.
GdiFont PrintFont();
int ColumnUnit(const GdiFont& print_font);

// Colour 1 is black on paper; colours 2 to 4 are the chart's on a colour printer, black on a
// black-and-white one.
ChartColours PrintColours(const ChartColours& chart_colours, bool monochrome);

struct ChartPage {
  // On paper: the print font, its column unit, the label columns measured with that unit and the
  // print colours (PaperPicture makes it so).
  ChartPicture chart;
  QString title;  // the chart's name, or "Kursgrafik" for a chart never saved
  std::array<QString, kMaxChartSecurities> names;
};

// `picture` made for paper.
ChartPicture PaperPicture(ChartPicture picture, bool monochrome);

// The page's title line: the title and the chart's period.
QString PageTitle(const ChartPage& page);

// Draws the chart's part of the printable page `page` (in printer pixels).
void DrawChartPage(QPainter& painter, const QRect& page, PageArea area, const ChartPage& chart_page);

// "Drucken" of a chart window: asks which half of a portrait page to use, then prints on the
// current printer. Without a printer, or after "Abbruch", nothing happens.
void PrintChart(KursWindow& window);

}  // namespace tresolin
