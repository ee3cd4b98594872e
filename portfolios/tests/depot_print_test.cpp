// The printed portfolio: "Drucken" in the "Datei" menu prints the active portfolio window on the
// CUPS printer and into PDF files. A page takes the rows its height leaves and one more before it
// breaks, the total line stands on the last page, narrow paper shrinks the table font until the
// table fits, and a cancelled job prints nothing.
#include "portfolios/ui/depot_print.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "framework/dialog.h"
#include "framework/printing.h"
#include "framework/testing/pdf_printer.h"
#include "portfolios/tests/depot_ui_fixture.h"

namespace tresolin {
namespace {

using testing::DialogDriver;
using testing::PdfWord;

// A4 portrait at 300 dpi leaves 3424 pixels: 3424 / 40 - 6 = 79.6 lines of the full-size font.
constexpr int kA4Rows = 79;

TEST(DepotPrintFontTest, TheLargestHeightUpTo40WhoseTableFitsTheWidth) {
  testing::EnsureApplication();
  auto fits = [](int height, int width) {
    const int unit = static_cast<int>(TableFont(height).metrics.ave_char_width * 1.2);
    return unit >= 1 && kDepotTableUnits * unit <= width;
  };
  for (int width : {5000, 2395, 2147, 2146, 1666, 600, 113}) {
    SCOPED_TRACE(width);
    const std::optional<DepotPrintFont> f = FitDepotPrintFont(width);
    ASSERT_TRUE(f.has_value());
    EXPECT_LE(f->height, 40);
    EXPECT_LE(kDepotTableUnits * f->zeichenbreite, width);
    EXPECT_EQ(f->zeilenhoehe, TableFont(f->height).metrics.height);
    if (f->height < 40) {
      EXPECT_FALSE(fits(f->height + 1, width));
    }
  }
  // Arial 40 is 16 pixels wide on average: a unit of 19, a table of 2147 pixels.
  EXPECT_EQ(FitDepotPrintFont(2147)->height, 40);
  EXPECT_LT(FitDepotPrintFont(2146)->height, 40);
  // Paper narrower than 113 pixels takes no table at all.
  EXPECT_FALSE(FitDepotPrintFont(100).has_value());
}

class DepotPrintTest : public DepotUiTest {
 protected:
  static void SetUpTestSuite() {
    printer_ = testing::PdfPrinter::Get(&why_);
    testing::EnsureApplication();
  }
  void SetUp() override {
    if (!testing::PrinterReady(printer_, why_)) return;
    printer_->Clear();
    DepotUiTest::SetUp();
  }

  // A portfolio of n holdings of one security, 10 units each bought at 10 and now at 11, on
  // successive days so that the lines keep their order.
  void LongPortfolio(const std::string& name, int n) {
    if (adler_ == 0) adler_ = Security("Adler", 11);
    std::vector<PostenRecord> holdings;
    for (int i = 0; i < n; ++i) holdings.push_back({adler_, 10, 10, D(1 + i % 28, 1 + i / 28, 1993)});
    Portfolio(name, holdings);
  }
  // An item of the "&Datei" menu by keys: "&Drucken" (D) or "Drucker &einrichten..." (E).
  void DateiMenu(Qt::Key item) { Menu(Qt::Key_D, 0, item); }
  void PrintByMenu() { DateiMenu(Qt::Key_D); }
  static void SavePage(const QString& pdf, int page, const QString& name) {
    EXPECT_FALSE(
        testing::PdfPage(pdf, page, 50, QString(TRESOLIN_SCREENSHOT_DIR) + "/" + name + ".png").isNull());
  }
  static const PdfWord* Find(const QList<PdfWord>& words, const QString& text, int page = 1) {
    for (const PdfWord& w : words)
      if (w.text == text && w.page == page) return &w;
    return nullptr;
  }

  static testing::PdfPrinter* printer_;
  static QString why_;
  std::int16_t adler_ = 0;
};
testing::PdfPrinter* DepotPrintTest::printer_ = nullptr;
QString DepotPrintTest::why_;

TEST_F(DepotPrintTest, OneLineMoreThanThePageHoldsBreaksThePageAndTheTotalGoesLast) {
  LongPortfolio("Voll", kA4Rows);
  LongPortfolio("Lang", kA4Rows + 1);
  Start();
  struct Case {
    std::uint32_t depot;
    const char* title;
    int pages;
    const char* total;  // value, gain, percentage
  };
  const Case cases[] = {{0, "Depot: Voll", 1, "8690.00 790.00 10.00 %"},
                        {1, "Depot: Lang", 2, "8800.00 800.00 10.00 %"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    printer_->Clear();
    DepotWindow* w = Open(c.depot);
    ASSERT_NE(w, nullptr);
    const int lines = static_cast<int>(w->Lines().size());
    PrintByMenu();
    EXPECT_TRUE(frame().isEnabled());
    const QString pdf = printer_->WaitForJob();
    ASSERT_FALSE(pdf.isEmpty());
    SavePage(pdf, c.pages, QString("depot_%1_seite_%2").arg(lines).arg(c.pages));
    EXPECT_EQ(testing::PdfInfo(pdf, "Pages"), QString::number(c.pages));
    // Text, not pictures of text.
    EXPECT_EQ(testing::RunTool("pdfimages", {"-list", pdf}).trimmed().count('\n'), 1);

    const QStringList pages = testing::PdfText(pdf).split('\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), c.pages);
    for (int p = 0; p < c.pages; ++p) {
      SCOPED_TRACE(p + 1);
      const QStringList rows = pages[p].split('\n', Qt::SkipEmptyParts);
      QStringList simple;
      for (const QString& r : rows) simple.append(r.simplified());
      ASSERT_GE(simple.size(), 2);
      EXPECT_EQ(simple[0], c.title);
      EXPECT_EQ(simple[1],
                QString::fromUtf8("Papiername Kaufdatum Kaufkurs Stückzahl neuester Kurs Gesamtwert Gewinn"));
      const bool last = p + 1 == c.pages;
      // Every line on the first page; the total line alone under the head of the last.
      EXPECT_EQ(simple.filter(QRegularExpression("^Adler ")).size(), p == 0 ? lines : 0);
      EXPECT_EQ(simple.contains(c.total), last);
      if (last) {
        EXPECT_EQ(simple.last(), c.total);
      }
    }
    const QString first = pages[0].split('\n', Qt::SkipEmptyParts)[2].simplified();
    EXPECT_EQ(first.toStdString(), "Adler 01.01.1993 10.00 10 01.06.1994 11.00 110.00 10.00 10.00 %");
  }
}

TEST_F(DepotPrintTest, OnNarrowPaperTheFontShrinksUntilTheTableFits) {
  LongPortfolio("Schmal", 3);
  Start();
  ASSERT_NE(Open(0), nullptr);
  QTemporaryDir dir;
  const QString pdf = dir.filePath("depot.pdf");
  DialogDriver driver;
  driver.Expect("PrinterSetup", testing::ChoosePdfFile(pdf, false, "A5"));
  DateiMenu(Qt::Key_E);
  ASSERT_EQ(driver.Pending(), 0);
  PrintByMenu();
  ASSERT_TRUE(QFile::exists(pdf));
  SavePage(pdf, 1, "depot_a5");
  EXPECT_EQ(testing::PdfInfo(pdf, "Pages"), "1");
  EXPECT_TRUE(printer_->NothingPrinted(0));

  // A5 portrait leaves 1666 pixels: a unit of 19 would make the table 2147 wide, Arial 31 gives
  // units of 14 (1582 pixels) and lines of 31.
  const double px = 72.0 / 300;
  const QList<PdfWord> words = testing::PdfWords(pdf);
  const PdfWord* name = Find(words, "Papiername");
  const PdfWord* date = Find(words, "Kaufdatum");
  const PdfWord* value = Find(words, "Gesamtwert");
  const PdfWord* depot = Find(words, "Depot:");
  const PdfWord* title_end = Find(words, "Schmal");
  ASSERT_TRUE(name && date && value && depot && title_end);
  EXPECT_NEAR(date->x_min - name->x_min, 26 * 14 * px, 0.5);
  EXPECT_NEAR(value->x_min - name->x_min, 79 * 14 * px, 0.5);
  QList<const PdfWord*> adler;
  for (const PdfWord& w : words)
    if (w.text == "Adler") adler.append(&w);
  ASSERT_EQ(adler.size(), 3);
  EXPECT_NEAR(adler[1]->y_min - adler[0]->y_min, 31 * px, 0.2);
  // Headings 2 lines under the title's top, the first line 1.5 lines under the headings.
  EXPECT_NEAR(adler[0]->y_max - name->y_max, 46 * px, 0.5);
  // The title, larger by a quarter, is centred on the page.
  EXPECT_NEAR((depot->y_max - depot->y_min) / (name->y_max - name->y_min), 38.0 / 31, 0.05);
  const double page_width = 148 * 72 / 25.4;
  EXPECT_NEAR((depot->x_min + title_end->x_max) / 2, page_width / 2, 2);
}

TEST_F(DepotPrintTest, CancellingLeavesNoJobAndFreesTheFrame) {
  LongPortfolio("Lang", 3 * kA4Rows);
  Start();
  ASSERT_NE(Open(0), nullptr);
  // The user presses "Abbruch" as soon as the cancel dialog shows.
  const testing::CancelWhenPrinting user(frame());
  PrintByMenu();
  EXPECT_TRUE(user.Clicked());
  EXPECT_TRUE(user.FrameWasDisabled());
  EXPECT_TRUE(frame().isEnabled());
  EXPECT_EQ(ActivePrintJob(), nullptr);
  EXPECT_TRUE(printer_->NothingPrinted());
}

}  // namespace
}  // namespace tresolin
