/*
 * Gives each test program a CUPS queue and an output folder of its own, then reads the PDF files
 * that arrive there. PdfPrinter::Get does the set-up once and keeps its outcome, good or bad, in
 * function statics; PrinterTest asks for it before the application exists and lets PrinterReady
 * turn a failure into a skipped or failed test. Clear, WaitForJob and NothingPrinted look at the
 * same folder, so a test clears it, prints, and only then looks. Command-line tools do the CUPS
 * and PDF work, and RunTool starts them all.
 */
#include "framework/testing/pdf_printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "framework/dialog.h"
#include "framework/printing.h"

namespace tresolin::testing {
namespace {

// Characters other than ASCII letters, digits and underscore become "_", so "print-test" gives
// "print_test", which fits into a queue name as well as a file name.
QString ProgramName() {
  return QFileInfo(QFile::symLinkTarget("/proc/self/exe"))
      .fileName()
      .replace(QRegularExpression("[^A-Za-z0-9_]"), "_");
}

// The match needs the whole phrase: "scheduler is not running" does not contain it.
bool SchedulerRunning() { return RunTool("lpstat", {"-r"}).contains("scheduler is running"); }

bool QueueExists(const QString& queue) {
  int code = -1;
  RunTool("lpstat", {"-p", queue}, &code);
  return code == 0;
}

// A hash of the folder the test program lies in: builds in several work trees on one machine run
// the same programs at the same time, and each needs queues and output folders of its own.
QString BuildTag() {
  const QString dir = QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath();
  // Called without a seed, qHash gives the same tag in each run of a build, so a run without root
  // rights finds the queue that an earlier root run added.
  return QString::number(qHash(dir), 16).left(8);
}

}  // namespace

// The exit code is -1 when the program does not start within 10 seconds, does not finish within
// 60, or crashes. A program that ends with another non-zero code still has its output returned, so
// a caller that must tell the difference passes `exit_code`.
QString RunTool(const QString& program, const QStringList& args, int* exit_code) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForStarted(10000) || !p.waitForFinished(60000)) {
    if (exit_code != nullptr) *exit_code = -1;
    return {};
  }
  if (exit_code != nullptr) *exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return QString::fromUtf8(p.readAllStandardOutput());
}

PdfPrinter* PdfPrinter::Get(QString* why) {
  static PdfPrinter* printer = nullptr;
  static QString failure;
  static bool tried = false;
  // Later calls repeat the first outcome without another try; after a success `*why` becomes
  // empty. `why` is written without a check and must not be null.
  if (tried) {
    *why = failure;
    return printer;
  }
  tried = true;

  auto fail = [why](const QString& reason) -> PdfPrinter* {
    failure = reason;
    *why = reason;
    return nullptr;
  };
  const QString program = ProgramName() + "_" + BuildTag();
  const QString queue = "Tresolin_" + program;
  const QString instance = "tresolin-" + program;
  const QString out_dir = "/var/spool/cups-pdf/" + instance;
  const bool root = ::geteuid() == 0;

  // CTest starts the scheduler once for every printing test program (framework/testing/start_cups.sh).
  if (!SchedulerRunning()) return fail("the CUPS scheduler is not running");
  if (root) {
    // The back end reads the settings of the instance named in the device URI: every job of this
    // queue becomes a PDF file in the queue's own folder, so tests find exactly their output.
    QDir().mkpath(out_dir);
    QFile conf("/etc/cups/cups-pdf-" + instance + ".conf");
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return fail("cannot write " + conf.fileName());
    conf.write(("Out " + out_dir + "\nLabel 1\nGrp root\n").toUtf8());
    conf.close();
    int code = -1;
    // The renderer that turns the document into PostScript for the back end keeps the fonts as
    // fonts, so the PDF that comes out still holds text that poppler can read.
    RunTool("lpadmin",
            {"-p", queue, "-E", "-v", "cups-pdf:/" + instance, "-P",
             "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd", "-o", "pdftops-renderer-default=pdftocairo"},
            &code);
    if (code != 0) return fail("lpadmin could not add the queue " + queue);
  } else if (!QueueExists(queue)) {
    return fail("no queue " + queue + " and only root may add it");
  }
  // The default destination of this program, whatever the machine's default is.
  qputenv("PRINTER", queue.toLocal8Bit());
  qputenv("LPDEST", queue.toLocal8Bit());

  printer = new PdfPrinter;
  printer->queue_ = queue;
  printer->out_dir_ = out_dir;
  return printer;
}

PdfPrinter* PrinterTest::printer_ = nullptr;
QString PrinterTest::why_;

void PrinterTest::SetUpTestSuite() {
  // The queue has to be in PRINTER and LPDEST before the application object is created, so this
  // call stays first.
  printer_ = PdfPrinter::Get(&why_);
  EnsureApplication();
}

void PrinterTest::SetUp() {
  // A fatal failure or a skip raised inside SetUp keeps googletest from running the test body, so
  // tests can use printer_ without checking it.
  if (PrinterReady(printer_, why_)) printer_->Clear();
}

bool PrinterReady(const PdfPrinter* printer, const QString& why) {
  if (printer != nullptr) return true;
  const std::string reason = why.toStdString();
  // FAIL and GTEST_SKIP return without a value, which a function returning bool cannot do, so each
  // runs in a lambda of its own.
  if (qEnvironmentVariableIntValue("TRESOLIN_REQUIRE_PRINTER") == 1)
    [&] { FAIL() << "printing must work here (TRESOLIN_REQUIRE_PRINTER=1), but " << reason; }();
  else
    [&] { GTEST_SKIP() << reason; }();
  return false;
}

// The initialisers save both variables before the body overwrites them; the destructor puts the
// saved values back.
NoDefaultPrinter::NoDefaultPrinter() : printer_(qgetenv("PRINTER")), lpdest_(qgetenv("LPDEST")) {
  // A destination that does not exist is no default.
  qputenv("PRINTER", "Tresolin_keine_Warteschlange");
  qputenv("LPDEST", "Tresolin_keine_Warteschlange");
}

NoDefaultPrinter::~NoDefaultPrinter() {
  qputenv("PRINTER", printer_);
  qputenv("LPDEST", lpdest_);
}

void PdfPrinter::Clear() const {
  QDir dir(out_dir_);
  for (const QString& f : dir.entryList(QDir::Files)) dir.remove(f);
}

QString PdfPrinter::WaitForJob(int ms) const {
  QDeadlineTimer deadline(ms);
  qint64 last_size = -1;
  while (!deadline.hasExpired()) {
    const bool idle = RunTool("lpstat", {"-o", queue_}).trimmed().isEmpty();
    const QStringList files = QDir(out_dir_).entryList({"*.pdf"}, QDir::Files, QDir::Time);
    if (idle && !files.isEmpty()) {
      const QString path = QDir(out_dir_).filePath(files.first());
      const qint64 size = QFileInfo(path).size();
      // An idle queue alone does not prove a finished file. The newest PDF must have the same size
      // in two looks 200 ms apart and be readable by pdfinfo: sizes 0, 4096, 4096 are accepted at
      // the third look. As last_size starts at -1, the first look never succeeds.
      if (size > 0 && size == last_size && !PdfInfo(path, "Pages").isEmpty()) return path;
      last_size = size;
    }
    QThread::msleep(200);
  }
  return {};
}

// Sleeps the full time first. A job still waiting in the queue counts as printed, and so does a
// file of any type in the folder.
bool PdfPrinter::NothingPrinted(int ms) const {
  QThread::msleep(static_cast<unsigned long>(ms));
  return RunTool("lpstat", {"-o", queue_}).trimmed().isEmpty() &&
         QDir(out_dir_).entryList(QDir::Files).isEmpty();
}

DialogDriver::Answer ChoosePdfFile(const QString& path, bool landscape, const QString& paper) {
  return [path, landscape, paper](QDialog& d) {
    auto* printers = d.findChild<QComboBox*>("printers");
    ASSERT_NE(printers, nullptr);
    printers->setFocus();
    while (!printers->currentText().contains("PDF")) QTest::keyClick(printers, Qt::Key_Down);
    auto* file = d.findChild<QLineEdit*>("filename");
    file->setFocus();
    // With the old name selected, the typed path replaces it instead of being added to it.
    file->selectAll();
    QTest::keyClicks(file, path);
    if (landscape || !paper.isEmpty()) {
      // The paper and orientation are in the printer's properties, a dialog of its own.
      QTimer::singleShot(0, &d, [landscape, paper] {
        // This is queued before the click on the properties button below, because that click
        // returns only after the modal properties dialog has closed. The timer may fire before the
        // dialog is up, hence the wait.
        ASSERT_TRUE(WaitUntil([] {
          QWidget* w = QApplication::activeModalWidget();
          return w != nullptr && QByteArray(w->metaObject()->className()) == "QPrintPropertiesDialog";
        }));
        QWidget* properties = QApplication::activeModalWidget();
        if (!paper.isEmpty()) {
          auto* sizes = properties->findChild<QComboBox*>("pageSizeCombo");
          ASSERT_NE(sizes, nullptr);
          // The blank after the name keeps "A5" from matching an entry such as "A50", while "A5
          // (148 x 210 mm)" still matches.
          auto chosen = [&] {
            return sizes->currentText() == paper || sizes->currentText().startsWith(paper + " ");
          };
          sizes->setFocus();
          QTest::keyClick(sizes, Qt::Key_Home);
          // Home puts the walk at the top, and the bound on i ends it when no entry matches; the
          // check below then fails the test.
          for (int i = 0; i < sizes->count() && !chosen(); ++i) QTest::keyClick(sizes, Qt::Key_Down);
          ASSERT_TRUE(chosen()) << sizes->currentText().toStdString();
        }
        if (landscape) {
          // On the radio button's circle, where a user clicks.
          auto* radio = properties->findChild<QRadioButton*>("landscape");
          QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
        }
        auto* box = properties->findChild<QDialogButtonBox*>();
        QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
      });
      QTest::mouseClick(d.findChild<QAbstractButton*>("properties"), Qt::LeftButton);
    }
    QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  };
}

QString PdfText(const QString& pdf) { return RunTool("pdftotext", {"-layout", pdf, "-"}); }

// The colon belongs to the match: "Page" does not find the line "Pages: 3", while "Pages" yields
// "3". The result is empty when the field is absent or pdfinfo gives no output, which WaitForJob
// takes as "not readable yet".
QString PdfInfo(const QString& pdf, const QString& field) {
  const QStringList lines = RunTool("pdfinfo", {pdf}).split('\n');
  for (const QString& line : lines)
    if (line.startsWith(field + ":")) return line.mid(field.size() + 1).trimmed();
  return {};
}

QList<PdfWord> PdfWords(const QString& pdf) {
  const QString html = RunTool("pdftotext", {"-bbox", pdf, "-"});
  // One pattern finds page starts and words in document order, so counting the page tags gives
  // each word its page.
  static const QRegularExpression tag(
      R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  QList<PdfWord> words;
  int page = 0;
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0).startsWith("<page")) {
      ++page;
      continue;
    }
    QString text = m.captured(5);
    // "&amp;" is replaced last; otherwise the text "&amp;lt;" would first become "&lt;" and then
    // wrongly "<".
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
    words.append({text, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                  m.captured(4).toDouble(), page});
  }
  return words;
}

// With -singlefile the output is exactly prefix.png, with no page number added. The image is
// loaded into memory before the temporary folder goes away on return; it is null when the page
// could not be rendered.
QImage PdfPage(const QString& pdf, int page, int dpi, const QString& png_path) {
  QTemporaryDir dir;
  const QString prefix = dir.filePath("page");
  RunTool("pdftoppm", {"-f", QString::number(page), "-l", QString::number(page), "-r", QString::number(dpi),
                       "-png", "-singlefile", pdf, prefix});
  QImage image(prefix + ".png");
  if (!png_path.isEmpty() && !image.isNull()) {
    QDir().mkpath(QFileInfo(png_path).path());
    image.save(png_path);
  }
  return image;
}

CancelWhenPrinting::CancelWhenPrinting(const QWidget& frame, int interval_ms) {
  // The timer keeps a reference to `frame`, so the frame must outlive this object.
  QObject::connect(&user_, &QTimer::timeout, [this, &frame] {
    if (clicked_ || ActivePrintJob() == nullptr) return;
    // Set before the click, so that a timeout arriving while the click is handled does not press
    // again. The frame's state is also read first, since cancelling may enable it again.
    clicked_ = true;
    frame_was_disabled_ = !frame.isEnabled();
    QTest::mouseClick(ActivePrintJob()->CancelDialog()->Item(2), Qt::LeftButton);
  });
  user_.start(interval_ms);
}

}  // namespace tresolin::testing
