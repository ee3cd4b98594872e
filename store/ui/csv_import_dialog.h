// The CSV import: the user picks a security and a file, sees its first lines with the columns the
// reader found, changes what it guessed wrong, and imports; a second dialog lists the stored and
// the rejected lines.
#pragma once

#include <string>

#include "framework/dialog.h"
#include "store/core/csv_prices.h"
#include "store/core/data_home.h"
#include "store/core/papier_record.h"

namespace tresolin {

// Runs the import from the menu; with no security yet it only beeps.
void RunCsvImport(QWidget* parent, const DataHome& home);

class CsvImportDialog : public Dialog {
  Q_OBJECT
 public:
  static constexpr int kHelpContext = 215;
  enum Id {
    kSecurity = 101,
    kFile = 102,
    kChooseFile = 103,
    kDelimiter = 104,
    kDecimal = 105,
    kDateFormat = 106,
    kDateColumn = 107,
    kPriceColumn = 108,
    kHeader = 109,
    kAllOrNothing = 110,
    kPreview = 111,
    kSummary = 112,
  };
  static constexpr int kPreviewLines = 12;

  CsvImportDialog(QWidget* parent, const DataHome& home);

 protected:
  bool Dispatch(int id, Notify what) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FileEdited();
  void FileConfirmed();
  void ChooseFile();
  void DelimiterChosen();
  void DecimalChosen();
  void DateFormatChosen();
  void DateColumnChosen();
  void PriceColumnChosen();
  void HeaderClicked();
  void Import();
  static const MessageMap<CsvImportDialog>& Map();

  // Reads the file named in the edit anew (a new file forgets the choices made for the old one).
  void LoadFile();
  // Reads the bytes of the file named in the edit; a missing file is noted, not an error.
  void ReadBytes();
  // Reads the loaded bytes with the current choices and shows the result.
  void Reread();
  void ShowLayout();
  void ShowPreview();
  void WrongInput(int id);

  const DataHome& home_;
  std::vector<PapierRecord> securities_;
  std::string bytes_;
  bool loaded_ = false;
  QString load_error_;
  CsvOptions options_;
  CsvReading reading_;
};

class CsvImportResultDialog : public Dialog {
  Q_OBJECT
 public:
  enum Id { kSummary = 101, kStored = 102, kRejected = 103 };
  CsvImportResultDialog(QWidget* parent, const QString& summary, const CsvReading& reading, bool stored);
};

}  // namespace tresolin
