// The program on a screen of twice the pixels (this test runs with QT_SCALE_FACTOR=2): pictures
// drawn at the screen's pixels rather than blown up, picture buttons at their classic size, and
// the chart window showing its drawing at the screen's pixels.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QPainter>

#include "charts/ui/chart_drawing.h"
#include "charts/ui/kurs_window.h"
#include "framework/mdi_frame.h"
#include "framework/picture_button.h"
#include "framework/testing/gui_harness.h"
#include "resources/pictures.h"
#include "store/core/master_file.h"
#include "store/core/price_file.h"
#include "store/testing/temp_home.h"

namespace tresolin {
namespace {

class HiDpiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureApplication(); }
};

TEST_F(HiDpiTest, TheScreenHasTwiceThePixels) { ASSERT_EQ(qGuiApp->devicePixelRatio(), 2.0); }

// Every picture comes with twice the pixels in each direction, in the places of the classic
// picture's pixels; where the drawing has slopes and curves, the extra pixels show finer steps
// than a classic pixel blown up.
TEST_F(HiDpiTest, PicturesAreDrawnAtTheScreensPixels) {
  int finer = 0;
  for (const QString& name : PictureNames()) {
    SCOPED_TRACE(name.toStdString());
    const QImage classic = PictureImage(name);
    const QImage shown = LoadPicture(name).toImage().convertToFormat(classic.format());
    ASSERT_EQ(shown.devicePixelRatio(), 2.0);
    ASSERT_EQ(shown.size(), classic.size() * 2);
    int same = 0, blocks = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        same += shown.pixel(x, y) == classic.pixel(x / 2, y / 2) ? 1 : 0;
    for (int y = 0; y + 1 < shown.height(); y += 2)
      for (int x = 0; x + 1 < shown.width(); x += 2) {
        const QRgb c = shown.pixel(x, y);
        blocks += shown.pixel(x + 1, y) != c || shown.pixel(x, y + 1) != c || shown.pixel(x + 1, y + 1) != c;
      }
    EXPECT_GE(same, shown.width() * shown.height() * 9 / 10);
    finer += blocks > 0 ? 1 : 0;
  }
  EXPECT_GE(finer, PictureNames().size() / 3);
  // So does the chart's cross-hair, with its hot spot in the middle.
  const QCursor cross = LoadCursor("WEISSES_KREUZ");
  EXPECT_EQ(cross.pixmap().devicePixelRatio(), 2.0);
  EXPECT_EQ(cross.pixmap().size(), QSize(64, 64));
  EXPECT_EQ(cross.hotSpot(), QPoint(15, 15));
  // A picture button shows its face with the extra pixels at its classic size.
  PictureButton button;
  button.LoadFaces(903);
  EXPECT_EQ(button.sizeHint(), QSize(48, 40));
}

// The chart window shows exactly what its drawing routine draws into an image of the screen's
// pixels: text and lines as sharp as the rest of the window.
TEST_F(HiDpiTest, TheChartWindowShowsItsDrawingAtTheScreensPixels) {
  testing::TempHome home;
  EnsureMasterFiles(home.home());
  PapierRecord r;
  r.Name = "Alpha";
  CreateSecurity(home.home(), r);
  std::vector<PriceEntry> prices;
  Datum d{1, 3, 1994};
  for (int i = 0; i < 60; ++i, d = NextDay(d)) prices.push_back({0, 100 + (i % 7) * 3.5, d});
  StorePrices(home.home(), prices);
  MdiFrame frame("Tresolin");
  frame.resize(900, 600);
  frame.show();
  const ChartColours colours = StandardChartColours(false);
  const ChartEnvironment env{&home.home(), nullptr, &colours};
  GrafikDefinition definition;
  definition.AnzahlPapiere = 1;
  definition.Papiere = {0, -1, -1, -1, -1};
  auto* w = new KursWindow(frame, env, "Kursgrafik #1", definition, 1, /*statuszeile=*/false);
  frame.AddChild(w)->resize(600, 400);
  ASSERT_TRUE(testing::WaitUntil([&] { return w->AxesComputed(); }));

  const QImage shown = w->Area()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.devicePixelRatio(), 2.0);
  QImage drawn(w->Area()->size() * 2, QImage::Format_RGB32);
  drawn.setDevicePixelRatio(2);
  drawn.fill(w->Background());
  QPainter p(&drawn);
  DrawChart(p, w->Area()->rect(), w->Picture());
  p.end();
  EXPECT_EQ(shown, drawn);
}

}  // namespace
}  // namespace tresolin
