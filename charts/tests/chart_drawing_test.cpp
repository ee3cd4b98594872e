// The chart picture by pixels: the label column, the value axis ticks, the colours of the moving
// averages, where a curve ends, the legend, and the picture on black-and-white paper.
#include "charts/ui/chart_drawing.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <set>

#include "charts/ui/chart_printing.h"
#include "framework/testing/gui_harness.h"

namespace tresolin {
namespace {

class ChartDrawingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureApplication(); }

  // Daily prices from 1.1.1990 on: day offset and price.
  static std::vector<KursRecord> Prices(std::initializer_list<std::pair<int, double>> days) {
    std::vector<KursRecord> out;
    for (auto [offset, price] : days) {
      Datum d{1, 1, 1990};
      for (int i = 0; i < offset; ++i) d = NextDay(d);
      out.push_back({price, d});
    }
    return out;
  }
  static std::vector<KursRecord> Wave(int days, double base, double amplitude) {
    std::vector<KursRecord> out;
    Datum d{1, 1, 1990};
    for (int i = 0; i < days; ++i, d = NextDay(d)) out.push_back({base + amplitude * std::sin(i / 15.0), d});
    return out;
  }

  void Build(const std::vector<std::vector<KursRecord>>& prices, const ChartPeriod& period) {
    definition.AnzahlPapiere = static_cast<std::uint8_t>(prices.size());
    for (std::size_t i = 0; i < prices.size(); ++i) definition.Papiere[i] = static_cast<std::int16_t>(i);
    NormaliseDefinition(definition);
    series = BuildSeriesFromPrices(definition, period, prices);
  }
  ChartPicture Picture(const GdiFont& font = ChartFont()) {
    ChartPicture pic;
    pic.series = &series;
    pic.definition = &definition;
    pic.font = font;
    pic.achsen = ComputeAchsenbreiten(series, definition, TextMetricsOf(font).ziffernbreite);
    pic.y_achsen_papier = series.YAchsenPapier;
    return pic;
  }
  QImage Render(const ChartPicture& pic, QSize size, ChartLayout* layout = nullptr) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const ChartLayout l = DrawChart(p, QRect(QPoint(0, 0), size), pic);
    if (layout != nullptr) *layout = l;
    return image;
  }
  static int CountColour(const QImage& image, QColor colour, QRect within = {}) {
    if (within.isNull()) within = image.rect();
    int n = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
      for (int x = within.left(); x <= within.right(); ++x)
        if (image.pixelColor(x, y) == colour) ++n;
    return n;
  }

  GrafikDefinition definition;
  ChartSeries series;
};

const Datum kStart{1, 1, 1990};

Datum Day(int offset) {
  Datum d = kStart;
  for (int i = 0; i < offset; ++i) d = NextDay(d);
  return d;
}

TEST_F(ChartDrawingTest, ValueAxisStandsRightOfItsLabelColumn) {
  // Max 250: four digits' room, (4 - 1) x Ziffernbreite + 8 pixels.
  Build({Prices({{0, 100}, {100, 250}})}, {kStart, Day(100)});
  const ChartPicture pic = Picture();
  const int cw = TextMetricsOf(pic.font).ziffernbreite;
  ASSERT_EQ(pic.achsen.AchsenLinks, 3 * cw + 8);
  ChartLayout l;
  const QImage image = Render(pic, {500, 300}, &l);
  const int x = 3 * cw + 8;
  EXPECT_EQ(l.plot_left, x);
  for (int y = 0; y < l.time_axis_y; ++y) ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::black)) << y;
  // The time axis runs from the value axis to 2 pixels before the right edge.
  EXPECT_EQ(image.pixelColor(x, l.time_axis_y), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(497, l.time_axis_y), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(498, l.time_axis_y), QColor(Qt::white));
  // Nothing of the curve or the axes left of the label texts' column.
  EXPECT_EQ(CountColour(image, Qt::black, QRect(0, 0, 2, l.time_axis_y)), 0);
}

TEST_F(ChartDrawingTest, TicksOfARangeFrom37To52AreWholeNumbers38To51) {
  // A cell height of 16 and an area 322 high: Hoehe 300, NullLinie 303; one step is 20 pixels.
  Build({Prices({{0, 37}, {50, 52}})}, {kStart, Day(50)});
  GdiFontRequest request;
  request.height = 16;
  const ChartPicture pic = Picture(CreateGdiFont(request));
  ChartLayout l;
  const QImage image = Render(pic, {400, 322}, &l);
  ASSERT_EQ(l.hoehe, 300);
  ASSERT_EQ(l.null_linie, 303);
  const int ax = l.plot_left;
  std::vector<int> ticks;
  for (int y = 0; y < l.time_axis_y; ++y)
    if (image.pixelColor(ax - 2, y) == QColor(Qt::black) && image.pixelColor(ax - 3, y) == QColor(Qt::white))
      ticks.push_back(y);
  std::vector<int> expected;
  for (int v = 38; v <= 51; ++v) expected.push_back(303 - (v - 37) * 20);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ticks, expected);
  // Labels without decimals: nothing is written further left than "52" would reach.
  const int widest = QFontMetrics(pic.font.font).horizontalAdvance("52");
  EXPECT_EQ(CountColour(image, Qt::black, QRect(0, 0, ax - 4 - widest - 1, l.time_axis_y)), 0);
}

TEST_F(ChartDrawingTest, AveragesOfOneSecurityAreRedBlueGreenOfSeveralInTheirSecuritysColour) {
  definition.Tage30 = definition.Tage90 = definition.Tage200 = 1;
  Build({Wave(600, 100, 20)}, {kStart, Day(599)});
  QImage one = Render(Picture(), {600, 300});
  EXPECT_GT(CountColour(one, QColor(255, 0, 0)), 100);
  EXPECT_GT(CountColour(one, QColor(0, 0, 255)), 100);
  EXPECT_GT(CountColour(one, QColor(0, 255, 0)), 100);

  definition = GrafikDefinition{};
  definition.Tage30 = definition.Tage90 = definition.Tage200 = 1;
  Build({Wave(600, 100, 20), Wave(600, 50, 5)}, {kStart, Day(599)});
  QImage two = Render(Picture(), {600, 300});
  EXPECT_GT(CountColour(two, QColor(255, 0, 0)), 300);  // the second security and its averages
  EXPECT_EQ(CountColour(two, QColor(0, 0, 255)), 0);
  EXPECT_EQ(CountColour(two, QColor(0, 255, 0)), 0);
}

TEST_F(ChartDrawingTest, CurveEndsAtTheLastPriceUnlessARecordAfterTheEndCarriesIt) {
  // Prices on days 0 and 10 of a period of 20 days; a record on day 30 (not the file's last)
  // carries the line on to the period's end, without it the line ends on day 10.
  ChartLayout l;
  Build({Prices({{0, 100}, {10, 200}, {30, 300}, {40, 100}})}, {kStart, Day(20)});
  QImage carried = Render(Picture(), {500, 300}, &l);
  const QRect right_part(l.plot_left + static_cast<int>(15 * l.pro_tag), 0, 10, l.time_axis_y - 1);
  EXPECT_GT(CountColour(carried, Qt::black, right_part), 0);

  definition = GrafikDefinition{};
  Build({Prices({{0, 100}, {10, 200}})}, {kStart, Day(20)});
  QImage ended = Render(Picture(), {500, 300}, &l);
  EXPECT_EQ(CountColour(ended, Qt::black, right_part), 0);
  // Between the two prices the line is straight: day 5 lies half way up.
  const int x5 = static_cast<int>(std::lround(l.plot_left + 5 * l.pro_tag));
  const int y5 = static_cast<int>(std::lround(l.null_linie - l.hoehe / 2));
  EXPECT_GT(CountColour(ended, Qt::black, QRect(x5 - 1, y5 - 1, 3, 3)), 0);
}

TEST_F(ChartDrawingTest, DayTextsNeverRunPastTheRightEdge) {
  Build({Wave(330, 50, 5)}, {kStart, Day(329)});
  const ChartPicture pic = Picture();
  // The picture drawn into an area narrower than the image: what lies right of the area is what a
  // window or a page would cut off.
  for (int width = 300; width <= 460; width += 5) {
    constexpr int kHeight = 300;
    QImage image(width + 60, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const ChartLayout l = DrawChart(p, QRect(0, 0, width, kHeight), pic);
    p.end();
    int ink = 0;
    for (int y = l.time_axis_y; y < kHeight; ++y)
      for (int x = width; x < image.width(); ++x) ink += image.pixelColor(x, y) != Qt::white;
    EXPECT_EQ(ink, 0) << "width " << width;
  }
}

TEST_F(ChartDrawingTest, LegendRowsShowTheCursorDayInterpolatedDaysWithAStar) {
  Build({Prices({{0, 100}, {4, 140}}), Prices({{0, 10}, {2, 20}})}, {kStart, Day(4)});
  LegendPicture lg;
  lg.series = &series;
  lg.definition = &definition;
  lg.names = {"Alpha", "Beta", "", ""};
  lg.cursordatum = Day(1);
  const QStringList rows = LegendText(lg).split('\n');
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0],
            "Alpha: Cursordatum 02.01.1990, Cursorkurs *110.00, Min.Kurs 100.00, Max.Kurs 140.00, "
            "Durchschn. 120.00");
  EXPECT_TRUE(rows[1].startsWith("Beta: Cursordatum 02.01.1990, Cursorkurs *15.00,"))
      << rows[1].toStdString();
  QImage image(600, LegendHeight(definition), QImage::Format_RGB32);
  QPainter p(&image);
  DrawLegend(p, image.rect(), lg);
  p.end();
  // The second row is written in the second security's colour.
  EXPECT_GT(CountColour(image, QColor(255, 0, 0), QRect(7, 30, 200, 12)), 0);
}

TEST_F(ChartDrawingTest, LegendValuesWiderThanTheirColumnsNeverTouchTheirNeighbours) {
  Build({Prices({{0, 12345678.5}, {4, 98765432.25}})}, {kStart, Day(4)});
  LegendPicture lg;
  lg.series = &series;
  lg.definition = &definition;
  lg.names = {"Alpha", "", "", ""};
  lg.cursordatum = Day(1);
  // The text form keeps every digit; only the picture has to fit.
  EXPECT_TRUE(LegendText(lg).contains("Max.Kurs 98765432.25")) << LegendText(lg).toStdString();
  QImage image(600, LegendHeight(definition), QImage::Format_RGB32);
  QPainter p(&image);
  DrawLegend(p, image.rect(), lg);
  p.end();
  // Just right of where the date and each price end, the row's band stays empty, so that the next
  // value starts apart from it.
  for (const int end : {270, 330, 390, 450})
    EXPECT_EQ(CountColour(image, Qt::black, QRect(end + 1, 18, 2, 12)), 0) << "after x=" << end;
  // The widest values still show, cut.
  EXPECT_GT(CountColour(image, Qt::black, QRect(460, 18, 50, 12)), 0);
}

TEST_F(ChartDrawingTest, OnBlackAndWhitePaperEveryPriceAxisIsDrawnAndLaterCurvesCarryMarkers) {
  // Three securities of prices with one switchable axis on screen; paper shows all three axes.
  Build({Wave(400, 100, 20), Wave(400, 50, 10), Wave(400, 20, 5)}, {kStart, Day(399)});
  ASSERT_EQ(definition.MulYAchse, 0);
  const QSize half_page(2400, 1300);
  ChartLayout l;
  const ChartPicture mono = PaperPicture(Picture(), true);
  const QImage image = Render(mono, half_page, &l);
  int coloured = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      coloured += c.red() != c.green() || c.green() != c.blue() ? 1 : 0;
    }
  EXPECT_EQ(coloured, 0);

  // The axes side by side, the first next to the plot; the second's and the third's run on below
  // the time axis to a square and a circle.
  const int m = mono.font.metrics.height / 2;
  const QColor black(Qt::black), white(Qt::white);
  int x = l.plot_left;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    for (int y = l.plot_top; y < l.time_axis_y; ++y) ASSERT_EQ(image.pixelColor(x, y), black) << y;
    const int end = l.plot_bottom - m;
    if (i == 0) {
      EXPECT_EQ(image.pixelColor(x, l.time_axis_y + m), white);
    } else {
      EXPECT_EQ(image.pixelColor(x, l.time_axis_y + 2), black);
      EXPECT_EQ(image.pixelColor(x - m, end), black);  // the left edge
      EXPECT_EQ(image.pixelColor(x, end), white);      // filled
      EXPECT_EQ(image.pixelColor(x - m, end - m),
                i == 1 ? black : white);  // a square's corner, none of a circle
    }
    x -= mono.achsen.Achsenbreiten[static_cast<std::size_t>(i)];
  }

  // The markers of the curves: what a colour printer's picture in black lacks, spread over the
  // plot's width about a tenth apart.
  ChartPicture colour = PaperPicture(Picture(), false);
  EXPECT_GT(CountColour(Render(colour, half_page), QColor(255, 0, 0)), 500);
  colour.colours.fill(Qt::black);
  const QImage plain = Render(colour, half_page);
  std::set<int> tenths;
  const int plot_width = l.plot_right - l.plot_left;
  for (int y = l.plot_top; y < l.time_axis_y; ++y)
    for (int x2 = l.plot_left + 1; x2 < l.plot_right; ++x2)
      if (image.pixelColor(x2, y) != plain.pixelColor(x2, y))
        tenths.insert((x2 - l.plot_left) * 10 / plot_width);
  EXPECT_GE(tenths.size(), 9u);
}

// A saved chart whose prices were deleted keeps an open period; prices after a fixed period give
// a real one. Either way nothing scales the axes: the picture is the note, and the legend and
// the printed title show no impossible date.
TEST_F(ChartDrawingTest, AChartWithoutPricesInItsPeriodShowsTheNoteAndNoAxes) {
  const struct {
    std::vector<KursRecord> prices;
    ChartPeriod period;
    const char* title;
  } cases[] = {
      {{}, {OpenStartDatum(), OpenEndDatum()}, "Kursgrafik --.--.---- bis --.--.----"},
      {Prices({{100, 5}, {120, 6}}), {kStart, Day(30)}, "Kursgrafik 01.01.1990 bis 31.01.1990"},
  };
  auto inked = [](const QImage& image, QRect within) {
    int n = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
      for (int x = within.left(); x <= within.right(); ++x) n += image.pixelColor(x, y) != Qt::white ? 1 : 0;
    return n;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Build({c.prices}, c.period);
    const QImage image = Render(Picture(), {500, 300});
    EXPECT_EQ(inked(image, QRect(0, 0, 500, 100)), 0);
    EXPECT_EQ(inked(image, QRect(0, 200, 500, 100)), 0);  // no time axis, no day texts
    EXPECT_GT(inked(image, QRect(100, 100, 300, 100)), 200);
    LegendPicture lg;
    lg.series = &series;
    lg.definition = &definition;
    lg.names = {"Alpha", "", "", ""};
    lg.cursordatum = series.Cursordatum;
    EXPECT_TRUE(LegendText(lg).startsWith(QString("Alpha: Cursordatum ") +
                                          (c.prices.empty() ? "--.--.----" : "01.01.1990")))
        << LegendText(lg).toStdString();
    ChartPage page{PaperPicture(Picture(), false), "Kursgrafik", {"Alpha", "", "", ""}};
    EXPECT_EQ(PageTitle(page), c.title);
  }
}

}  // namespace
}  // namespace tresolin
