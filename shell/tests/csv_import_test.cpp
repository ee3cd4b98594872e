// The CSV import as a user takes it: "&Erfassung" and "CSV-&Import..." by keyboard, the dialog with
// its preview, a changed column, the file dialog, "all or nothing", and the price file afterwards.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>

#include "controls/status_bar.h"
#include "framework/commands.h"
#include "shell/main_frame.h"
#include "shell/tests/program_fixture.h"
#include "store/core/master_file.h"
#include "store/core/papier_record.h"
#include "store/core/price_file.h"

namespace tresolin {
namespace {

using testing::DialogDriver;

std::string KursBytes(const std::vector<KursRecord>& records) {
  std::string b;
  for (const KursRecord& k : records) {
    std::string rec(KursRecord::kSize, '\0');
    EncodeKursRecord(k, reinterpret_cast<std::uint8_t*>(rec.data()));
    b += rec;
  }
  return b;
}

// A German bank's export: Windows-1252, CR LF, an account line above the header, a day without
// price and a closing remark.
const std::string kBankExport =
    "Wertpapier;M\xfcller Brot AG\r\n"
    "Datum;Er\xf6"
    "ffnung;Hoch;Tief;Schlusskurs;Volumen\r\n"
    "02.01.2024;1.230,00;1.245,50;1.228,10;1.234,50;12.345\r\n"
    "03.01.2024;1.234,50;1.240,00;1.220,00;1.222,25;9.876\r\n"
    "04.01.2024;-;-;-;-;0\r\n"
    "05.01.2024;1.222,25;1.230,00;1.219,00;1.229,00;10.101\r\n"
    "Alle Angaben ohne Gew\xe4hr\r\n";

QStringList Heads(QTableWidget* table) {
  QStringList heads;
  for (int c = 0; c < table->columnCount(); ++c) heads << table->horizontalHeaderItem(c)->text();
  return heads;
}

class CsvImportTest : public ProgramTest {
 protected:
  void SetUp() override {
    EnsureCentralFiles(home_.home());
    CreateSecurity(home_.home(), NewPapierRecord(PapierArt::Aktie, "Alpha"));
    CreateSecurity(home_.home(), NewPapierRecord(PapierArt::Aktie, "Beta"));
    // Beta has a price before the file's days and one for a day the file brings again.
    const std::vector<PriceEntry> old = {{1, 99.5, {29, 12, 2023}}, {1, 1.0, {3, 1, 2024}}};
    StorePrices(home_.home(), old);
    home_.Write("bank.csv", kBankExport);
    Start();
  }
  QString BankFile() const { return QString::fromStdString((home_.root() / "bank.csv").string()); }

  // "&Erfassung" with Alt+E, then "CSV-&Import..." with its mnemonic.
  void ChooseCsvImport() { Choose(Qt::Key_E, 1, Qt::Key_I); }
};

TEST_F(CsvImportTest, ImportFromABankExportWithAnotherPriceColumn) {
  const std::string before_alpha = home_.Read("daten/kurse/kurs0");
  DialogDriver driver;
  driver.Expect("CSV_IMPORT", [&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "CSV-Import");
    auto* security = DialogDriver::Control<QComboBox>(d, 101);
    EXPECT_EQ(d.focusWidget(), security);  // the dialog opens with the focus on the security
    QTest::keyClick(security, Qt::Key_Down);
    EXPECT_EQ(security->currentText(), "Beta");
    DialogDriver::SetText(d, 102, BankFile());

    // What the reader found, in the choices and in the preview.
    EXPECT_EQ(DialogDriver::Control<QComboBox>(d, 104)->currentText(), "Semikolon (;)");
    EXPECT_EQ(DialogDriver::Control<QComboBox>(d, 105)->currentText(), "Komma (12,50)");
    EXPECT_EQ(DialogDriver::Control<QComboBox>(d, 106)->currentText(), "TT.MM.JJJJ");
    EXPECT_TRUE(DialogDriver::Control<QCheckBox>(d, 109)->isChecked());
    EXPECT_EQ(DialogDriver::Control<QComboBox>(d, 107)->currentText(), "1: Datum");
    auto* price = DialogDriver::Control<QComboBox>(d, 108);
    EXPECT_EQ(price->currentText(), "5: Schlusskurs");
    auto* preview = DialogDriver::Control<QTableWidget>(d, 111);
    EXPECT_EQ(Heads(preview), (QStringList{"Zeile", "1: Datum [Datum]", "2: Eröffnung", "3: Hoch", "4: Tief",
                                           "5: Schlusskurs [Kurs]", "6: Volumen"}));
    ASSERT_EQ(preview->rowCount(), 7);
    EXPECT_EQ(preview->item(0, 2)->text(), "Müller Brot AG");
    EXPECT_EQ(preview->item(2, 5)->text(), "1.234,50");
    EXPECT_EQ(DialogDriver::Control<QLabel>(d, 112)->text(),
              "3 Kurse lesbar vom 02.01.2024 bis 05.01.2024; 2 Zeilen abgewiesen.");

    // The user takes the day's high instead of the close.
    price->setFocus();
    QTest::keyClick(price, Qt::Key_Up);
    QTest::keyClick(price, Qt::Key_Up);
    EXPECT_EQ(price->currentText(), "3: Hoch");
    EXPECT_EQ(Heads(preview)[3], "3: Hoch [Kurs]");
    DialogDriver::Press(d, 1);
  });
  driver.Expect("CSV_IMPORT_ERGEBNIS", [&](QDialog& d) {
    EXPECT_EQ(DialogDriver::Control<QLabel>(d, 101)->text(),
              "3 Kurse für „Beta“ gespeichert, 2 Zeilen abgewiesen.");
    EXPECT_EQ(DialogDriver::ListTexts(d, 102),
              (QStringList{"Zeile      3  02.01.2024       1245.50", "Zeile      4  03.01.2024       1240.00",
                           "Zeile      6  05.01.2024       1230.00"}));
    EXPECT_EQ(DialogDriver::ListTexts(d, 103),
              (QStringList{"Zeile      5  kein Kurs: \"-\"", "Zeile      7  zu wenige Spalten (1 statt 3)"}));
    DialogDriver::Press(d, 1);
  });
  ChooseCsvImport();
  EXPECT_EQ(driver.Pending(), 0);
  EXPECT_EQ(
      home_.Read("daten/kurse/kurs1"),
      KursBytes(
          {{99.5, {29, 12, 2023}}, {1245.5, {2, 1, 2024}}, {1240.0, {3, 1, 2024}}, {1230.0, {5, 1, 2024}}}));
  EXPECT_EQ(home_.Read("daten/kurse/kurs0"), before_alpha);
}

TEST_F(CsvImportTest, WrongInputBeepsAndAllOrNothingStoresNothing) {
  home_.Write("leer.csv", "Keine Kurse hier\r\n");
  const std::string before = home_.Read("daten/kurse/kurs0") + home_.Read("daten/kurse/kurs1");
  testing::BeepCounter beeps;
  DialogDriver driver;
  driver.Expect("CSV_IMPORT", [&](QDialog& d) {
    // No file yet: "&Importieren" is grey and a click on it does nothing.
    QTest::mouseClick(DialogDriver::Item(d, 1), Qt::LeftButton);
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_TRUE(d.isVisible());

    // A file without a single price: a beep, the focus in the file name, the dialog stays.
    DialogDriver::SetText(d, 102, QString::fromStdString((home_.root() / "leer.csv").string()));
    DialogDriver::Press(d, 1);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(d.focusWidget(), DialogDriver::Item(d, 102));
    EXPECT_TRUE(d.isVisible());

    // The file through the file dialog, which opens in the folder typed in the edit.
    DialogDriver::SetText(d, 102, QString::fromStdString(home_.root().string()));
    DialogDriver::Press(d, 103);
    EXPECT_EQ(DialogDriver::Text(d, 102), BankFile());
    EXPECT_EQ(DialogDriver::Control<QComboBox>(d, 108)->currentText(), "5: Schlusskurs");

    auto* all_or_nothing = DialogDriver::Control<QCheckBox>(d, 110);
    QTest::mouseClick(all_or_nothing, Qt::LeftButton, {},
                      QPoint(8, all_or_nothing->height() / 2));  // on the box
    ASSERT_TRUE(all_or_nothing->isChecked());
    DialogDriver::Press(d, 1);
    EXPECT_TRUE(d.isVisible());  // back to the choices after the refusal
    DialogDriver::Press(d, 2);
  });
  driver.Expect("CSV_DATEI", [&](QDialog& d) {
    auto* name = d.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    QTest::keyClicks(name, "bank.csv");
    QTest::keyClick(name, Qt::Key_Return);
  });
  driver.Expect("CSV_IMPORT_ERGEBNIS", [&](QDialog& d) {
    EXPECT_EQ(DialogDriver::Control<QLabel>(d, 101)->text(),
              "Nichts gespeichert: 2 Zeilen konnten nicht gelesen werden.");
    EXPECT_EQ(DialogDriver::Control<QListWidget>(d, 102)->count(), 0);
    EXPECT_EQ(DialogDriver::Control<QListWidget>(d, 103)->count(), 2);
    DialogDriver::Press(d, 1);
  });
  ChooseCsvImport();
  EXPECT_EQ(driver.Pending(), 0);
  EXPECT_EQ(home_.Read("daten/kurse/kurs0") + home_.Read("daten/kurse/kurs1"), before);
  EXPECT_EQ(beeps.count(), 1);
}

// "&Importieren" is the default button, so it is grey until there is a file to import; Return in
// the file name reads the file (it may have come into being after its name was typed) and leaves
// importing to the next Return.
TEST_F(CsvImportTest, ReturnInTheFileNameReadsItAndImportWaitsForAReadFile) {
  const QString later = QString::fromStdString((home_.root() / "later.csv").string());
  testing::BeepCounter beeps;
  DialogDriver driver;
  driver.Expect("CSV_IMPORT", [&](QDialog& d) {
    QApplication::setActiveWindow(&d);
    QWidget* import = DialogDriver::Item(d, 1);
    auto* security = DialogDriver::Control<QComboBox>(d, 101);
    auto* file = DialogDriver::Control<QLineEdit>(d, 102);
    auto* preview = DialogDriver::Control<QTableWidget>(d, 111);
    EXPECT_FALSE(import->isEnabled());
    QTest::keyClick(security, Qt::Key_Down);
    QTest::keyClick(security, Qt::Key_Return);  // nothing to import yet
    ASSERT_TRUE(d.isVisible());

    QTest::mouseClick(file, Qt::LeftButton);
    QTest::keyClicks(file, later);
    EXPECT_FALSE(import->isEnabled());
    QTest::keyClick(file, Qt::Key_Return);  // not there yet: a beep
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(d.focusWidget(), file);
    EXPECT_EQ(preview->rowCount(), 0);

    home_.Write("later.csv", kBankExport);
    QTest::keyClick(file, Qt::Key_Return);
    ASSERT_TRUE(d.isVisible());
    EXPECT_TRUE(import->isEnabled());
    EXPECT_EQ(preview->rowCount(), 7);
    EXPECT_EQ(DialogDriver::Control<QLabel>(d, 112)->text(),
              "3 Kurse lesbar vom 02.01.2024 bis 05.01.2024; 2 Zeilen abgewiesen.");
    EXPECT_EQ(home_.Read("daten/kurse/kurs1").size(), 2 * KursRecord::kSize);  // nothing stored yet

    // A name changed to one that is not read greys the button again.
    file->setFocus();
    QTest::keyClick(file, Qt::Key_End);
    QTest::keyClick(file, Qt::Key_X);
    EXPECT_FALSE(import->isEnabled());
    EXPECT_EQ(preview->rowCount(), 0);
    QTest::keyClick(file, Qt::Key_Backspace);
    EXPECT_TRUE(import->isEnabled());
    QTest::keyClick(file, Qt::Key_Return);
    EXPECT_EQ(d.focusWidget(), security);
    EXPECT_EQ(security->currentText(), "Beta");
    QTest::keyClick(d.focusWidget(), Qt::Key_Return);
  });
  driver.Expect("CSV_IMPORT_ERGEBNIS", [&](QDialog& d) {
    EXPECT_EQ(DialogDriver::Control<QLabel>(d, 101)->text(),
              "3 Kurse für „Beta“ gespeichert, 2 Zeilen abgewiesen.");
    QTest::keyClick(&d, Qt::Key_Return);
  });
  ChooseCsvImport();
  EXPECT_EQ(driver.Pending(), 0);
  EXPECT_EQ(beeps.count(), 1);
  EXPECT_EQ(
      home_.Read("daten/kurse/kurs1"),
      KursBytes(
          {{99.5, {29, 12, 2023}}, {1234.5, {2, 1, 2024}}, {1222.25, {3, 1, 2024}}, {1229.0, {5, 1, 2024}}}));
}

TEST_F(CsvImportTest, MenuHelpAndWithoutSecuritiesOnlyABeep) {
  // The item's help text while the keyboard stands on it: Alt+E opens the menu from the bar, and
  // Up from the top wraps to the last item ("Kurse aus dem Internet..."), Up once more to it.
  QApplication::setActiveWindow(&frame());
  QTest::keyClick(&frame(), Qt::Key_E, Qt::AltModifier);
  QMenu* erfassung = frame().Popup(1);
  ASSERT_TRUE(testing::WaitUntil([&] { return erfassung->isVisible(); }));
  QTest::keyClick(erfassung, Qt::Key_Up);
  QTest::keyClick(erfassung, Qt::Key_Up);
  testing::ProcessEvents();
  EXPECT_EQ(erfassung->activeAction(), frame().MenuItem(cmd::kCsvImport));
  EXPECT_EQ(frame().StatusLine()->FieldText(1).value_or(""), "Kurse aus einer CSV-Datei importieren...");
  QTest::keyClick(erfassung, Qt::Key_Escape);
  testing::ProcessEvents();

  home_.Write("daten/kurse/papiere.dat", "");
  testing::BeepCounter beeps;
  ChooseCsvImport();
  EXPECT_EQ(beeps.count(), 1);
}

}  // namespace
}  // namespace tresolin
