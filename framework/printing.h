// Printing: the current printer, printer set-up, and print jobs with their cancel dialog.
//
// The current printer is the system's default print destination (CUPS), or what printer set-up
// chose, kept for the run; a PDF file is always among the choices. Sizes on a printer are pixels
// of a 300 dpi device: the fonts, margins and column units of every printout were made for
// printers of that resolution, and Qt's own default (1200 dpi) would shrink them to a quarter.
//
// A printing command, start to end:
//
//   std::optional<PrinterDC> dc = OpenPrinterDC(frame);
//   if (!dc) return;                          // no destination, and the user cancelled the set-up
//   const int width = dc->Width();            // printable width and height in printer pixels
//   PrintJob job(*dc, frame, "Kursgrafik");   // cancel dialog up, frame disabled, document open
//   job.Painter().drawText(...);              // draw the first page (QPainter, printer pixels)
//   if (job.Aborted()) ...;                   // after every line or band: events run, cancel?
//   job.EndPage();                            // the next Painter() call starts a new page
//   job.End();                                // to the printer, or dropped when cancelled
//
// Text drawn through the painter stays text (vector output); fonts come from CreateGdiFont with
// heights in printer pixels.
#pragma once

#include <QString>
#include <memory>
#include <optional>

class QPainter;
class QPrinter;
class QWidget;

namespace tresolin {

class Dialog;

// Printer set-up ("Drucker einrichten..."): Qt's print dialog on the current printer. OK keeps
// the chosen printer or PDF file with its paper, orientation and options for the rest of the run;
// Cancel changes nothing. `frame` is the main window, which owns the current printer.
void PrinterSetup(QWidget& frame);

// The current printer's name as the set-up shows it ("" when there is no destination); a PDF
// file destination gives its file path.
QString CurrentPrinterName(QWidget& frame);

// A device to print on: the current printer of `frame`, at 300 dpi. Valid while the frame lives.
class PrinterDC {
 public:
  explicit PrinterDC(QPrinter& printer) : printer_(&printer) {}
  QPrinter& Printer() const { return *printer_; }
  // The printable area in printer pixels (the origin is its top-left corner).
  int Width() const;
  int Height() const;
  // How many colours the device shows: 2 for a black-and-white printer.
  int ColorCount() const;
  bool Monochrome() const { return ColorCount() <= 2; }

 private:
  QPrinter* printer_;
};

// Without a usable destination (no default printer and none chosen, or the chosen one went away)
// it runs printer set-up first, so that the user can choose a printer or a PDF file; none when
// the user cancels it.
std::optional<PrinterDC> OpenPrinterDC(QWidget& frame);

// One print job. The constructor shows the modeless cancel dialog PRINTABBRUCHDIALOG, disables
// the frame and starts the document; End (or the destructor) ends the document, removes the
// dialog, enables the frame and gives it the focus. The pages are collected first and reach the
// printer (or the PDF file) only at End, so a cancelled job leaves nothing behind.
class PrintJob {
 public:
  PrintJob(const PrinterDC& dc, QWidget& frame, const QString& document_name);
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // The painter of the current page; after EndPage it starts the next page first.
  QPainter& Painter();
  // Ends the page and lets waiting events run.
  void EndPage();
  // Lets waiting events run (the cancel button among them); true once the user cancelled, or
  // when the printer could not take the document.
  bool Aborted();
  // Ends the document and the job. True when the document went to the printer or file.
  bool End();

  // The cancel dialog while the job runs (tests and the user's clicks reach it through this).
  Dialog* CancelDialog() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// The job that runs now, or nullptr.
PrintJob* ActivePrintJob();

}  // namespace tresolin
