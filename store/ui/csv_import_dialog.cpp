/*
 * Imports prices from a CSV file into the price file of one security. The file's bytes are kept in
 * memory and parsed again after each change to the file name or a reading choice, and the layout
 * the parser settled on is written back into the controls beside a preview and a summary. Choices
 * made by the user live in options_ and override what the parser would guess; loading another file
 * resets them. Import reads the file once more, checks the outcome, stores the prices and shows a
 * second dialog listing stored and rejected lines.
 */
#include "store/ui/csv_import_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <algorithm>

#include "framework/beep.h"
#include "framework/commands.h"
#include "framework/cp1252.h"
#include "framework/hourglass.h"
#include "framework/modal.h"
#include "store/core/file_system.h"
#include "store/core/io_error.h"
#include "store/core/master_file.h"
#include "store/core/price_file.h"
#include "store/core/text.h"
#include "ui_CSV_IMPORT.h"
#include "ui_CSV_IMPORT_ERGEBNIS.h"

namespace tresolin {

namespace {

// DelimiterChosen turns an entry into a character through this table and ShowLayout searches it
// for the way back, so a change of order must be made in the form as well.
constexpr char kDelimiters[] = {';', ',', '\t'};  // the order of the entries of 104

// Passes the length along, so a zero byte in the data does not cut the text short.
QString FromUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
QString Date(const Datum& d) { return QString::fromStdString(FormatDatum(d)); }

// Columns count from 0 in the code and from 1 on screen: column 2 named "Kurs" becomes "3: Kurs",
// without a name "Spalte 3". There may be fewer names than columns.
QString ColumnName(const CsvLayout& l, int c) {
  const auto i = static_cast<std::size_t>(c);
  QString name = i < l.column_names.size() ? FromUtf8(l.column_names[i]) : QString();
  return name.isEmpty() ? QString("Spalte %1").arg(c + 1) : QString("%1: %2").arg(c + 1).arg(name);
}

// Signals are blocked so that showing a guessed value is not taken for a choice of the user.
// Otherwise the handler would fix the guess in options_ and start another Reread from within the
// first.
void SetComboIndex(QComboBox* combo, int index) {
  const QSignalBlocker block(combo);
  combo->setCurrentIndex(index);
}

}  // namespace

void RunCsvImport(QWidget* parent, const DataHome& home) {
  // Prices need a security to belong to, so the dialog is not built at all when there is none.
  if (CountSecurities(home) == 0) {
    Beep();
    return;
  }
  CsvImportDialog dialog(parent, home);
  dialog.Execute();
}

CsvImportDialog::CsvImportDialog(QWidget* parent, const DataHome& home)
    : Dialog("CSV_IMPORT", parent, kHelpContext), home_(home) {
  Ui::CSV_IMPORT ui;
  SetUp(ui);
  // The list is kept in the order of the combo entries, because Import uses the selected index
  // directly as an index into it.
  securities_ = ReadAllSecurities(home_);
  auto* security = Control<QComboBox>(kSecurity);
  for (const PapierRecord& r : securities_) security->addItem(FromCp1252(r.Name));
  auto* preview = Control<QTableWidget>(kPreview);
  preview->verticalHeader()->hide();
  preview->setFont(FixedPitchFont());
  // Comes after setFont, since the row height is taken from the font in use.
  preview->verticalHeader()->setDefaultSectionSize(preview->fontMetrics().height() + 4);  // a line per line
  Item(kFile)->installEventFilter(this);
  // No file is loaded yet: this empties the layout and the preview, shows the prompt in the
  // summary and disables OK.
  Reread();
  FocusItem(kSecurity);
}

// Built on first use and shared by all instances. kSecurity and kAllOrNothing have no handler
// because Import reads them when it runs.
const MessageMap<CsvImportDialog>& CsvImportDialog::Map() {
  static const MessageMap<CsvImportDialog> map{{
      {kFile, Notify::Changed, &CsvImportDialog::FileEdited},
      {kChooseFile, Notify::Clicked, &CsvImportDialog::ChooseFile},
      {kDelimiter, Notify::SelChange, &CsvImportDialog::DelimiterChosen},
      {kDecimal, Notify::SelChange, &CsvImportDialog::DecimalChosen},
      {kDateFormat, Notify::SelChange, &CsvImportDialog::DateFormatChosen},
      {kDateColumn, Notify::SelChange, &CsvImportDialog::DateColumnChosen},
      {kPriceColumn, Notify::SelChange, &CsvImportDialog::PriceColumnChosen},
      {kHeader, Notify::Clicked, &CsvImportDialog::HeaderClicked},
      {cmd::kOk, Notify::Clicked, &CsvImportDialog::Import},
  }};
  return map;
}

bool CsvImportDialog::Dispatch(int id, Notify what) { return Map().Dispatch(*this, id, what); }

// Runs on changes to the text, so a half-typed path simply shows as not found in the summary,
// without a beep or a move of the focus.
void CsvImportDialog::FileEdited() { LoadFile(); }

// Return in the file name reads the file instead of importing: the user wants to see what the
// reader makes of it first.
bool CsvImportDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Item(kFile) && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      FileConfirmed();
      // Reporting the key as handled stops it here; passed on, it would reach the dialog's default
      // button.
      return true;
    }
  }
  return Dialog::eventFilter(watched, event);
}

// Reads the named file again with the choices made (it may have changed since it was typed); once
// it is read the focus moves on as after the file dialog, so the next Return imports.
void CsvImportDialog::FileConfirmed() {
  // Not LoadFile, which would reset options_. A file that was read but makes no sense to the
  // parser still counts as loaded and moves the focus on.
  ReadBytes();
  Reread();
  if (!loaded_) return WrongInput(kFile);
  FocusItem(kSecurity);
}

void CsvImportDialog::ChooseFile() {
  QFileDialog files(this, "CSV-Datei wählen");
  files.setObjectName("CSV_DATEI");
  files.setOption(QFileDialog::DontUseNativeDialog);
  files.setFileMode(QFileDialog::ExistingFile);
  files.setNameFilters({"CSV-Dateien (*.csv *.CSV *.txt *.TXT)", "Alle Dateien (*)"});
  const QString current = ItemText(kFile);
  // The folder named in the edit, or the folder of the file named there.
  if (!current.isEmpty()) {
    const QFileInfo info(current);
    // For "/daten/kurse.csv" the dialog starts in "/daten", even if that file does not exist.
    files.setDirectory(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
  }
  // On cancel the file name, the loaded bytes and the choices all stay as they were.
  if (RunModal(files) != QDialog::Accepted || files.selectedFiles().isEmpty()) return;
  SetItemText(kFile, files.selectedFiles().first());
  // Called explicitly because picking the name already in the edit changes no text and so need not
  // signal anything, while the file still has to be read.
  LoadFile();
  FocusItem(kSecurity);
}

void CsvImportDialog::LoadFile() {
  // The reset has to come before Reread, which parses with these options; choices made for the old
  // file would otherwise be forced on the new one.
  options_ = CsvOptions{};
  ReadBytes();
  Reread();
}

// Old bytes and flags are cleared first, so a failed read cannot leave the previous file in use.
// An empty name leaves both loaded_ and load_error_ unset, which Reread shows as the prompt to
// choose a file.
void CsvImportDialog::ReadBytes() {
  bytes_.clear();
  loaded_ = false;
  load_error_.clear();
  const QString name = ItemText(kFile);
  if (!name.isEmpty()) {
    const std::filesystem::path path = name.toStdString();
    // A folder or a missing file is wrong input in the edit, not a damaged data file.
    const FileStat stat = home_.fs().Stat(path);
    if (!stat.exists || stat.is_directory) {
      load_error_ = "Datei nicht gefunden.";
    } else {
      try {
        const Bytes bytes = ReadWholeFile(home_.fs(), path);
        bytes_.assign(bytes.begin(), bytes.end());
        // Set only once the bytes are in place. An IoError leaves it false and becomes text for
        // the summary; other exceptions pass through to the caller.
        loaded_ = true;
      } catch (const IoError& e) {
        load_error_ = QString("Datei nicht lesbar: %1").arg(QString::fromLocal8Bit(e.what()));
      }
    }
  }
}

void CsvImportDialog::DelimiterChosen() {
  // Without a selection the index is -1, which the clamp turns into the first entry, the
  // semicolon.
  options_.delimiter = kDelimiters[std::clamp(Control<QComboBox>(kDelimiter)->currentIndex(), 0, 2)];
  Reread();
}

void CsvImportDialog::DecimalChosen() {
  options_.decimal =
      Control<QComboBox>(kDecimal)->currentIndex() == 0 ? CsvDecimal::kComma : CsvDecimal::kPoint;
  Reread();
}

void CsvImportDialog::DateFormatChosen() {
  // The entry's index is used directly as the enum value, and ShowLayout casts it back, so both
  // must keep the same order.
  options_.date_format =
      static_cast<CsvDateFormat>(std::clamp(Control<QComboBox>(kDateFormat)->currentIndex(), 0, 2));
  Reread();
}

void CsvImportDialog::DateColumnChosen() {
  // No selection (-1) counts as the first column.
  options_.date_column = std::max(0, Control<QComboBox>(kDateColumn)->currentIndex());
  Reread();
}

void CsvImportDialog::PriceColumnChosen() {
  options_.price_column = std::max(0, Control<QComboBox>(kPriceColumn)->currentIndex());
  Reread();
}

void CsvImportDialog::HeaderClicked() {
  options_.header = IsChecked(kHeader);
  Reread();
}

// The one place where bytes and options become a reading, so the handlers only set their option
// and call it. An unloaded file gives an empty reading, which clears what the last one showed. The
// summary takes the first case that applies: not loaded, a problem with the whole file, no usable
// line, or the count with its range of dates.
void CsvImportDialog::Reread() {
  reading_ = loaded_ ? ReadCsvPrices(bytes_, options_) : CsvReading{};
  ShowLayout();
  ShowPreview();
  QString summary;
  if (!loaded_) {
    summary = load_error_.isEmpty() ? QString("Bitte eine CSV-Datei wählen.") : load_error_;
  } else if (!reading_.problem.empty()) {
    summary = FromUtf8(reading_.problem);
  } else if (reading_.prices.empty()) {
    summary = QString("Keine Zeile enthält einen lesbaren Kurs; %1 Zeilen abgewiesen.")
                  .arg(reading_.rejected.size());
  } else {
    // The lines need not be in date order, so the earliest and latest are searched for. The branch
    // before has ruled out an empty list, for which the results could not be dereferenced.
    auto [first, last] = std::minmax_element(
        reading_.prices.begin(), reading_.prices.end(),
        [](const CsvPrice& a, const CsvPrice& b) { return DatumBefore(a.datum, b.datum); });
    summary = QString("%1 Kurse lesbar vom %2 bis %3; %4 Zeilen abgewiesen.")
                  .arg(reading_.prices.size())
                  .arg(Date(first->datum), Date(last->datum))
                  .arg(reading_.rejected.size());
  }
  SetItemText(kSummary, summary);
  // Until a file is read there is nothing to import.
  EnableItem(cmd::kOk, loaded_);
}

// Shows the layout the parser used and not options_, so guessed values appear beside chosen ones.
void CsvImportDialog::ShowLayout() {
  const CsvLayout& l = reading_.layout;
  SetComboIndex(Control<QComboBox>(kDelimiter),
                static_cast<int>(std::find(kDelimiters, kDelimiters + 3, l.delimiter) - kDelimiters));
  SetComboIndex(Control<QComboBox>(kDecimal), l.decimal == CsvDecimal::kComma ? 0 : 1);
  SetComboIndex(Control<QComboBox>(kDateFormat), static_cast<int>(l.date_format));
  {
    const QSignalBlocker block(Item(kHeader));
    // File lines count from 1, so a header_line of 0 means there is no header.
    SetChecked(kHeader, l.header_line > 0);
  }
  for (int id : {kDateColumn, kPriceColumn}) {
    auto* combo = Control<QComboBox>(id);
    // Must cover the refill too: adding the first entry to an empty combo selects it and would
    // signal a choice.
    const QSignalBlocker block(combo);
    combo->clear();
    for (int c = 0; c < l.column_count; ++c) combo->addItem(ColumnName(l, c));
    const int column = id == kDateColumn ? l.date_column : l.price_column;
    // A column outside the file, such as 4 of 3, leaves the combo without a selection.
    combo->setCurrentIndex(column < l.column_count ? column : -1);
  }
  // A file that cannot be read at all may still be read with other choices, so they stay open
  // once a file is there.
  for (int id : {kDelimiter, kDecimal, kDateFormat, kHeader, kDateColumn, kPriceColumn})
    EnableItem(id, loaded_);
}

void CsvImportDialog::ShowPreview() {
  auto* table = Control<QTableWidget>(kPreview);
  // Emptied before the check for a loaded file, so a failed load leaves no lines of the old one.
  // The table owns its items and deletes them here.
  table->clear();
  table->setRowCount(0);
  table->setColumnCount(0);
  if (!loaded_) return;
  const CsvLayout& l = reading_.layout;
  const std::vector<CsvLine> lines = CsvFirstLines(bytes_, l, kPreviewLines);
  std::size_t columns = 0;
  // The widest of the lines shown sets the number of columns; shorter lines leave their last cells
  // empty. One more column in front holds the line number.
  for (const CsvLine& line : lines) columns = std::max(columns, line.fields.size());
  table->setColumnCount(static_cast<int>(columns) + 1);
  QStringList heads{"Zeile"};
  for (int c = 0; c < static_cast<int>(columns); ++c) {
    QString head = ColumnName(l, c);
    // The marks appear only when the file made sense, as otherwise the two column numbers in the
    // layout mean nothing.
    if (reading_.problem.empty() && c == l.date_column) head += " [Datum]";
    if (reading_.problem.empty() && c == l.price_column) head += " [Kurs]";
    heads << head;
  }
  table->setHorizontalHeaderLabels(heads);
  table->setRowCount(static_cast<int>(lines.size()));
  // Lines above the first price line (title, header) are shown grey.
  const long first_data = l.header_line > 0 ? l.header_line + 1 : 1;
  for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
    const CsvLine& line = lines[static_cast<std::size_t>(row)];
    auto* number = new QTableWidgetItem(QString::number(line.line));
    number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table->setItem(row, 0, number);
    for (std::size_t c = 0; c < line.fields.size(); ++c) {
      // A field may contain a line break, which would not fit the one-line rows.
      auto* item = new QTableWidgetItem(FromUtf8(line.fields[c]).replace('\n', ' '));
      if (line.line < first_data) item->setForeground(Qt::gray);
      table->setItem(row, static_cast<int>(c) + 1, item);
    }
  }
  table->resizeColumnsToContents();
}

void CsvImportDialog::WrongInput(int id) {
  Beep();
  FocusItem(id);
}

// Checks the security first, then the file. Refusals leave the dialog open with the focus on the
// field concerned, so the user can correct it and try again.
void CsvImportDialog::Import() {
  const int index = Control<QComboBox>(kSecurity)->currentIndex();
  if (index < 0 || index >= static_cast<int>(securities_.size())) return WrongInput(kSecurity);
  // Read again with the choices made: the file may have changed since it was chosen.
  ReadBytes();
  Reread();
  // OK is enabled as soon as a file is loaded, even one without usable lines, so those cases are
  // refused here.
  if (!loaded_ || !reading_.problem.empty() || reading_.prices.empty()) return WrongInput(kFile);
  const PapierRecord& security = securities_[static_cast<std::size_t>(index)];
  const QString name = FromCp1252(security.Name);
  // With this box checked a single rejected line stops the whole import before anything is
  // written. Unchecked, rejected lines are left out and the rest is stored.
  if (IsChecked(kAllOrNothing) && !reading_.rejected.empty()) {
    CsvImportResultDialog result(
        this,
        QString("Nichts gespeichert: %1 Zeilen konnten nicht gelesen werden.").arg(reading_.rejected.size()),
        reading_, false);
    result.Execute();
    // Returns without EndDialog, so the import dialog is still there with its choices.
    return;
  }
  {
    // The inner block ends the hourglass before the result dialog waits for the user, and also if
    // storing throws.
    Hourglass wait;
    StorePrices(home_, CsvPriceEntries(reading_, security.Nummer));
  }
  CsvImportResultDialog result(this,
                               QString("%1 Kurse für \u201E%2\u201C gespeichert, %3 Zeilen abgewiesen.")
                                   .arg(reading_.prices.size())
                                   .arg(name)
                                   .arg(reading_.rejected.size()),
                               reading_, true);
  result.Execute();
  EndDialog(cmd::kOk);
}

CsvImportResultDialog::CsvImportResultDialog(QWidget* parent, const QString& summary,
                                             const CsvReading& reading, bool stored)
    : Dialog("CSV_IMPORT_ERGEBNIS", parent, CsvImportDialog::kHelpContext) {
  Ui::CSV_IMPORT_ERGEBNIS ui;
  SetUp(ui);
  SetItemText(kSummary, summary);
  auto* prices = Control<QListWidget>(kStored);
  auto* rejected = Control<QListWidget>(kRejected);
  prices->setFont(FixedPitchFont());
  rejected->setFont(FixedPitchFont());
  // When nothing was stored the first list stays empty, although the reading may well contain
  // prices; the rejected lines are listed in both cases.
  if (stored) {
    for (const CsvPrice& p : reading.prices)
      prices->addItem(QString("Zeile %1  %2  %3")
                          .arg(p.line, 6)
                          .arg(Date(p.datum))
                          .arg(QString::fromStdString(FormatFixed(p.kurs, 12, 2))));
  }
  for (const CsvRejection& r : reading.rejected)
    rejected->addItem(QString("Zeile %1  %2").arg(r.line, 6).arg(FromUtf8(r.reason)));
  FocusItem(cmd::kOk);
}

}  // namespace tresolin
