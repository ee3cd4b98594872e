#include "framework/printing.h"

#include <cups/cups.h>

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryFile>
#include <filesystem>
#include <vector>

#include "framework/commands.h"
#include "framework/dialog.h"
#include "framework/modal.h"
#include "ui_PRINTABBRUCHDIALOG.h"

namespace tresolin {
namespace {

constexpr int kPrinterResolution = 300;
// The print dialog keeps the CUPS job options of its "Options" page in this engine property
// (Qt's private key for them, the same in every Qt 5 and 6 release).
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// The current printer of a frame: created with the system's default destination on first use,
// replaced by the set-up's choice, kept until the frame goes.
class CurrentPrinter : public QObject {
 public:
  explicit CurrentPrinter(QWidget& frame) : QObject(&frame) {
    setObjectName("tresolin-current-printer");
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  }

  static CurrentPrinter& Of(QWidget& frame) {
    auto* current = frame.findChild<CurrentPrinter*>("tresolin-current-printer", Qt::FindDirectChildrenOnly);
    return current != nullptr ? *current : *new CurrentPrinter(frame);
  }

  // A destination exists: a CUPS printer, or a PDF file with a name.
  bool HasDestination() const {
    if (!printer) return false;
    if (printer->outputFormat() == QPrinter::PdfFormat) return !printer->outputFileName().isEmpty();
    return !printer->printerName().isEmpty();
  }
  // A destination that can take a job now: a printer that went away since cannot.
  bool Usable() const {
    if (!HasDestination()) return false;
    return printer->outputFormat() != QPrinter::NativeFormat ||
           !QPrinterInfo::printerInfo(printer->printerName().section('/', 0, 0)).isNull();
  }

  std::unique_ptr<QPrinter> printer;
};

}  // namespace

// The modeless cancel dialog of a running job. Its button (and Escape, and the close box) only
// raise the cancel flag; the dialog stays until the job ends.
class PrintCancelDialog : public Dialog {
 public:
  explicit PrintCancelDialog(QWidget* parent) : Dialog("PRINTABBRUCHDIALOG", parent) {
    Ui::PRINTABBRUCHDIALOG ui;
    SetUp(ui);
    setModal(false);
  }
  bool Cancelled() const { return cancelled_; }

 protected:
  bool Dispatch(int id, Notify what) override { return Map().Dispatch(*this, id, what); }

 private:
  static const MessageMap<PrintCancelDialog>& Map() {
    static const MessageMap<PrintCancelDialog> map{
        {{cmd::kCancel, Notify::Clicked, &PrintCancelDialog::Cancel}}};
    return map;
  }
  void Cancel() { cancelled_ = true; }

  bool cancelled_ = false;
};

namespace {

PrintJob* g_active_job = nullptr;

// Keeps the frame open while a job runs: its painter and printer live below it.
class CloseBlocker : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Close) return false;
    event->ignore();
    return true;
  }
};

// Hands a finished document to CUPS with the options Qt itself would pass for this printer.
bool SubmitToCups(QPrinter& printer, const QString& file, const QString& title) {
  std::vector<std::pair<QByteArray, QByteArray>> options;
  const QPageLayout layout = printer.pageLayout();
  options.emplace_back("media", layout.pageSize().key().toLocal8Bit());
  if (printer.copyCount() > 1) {
    options.emplace_back("copies", QByteArray::number(printer.copyCount()));
    if (printer.collateCopies()) options.emplace_back("Collate", "True");
  }
  switch (printer.duplex()) {
    case QPrinter::DuplexNone:
      options.emplace_back("sides", "one-sided");
      break;
    case QPrinter::DuplexAuto:
      options.emplace_back("sides", layout.orientation() == QPageLayout::Portrait ? "two-sided-long-edge"
                                                                                  : "two-sided-short-edge");
      break;
    case QPrinter::DuplexLongSide:
      options.emplace_back("sides", "two-sided-long-edge");
      break;
    case QPrinter::DuplexShortSide:
      options.emplace_back("sides", "two-sided-short-edge");
      break;
  }
  if (layout.orientation() == QPageLayout::Landscape) options.emplace_back("landscape", "");
  const QStringList extra = printer.printEngine()->property(kCupsOptions).toStringList();
  for (qsizetype i = 0; i + 1 < extra.size(); i += 2)
    options.emplace_back(extra[i].toLocal8Bit(), extra[i + 1].toLocal8Bit());

  std::vector<cups_option_t> cups;
  for (auto& [name, value] : options) cups.push_back({name.data(), value.data()});
  // A printer instance ("name/instance") prints on its queue.
  const QByteArray queue = printer.printerName().section('/', 0, 0).toLocal8Bit();
  const int id =
      cupsPrintFile(queue.constData(), QFile::encodeName(file).constData(), title.toUtf8().constData(),
                    static_cast<int>(cups.size()), cups.empty() ? nullptr : cups.data());
  return id > 0;
}

// The settings a printer set-up may change, from one printer object onto a fresh one.
void CopyPrinterSettings(QPrinter& from, QPrinter& to) {
  if (from.outputFormat() == QPrinter::PdfFormat) {
    to.setOutputFormat(QPrinter::PdfFormat);
    to.setOutputFileName(from.outputFileName());
  } else {
    to.setPrinterName(from.printerName());
    to.printEngine()->setProperty(kCupsOptions, from.printEngine()->property(kCupsOptions));
  }
  to.setPageLayout(from.pageLayout());
  to.setColorMode(from.colorMode());
  to.setDuplex(from.duplex());
  to.setCopyCount(from.copyCount());
  to.setCollateCopies(from.collateCopies());
}

// Printer set-up under `caption`.
void RunPrinterSetup(QWidget& frame, const QString& caption) {
  CurrentPrinter& current = CurrentPrinter::Of(frame);
  // Qt's dialog changes its printer while the user picks, so it works on a fresh printer object
  // that becomes current only with OK. Without a current printer it starts on the system's choice
  // (the PDF file when there is no printer at all).
  auto chosen = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (current.printer) CopyPrinterSettings(*current.printer, *chosen);
  QPrintDialog dialog(chosen.get(), &frame);
  dialog.setObjectName("PrinterSetup");
  dialog.setWindowTitle(caption);
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                    QAbstractPrintDialog::PrintCollateCopies);
  // Set-up prints nothing: its accepting button says OK.
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText("&OK");
  if (RunModal(dialog) != QDialog::Accepted) return;
  current.printer = std::move(chosen);
}

}  // namespace

void PrinterSetup(QWidget& frame) { RunPrinterSetup(frame, QString::fromUtf8("Druckereinrichtung")); }

QString CurrentPrinterName(QWidget& frame) {
  const CurrentPrinter& current = CurrentPrinter::Of(frame);
  if (!current.HasDestination()) return {};
  if (current.printer->outputFormat() == QPrinter::PdfFormat) return current.printer->outputFileName();
  return current.printer->printerName();
}

std::optional<PrinterDC> OpenPrinterDC(QWidget& frame) {
  CurrentPrinter& current = CurrentPrinter::Of(frame);
  // Without a default printer, or when the chosen one went away, a printing command would do
  // nothing at all: the user chooses a printer or a PDF file instead, or cancels.
  if (!current.Usable()) {
    // The caption tells why the set-up comes up instead of the printout.
    RunPrinterSetup(
        frame, QString::fromUtf8(current.HasDestination() ? "Druckereinrichtung: Drucker nicht erreichbar"
                                                          : "Druckereinrichtung: kein Standarddrucker"));
    if (!current.Usable()) return std::nullopt;
  }
  current.printer->setResolution(kPrinterResolution);
  current.printer->setFullPage(false);
  return PrinterDC(*current.printer);
}

int PrinterDC::Width() const { return printer_->width(); }
int PrinterDC::Height() const { return printer_->height(); }
int PrinterDC::ColorCount() const {
  if (printer_->colorMode() == QPrinter::GrayScale) return 2;
  if (printer_->outputFormat() == QPrinter::NativeFormat) {
    const QList<QPrinter::ColorMode> modes =
        QPrinterInfo::printerInfo(printer_->printerName().section('/', 0, 0)).supportedColorModes();
    if (!modes.isEmpty() && !modes.contains(QPrinter::Color)) return 2;
  }
  return printer_->colorCount();
}

struct PrintJob::State {
  QPrinter* printer = nullptr;
  QPointer<QWidget> frame;
  QString title;
  QString saved_output;  // the printer's own output file, given back at the end
  QString target;        // the PDF file the user chose ("" for a CUPS printer)
  std::unique_ptr<QTemporaryFile> spool;
  QPainter painter;
  QPointer<PrintCancelDialog> dialog;
  CloseBlocker* blocker = nullptr;
  bool started = false;
  bool page_open = true;
  bool ended = false;
};

PrintJob::PrintJob(const PrinterDC& dc, QWidget& frame, const QString& document_name)
    : s_(std::make_unique<State>()) {
  s_->printer = &dc.Printer();
  s_->frame = &frame;
  s_->title = document_name;
  g_active_job = this;

  // The cancel dialog belongs to the window that is modal now (a printing dialog that stays open
  // during its job), so that it takes clicks; the frame and everything on it is disabled.
  QWidget* owner = QApplication::activeModalWidget() != nullptr ? QApplication::activeModalWidget() : &frame;
  s_->dialog = new PrintCancelDialog(owner);
  s_->blocker = new CloseBlocker(&frame);
  frame.installEventFilter(s_->blocker);
  frame.setEnabled(false);
  s_->dialog->setEnabled(true);
  s_->dialog->show();
  s_->dialog->raise();
  s_->dialog->activateWindow();
  QCoreApplication::processEvents();

  // The document is spooled to a file of its own first: the target PDF file's folder for a PDF
  // destination (renamed over it at the end), the temporary folder for a printer.
  QPrinter& printer = *s_->printer;
  s_->saved_output = printer.outputFileName();
  QString spool_template = QDir::temp().filePath("tresolin-print-XXXXXX");
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    s_->target = s_->saved_output;
    spool_template = s_->target + ".XXXXXX";
  }
  s_->spool = std::make_unique<QTemporaryFile>(spool_template);
  if (!s_->spool->open()) return;
  s_->spool->close();
  printer.setDocName(document_name);
  // Set on the engine itself: through QPrinter a file name would switch a printer's output format.
  printer.printEngine()->setProperty(QPrintEngine::PPK_OutputFileName, s_->spool->fileName());
  s_->started = s_->painter.begin(&printer);
}

PrintJob::~PrintJob() {
  if (!s_->ended) End();
}

QPainter& PrintJob::Painter() {
  if (!s_->page_open && s_->started) {
    s_->printer->newPage();
    s_->page_open = true;
  }
  return s_->painter;
}

void PrintJob::EndPage() {
  s_->page_open = false;
  QCoreApplication::processEvents();
}

bool PrintJob::Aborted() {
  QCoreApplication::processEvents();
  return !s_->started || (s_->dialog && s_->dialog->Cancelled());
}

Dialog* PrintJob::CancelDialog() const { return s_->dialog.data(); }

bool PrintJob::End() {
  if (s_->ended) return false;
  s_->ended = true;
  QPrinter& printer = *s_->printer;
  const bool cancelled = !s_->started || (s_->dialog && s_->dialog->Cancelled());
  if (s_->painter.isActive()) s_->painter.end();
  printer.printEngine()->setProperty(QPrintEngine::PPK_OutputFileName, s_->saved_output);

  bool delivered = false;
  if (!cancelled && s_->spool) {
    if (!s_->target.isEmpty()) {
      std::error_code error;
      std::filesystem::rename(QFile::encodeName(s_->spool->fileName()).toStdString(),
                              QFile::encodeName(s_->target).toStdString(), error);
      delivered = !error;
      if (delivered) s_->spool->setAutoRemove(false);
    } else {
      delivered = SubmitToCups(printer, s_->spool->fileName(), s_->title);
    }
  }
  s_->spool.reset();  // removes what did not go out

  delete s_->dialog.data();
  if (s_->frame) {
    s_->frame->removeEventFilter(s_->blocker);
    delete s_->blocker;
    s_->frame->setEnabled(true);
    s_->frame->activateWindow();
    s_->frame->setFocus(Qt::OtherFocusReason);
  }
  if (g_active_job == this) g_active_job = nullptr;
  return delivered;
}

PrintJob* ActivePrintJob() { return g_active_job; }

}  // namespace tresolin
