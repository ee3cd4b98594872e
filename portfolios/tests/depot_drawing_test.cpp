// The portfolio table by its pixels: every rule at its unit and line, texts red or black by the
// sign of the gain, scrolling offsets, and the printed form's pages.
#include "portfolios/ui/depot_drawing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "framework/gdi_font.h"
#include "framework/testing/gui_harness.h"

namespace tresolin {
namespace {

DepotZeile Line(const char* name, double kaufkurs, double kurs, double stueck) {
  DepotZeile z;
  z.Name = name;
  z.Kaufdatum = {1, 3, 1994};
  z.Kursdatum = {1, 6, 1994};
  z.Kaufkurs = kaufkurs;
  z.Kurs = kurs;
  z.Stueckzahl = stueck;
  return z;
}

class DepotDrawingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureApplication(); }

  // Z and L as the window measures them.
  void SetUp() override {
    const GdiFont f = CreateGdiFont({.face = "Arial", .height = 14});
    z_ = f.metrics.ave_char_width + 0.5;
    l_ = f.metrics.height;
  }
  DepotDrawing Drawing(const std::vector<DepotZeile>& lines) const {
    DepotDrawing d;
    d.lines = &lines;
    d.zeichenbreite = z_;
    d.zeilenhoehe = l_;
    return d;
  }
  QImage Draw(const DepotDrawing& d, QSize size = QSize(800, 300)) const {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    DrawDepot(p, img.rect(), d);
    return img;
  }
  int X(double k) const { return UnitX(k, z_); }
  int Y(double t) const { return LineY(t, l_); }
  static bool Black(const QImage& img, int x, int y) { return img.pixelColor(x, y) == QColor(0, 0, 0); }
  // Counts pure red and pure black pixels in a box.
  static std::pair<int, int> RedBlack(const QImage& img, QRect box) {
    int red = 0, black = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) {
        const QColor c = img.pixelColor(x, y);
        red += c == QColor(255, 0, 0);
        black += c == QColor(0, 0, 0);
      }
    return {red, black};
  }

  double z_ = 0;
  int l_ = 0;
};

TEST_F(DepotDrawingTest, RulesStandAtTheirUnitsAndLinesWithoutAntialiasing) {
  const std::vector<DepotZeile> lines = {Line("Adler", 50, 55.5, 100), Line("Bosch", 20, 10, 5)};
  const QImage img = Draw(Drawing(lines));
  const int n = 2;
  const int mid = Y(n + 2);  // inside the table, between header and bottom
  // Every separator down to the bottom border, and nothing just beside it.
  for (double k : {0.5, 26.5, 37.5, 47.5, 57.5, 68.5, 79.5, 91.5, 102.5, 112.5}) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(Black(img, X(k), mid));
    EXPECT_TRUE(Black(img, X(k), Y(n + 2.75) - 1));
    EXPECT_FALSE(Black(img, X(k) + 1, mid));
  }
  // The header box: top and bottom edge, from x 0.5 to one pixel short of 112.5.
  for (int x : {X(0.5), X(30), X(112.5) - 1}) {
    EXPECT_TRUE(Black(img, x, Y(0.75)));
    EXPECT_TRUE(Black(img, x, Y(2.25) - 1));
  }
  EXPECT_TRUE(Black(img, X(112.5) - 1, Y(1.5)));
  EXPECT_FALSE(Black(img, X(112.5) + 1, Y(1.5)));
  // 68.5 and 102.5 begin below the header box; the others begin at its top.
  EXPECT_FALSE(Black(img, X(68.5), Y(0.75) + 2));
  EXPECT_FALSE(Black(img, X(102.5), Y(0.75) + 2));
  EXPECT_TRUE(Black(img, X(57.5), Y(0.75) + 2));
  // The bottom border; the left columns end there, the total box goes on to n + 4.
  EXPECT_TRUE(Black(img, X(10), Y(n + 2.75)));
  EXPECT_FALSE(Black(img, X(26.5), Y(n + 3)));
  for (double k : {79.5, 91.5, 102.5, 112.5}) EXPECT_TRUE(Black(img, X(k), Y(n + 4) - 1)) << k;
  EXPECT_TRUE(Black(img, X(85), Y(n + 4)));
  EXPECT_FALSE(Black(img, X(70), Y(n + 4)));
  EXPECT_FALSE(Black(img, X(112.5), Y(n + 4)));
  // Aliased: the rules are one pixel wide with no grey beside them.
  for (int dx : {-1, 1}) EXPECT_EQ(img.pixelColor(X(37.5) + dx, mid), QColor(Qt::white)) << dx;
}

TEST_F(DepotDrawingTest, GainAndPercentageAreRedForALossAndBlackOtherwise) {
  // A gain, a loss, a line without a price (red: its gain is computed with the price -1) and a
  // holding bought at 0 (black).
  std::vector<DepotZeile> lines = {Line("Gewinn", 50, 55.5, 100), Line("Verlust", 20, 10, 5),
                                   Line("Ohne Kurs", 20, -1, 5), Line("Geschenkt", 0, 30, 2)};
  const QImage img = Draw(Drawing(lines));
  auto row = [&](int i, double from, double to) {
    const int top = l_ + Y(1.5) + i * l_;
    return QRect(X(from) + 2, top, X(to) - X(from) - 3, l_ - 1);
  };
  const bool red_gain[] = {false, true, true, false};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    for (auto [from, to] : {std::pair{91.5, 102.5}, std::pair{102.5, 112.5}}) {
      const auto [red, black] = RedBlack(img, row(i, from, to));
      EXPECT_EQ(red > 0, red_gain[i]);
      EXPECT_EQ(black > 0, !red_gain[i]);
    }
    const auto [red, black] = RedBlack(img, row(i, 79.5, 91.5));  // the value is always black
    EXPECT_EQ(red, 0);
    EXPECT_GT(black, 0);
  }
  // The total: 5550 + 50 + 60 against 5000 + 100 + 0 is a gain, black; a loss alone is red.
  auto total = [&](int n, double from, double to) {
    return QRect(X(from) + 2, l_ + Y(1.5) + n * l_ + Y(0.5), X(to) - X(from) - 3, l_ - 1);
  };
  for (auto [from, to] : {std::pair{91.5, 102.5}, std::pair{102.5, 112.5}}) {
    EXPECT_EQ(RedBlack(img, total(4, from, to)).first, 0);
    EXPECT_GT(RedBlack(img, total(4, from, to)).second, 0);
  }
  lines = {Line("Verlust", 20, 10, 5)};
  const QImage loss = Draw(Drawing(lines));
  for (auto [from, to] : {std::pair{91.5, 102.5}, std::pair{102.5, 112.5}}) {
    EXPECT_GT(RedBlack(loss, total(1, from, to)).first, 0);
    EXPECT_EQ(RedBlack(loss, total(1, from, to)).second, 0);
  }
}

// A gain of 10721.90 % and a name longer than its column, on screen and on paper: each value
// stays inside its own column, cut with an ellipsis, and the strip between two columns stays
// blank but for the rule.
TEST_F(DepotDrawingTest, AValueWiderThanItsColumnNeverTouchesTheNextOne) {
  const std::vector<DepotZeile> lines = {
      Line("Vereinigte Versicherungs- und Beteiligungsholding", 1, 108.219, 100)};
  for (const bool printing : {false, true}) {
    SCOPED_TRACE(printing);
    DepotDrawing d = Drawing(lines);
    d.printing = printing;
    d.rows_per_page = 10;
    const QImage img = Draw(d, QSize(X(114), 12 * l_));
    const int top = (printing ? Y(3) : l_) + Y(1.5);
    for (const double rule : {26.5, 102.5, 91.5}) {
      SCOPED_TRACE(rule);
      int inked = 0;
      for (int y = top; y < top + l_ - 1; ++y)
        for (int x = X(rule - 0.5) + 1; x < X(rule + 0.5); ++x)
          inked += x != X(rule) && img.pixelColor(x, y) != Qt::white ? 1 : 0;
      EXPECT_EQ(inked, 0);
    }
    // The percentage is there, up to its ellipsis.
    EXPECT_GT(RedBlack(img, QRect(X(103), top, X(112) - X(103), l_ - 1)).second, 0);
  }
}

TEST_F(DepotDrawingTest, OffsetsMoveTheWholeTable) {
  const std::vector<DepotZeile> lines = {Line("Adler", 50, 55.5, 100)};
  DepotDrawing d = Drawing(lines);
  const QImage plain = Draw(d);
  d.h_offset = X(20);
  d.v_offset = l_;
  const QImage scrolled = Draw(d);
  EXPECT_TRUE(Black(scrolled, X(26.5) - X(20), Y(3) - l_));
  EXPECT_EQ(scrolled.copy(0, 0, 300, 40), plain.copy(X(20), l_, 300, 40));
}

TEST_F(DepotDrawingTest, PrintedFormBreaksThePageAfterOneLineMoreThanFitsAndKeepsTheTotalLast) {
  std::vector<DepotZeile> lines;
  for (int i = 0; i < 51; ++i) lines.push_back(Line("Papier", 10, 11, 1));
  struct Case {
    int count, pages;
  };
  for (const Case c : {Case{50, 1}, Case{51, 2}, Case{0, 1}}) {
    SCOPED_TRACE(c.count);
    const std::vector<DepotZeile> part(lines.begin(), lines.begin() + c.count);
    DepotDrawing d = Drawing(part);
    d.printing = true;
    d.title = "Depot: Test";
    d.rows_per_page = 50;
    int pages = 1;
    QImage last;
    d.new_page = [&] { ++pages; };
    const QImage img = Draw(d, QSize(800, (c.count + 10) * l_));
    EXPECT_EQ(pages, c.pages);
    if (c.count == 0) {
      // On paper every rule stands two lines lower: the header box from 2.75 to 4.25.
      EXPECT_TRUE(Black(img, X(30), Y(2.75)));
      EXPECT_TRUE(Black(img, X(30), Y(4.25) - 1));
      EXPECT_FALSE(Black(img, X(30), Y(0.75)));
      EXPECT_TRUE(Black(img, X(85), Y(6)));  // the total box of an empty page: n + 4 + 2
    }
  }
}

}  // namespace
}  // namespace tresolin
