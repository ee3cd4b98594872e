/*
 * Prints one chart on one page: the printer is opened, the page area is settled, the window's
 * picture is converted for paper, and title, chart and table are drawn from top to bottom. Heights
 * are counted in cell heights of the print font and table columns in its column unit. PaperPicture
 * therefore has to run before DrawChartPage, which reads both from the picture. The table hangs
 * from the plot bottom that DrawChart returns, so the chart is drawn first.
 */
#include "charts/ui/chart_printing.h"

#include <QPainter>
#include <algorithm>
#include <optional>

#include "charts/ui/kurs_window.h"
#include "framework/commands.h"
#include "framework/dialog.h"
#include "framework/mdi_frame.h"
#include "framework/printing.h"
#include "store/core/text.h"
#include "ui_KURSGR_WODRUCKEN.h"

namespace tresolin {
namespace {

constexpr int kUpperHalf = 200;
constexpr int kLowerHalf = 201;

// Capped at the length of the colour and name arrays, which are indexed by security.
int Count(const GrafikDefinition& d) { return std::min<int>(d.AnzahlPapiere, kMaxChartSecurities); }

// The day a statistic was reached: the first day of exactly that value. A minimum or maximum of
// a moving average lies on no day of the prices; the period's last day stands for it.
Datum DayOfValue(const ChartSeries& s, std::size_t slot, double value) {
  // Neither smaller nor greater means an exact match, with no tolerance. Points without a value
  // are skipped first, and a value reached twice gives the earlier entry in the series.
  for (const KursPunkt& pt : s.Reihen[slot])
    if (HasValue(pt.Kurs) && !(pt.Kurs < value) && !(pt.Kurs > value)) return pt.Datum;
  return s.EffEnde;
}

// Row i starts at top + (i + 1) * h + 3, below the heading and its rule. With h = 40 and two
// securities the rows start at top + 43 and top + 83, and the second ends at top + 123, which is
// bottom.
void DrawTable(QPainter& p, const ChartPage& page, int top) {
  const ChartPicture& pic = page.chart;
  const GrafikDefinition& d = *pic.definition;
  const ChartSeries& s = *pic.series;
  const GdiFont& font = pic.font;
  const int h = font.metrics.height, u = pic.column_unit, count = Count(d);
  const int bottom = top + (count + 1) * h + 3;
  p.setPen(QPen(pic.colours[0], 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(1, top - 1, 90 * u - 2, bottom - top);
  ChartText(p, font, 3, top, "Papiername");
  ChartText(p, font, 26 * u, top, "Kursminimum");
  ChartText(p, font, 51 * u, top, "Kursmaximum");
  ChartText(p, font, 76 * u, top, "Durchschnitt");
  p.drawLine(1, top + h + 1, 90 * u, top + h + 1);
  // The separators stand half a unit left of the headings at 26, 51 and 76 units. Multiplying
  // before halving keeps that half in integers: u = 25 gives 637, where 51 / 2 * u would give 625.
  for (const int x : {u * 51 / 2, u * 101 / 2, u * 151 / 2}) p.drawLine(x, top - 1, x, bottom);

  const bool markers = UsesMarkers(d, pic.monochrome);
  for (int i = 0; i < count; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    const int y = top + (i + 1) * h + 3;
    p.setPen(QPen(pic.colours[slot], 1));
    ChartText(p, font, 1, y, page.names[slot]);
    // In percent of the first security, that security is the base itself, so its row shows only
    // the name.
    if (!(d.Darstellung == DisplayMode::kPercentOfFirst && i == 0)) {
      const SeriesStatistik& st = s.Statistik[slot];
      const bool defined = st.Anzahl > 0;
      auto extreme = [&](double value, int right) {
        ChartText(p, font, right, y, QString::fromStdString(StatistikText(st, value, d.Darstellung)),
                  Qt::AlignRight);
        // The value ends at `right` and the date starts there, so the numbers line up. Without
        // values there is no date, since DayOfValue would fall back to the period's end.
        if (defined)
          ChartText(p, font, right, y,
                    " am: " + QString::fromStdString(FormatDatum(DayOfValue(s, slot, value))));
      };
      extreme(st.Min, 36 * u);
      extreme(st.Max, 61 * u);
      ChartText(p, font, 86 * u, y, QString::fromStdString(StatistikText(st, st.Schnitt, d.Darstellung)),
                Qt::AlignRight);
    }
    if (markers) {
      // Beside the row, the curve's line with its marker.
      const int mid = y + h / 2;
      // Starts at 91 units, outside the table's frame, which ends at 90.
      p.drawLine(91 * u, mid, 95 * u, mid);
      DrawMarker(p, i, QPoint(93 * u, mid), h / 2);
    }
  }
}

class PageAreaDialog : public Dialog {
 public:
  explicit PageAreaDialog(QWidget& frame) : Dialog("KURSGR_WODRUCKEN", &frame) {
    Ui::KURSGR_WODRUCKEN ui;
    SetUp(ui);
    SetChecked(kUpperHalf, true);
    FocusItem(kUpperHalf);
  }
  PageArea Area() const { return IsChecked(kLowerHalf) ? PageArea::kLowerHalf : PageArea::kUpperHalf; }
};

}  // namespace

GdiFont PrintFont() {
  GdiFontRequest request;
  request.face = "Arial";
  request.height = 40;
  return CreateGdiFont(request);
}

// Multiplied before dividing because the arithmetic is integer: a width of 18 gives 252 / 10 = 25.
int ColumnUnit(const GdiFont& print_font) { return print_font.metrics.ave_char_width * 14 / 10; }

ChartColours PrintColours(const ChartColours& chart_colours, bool monochrome) {
  ChartColours c = chart_colours;
  c[0] = Qt::black;
  if (monochrome) c.fill(Qt::black);
  return c;
}

// The order matters: the column unit is measured from the print font, and the label columns from
// that unit. The picture is a copy, but its series and definition are still the caller's; both
// must be set and outlive the result.
ChartPicture PaperPicture(ChartPicture pic, bool monochrome) {
  pic.font = PrintFont();
  pic.medium = ChartMedium::kPaper;
  pic.column_unit = ColumnUnit(pic.font);
  pic.monochrome = monochrome;
  pic.colours = PrintColours(pic.colours, monochrome);
  pic.achsen = ComputeAchsenbreiten(*pic.series, *pic.definition, pic.column_unit);
  return pic;
}

QString PageTitle(const ChartPage& page) {
  const ChartSeries& s = *page.chart.series;
  return page.title + " " + QString::fromStdString(ChartDatumText(s.EffStart)) + " bis " +
         QString::fromStdString(ChartDatumText(s.EffEnde));
}

void DrawChartPage(QPainter& p, const QRect& page, PageArea area, const ChartPage& chart_page) {
  const ChartPicture& pic = chart_page.chart;
  const GdiFont& font = pic.font;
  const int h = font.metrics.height;
  const int width = page.width();
  int height = page.height();
  int y0 = 1;
  if (area != PageArea::kWholePage) {
    // Taken before the height is halved: on a page 3000 high the lower half starts at 1500, not
    // 750.
    if (area == PageArea::kLowerHalf) y0 = height / 2;
    height /= 2;
  }
  p.save();
  p.translate(page.topLeft());
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setBackgroundMode(Qt::TransparentMode);
  p.setFont(font.font);
  p.setPen(pic.colours[0]);
  ChartText(p, font, width / 2, y0, PageTitle(chart_page), Qt::AlignHCenter);

  // The chart fills the half (or page) above the title's line and the table's rows.
  const int top = y0 + h + 10;
  // Keeps count + 3 lines free below the chart for the table's heading and rows and the gap above
  // them. Two securities at h = 40 reserve 200 pixels.
  const int bottom = y0 + height - (Count(*pic.definition) + 3) * h;
  const ChartLayout layout = DrawChart(p, QRect(0, top, width, std::max(0, bottom - top)), pic);
  // Set again because DrawChart works on the same painter and may leave another font or background
  // mode.
  p.setFont(font.font);
  p.setBackgroundMode(Qt::TransparentMode);
  DrawTable(p, chart_page, layout.plot_bottom + h);
  if (area == PageArea::kUpperHalf) {
    // Where the sheet is cut or folded.
    p.setPen(QPen(pic.colours[0], 1));
    // The height is already halved here, so the line falls in the middle of the sheet.
    p.drawLine(1, height - 1, width, height - 1);
  }
  p.restore();
}

void PrintChart(KursWindow& window) {
  MdiFrame& frame = window.Frame();
  const std::optional<PrinterDC> dc = OpenPrinterDC(frame);
  if (!dc) return;
  const int width = dc->Width(), height = dc->Height();
  PageArea area = PageArea::kWholePage;
  // Only a page taller than wide is divided; the printer is opened first because its proportions
  // decide this. Cancelling the dialog returns before a print job exists.
  if (width < height) {
    PageAreaDialog dialog(frame);
    if (dialog.Execute() != cmd::kOk) return;
    area = dialog.Area();
  }
  ChartPage page;
  page.chart = PaperPicture(window.Picture(), dc->Monochrome());
  page.title =
      window.Kursgrafiknummer() == KursWindow::kSavedChartNumber ? window.windowTitle() : "Kursgrafik";
  for (int i = 0; i < Count(window.Definition()); ++i)
    page.names[static_cast<std::size_t>(i)] = window.SecurityDisplayName(i);

  PrintJob job(*dc, frame, window.windowTitle());
  // An aborted job skips the drawing but is still closed through EndPage and End.
  if (!job.Aborted()) DrawChartPage(job.Painter(), QRect(0, 0, width, height), area, page);
  job.EndPage();
  job.End();
}

}  // namespace tresolin
