// Printing a chart window from the menu: a landscape page takes the whole sheet without a
// question, a portrait page the half the user picks in KURSGR_WODRUCKEN; a black-and-white
// printer gets markers instead of colours; both ways of cancelling leave nothing printed.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "charts/ui/kurs_window.h"
#include "framework/dialog.h"
#include "framework/printing.h"
#include "framework/testing/pdf_printer.h"
#include "shell/tests/program_fixture.h"
#include "store/core/master_file.h"
#include "store/core/price_file.h"

namespace tresolin {
namespace {

using testing::DialogDriver;

Datum Day(int offset) {
  Datum d{1, 3, 1994};
  for (int i = 0; i < offset; ++i) d = NextDay(d);
  return d;
}

// The words of a PDF page with their tops, in points.
struct Word {
  QString text;
  double x, y;
};
QList<Word> Words(const QString& pdf) {
  QList<Word> words;
  static const QRegularExpression tag(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
  for (auto it = tag.globalMatch(testing::RunTool("pdftotext", {"-bbox", pdf, "-"})); it.hasNext();) {
    const auto m = it.next();
    words.append({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
  }
  return words;
}

// The text line of the page that starts with `name`, with single blanks.
QString LineOf(const QString& text, const QString& name) {
  for (const QString& line : text.split('\n'))
    if (line.trimmed().startsWith(name + " ")) return line.simplified();
  return {};
}

// A row of the page image that is dark almost across the sheet: the line where it is cut.
bool HasCutLineNear(const QImage& page, double fraction) {
  const int from = static_cast<int>(page.height() * (fraction - 0.03));
  const int to = static_cast<int>(page.height() * (fraction + 0.03));
  for (int y = from; y < to; ++y) {
    int dark = 0;
    for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 200 ? 1 : 0;
    if (dark > page.width() * 8 / 10) return true;
  }
  return false;
}

class ChartPrintTest : public ProgramTest {
 protected:
  static void SetUpTestSuite() {
    printer_ = testing::PdfPrinter::Get(&why_);
    ProgramTest::SetUpTestSuite();
  }
  void SetUp() override {
    if (!testing::PrinterReady(printer_, why_)) return;
    printer_->Clear();
    EnsureMasterFiles(home_.home());
    AddSecurity("Alpha", {{0, 100}, {10, 110}, {20, 90}, {40, 120}});
    AddSecurity("Beta", {{0, 2000}, {40, 2500}});
    Start();
    OpenChart();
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
  void Print() { Choose(Qt::Key_D, 0, Qt::Key_D); }  // "&Datei", "&Drucken"
  // "&Kursgrafik", "&Neu...": Alpha and Beta, absolute prices.
  void OpenChart() {
    DialogDriver driver;
    driver.Expect("KURSDARSTELLUNG", [](QDialog& d) {
      for (const char* name : {"Alpha", "Beta"}) {
        auto* list = qobject_cast<QListWidget*>(DialogDriver::Item(d, 301));
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(found[0]).center());
        DialogDriver::Press(d, 202);
      }
      DialogDriver::Press(d, 1);
    });
    Choose(Qt::Key_K, 2, Qt::Key_N);
    chart_ = qobject_cast<KursWindow*>(frame().ActiveChild());
    ASSERT_NE(chart_, nullptr);
  }
  static void SavePage(const QString& pdf, const QString& name) {
    EXPECT_FALSE(
        testing::PdfPage(pdf, 1, 50, QString(TRESOLIN_SCREENSHOT_DIR) + "/" + name + ".png").isNull());
  }

  static inline testing::PdfPrinter* printer_ = nullptr;
  static inline QString why_;
  KursWindow* chart_ = nullptr;
};

TEST_F(ChartPrintTest, ASavedChartOnLandscapeBlackAndWhitePaperTakesTheWholeSheetWithMarkers) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("kursgrafik.pdf");
  {
    // "Drucker einrichten...": a PDF file on landscape paper, printed in shades of grey.
    DialogDriver driver;
    driver.Expect("PrinterSetup", [pdf](QDialog& d) {
      // The PDF file first: choosing a destination resets the colour choice.
      auto* printers = d.findChild<QComboBox*>("printers");
      ASSERT_NE(printers, nullptr);
      printers->setFocus();
      while (!printers->currentText().contains("PDF")) QTest::keyClick(printers, Qt::Key_Down);
      auto* tabs = d.findChild<QTabWidget*>();
      ASSERT_NE(tabs, nullptr);
      auto* grey = d.findChild<QAbstractButton*>("grayscale");
      ASSERT_NE(grey, nullptr);
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(grey)) tabs->setCurrentIndex(i);
      QTest::mouseClick(grey, Qt::LeftButton, {}, QPoint(6, grey->height() / 2));
      ASSERT_TRUE(grey->isChecked());
      testing::ChoosePdfFile(pdf, true)(d);
    });
    Choose(Qt::Key_D, 0, Qt::Key_E);
  }
  {
    DialogDriver driver;
    driver.Expect("KURSGR_SPEICHERN", DialogDriver::TypeAndPress(101, "Autos", 131));
    Choose(Qt::Key_K, 2, Qt::Key_U);  // "Speichern &unter..."
  }
  DialogDriver no_question;
  Print();
  EXPECT_TRUE(no_question.Seen().isEmpty());
  EXPECT_TRUE(frame().isEnabled());
  EXPECT_TRUE(printer_->NothingPrinted(0));

  SavePage(pdf, "kursgrafik_quer_schwarzweiss");
  EXPECT_EQ(testing::PdfInfo(pdf, "Page size"), "842 x 595 pts (A4)");
  const QString text = testing::PdfText(pdf);
  EXPECT_TRUE(text.contains("Autos 01.03.1994 bis 10.04.1994")) << text.toStdString();
  EXPECT_EQ(LineOf(text, "Beta"), "Beta 2000.00 am: 01.03.1994 2500.00 am: 10.04.1994 2250.00");
  // The table's last row sits at the foot of the sheet.
  const QList<Word> words = Words(pdf);
  const auto beta = std::find_if(words.begin(), words.end(), [](const Word& w) { return w.text == "Beta"; });
  ASSERT_NE(beta, words.end());
  EXPECT_GT(beta->y, 595 * 0.9);

  const QImage page = testing::PdfPage(pdf, 1, 100);
  ASSERT_FALSE(page.isNull());
  int coloured = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QColor c = page.pixelColor(x, y);
      coloured +=
          std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 30 ? 1 : 0;
    }
  EXPECT_EQ(coloured, 0);
  // Right of Beta's row, beyond the table's end: its line with a square.
  auto find = [&](const char* wanted) {
    const auto it = std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.text == wanted; });
    return it != words.end() ? *it : Word{};
  };
  const Word papiername = find("Papiername"), durchschnitt = find("Durchschnitt");
  ASSERT_GT(durchschnitt.x, papiername.x);
  const double unit = (durchschnitt.x - papiername.x) / 76;  // the titles stand at the left and at 76 units
  const double px = 100 / 72.0;
  int ink = 0;
  for (int y = static_cast<int>(beta->y * px); y < static_cast<int>((beta->y + 10) * px); ++y)
    for (int x = static_cast<int>((papiername.x + 91 * unit) * px);
         x < static_cast<int>((papiername.x + 96 * unit) * px); ++x)
      ink += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
  EXPECT_GT(ink, 10);
}

// A desktop without a default printer: "&Drucken" offers the choice instead of ending silently.
TEST_F(ChartPrintTest, WithoutADefaultPrinterPrintingOffersTheSetUpFirst) {
  testing::NoDefaultPrinter none_at_all;
  QTemporaryDir dir;
  const QString pdf = dir.filePath("kursgrafik.pdf");
  DialogDriver driver;
  driver.Expect("PrinterSetup", testing::ChoosePdfFile(pdf, true));
  Print();
  EXPECT_EQ(driver.Pending(), 0);
  EXPECT_TRUE(frame().isEnabled());
  EXPECT_EQ(testing::PdfInfo(pdf, "Page size"), "842 x 595 pts (A4)");
  EXPECT_FALSE(LineOf(testing::PdfText(pdf), "Beta").isEmpty());
  EXPECT_TRUE(printer_->NothingPrinted(0));
}

TEST_F(ChartPrintTest, OnPortraitPaperTheChartTakesTheHalfTheUserPicks) {
  // The upper half, as the dialog proposes it: Return.
  DialogDriver driver;
  driver.Expect("KURSGR_WODRUCKEN", [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Druckbereich");
    EXPECT_EQ(d.findChild<QGroupBox*>()->title(), QString::fromUtf8(" zu bedruckender Bereich:"));
    auto* upper = qobject_cast<QAbstractButton*>(DialogDriver::Item(d, 200));
    auto* lower = qobject_cast<QAbstractButton*>(DialogDriver::Item(d, 201));
    EXPECT_EQ(upper->text(), QString::fromUtf8("&obere Seitenhälfte"));
    EXPECT_EQ(lower->text(), QString::fromUtf8("&untere Seitenhälfte"));
    // OK gave its letter to "&obere Seitenhälfte"; Return reaches it.
    EXPECT_EQ(DialogDriver::Item(d, 1)->property("text").toString(), "OK");
    EXPECT_EQ(DialogDriver::Item(d, 2)->property("text").toString(), "&Abbruch");
    EXPECT_TRUE(upper->isChecked());
    EXPECT_EQ(d.focusWidget(), upper);
    QTest::keyClick(&d, Qt::Key_Return);
  });
  Print();
  QString pdf = printer_->WaitForJob();
  ASSERT_FALSE(pdf.isEmpty());
  SavePage(pdf, "kursgrafik_obere_haelfte");
  EXPECT_EQ(testing::PdfInfo(pdf, "Page size"), "595 x 842 pts (A4)");
  const double middle = 842 / 2.0;
  QList<Word> words = Words(pdf);
  ASSERT_GT(words.size(), 20);
  for (const Word& w : words) EXPECT_LT(w.y, middle) << w.text.toStdString();
  EXPECT_TRUE(testing::PdfText(pdf).contains("Kursgrafik 01.03.1994 bis 10.04.1994"));
  EXPECT_TRUE(HasCutLineNear(testing::PdfPage(pdf, 1, 100), 0.5));

  // The lower half, by keys: Alt+U, then Return.
  printer_->Clear();
  driver.Expect("KURSGR_WODRUCKEN", [](QDialog& d) {
    QApplication::setActiveWindow(&d);  // the offscreen platform has no window manager to do it
    QTest::keyClick(&d, Qt::Key_U, Qt::AltModifier);
    auto* lower = qobject_cast<QAbstractButton*>(DialogDriver::Item(d, 201));
    EXPECT_TRUE(testing::WaitUntil([lower] { return lower->isChecked(); }));
    QTest::keyClick(&d, Qt::Key_Return);
  });
  Print();
  pdf = printer_->WaitForJob();
  ASSERT_FALSE(pdf.isEmpty());
  SavePage(pdf, "kursgrafik_untere_haelfte");
  words = Words(pdf);
  ASSERT_GT(words.size(), 20);
  for (const Word& w : words) EXPECT_GT(w.y, middle) << w.text.toStdString();
  const QImage page = testing::PdfPage(pdf, 1, 100);
  EXPECT_FALSE(HasCutLineNear(page, 0.5));
  // A colour printer draws Beta in red.
  int red = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      red += QColor(page.pixel(x, y)).red() > 200 && QColor(page.pixel(x, y)).green() < 120;
  EXPECT_GT(red, 50);
}

TEST_F(ChartPrintTest, AbbruchInTheDialogOrInTheCancelDialogPrintsNothing) {
  DialogDriver driver;
  driver.Expect("KURSGR_WODRUCKEN", DialogDriver::PressButton(2));
  Print();
  EXPECT_EQ(driver.Pending(), 0);
  EXPECT_EQ(ActivePrintJob(), nullptr);

  // The user presses "Abbruch" as soon as the cancel dialog shows.
  const testing::CancelWhenPrinting user(frame(), 1);
  driver.Expect("KURSGR_WODRUCKEN", DialogDriver::PressButton(1));
  Print();
  EXPECT_TRUE(user.Clicked());
  EXPECT_TRUE(user.FrameWasDisabled());
  EXPECT_TRUE(frame().isEnabled());
  EXPECT_EQ(ActivePrintJob(), nullptr);
  EXPECT_TRUE(printer_->NothingPrinted());
}

}  // namespace
}  // namespace tresolin
