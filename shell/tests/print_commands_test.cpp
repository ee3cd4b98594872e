// The frame's printing commands from the menu: printer set-up ("Drucker einrichten...") keeps its
// choice for the next printout, and "Papiere drucken..." prints the list there.
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "framework/commands.h"
#include "framework/testing/pdf_printer.h"
#include "shell/tests/program_fixture.h"
#include "store/core/master_file.h"

namespace tresolin {
namespace {

using testing::DialogDriver;

class PrintCommandsTest : public ProgramTest {
 protected:
  static void SetUpTestSuite() {
    printer_ = testing::PdfPrinter::Get(&why_);
    ProgramTest::SetUpTestSuite();
  }
  void SetUp() override {
    if (!testing::PrinterReady(printer_, why_)) return;
    printer_->Clear();
    Start();
  }

  static inline testing::PdfPrinter* printer_ = nullptr;
  static inline QString why_;
};

TEST_F(PrintCommandsTest, PrinterSetupFromTheMenuSendsTheListIntoTheChosenPdfFile) {
  CreateSecurity(program_->session->home, NewPapierRecord(PapierArt::Aktie, "Aktie Eins"));
  QTemporaryDir dir;
  const QString path = dir.filePath("liste.pdf");
  {
    DialogDriver driver;
    driver.Expect("PrinterSetup", testing::ChoosePdfFile(path, true));
    Choose(Qt::Key_D, 0, Qt::Key_E);  // "&Datei", "Drucker &einrichten..."
  }
  {
    DialogDriver driver;
    driver.Expect("PAPIERE_DRUCKEN", DialogDriver::PressButton(107));
    Choose(Qt::Key_E, 1, Qt::Key_D);  // "&Erfassung", "Papiere &drucken..."
  }
  EXPECT_TRUE(frame().isEnabled());
  EXPECT_EQ(testing::PdfInfo(path, "Page size"), "842 x 595 pts (A4)");
  const QString text = testing::PdfText(path);
  EXPECT_TRUE(text.contains("Aktie Eins"));
  EXPECT_TRUE(text.contains("Anzahl der beobachteten Papiere: 1"));
  EXPECT_TRUE(printer_->NothingPrinted(0));
}

TEST_F(PrintCommandsTest, TheListGoesToTheDefaultPrinterWithoutSetUp) {
  DialogDriver driver;
  driver.Expect("PAPIERE_DRUCKEN", [](QDialog& d) {
    DialogDriver::Press(d, 326);  // the warrants' extras do not fit on portrait paper
    DialogDriver::Press(d, 107);
  });
  Choose(Qt::Key_E, 1, Qt::Key_D);
  const QString pdf = printer_->WaitForJob();
  ASSERT_FALSE(pdf.isEmpty());
  EXPECT_TRUE(testing::PdfText(pdf).contains("Anzahl der beobachteten Papiere: 0"));
}

// A desktop without a default printer: the command offers the choice instead of ending silently.
TEST_F(PrintCommandsTest, WithoutADefaultPrinterTheListCommandOffersTheSetUpFirst) {
  testing::NoDefaultPrinter none_at_all;
  CreateSecurity(program_->session->home, NewPapierRecord(PapierArt::Aktie, "Aktie Eins"));
  QTemporaryDir dir;
  const QString path = dir.filePath("liste.pdf");
  DialogDriver driver;
  driver.Expect("PrinterSetup", [path](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Druckereinrichtung: kein Standarddrucker"));
    testing::ChoosePdfFile(path, true)(d);
  });
  driver.Expect("PAPIERE_DRUCKEN", DialogDriver::PressButton(107));
  Choose(Qt::Key_E, 1, Qt::Key_D);  // "&Erfassung", "Papiere &drucken..."
  EXPECT_EQ(driver.Pending(), 0);
  EXPECT_TRUE(testing::PdfText(path).contains("Anzahl der beobachteten Papiere: 1"));
  // The choice holds for the rest of the run: the next printout asks no more.
  QFile::remove(path);
  driver.Expect("PAPIERE_DRUCKEN", DialogDriver::PressButton(107));
  Choose(Qt::Key_E, 1, Qt::Key_D);
  EXPECT_EQ(driver.Pending(), 0);
  EXPECT_TRUE(testing::PdfText(path).contains("Aktie Eins"));
  EXPECT_TRUE(printer_->NothingPrinted(0));
}

}  // namespace
}  // namespace tresolin
