// Fonts sized by cell height and the classic average character width, on screen and on a
// 300 dpi page.
#include "framework/gdi_font.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "framework/testing/gui_harness.h"

namespace tresolin {
namespace {

QImage Page(int dpi) {
  QImage image(400, 100, QImage::Format_RGB32);
  image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254 + 0.5));
  image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254 + 0.5));
  image.fill(Qt::white);
  return image;
}

TEST(GdiFontTest, ArialMetricsByCellHeight) {
  testing::EnsureApplication();
  struct Case {
    int dpi, height, ascent, descent, ave;
  };
  // Liberation Sans: ascent 1854, descent 434, weighted width 904 of 2048 units. Screen fonts and
  // the print fonts of a 300 dpi page.
  const Case cases[] = {{96, 14, 11, 3, 6}, {96, 12, 10, 2, 5}, {300, 40, 32, 8, 16}, {300, 50, 41, 9, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    const QImage page = Page(c.dpi);
    const GdiFont f = CreateGdiFont({.face = "Arial", .height = c.height});
    EXPECT_EQ(QFontInfo(f.font).family(), "Liberation Sans");
    EXPECT_EQ(f.metrics.height, c.ascent + c.descent);
    EXPECT_EQ(f.metrics.ascent, c.ascent);
    EXPECT_EQ(f.metrics.descent, c.descent);
    EXPECT_EQ(f.metrics.ave_char_width, c.ave);
    EXPECT_NEAR(f.metrics.em_pixels, c.height * 2048.0 / 2288.0, 1e-9);
    // A painter on that device draws at the whole em nearest to the metrics' em, whatever the
    // device's resolution.
    const QFontMetricsF drawn(f.font, &page);
    EXPECT_NEAR(drawn.horizontalAdvance("mmmmmmmmmm"), 10 * 1706 * std::round(f.metrics.em_pixels) / 2048,
                0.5);
  }
}

TEST(GdiFontTest, ChartAndTableUnitsOfArial14) {
  testing::EnsureApplication();
  const GdiTextMetrics m = CreateGdiFont({.face = "Arial", .height = 14}).metrics;
  EXPECT_EQ(m.ave_char_width + 3, 9);             // the chart's digit width
  EXPECT_EQ(m.height, 14);                        // the chart's text line
  EXPECT_DOUBLE_EQ(m.ave_char_width + 0.5, 6.5);  // the portfolio table's column unit
}

TEST(GdiFontTest, NegativeHeightIsTheEm) {
  testing::EnsureApplication();
  const GdiFont f = CreateGdiFont({.face = "Courier New", .height = -13});
  EXPECT_EQ(QFontInfo(f.font).family(), "Liberation Mono");
  EXPECT_DOUBLE_EQ(f.metrics.em_pixels, 13);
  // Every glyph of the fixed-pitch face is 1229 units wide.
  EXPECT_EQ(f.metrics.ave_char_width, 8);
}

TEST(GdiFontTest, TextIsDrawnAtTheEm) {
  testing::EnsureApplication();
  QImage page = Page(96);
  const GdiFont f = CreateGdiFont({.face = "Arial", .height = 14});
  {
    QPainter p(&page);
    p.setFont(f.font);
    p.setPen(Qt::black);
    p.drawText(QPointF(10, 11), "H");
  }
  // A capital H of Liberation Sans is 1409 units tall: 8.6 pixels above the baseline at y 11.
  int top = -1;
  for (int y = 0; y < page.height() && top < 0; ++y)
    for (int x = 0; x < 40; ++x)
      if (qGray(page.pixel(x, y)) < 128) {
        top = y;
        break;
      }
  EXPECT_GE(top, 1);
  EXPECT_LE(top, 3);
}

}  // namespace
}  // namespace tresolin
