// Printing on a real CUPS printer and into a PDF file: the device in 300 dpi pixels, text that
// stays text, the cancel dialog with the frame disabled, cancelling that leaves no job behind,
// and printer set-up kept for the run.
#include "framework/printing.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "framework/dialog.h"
#include "framework/gdi_font.h"
#include "framework/testing/gui_harness.h"
#include "framework/testing/pdf_printer.h"

namespace tresolin {
namespace {

using testing::DialogDriver;

class PrintingTest : public testing::PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    frame_.resize(400, 300);
    frame_.show();
  }

  // Pages with "Seite n" in the 40-pixel body font at the top left; stops when cancelled.
  static int PrintPages(PrintJob& job, int pages) {
    const GdiFont font = CreateGdiFont({.height = 40});
    int printed = 0;
    for (int page = 1; page <= pages && !job.Aborted(); ++page) {
      QPainter& p = job.Painter();
      p.setFont(font.font);
      p.drawText(1, 1 + font.metrics.ascent, QString("Seite %1 Börsenplatz").arg(page));
      job.EndPage();
      ++printed;
    }
    return printed;
  }

  QMainWindow frame_;
};

TEST_F(PrintingTest, TheDefaultPrinterGetsPagesOf300DpiPixelsWithTheirText) {
  std::optional<PrinterDC> dc = OpenPrinterDC(frame_);
  ASSERT_TRUE(dc.has_value());
  EXPECT_EQ(CurrentPrinterName(frame_), printer_->Queue());
  // The printable area of a 300 dpi device: a little less than the paper.
  const QSizeF paper = dc->Printer().pageLayout().fullRect(QPageLayout::Point).size();
  EXPECT_LE(dc->Width(), paper.width() * 300 / 72);
  EXPECT_GT(dc->Width(), paper.width() * 300 / 72 * 0.9);
  EXPECT_GT(dc->Height(), paper.height() * 300 / 72 * 0.9);
  EXPECT_FALSE(dc->Monochrome());
  {
    PrintJob job(*dc, frame_, "Probe");
    ASSERT_NE(job.CancelDialog(), nullptr);
    EXPECT_TRUE(job.CancelDialog()->isVisible());
    EXPECT_FALSE(frame_.isEnabled());
    EXPECT_EQ(PrintPages(job, 2), 2);
    EXPECT_TRUE(job.End());
  }
  EXPECT_TRUE(frame_.isEnabled());
  EXPECT_EQ(ActivePrintJob(), nullptr);

  const QString pdf = printer_->WaitForJob();
  ASSERT_FALSE(pdf.isEmpty());
  EXPECT_EQ(testing::PdfInfo(pdf, "Pages"), "2");
  const QStringList pages = testing::PdfText(pdf).split('\f');
  ASSERT_GE(pages.size(), 2);
  EXPECT_TRUE(pages[0].contains("Seite 1 Börsenplatz"));
  EXPECT_TRUE(pages[1].contains("Seite 2 Börsenplatz"));
  // A 40-pixel cell at 300 dpi is a line about 1/7.5 inch high: at 150 dpi the text's ink is
  // between 10 and 20 pixels tall (at Qt's default 1200 dpi it would be 4).
  const QImage page = testing::PdfPage(pdf, 1, 150);
  ASSERT_FALSE(page.isNull());
  int top = -1, bottom = -1;
  for (int y = 0; y < page.height() / 4; ++y)
    for (int x = 0; x < page.width() / 2; ++x)
      if (qGray(page.pixel(x, y)) < 128) {
        if (top < 0) top = y;
        bottom = y;
        break;
      }
  EXPECT_GE(bottom - top, 10);
  EXPECT_LE(bottom - top, 20);
}

TEST_F(PrintingTest, CancellingStopsTheJobAndNothingReachesThePrinter) {
  std::optional<PrinterDC> dc = OpenPrinterDC(frame_);
  ASSERT_TRUE(dc.has_value());
  bool frame_enabled_meanwhile = true, dialog_enabled = false;
  {
    PrintJob job(*dc, frame_, "Lang");
    Dialog* dialog = job.CancelDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Drucker aktiv");
    // The user clicks "Abbruch" while the pages come.
    QTimer::singleShot(50, dialog, [&, dialog] {
      frame_enabled_meanwhile = frame_.isEnabled();
      dialog_enabled = dialog->isEnabled() && dialog->isVisible();
      QDir().mkpath(TRESOLIN_SCREENSHOT_DIR);
      EXPECT_TRUE(dialog->grab().save(QString(TRESOLIN_SCREENSHOT_DIR) + "/PRINTABBRUCHDIALOG.png"));
      QTest::mouseClick(dialog->Item(2), Qt::LeftButton);
    });
    const int printed = PrintPages(job, 100000);
    EXPECT_LT(printed, 100000);
    EXPECT_TRUE(job.Aborted());
    EXPECT_TRUE(dialog->isVisible());  // until the job ends
    EXPECT_FALSE(job.End());
  }
  EXPECT_FALSE(frame_enabled_meanwhile);
  EXPECT_TRUE(dialog_enabled);
  EXPECT_TRUE(frame_.isEnabled());
  EXPECT_TRUE(printer_->NothingPrinted());
}

TEST_F(PrintingTest, PrinterSetupChoosesAPdfFileForTheRestOfTheRunAndCancelKeepsIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath("liste.pdf");
  {
    DialogDriver driver;
    driver.Expect("PrinterSetup", testing::ChoosePdfFile(path, true));
    PrinterSetup(frame_);
  }
  EXPECT_EQ(CurrentPrinterName(frame_), path);
  {
    DialogDriver driver;
    // Back to the CUPS printer, then Escape.
    driver.Expect("PrinterSetup", [](QDialog& d) {
      // Qt's own texts in the dialog speak the program's language.
      EXPECT_EQ(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text(), "Abbrechen");
      auto* printers = d.findChild<QComboBox*>("printers");
      printers->setFocus();
      QTest::keyClick(printers, Qt::Key_Home);
      EXPECT_FALSE(printers->currentText().contains("PDF"));
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    PrinterSetup(frame_);
  }
  EXPECT_EQ(CurrentPrinterName(frame_), path);

  std::optional<PrinterDC> dc = OpenPrinterDC(frame_);
  ASSERT_TRUE(dc.has_value());
  EXPECT_GT(dc->Width(), dc->Height());
  {
    PrintJob job(*dc, frame_, "Quer");
    PrintPages(job, 3);
    EXPECT_TRUE(job.End());
  }
  EXPECT_EQ(testing::PdfInfo(path, "Pages"), "3");
  EXPECT_EQ(testing::PdfInfo(path, "Page size").toStdString(), "842 x 595 pts (A4)");
  EXPECT_TRUE(testing::PdfText(path).contains("Seite 3 Börsenplatz"));
  EXPECT_TRUE(printer_->NothingPrinted(0));

  // A cancelled job leaves the file of the last one as it was, and no part file beside it.
  const QByteArray before = [&] {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  {
    PrintJob job(*dc, frame_, "Abgebrochen");
    QTimer::singleShot(50, job.CancelDialog(),
                       [&job] { QTest::keyClick(job.CancelDialog(), Qt::Key_Escape); });
    PrintPages(job, 100000);
    EXPECT_FALSE(job.End());
  }
  QFile after(path);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"liste.pdf"});
}

TEST_F(PrintingTest, WithoutAnyDestinationTheSetUpIsOfferedAndCancellingItGivesNoDevice) {
  testing::NoDefaultPrinter none_at_all;
  QMainWindow other;
  DialogDriver driver;
  driver.Expect("PrinterSetup", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
  const bool none = !OpenPrinterDC(other).has_value();
  EXPECT_TRUE(none);
  EXPECT_EQ(driver.Seen(), QStringList{"PrinterSetup"});
  EXPECT_EQ(CurrentPrinterName(other), "");
}

// Where the machine must print (test.sh sets TRESOLIN_REQUIRE_PRINTER=1), a printing test that
// finds no printer fails instead of being skipped.
TEST(PrinterReadyTest, WithoutAPrinterATestFailsWhereTheMachineMustPrint) {
  const QByteArray before = qgetenv("TRESOLIN_REQUIRE_PRINTER");
  qputenv("TRESOLIN_REQUIRE_PRINTER", "1");
  EXPECT_FATAL_FAILURE(testing::PrinterReady(nullptr, "no scheduler here"), "no scheduler here");
  qputenv("TRESOLIN_REQUIRE_PRINTER", before);
}

}  // namespace
}  // namespace tresolin
