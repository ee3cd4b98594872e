// Command 123 as a user goes through it: the list of descriptions, the file choice, the result
// of reading a captured file and storing it, with the price files, the captured file and the
// profile checked afterwards.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "btx/tests/btx_test_support.h"
#include "btx/tests/btx_ui_test_support.h"
#include "btx/ui/btx_capture.h"
#include "framework/testing/gui_harness.h"
#include "store/core/price_file.h"
#include "store/core/settings.h"
#include "store/testing/fault_injecting_file_system.h"

namespace tresolin {
namespace {

using testing::DialogDriver;

// Date on line 0; Alpha's and Beta's prices at columns 20-28 of the lines that begin with their
// names; Gamma's line shows no number.
const char kCapture[] =
    "24.03.94 Kurse\r\n"
    "ALPHA                123,50\r\n"
    "BETA                   98.5\r\n"
    "GAMMA                n.a.\r\n";

// Fixture with one description over three securities. A test first queues its answers in a
// DialogDriver, in the order in which the dialogs open, then calls Run and compares what is on
// disk and in the profile. A dialog opened by a button press inside an answer takes the next
// answer of the queue, before that press returns.
class BtxCaptureTest : public BtxUiTest {
 protected:
  // Makes description 0: Alpha is security 0, Beta 1 and Gamma 2, found by their names from column
  // 0 on, with the price cut out at columns 20 to 28.
  void SetUp() override {
    AddSecurities({"Alpha AG", "Beta AG", "Gamma AG"});
    DatumkennungRecord date{0, 8, 0};
    // The number -1 appends, which gives number 0 in the fresh home. The identifications go in as
    // unmatched records, so no sample lines are needed.
    SaveDescription(home(), -1, "Kursseite",
                    std::vector<KurskennungRecord>{testing::Kennung(0, "ALPHA", 0, 20, 28),
                                                   testing::Kennung(1, "BETA", 0, 20, 28),
                                                   testing::Kennung(2, "GAMMA", 0, 20, 28)},
                    {}, std::vector<DatumkennungRecord>{date});
  }
  // The answers must be queued before this call, since the checks after it rely on the dialogs
  // being done. Default SecurityDialogs are enough because no test of this fixture creates a
  // security.
  void Run() { RunBtxCapture(nullptr, home(), profile_, SecurityDialogs{}); }
};

// Two prices can be read and one cannot: the bad one is reported and does not keep the others from
// being stored.
TEST_F(BtxCaptureTest, ReadsStoresAndDeletesTheCapturedFileOnOk) {
  const auto file = Captured("seite.kur", kCapture);
  DialogDriver driver;
  driver.Expect("BTX_BESCHR", StartWith(0))
      .Expect("ChooseBtxFile", ChooseFile("seite"))  // the filter's extension is added
      .Expect("BTX_LESEN_ERGEBNIS",
              [](QDialog& d) {
                // Comma and point both count as the decimal sign, prices are shown with two
                // decimals, and the year 94 appears as 1994.
                EXPECT_EQ(ListRows(d, 320), QStringList({"Alpha AG                  24.03.1994    123.50",
                                                         "Beta AG                   24.03.1994     98.50"}));
                // Alpha and Beta make the 2; Gamma's n.a. makes the 1 in the next field.
                EXPECT_EQ(FieldText(d, 300), "2");
                EXPECT_EQ(FieldText(d, 301), "1");
                EXPECT_EQ(FieldText(d, 302), "0");
                EXPECT_EQ(FieldText(d, 303), "0");
                auto* box = static_cast<QCheckBox*>(DialogDriver::Item(d, 310));
                // The fixture puts just the folder into the profile. Without a Datei_loeschen
                // entry the box starts unchecked.
                EXPECT_FALSE(box->isChecked());
                // Opens the error list. Its answer, queued next, closes it again before the box is
                // clicked.
                DialogDriver::Press(d, 986);
                // The click goes to the indicator at the left edge, because a check box need not
                // react in the empty space beside its text.
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
                DialogDriver::Press(d, 1);
              })
      .Expect("BTX_LESEN_ERGEBNIS_FEHLER", [](QDialog& d) {
        // The name is padded to 26 columns, then the text found at the price columns follows as it
        // stands in the file.
        EXPECT_EQ(ListRows(d, 300), QStringList({QString("%1 n.a.").arg("Gamma AG", -26)}));
        EXPECT_EQ(ListRows(d, 310), QStringList());
        DialogDriver::Press(d, 1);
      });
  // Must exist before Run to count the beep of the reading.
  testing::BeepCounter beeps;
  Run();
  EXPECT_EQ(ReadAllPrices(home(), 0), (std::vector<KursRecord>{{123.5, {24, 3, 1994}}}));
  EXPECT_EQ(ReadAllPrices(home(), 1), (std::vector<KursRecord>{{98.5, {24, 3, 1994}}}));
  // An unreadable price leaves the price file empty; no zero is stored in its place.
  EXPECT_TRUE(ReadAllPrices(home(), 2).empty());
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(beeps.count(), 1);
  // The default "?" tells a missing entry from a stored one.
  EXPECT_EQ(profile_.GetString("BTXERMITTELUNG", "Datei_loeschen", "?"), "1");
  EXPECT_EQ(profile_.GetString("BTXERMITTELUNG", "PFAD", "?"), root().string());
}

// Started by a double click on the description, as "&Starten" starts it.
TEST_F(BtxCaptureTest, AbbruchStoresNothingKeepsTheFileAndTheProfile) {
  // Deletion is switched on beforehand, so the file's survival shows that Abbruch outweighs the
  // ticked box.
  WriteDeleteCapturedFile(profile_, true);
  const auto file = Captured("seite.kur", kCapture);
  DialogDriver driver;
  driver.Expect("BTX_BESCHR", [](QDialog& d) { DialogDriver::DoubleClick(d, 110, "Kursseite"); })
      .Expect("ChooseBtxFile", ChooseFile("seite.kur"))
      .Expect("BTX_LESEN_ERGEBNIS", [](QDialog& d) {
        EXPECT_TRUE(static_cast<QCheckBox*>(DialogDriver::Item(d, 310))->isChecked());
        DialogDriver::Press(d, 2);
      });
  Run();
  EXPECT_TRUE(ReadAllPrices(home(), 0).empty());
  EXPECT_TRUE(std::filesystem::exists(file));
  // The entry keeps the value written at the start of the test.
  EXPECT_EQ(profile_.GetString("BTXERMITTELUNG", "Datei_loeschen", "?"), "1");
}

// The price of eight digits fills columns 20 to 28 completely. Gamma has no line in this capture
// and so no row in the result.
TEST_F(BtxCaptureTest, TheResultShowsALargePriceWithEveryDigit) {
  const auto file = Captured("seite.kur",
                             "24.03.94 Kurse\r\n"
                             "ALPHA               12345678\r\n"
                             "BETA                   98.5\r\n");
  DialogDriver driver;
  driver.Expect("BTX_BESCHR", StartWith(0))
      .Expect("ChooseBtxFile", ChooseFile("seite.kur"))
      .Expect("BTX_LESEN_ERGEBNIS", [](QDialog& d) {
        // After one blank a price takes at least nine places: 98.50 is padded to nine, while
        // 12345678.00 needs eleven and runs past the column instead of being cut.
        EXPECT_EQ(ListRows(d, 320).join("|").toStdString(),
                  "Alpha AG                  24.03.1994 12345678.00|"
                  "Beta AG                   24.03.1994     98.50");
        DialogDriver::Press(d, 2);
      });
  Run();
  // Zero pending answers means that the result dialog, and with it the check above, was reached.
  EXPECT_EQ(driver.Pending(), 0);
}

// The reverse of the first test: the profile says delete, the user unticks the box, and OK stores
// both the prices and the new choice.
TEST_F(BtxCaptureTest, OkWithTheBoxUncheckedKeepsTheFileAndRemembersIt) {
  WriteDeleteCapturedFile(profile_, true);
  const auto file = Captured("seite.kur", kCapture);
  DialogDriver driver;
  driver.Expect("BTX_BESCHR", StartWith(0))
      .Expect("ChooseBtxFile", ChooseFile("seite.kur"))
      .Expect("BTX_LESEN_ERGEBNIS", [](QDialog& d) {
        auto* box = static_cast<QCheckBox*>(DialogDriver::Item(d, 310));
        // By keyboard: the box's mnemonic toggles it, Enter is OK.
        Key(d, Qt::Key_L, Qt::AltModifier);
        // The box started ticked from the profile, so one toggle must leave it unchecked.
        EXPECT_FALSE(box->isChecked());
        Key(d, Qt::Key_Return);
      });
  Run();
  EXPECT_EQ(ReadAllPrices(home(), 0).size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(profile_.GetString("BTXERMITTELUNG", "Datei_loeschen", "?"), "0");
}

// The queue serves two runs: the first two answers belong to the run that is cancelled in the file
// dialog, the other three to the second run.
TEST_F(BtxCaptureTest, TheFileDialogStartsInTheRememberedFolderAndCancelWritesNothing) {
  std::filesystem::create_directories(root() / "btx" / "neu");
  Write("btx/neu/SEITE.KUR", kCapture);
  // Replaces the folder the fixture wrote, so that the dialog's start folder can be told from the
  // home's root.
  WriteBtxPath(profile_, (root() / "btx").string());
  DialogDriver driver;
  driver.Expect("BTX_BESCHR", StartWith(0))
      .Expect("ChooseBtxFile",
              [this](QDialog& d) {
                auto& dialog = static_cast<QFileDialog&>(d);
                EXPECT_EQ(dialog.directory().absolutePath().toStdString(), (root() / "btx").string());
                EXPECT_EQ(dialog.nameFilters(),
                          QStringList({"Kursdateien (*.KUR)", "Textdateien (*.TXT)", "Alle Dateien (*.*)"}));
                EXPECT_EQ(dialog.selectedNameFilter(), "Kursdateien (*.KUR)");
                dialog.reject();
              })
      .Expect("BTX_BESCHR", StartWith(0))
      .Expect("ChooseBtxFile", ChooseFile("neu/SEITE.KUR"))
      .Expect("BTX_LESEN_ERGEBNIS", DialogDriver::PressButton(2));
  Run();
  // Cancelling the file dialog leaves the remembered folder as it was.
  EXPECT_EQ(profile_.GetString("BTXERMITTELUNG", "PFAD", "?"), (root() / "btx").string());
  Run();
  // The folder is remembered once a file is chosen, even though the result was then cancelled. The
  // relative name neu/SEITE.KUR was resolved from the folder btx.
  EXPECT_EQ(profile_.GetString("BTXERMITTELUNG", "PFAD", "?"), (root() / "btx" / "neu").string());
}

TEST_F(BtxCaptureTest, AFileThatCannotBeReadIsNamedAndNothingChanges) {
  const auto file = Captured("weg.kur", kCapture);
  DialogDriver driver;
  driver.Expect("BTX_BESCHR", StartWith(0))
      .Expect("ChooseBtxFile",
              [&](QDialog& d) {
                // ChooseFile returns an answer, which is called here at once so that the removal
                // can follow the click on Open. The file has to exist until then to be chosen.
                ChooseFile("weg.kur")(d);
                std::filesystem::remove(file);  // gone between the choice and the reading
              })
      .Expect("BTX_DATEI_NICHT_LESBAR", [&](QDialog& d) {
        // The message must name the full path, not just the file name.
        EXPECT_TRUE(AllText(d).contains(QString::fromStdString(file.string()))) << AllText(d).toStdString();
        DialogDriver::Press(d, 1);
      });
  Run();
  EXPECT_TRUE(ReadAllPrices(home(), 0).empty());
}

// Built without the fixture because the data home needs a file system that can fail on demand.
TEST(BtxCaptureFaultTest, TheCapturedFileStaysWhenStoringFails) {
  testing::EnsureApplication();
  testing::BtxHome setup;
  setup.AddSecurities({"Alpha AG"});
  // Written through the ordinary home, so the preparation stays clear of the fault injection.
  SaveDescription(setup.home(), -1, "Kursseite",
                  std::vector<KurskennungRecord>{testing::Kennung(0, "ALPHA", 0, 20, 28)}, {},
                  std::vector<DatumkennungRecord>{{0, 8, 0}});
  const auto file = setup.Captured("seite.kur", kCapture);
  testing::FaultInjectingFileSystem fs;
  DataHome home(setup.root(), fs);
  // The profile gets a file system of its own, which keeps its writes out of the injected failure.
  PosixFileSystem profile_fs;
  Profile profile(setup.root() / "tresolin.INI", profile_fs);
  WriteBtxPath(profile, setup.root().string());
  WriteDeleteCapturedFile(profile, true);

  testing::ProgramEndRecorder end;
  DialogDriver driver;
  driver.Expect("BTX_BESCHR", BtxUiTest::StartWith(0))
      .Expect("ChooseBtxFile", BtxUiTest::ChooseFile("seite.kur"))
      .Expect("BTX_LESEN_ERGEBNIS",
              [&](QDialog& d) {
                // Armed only when the result is on show: listing and reading have succeeded by
                // then, and the failure falls into the storing that OK starts.
                fs.FailAtStep(1);
                DialogDriver::Press(d, 1);
                // A dialog left open by the failure would keep RunBtxCapture from returning, so it
                // is closed by hand.
                if (d.isVisible()) d.done(2);
              })
      .Expect("RUNTIME_ERROR", DialogDriver::PressButton(1));
  RunBtxCapture(nullptr, home, profile, SecurityDialogs{});
  EXPECT_TRUE(fs.failed());
  EXPECT_TRUE(end.ended());
  // The profile asked for deletion, yet the captured file is the last copy of the prices and must
  // outlive a failed storing.
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(ReadAllPrices(setup.home(), 0).empty());
}

// The first click on a later description chooses it: its buttons come on and "&Starten" asks for
// the captured file.
TEST_F(BtxCaptureTest, TheFirstClickOnALaterDescriptionChoosesIt) {
  // Becomes description 1, after the one from SetUp.
  SaveDescription(home(), -1, "Zweite", std::vector<KurskennungRecord>{testing::Kennung(1, "ZWEI", 0, 5, 9)},
                  {});
  DialogDriver driver;
  driver
      .Expect("BTX_BESCHR",
              [](QDialog& d) {
                // Row 1 is clicked with no earlier click in the list, which would hide a first
                // click that merely moves the focus.
                DialogDriver::FirstClickOnEntry(d, 110, 1);
                for (int id : {103, 102, 133}) EXPECT_TRUE(DialogDriver::Item(d, id)->isEnabled()) << id;
                DialogDriver::Press(d, 133);
              })
      .Expect("ChooseBtxFile", [](QDialog& d) { static_cast<QFileDialog&>(d).reject(); });
  Run();
}

TEST_F(BtxCaptureTest, DeletingADescriptionAsksFirstAndRenumbersTheLaterOnes) {
  SaveDescription(home(), -1, "Zweite", std::vector<KurskennungRecord>{testing::Kennung(1, "ZWEI", 0, 5, 9)},
                  {});
  SaveDescription(home(), -1, "Dritte", std::vector<KurskennungRecord>{testing::Kennung(2, "DREI", 0, 5, 9)},
                  {});
  // Taken before the deletion, to be compared with the file under its new number.
  const std::string third = Read("daten/BTXBESKU.2");
  DialogDriver driver;
  driver
      .Expect("BTX_BESCHR",
              [](QDialog& d) {
                auto* list = static_cast<QListWidget*>(DialogDriver::Item(d, 110));
                EXPECT_EQ(ListRows(d, 110), QStringList({"Kursseite", "Zweite", "Dritte"}));
                for (int id : {103, 102, 133}) EXPECT_FALSE(DialogDriver::Item(d, id)->isEnabled()) << id;
                ClickRow(list, 0);
                // Opens the first queued warning, where Enter cancels; the second press below
                // meets the one that is confirmed.
                DialogDriver::Press(d, 102);  // cancelled
                EXPECT_EQ(list->count(), 3);
                DialogDriver::Press(d, 102);  // confirmed
                EXPECT_EQ(ListRows(d, 110), QStringList({"Zweite", "Dritte"}));
                // After the deletion no row is chosen, so the buttons go off again and a further
                // press cannot hit the description that moved up.
                for (int id : {103, 102, 133}) EXPECT_FALSE(DialogDriver::Item(d, id)->isEnabled()) << id;
                DialogDriver::Press(d, 2);
              })
      .Expect("BTX_BESCHR_LOESCHWARNUNG",
              [](QDialog& d) {
                // The safe answer is the default: Enter cancels.
                BtxUiTest::Key(d, Qt::Key_Return);
              })
      .Expect("BTX_BESCHR_LOESCHWARNUNG", DialogDriver::PressButton(1));
  Run();
  EXPECT_EQ(ListDescriptions(home()), (std::vector<std::string>{"Zweite", "Dritte"}));
  // Dritte was description 2 and is now 1: its file moved unchanged, and no file is left under the
  // old number.
  EXPECT_EQ(Read("daten/BTXBESKU.1"), third);
  EXPECT_FALSE(Exists("daten/BTXBESKU.2"));
}

}  // namespace
}  // namespace tresolin
