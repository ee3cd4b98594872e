// The portfolio window in the running program: opened once per portfolio through Ctrl+D, its
// menu items and tool bar buttons, scrolling by keys and bars, deleting a portfolio while windows
// are open, the settings and the clipboard copies.
#include <QAbstractButton>
#include <QClipboard>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include "controls/tool_bar.h"
#include "portfolios/tests/depot_ui_fixture.h"

namespace tresolin {
namespace {

using testing::DialogDriver;

// The tests write securities and portfolios into the data home first and call Start() after that.
// Portfolio numbers follow the order of the Portfolio() calls, so Open(0) shows the first one
// written.
class DepotWindowTest : public DepotUiTest {};

TEST_F(DepotWindowTest, OpensOncePerPortfolioAndBringsItsMenuItemsAndButtons) {
  const std::int16_t adler = Security("Adler", 55.5);
  Portfolio("Alpha", {{adler, 50, 100, D(1, 3, 1994)}});
  Portfolio("Beta");
  Start();
  // 1 is the command of the print button checked further down; like the six from 150 on, it needs
  // an open portfolio window.
  const int items[] = {150, 151, 152, 153, 154, 155, 1};
  for (int id : items) EXPECT_FALSE(frame().IsMenuItemEnabled(id)) << id;

  DepotWindow* alpha = Open(0);
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->windowTitle(), "Depot: Alpha");
  // Window numbers count up from 200 in the order of opening, whatever the portfolio number: in
  // the deletion test portfolio 2 is opened second and gets 201.
  EXPECT_EQ(alpha->WindowNumber(), 200);
  EXPECT_EQ(Active(), alpha);
  for (int id : items) EXPECT_TRUE(frame().IsMenuItemEnabled(id)) << id;
  ToolBar* tools = frame().Tools();
  // Eight buttons are there without a portfolio window; the first such window appends its five
  // behind them, at positions 8 to 12.
  ASSERT_EQ(tools->Count(), 13);
  const QStringList bitmaps = {"tb_leer", "tb_kaufen", "tb_verkaufen", "tb_Drucken", "tb_kopieren"};
  const QList<int> commands = {0, 151, 153, 1, 155};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(tools->Bitmap(8 + i), bitmaps[i]);
    EXPECT_EQ(tools->Command(8 + i), commands[i]);
  }
  EXPECT_EQ(tools->Hint(9), "Papiere kaufen...");

  // New prices show after F5.
  const PriceEntry newer{adler, 60, D(2, 6, 1994)};
  StorePrices(home_.home(), std::span<const PriceEntry>(&newer, 1));
  // The new price is already stored, but the window keeps the lines it has loaded until F5.
  EXPECT_EQ(alpha->Lines()[0].Kurs, 55.5);
  Key(Qt::Key_F5, Qt::NoModifier);
  EXPECT_EQ(alpha->Lines()[0].Kurs, 60);

  DepotWindow* beta = Open(1);
  ASSERT_NE(beta, nullptr);
  EXPECT_EQ(beta->WindowNumber(), 201);
  // The buttons are shared: a second portfolio window adds no second set.
  EXPECT_EQ(tools->Count(), 13);
  // Choosing an open portfolio again activates its window.
  EXPECT_EQ(Open(0), alpha);
  EXPECT_EQ(Active(), alpha);
  EXPECT_EQ(frame().Children().size(), 2);

  frame().DispatchCommand(cmd::kAlleSchliessen);
  testing::ProcessEvents();
  EXPECT_EQ(tools->Count(), 8);
  for (int id : items) EXPECT_FALSE(frame().IsMenuItemEnabled(id)) << id;
}

TEST_F(DepotWindowTest, FiftyOneLinesScrollByKeysAndBarsWithinTheirRanges) {
  const std::int16_t adler = Security("Adler", 55.5);
  std::vector<PostenRecord> holdings;
  // Day 1 + i % 28 exists in every month, so the 51 holdings get 51 different dates: i = 27 is 28
  // January, i = 28 is 1 February, i = 50 is 23 February.
  for (int i = 0; i < 51; ++i) holdings.push_back({adler, 50.0 + i, 1, D(1 + i % 28, 1 + i / 28, 1994)});
  Portfolio("Lang", holdings);
  Portfolio("Kurz", {holdings[0], holdings[1], holdings[2]});
  Start();
  DepotWindow* w = Open(0);
  ASSERT_NE(w, nullptr);
  w->SubWindow()->resize(400, 300);
  testing::ProcessEvents(50);
  const int L = w->Zeilenhoehe();
  const double Z = w->Zeichenbreite();
  const int h = w->Canvas()->height(), wd = w->Canvas()->width();
  // The total box ends at line n + 4 and the range allows one line more, hence 51 + 5. The
  // division stays in floating point and only the difference is truncated: a canvas of 200 pixels
  // with lines of 16 gives 56 - 12.5 = 43.5, so 43, where an integer division would give 44.
  const int vmax = static_cast<int>(51 + 5 - static_cast<double>(h) / L);
  // The rightmost rule stands at unit 112.5, so 113 units show the whole width of the table.
  const int hmax = static_cast<int>(113 - wd / Z);
  // Without a horizontal range the Right and Left steps below would all expect 0 and prove
  // nothing.
  ASSERT_GT(hmax, 0);
  EXPECT_EQ(w->VerticalMaximum(), vmax);
  EXPECT_EQ(w->HorizontalMaximum(), hmax);
  EXPECT_EQ(w->VerticalBar()->maximum(), vmax);
  EXPECT_TRUE(w->VerticalBar()->isVisible());

  struct Step {
    int key;
    int v, hz;
  };
  const int page = h / L, hpage = static_cast<int>(wd / Z);
  // Each step starts where the one before left the window. Right and Left move by the whole units
  // that fit the canvas: with hmax 70 and hpage 42 the positions are 42, then 70 instead of 84,
  // then 28.
  const Step steps[] = {
      {Qt::Key_Down, 1, 0},
      {Qt::Key_PageDown, std::min(vmax, 1 + page), 0},
      {Qt::Key_End, vmax, 0},
      {Qt::Key_Down, vmax, 0},  // already at the bottom
      {Qt::Key_Up, vmax - 1, 0},
      {Qt::Key_Home, 0, 0},
      {Qt::Key_PageUp, 0, 0},
      {Qt::Key_Right, 0, std::min(hmax, hpage)},
      {Qt::Key_Right, 0, std::min(hmax, 2 * hpage)},
      {Qt::Key_Left, 0, std::max(0, std::min(hmax, 2 * hpage) - hpage)},
      {Qt::Key_A, 0, std::max(0, std::min(hmax, 2 * hpage) - hpage)},  // other keys do nothing
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    QTest::keyClick(w, static_cast<Qt::Key>(s.key));
    EXPECT_EQ(w->VerticalPosition(), s.v);
    EXPECT_EQ(w->HorizontalPosition(), s.hz);
    EXPECT_EQ(w->VerticalBar()->value(), s.v);
  }
  // The thumb released at the bottom of the bar; the window shows the total line.
  w->VerticalBar()->setValue(vmax);
  EXPECT_EQ(w->VerticalPosition(), vmax);
  testing::ProcessEvents();
  // The expected picture is drawn by DrawDepot from the window's own drawing data. Both images are
  // brought to RGB32 because QImage treats images of different formats as unequal.
  QImage expected(w->Canvas()->size(), QImage::Format_RGB32);
  expected.fill(Qt::white);
  {
    QPainter p(&expected);
    DrawDepot(p, expected.rect(), w->Drawing());
  }
  // Positions count whole lines and whole units, while the drawing takes its offsets in pixels.
  EXPECT_EQ(w->Drawing().v_offset, vmax * L);
  EXPECT_EQ(w->Drawing().h_offset, UnitX(w->HorizontalPosition(), Z));
  EXPECT_EQ(w->Canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32), expected);

  // Growing the window lowers the maximum and with it the position.
  w->SubWindow()->resize(400, 600);
  testing::ProcessEvents(50);
  // 56 is again 51 + 5; the lower bound of 0 covers a canvas that already shows every line.
  const int vmax2 = std::max(0, static_cast<int>(56 - static_cast<double>(w->Canvas()->height()) / L));
  EXPECT_EQ(w->VerticalMaximum(), vmax2);
  EXPECT_EQ(w->VerticalPosition(), vmax2);

  // Three lines in a window twenty lines high: no vertical range, no bar.
  DepotWindow* kurz = Open(1);
  // The table needs 3 + 5 = 8 lines and 113 units, so this size leaves nothing to scroll in either
  // direction.
  kurz->SubWindow()->resize(UnitX(120, Z), 20 * L + 40);
  testing::ProcessEvents(50);
  EXPECT_EQ(kurz->VerticalMaximum(), 0);
  EXPECT_EQ(kurz->HorizontalMaximum(), 0);
  EXPECT_FALSE(kurz->VerticalBar()->isVisible());
  QTest::keyClick(kurz, Qt::Key_End);
  EXPECT_EQ(kurz->VerticalPosition(), 0);
}

TEST_F(DepotWindowTest, DeletingAPortfolioClosesItsWindowAndLaterWindowsFollowTheirFiles) {
  const std::int16_t adler = Security("Adler", 55.5);
  // The holdings differ in price, number and date, so the bytes of a file tell which portfolio it
  // holds.
  const PostenRecord a{adler, 1, 1, D(1, 1, 1994)}, b{adler, 2, 2, D(2, 1, 1994)},
      c{adler, 3, 3, D(3, 1, 1994)};
  Portfolio("A", {a});
  Portfolio("B", {b});
  Portfolio("C", {c});
  Start();
  ASSERT_NE(Open(1), nullptr);
  DepotWindow* wc = Open(2);
  ASSERT_NE(wc, nullptr);
  {
    DialogDriver driver;
    // The two warnings appear while this handler is still running. The first press of 102 is
    // answered with 2 and deletes nothing, the second with 1 and deletes B.
    driver.Expect("GESPEICHERTE_DEPOTS", [](QDialog& d) {
      auto* list = qobject_cast<QListWidget*>(DialogDriver::Item(d, 110));
      list->setCurrentRow(1);
      DialogDriver::Press(d, 102);  // cancelled first
      DialogDriver::Press(d, 102);
      EXPECT_EQ(list->count(), 2);
      EXPECT_EQ(list->currentRow(), 0);
      EXPECT_EQ(list->item(1)->text(), "C");
      DialogDriver::Press(d, 2);
    });
    driver.Expect("DEPOT_LOESCHEN_WARNUNG", DialogDriver::PressButton(2));
    driver.Expect("DEPOT_LOESCHEN_WARNUNG", DialogDriver::PressButton(1));
    Key(Qt::Key_D);
  }
  testing::ProcessEvents();
  EXPECT_EQ(FindDepotWindow(frame(), 2), nullptr);
  // C has moved up from portfolio 2 to portfolio 1. Its window stays the same object with the same
  // window number, but is now found under the new portfolio number.
  ASSERT_EQ(FindDepotWindow(frame(), 1), wc);
  EXPECT_EQ(wc->WindowNumber(), 201);
  EXPECT_EQ(frame().Children().size(), 1);
  EXPECT_EQ(home_.Read("daten/depots/depots.dat"), Names({"A", "C"}));
  EXPECT_EQ(File(1), Bytes({c}));
  EXPECT_FALSE(home_.Exists(DepotFileName(2)));

  // The window of C buys into C's file under its new number.
  frame().MdiArea()->setActiveSubWindow(wc->SubWindow());
  DialogDriver driver;
  driver.Expect("DEPOT_PAPIER_KAUFEN", [](QDialog& d) {
    DialogDriver::SetText(d, 301, "4");
    DialogDriver::SetText(d, 302, "4");
    DialogDriver::SetText(d, 303, "04.01.1994");
    DialogDriver::Press(d, 1);
  });
  Key(Qt::Key_K);
  // The purchase is appended behind c. Checking A's file as well shows that the renumbering did
  // not send it to a neighbour.
  EXPECT_EQ(File(1), Bytes({c, {adler, 4, 4, D(4, 1, 1994)}}));
  EXPECT_EQ(File(0), Bytes({a}));
  EXPECT_EQ(wc->Lines().size(), 2u);
}

TEST_F(DepotWindowTest, SettingsSortAndMergeThisWindowAndBecomeTheDefault) {
  // Zeiss is created first and also comes first in the portfolio, so Adler at the top can only be
  // the result of sorting by name.
  const std::int16_t zeiss = Security("Zeiss", 120);
  const std::int16_t adler = Security("Adler", 30);
  Portfolio(
      "P", {{zeiss, 100, 10, D(1, 3, 1994)}, {adler, 20, 5, D(1, 1, 1994)}, {zeiss, 120, 30, D(1, 2, 1994)}});
  Start();
  DepotWindow* w = Open(0);
  ASSERT_NE(w, nullptr);
  auto names = [](const DepotWindow* win) {
    QStringList out;
    for (const DepotZeile& z : win->Lines()) out.append(QString::fromStdString(z.Name));
    return out;
  };
  EXPECT_EQ(names(w), (QStringList{"Adler", "Zeiss", "Zeiss"}));
  {
    DialogDriver driver;
    driver.Expect("DEPOT_EINSTELLUNGEN", [](QDialog& d) {
      EXPECT_TRUE(qobject_cast<QAbstractButton*>(DialogDriver::Item(d, 300))->isChecked());
      // The click goes near the left edge: the centre, which QTest takes by default, may lie
      // beyond a short label, where Qt's check boxes and radio buttons ignore it.
      QTest::mouseClick(DialogDriver::Item(d, 301), Qt::LeftButton, {}, QPoint(5, 5));
      QTest::mouseClick(DialogDriver::Item(d, 302), Qt::LeftButton, {}, QPoint(5, 5));
      DialogDriver::Press(d, 1);
    });
    DepotMenu('e');
  }
  EXPECT_EQ(names(w), (QStringList{"Adler", "Zeiss"}));
  EXPECT_TRUE(w->Lines()[1].Zusammengefasst);
  // The merged price is weighted by the number of units: (10 * 100 + 30 * 120) / 40 = 115, where a
  // plain average would give 110.
  EXPECT_DOUBLE_EQ(w->Lines()[1].Kaufkurs, 115.0);
  EXPECT_TRUE(w->Drawing().zusammenfassen);  // the header reads "letzter Kauf"
  EXPECT_EQ(Ini("DEPOTFENSTER", "sortierung"), "1");
  EXPECT_EQ(Ini("DEPOTFENSTER", "zusammenfassen"), "1");

  // Cancel changes nothing.
  {
    DialogDriver driver;
    driver.Expect("DEPOT_EINSTELLUNGEN", [](QDialog& d) {
      // The box starts out checked from the setting saved above; leaving with button 2 has to
      // discard the click that clears it.
      EXPECT_TRUE(qobject_cast<QAbstractButton*>(DialogDriver::Item(d, 302))->isChecked());
      QTest::mouseClick(DialogDriver::Item(d, 302), Qt::LeftButton, {}, QPoint(5, 5));
      DialogDriver::Press(d, 2);
    });
    DepotMenu('e');
  }
  EXPECT_EQ(w->Lines().size(), 2u);
  EXPECT_EQ(Ini("DEPOTFENSTER", "zusammenfassen"), "1");
}

TEST_F(DepotWindowTest, CopiesTheTextOrThePictureAndClearsTheOtherKind) {
  const std::int16_t adler = Security("Adler", 55.5);
  Portfolio("P", {{adler, 50, 100, D(1, 3, 1994)}});
  Start();
  DepotWindow* w = Open(0);
  ASSERT_NE(w, nullptr);
  // expect_checked is the choice remembered from the copy before: the picture (300) at first, the
  // text (301) the second time.
  auto copy = [&](int radio, int expect_checked) {
    DialogDriver driver;
    driver.Expect("DEPOT_KOPIEREN", [=](QDialog& d) {
      EXPECT_TRUE(qobject_cast<QAbstractButton*>(DialogDriver::Item(d, expect_checked))->isChecked());
      QTest::mouseClick(DialogDriver::Item(d, radio), Qt::LeftButton, {}, QPoint(5, 5));
      DialogDriver::Press(d, 1);
    });
    DepotMenu('k');
  };
  QClipboard* clipboard = QGuiApplication::clipboard();
  copy(301, 300);
  EXPECT_EQ(Ini("DEPOTFENSTER", "kopierart"), "1");
  // "neuester Kurs" stands over two columns, date and price, so two tabs follow it. The total line
  // begins with six tabs to put its value under "Gesamtwert", the seventh column, and no line end
  // follows it.
  EXPECT_EQ(
      clipboard->text(),
      QString::fromUtf8("Papiername\tKaufdatum\tKaufkurs\tStückzahl\tneuester Kurs\t\tGesamtwert\tGewinn\r\n"
                        "Adler\t01.03.1994\t     50.00\t       100\t01.06.1994\t     55.50\t"
                        "    5550.00\t    550.00\t    11.00 %\r\n"
                        "\t\t\t\t\t\t    5550.00\t    550.00\t    11.00 %"));
  EXPECT_FALSE(clipboard->mimeData()->hasImage());

  // Scrolled to the right, the picture still starts with the name column.
  w->SubWindow()->resize(300, 200);
  testing::ProcessEvents(50);
  QTest::keyClick(w, Qt::Key_Right);
  // At position 0 a picture that wrongly kept the scroll offset would look the same, so the window
  // must really be scrolled.
  ASSERT_GT(w->HorizontalPosition(), 0);
  copy(300, 301);
  EXPECT_EQ(Ini("DEPOTFENSTER", "kopierart"), "0");
  const QMimeData* data = clipboard->mimeData();
  EXPECT_FALSE(data->hasText());
  ASSERT_TRUE(data->hasImage());
  EXPECT_TRUE(data->hasFormat("image/png"));
  const QImage image = qvariant_cast<QImage>(data->imageData());
  EXPECT_EQ(image.size(), QSize(UnitX(115, w->Zeichenbreite()), LineY(1 + 4.5, w->Zeilenhoehe())));
  EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), w->Picture());
  // This point lies on the rule between name and purchase date. It is black only if the table was
  // drawn without the horizontal offset.
  EXPECT_EQ(image.pixelColor(UnitX(26.5, w->Zeichenbreite()), LineY(2, w->Zeilenhoehe())), QColor(Qt::black));
  QImage png;
  ASSERT_TRUE(png.loadFromData(data->data("image/png"), "PNG"));
  EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), w->Picture());
}

}  // namespace
}  // namespace tresolin
