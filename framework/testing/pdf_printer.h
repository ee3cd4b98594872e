// A real CUPS printer for printing tests: a queue of the PDF back end that writes every job as a
// PDF file into a folder of its own, made the default destination of the test program. CTest
// starts the scheduler first (the fixture `cups` of framework/CMakeLists.txt); the queue is added
// when it is missing. The PDF files are read with poppler's tools.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "framework/testing/gui_harness.h"

namespace tresolin::testing {

class PdfPrinter {
 public:
  // Sets the printer up once per test program (call before the application asks for printers).
  // nullptr, with the reason in *why, when CUPS cannot be used here (no scheduler, or not root and
  // no queue).
  static PdfPrinter* Get(QString* why);

  const QString& Queue() const { return queue_; }
  // Forgets earlier output, so that the next WaitForJob sees only the next job.
  void Clear() const;
  // Waits until the queue is idle and returns the PDF file it wrote since Clear ("" when none
  // came within `ms`).
  QString WaitForJob(int ms = 60000) const;
  // True when nothing was printed since Clear, after giving a job time to come through.
  bool NothingPrinted(int ms = 3000) const;

 private:
  QString queue_, out_dir_;
};

// For a printing test's SetUp: true when `printer` is there. Otherwise the test is skipped with the
// reason `why`, or fails where TRESOLIN_REQUIRE_PRINTER=1 says that this machine must print (CI).
bool PrinterReady(const PdfPrinter* printer, const QString& why);

// Base of printing tests: the PDF printer is set up before the application starts; every test is
// skipped or fails (PrinterReady) where it cannot be, and starts with an empty output folder.
class PrinterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  static PdfPrinter* printer_;
  static QString why_;
};

// While alive, the program sees no default print destination at all.
class NoDefaultPrinter {
 public:
  NoDefaultPrinter();
  ~NoDefaultPrinter();

 private:
  QByteArray printer_, lpdest_;
};

// A user who presses "Abbruch" in the cancel dialog as soon as a print job shows it, looking
// every `interval_ms`; afterwards, whether the button was pressed and whether `frame` was
// disabled at that moment.
class CancelWhenPrinting {
 public:
  explicit CancelWhenPrinting(const QWidget& frame, int interval_ms = 0);
  bool Clicked() const { return clicked_; }
  bool FrameWasDisabled() const { return frame_was_disabled_; }

 private:
  QTimer user_;
  bool clicked_ = false, frame_was_disabled_ = false;
};

// The answer to printer set-up ("PrinterSetup", Qt's print dialog) that a user gives to print
// into the PDF file `path`, on landscape paper when asked and on the paper named `paper` ("A5")
// when one is given (both in the printer's properties).
DialogDriver::Answer ChoosePdfFile(const QString& path, bool landscape, const QString& paper = {});

// poppler: the text of a PDF file with its layout ("\f" between pages), the value of a pdfinfo
// field ("Pages", "Page size", "Title"), and one page as an image (also written next to
// `png_path` for a person to look at, when it is not empty).
QString PdfText(const QString& pdf);
QString PdfInfo(const QString& pdf, const QString& field);
QImage PdfPage(const QString& pdf, int page, int dpi, const QString& png_path = {});
// The words of a PDF file with their boxes in points from the page's top-left corner, pages
// counted from 1.
struct PdfWord {
  QString text;
  double x_min, y_min, x_max, y_max;
  int page;
};
QList<PdfWord> PdfWords(const QString& pdf);
// Runs a program, returns its standard output; "" when it failed.
QString RunTool(const QString& program, const QStringList& args, int* exit_code = nullptr);

}  // namespace tresolin::testing
