// The chart window in a frame: the cursor read-out by keys and mouse with its accessible text,
// the legend toggle, the y-axis switch, the securities it shows, and the clipboard copy.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "charts/ui/chart_commands.h"
#include "charts/ui/kurs_window.h"
#include "controls/tool_bar.h"
#include "framework/commands.h"
#include "framework/mdi_frame.h"
#include "framework/testing/gui_harness.h"
#include "store/core/master_file.h"
#include "store/core/price_file.h"
#include "store/testing/temp_home.h"

namespace tresolin {
namespace {

class ChartWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureApplication(); }
  void SetUp() override {
    EnsureMasterFiles(home_.home());
    AddSecurity("Alpha", {{0, 100}, {10, 110}, {20, 90}, {40, 120}});
    AddSecurity("Beta", {{0, 2000}, {40, 2500}});
    // The tool bar gives its commands to the frame, as in the program's main window.
    QObject::connect(frame_.Tools(), &ToolBar::CommandClicked, &frame_, &MdiFrame::DispatchCommand);
    frame_.resize(900, 600);
    frame_.show();
  }
  void AddSecurity(const std::string& name, std::initializer_list<std::pair<int, double>> prices) {
    PapierRecord r;
    r.Name = name;
    const PapierRecord created = CreateSecurity(home_.home(), r);
    std::vector<PriceEntry> entries;
    for (auto [offset, price] : prices)
      entries.push_back({static_cast<std::int16_t>(created.Nummer), price, Day(offset)});
    StorePrices(home_.home(), entries);
  }
  static Datum Day(int offset) {
    Datum d{1, 3, 1994};
    for (int i = 0; i < offset; ++i) d = NextDay(d);
    return d;
  }
  KursWindow* Open(GrafikDefinition d, bool legend = true) {
    auto* w = new KursWindow(frame_, env_, "Kursgrafik #1", d, 1, legend);
    QMdiSubWindow* sub = frame_.AddChild(w);
    sub->resize(700, 400);
    testing::ProcessEvents(20);
    EXPECT_TRUE(testing::WaitUntil([&] { return w->AxesComputed(); }));
    w->Area()->setFocus();
    testing::ProcessEvents();
    return w;
  }
  // A click on the tool bar's button of `command`, where a user gives the chart's commands when
  // the frame has no menu.
  void ClickTool(int command) {
    ToolBar* bar = frame_.Tools();
    for (int i = 0; i < bar->Count(); ++i) {
      if (bar->Command(i) != command) continue;
      const QPoint pos(i * ToolBar::kCell + 12, 12);
      QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, pos);
      QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, pos);
      testing::ProcessEvents();
      return;
    }
    ADD_FAILURE() << "no tool bar button for command " << command;
  }
  static GrafikDefinition TwoSecurities() {
    GrafikDefinition d;
    d.AnzahlPapiere = 2;
    d.Papiere = {0, 1, -1, -1, -1};
    return d;
  }

  // env_ holds pointers to home_'s data and to colours_, so both are declared before it. Members
  // are destroyed in reverse order, which also keeps them alive until frame_ is gone.
  testing::TempHome home_;
  ChartColours colours_ = StandardChartColours(false);
  MdiFrame frame_{"Tresolin"};
  ChartEnvironment env_{&home_.home(), nullptr, &colours_};
};

TEST_F(ChartWindowTest, CursorDayFollowsKeysAndClicksInsideThePlotOnly) {
  KursWindow* w = Open(TwoSecurities());
  ChartArea* area = w->Area();
  EXPECT_TRUE(DatumEqual(w->Cursordatum(), Day(0)));
  // Left on the first day and, further down, Right on the last day must stay put: the cursor stops
  // at the ends of the period and does not wrap.
  QTest::keyClick(area, Qt::Key_Left);
  EXPECT_TRUE(DatumEqual(w->Cursordatum(), Day(0)));
  QTest::keyClick(area, Qt::Key_Right);
  EXPECT_TRUE(DatumEqual(w->Cursordatum(), Day(1)));
  QTest::keyClick(area, Qt::Key_End);
  EXPECT_TRUE(DatumEqual(w->Cursordatum(), Day(40)));
  QTest::keyClick(area, Qt::Key_Right);
  EXPECT_TRUE(DatumEqual(w->Cursordatum(), Day(40)));
  QTest::keyClick(area, Qt::Key_Home);
  EXPECT_TRUE(DatumEqual(w->Cursordatum(), Day(0)));

  const ChartLayout& l = w->Layout();
  // pro_tag is the width of one day in pixels and can be a fraction, so the product is rounded to
  // the nearest pixel column.
  const int x10 = static_cast<int>(std::lround(l.plot_left + 10 * l.pro_tag));
  QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(x10, 50));
  EXPECT_TRUE(DatumEqual(w->Cursordatum(), Day(10)));
  // The day texts below the time axis and the label column are no place to click.
  QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(x10 + 100, l.time_axis_y + 5));
  QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(l.plot_left - 5, 50));
  // One check serves both clicks: if either had moved the cursor, it would no longer be on day 10.
  EXPECT_TRUE(DatumEqual(w->Cursordatum(), Day(10)));
  // A screen reader hears the day and the values; 10.03. is Alpha's price day, Beta's is interpolated.
  const QString said = area->accessibleDescription();
  EXPECT_TRUE(said.contains("Cursordatum 11.03.1994")) << said.toStdString();
  EXPECT_TRUE(said.contains("Alpha: Cursordatum 11.03.1994, Cursorkurs 110.00")) << said.toStdString();
  // Beta has prices on days 0 and 40 only, so day 10 gives 2000 + 500 * 10 / 40 = 2125, with a
  // star for an interpolated value. Alpha has a price of its own that day and no star.
  EXPECT_TRUE(said.contains("Beta: Cursordatum 11.03.1994, Cursorkurs *2125.00")) << said.toStdString();

  // The cursor line is drawn where the day lies.
  const QImage image = area->grab().toImage();
  const int x = CursorLineX(l, w->Series(), w->Cursordatum());
  int dots = 0;
  for (int y = 0; y < l.time_axis_y; ++y) dots += image.pixelColor(x, y) == QColor(Qt::black) ? 1 : 0;
  // More than a third of the column must be black, so a broken line passes, while curves merely
  // crossing the column would not be enough.
  EXPECT_GT(dots, l.time_axis_y / 3);
}

TEST_F(ChartWindowTest, WithoutLegendKeysAndClicksChangeNothing) {
  KursWindow* w = Open(TwoSecurities(), /*legend=*/false);
  EXPECT_EQ(w->Legend(), nullptr);
  QTest::keyClick(w->Area(), Qt::Key_End);
  EXPECT_TRUE(DatumEqual(w->Cursordatum(), Day(0)));
  EXPECT_EQ(w->Area()->height(), w->height());
  // The legend comes and goes with its tool bar button and takes its rows' height.
  ClickTool(cmd::kGrafikStatuszeile);
  ASSERT_NE(w->Legend(), nullptr);
  EXPECT_EQ(w->Legend()->height(), 2 * 12 + 25);
  EXPECT_EQ(w->Area()->height() + w->Legend()->height(), w->height());
  QTest::keyClick(w->Area(), Qt::Key_End);
  EXPECT_TRUE(DatumEqual(w->Cursordatum(), Day(40)));
  ClickTool(cmd::kGrafikStatuszeile);
  EXPECT_FALSE(w->Statuszeile());
}

TEST_F(ChartWindowTest, YAxisSwitchLabelsTheSecondSecurityInItsColour) {
  KursWindow* w = Open(TwoSecurities());
  auto red_in_labels = [&] {
    const QImage image = w->Area()->grab().toImage();
    int n = 0;
    for (int y = 0; y < w->Layout().time_axis_y; ++y)
      for (int x = 0; x < w->Layout().plot_left - 4; ++x)
        n += image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 100;
    return n;
  };
  EXPECT_TRUE(w->YAxisSwitchable());
  EXPECT_EQ(red_in_labels(), 0);
  ClickTool(cmd::kGrafikYAchse);
  EXPECT_EQ(w->YAchsenPapier(), 1);
  EXPECT_GT(red_in_labels(), 20);
  ClickTool(cmd::kGrafikYAchse);
  EXPECT_EQ(w->YAchsenPapier(), 0);
}

TEST_F(ChartWindowTest, FrameKnowsWhichSecuritiesOpenChartsShow) {
  GrafikDefinition d;
  d.AnzahlPapiere = 1;
  // Security 1 stands at list position 0 here, so the checks below can tell a search by security
  // number from one by position.
  d.Papiere[0] = 1;
  KursWindow* w = Open(d);
  EXPECT_TRUE(frame_.ChildShowsSecurity(1));
  EXPECT_FALSE(frame_.ChildShowsSecurity(0));
  w->SubWindow()->close();
  // The close has to be processed before the frame is asked again.
  testing::ProcessEvents();
  EXPECT_FALSE(frame_.ChildShowsSecurity(1));
}

TEST_F(ChartWindowTest, CopyPutsTheWindowsPictureWithLegendOnTheClipboard) {
  KursWindow* w = Open(TwoSecurities());
  QApplication::clipboard()->clear();
  ClickTool(cmd::kGrafikKopieren);
  const QImage copied = QApplication::clipboard()->image();
  ASSERT_FALSE(copied.isNull());
  EXPECT_EQ(copied.size(), w->size());
  const QImage shown = w->ClientImage();
  EXPECT_TRUE(copied.convertToFormat(QImage::Format_RGB32) == shown.convertToFormat(QImage::Format_RGB32));
  // The value axis and the legend's black top line are part of it.
  EXPECT_EQ(copied.pixelColor(w->AchsenLinks(), 10), QColor(Qt::black));
  EXPECT_EQ(copied.pixelColor(100, w->Legend()->mapTo(w, QPoint(0, 0)).y()), QColor(Qt::black));
}

// A saved chart whose security has lost all its prices: the window opens with the note, the
// cursor keys and clicks have no day to go to, and a screen reader hears the note.
TEST_F(ChartWindowTest, AChartWithoutPricesShowsTheNoteAndItsCursorStays) {
  AddSecurity("Gamma", {});
  GrafikDefinition d;
  d.AnzahlPapiere = 1;
  d.Papiere = {2, -1, -1, -1, -1};
  KursWindow* w = Open(d);
  ChartArea* area = w->Area();
  for (Qt::Key key : {Qt::Key_End, Qt::Key_Right, Qt::Key_Left}) QTest::keyClick(area, key);
  QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(area->width() / 2, 20));
  EXPECT_TRUE(IsOpenDatum(w->Cursordatum()));
  EXPECT_EQ(area->accessibleDescription(), NoPricesNote());
  EXPECT_TRUE(w->Legend()->accessibleDescription().startsWith("Gamma: Cursordatum --.--.----,"))
      << w->Legend()->accessibleDescription().toStdString();
  // Nothing below the note: no time axis and no day texts.
  const QImage image = area->grab().toImage();
  const QColor background = image.pixelColor(1, 1);
  int inked = 0;
  for (int y = image.height() * 3 / 4; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) inked += image.pixelColor(x, y) != background ? 1 : 0;
  EXPECT_EQ(inked, 0);
}

// A window dragged narrower than its legend keeps a narrow minimum (two tiled windows fit a small
// screen), and its legend scrolls sideways to the last column.
TEST_F(ChartWindowTest, ANarrowWindowScrollsItsLegendToTheLastColumn) {
  KursWindow* w = Open(TwoSecurities());
  auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  ASSERT_NE(sub, nullptr);
  const QPoint edge(sub->width() - 2, sub->height() / 2);
  QTest::mouseMove(sub, edge);  // pointing at the edge picks the resize
  QTest::mousePress(sub, Qt::LeftButton, Qt::NoModifier, edge);
  for (int step = 1; step <= 10; ++step)
    QTest::mouseMove(sub, QPoint(edge.x() + (300 - edge.x()) * step / 10, edge.y()));
  QTest::mouseRelease(sub, Qt::LeftButton, Qt::NoModifier, QPoint(300, edge.y()));
  testing::ProcessEvents();
  ASSERT_LT(w->width(), LegendWidth());
  const QPoint last_column(LegendWidth() - 7, w->Legend()->height() / 2);
  EXPECT_FALSE(w->Legend()->visibleRegion().contains(last_column));

  QScrollBar* bar = nullptr;
  for (QScrollBar* b : w->findChildren<QScrollBar*>())
    if (b->orientation() == Qt::Horizontal && b->isVisible()) bar = b;
  ASSERT_NE(bar, nullptr);
  // The legend's rows stay whole above the scroll bar, and the chart above them.
  EXPECT_GE(bar->mapTo(w, QPoint(0, 0)).y(), w->Legend()->mapTo(w, QPoint(0, w->Legend()->height())).y());
  EXPECT_EQ(w->Area()->height() + w->Legend()->height() + bar->height(), w->height());
  for (int i = 0; i < 5; ++i)
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      QPoint(bar->width() - bar->height() - 3, bar->height() / 2));
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_TRUE(w->Legend()->visibleRegion().contains(last_column));
}

}  // namespace
}  // namespace tresolin
