// The description editor as a user works with it: marking a date, a price and a reference in a
// sample, creating a security on the way, the refusals, saving, and the two tests walking through
// the scratch file and the price errors; the description files checked afterwards.
#include <QCheckBox>
#include <QListWidget>
#include <QTest>

#include "btx/tests/btx_ui_test_support.h"
#include "btx/ui/btx_capture.h"
#include "btx/ui/description_editor_dialog.h"
#include "framework/list_combo.h"
#include "store/core/record_file.h"

namespace tresolin {
namespace {

using testing::DialogDriver;
using testing::Kennung;

// Fixture for the editor, with securities, samples and descriptions left to the tests. A test
// queues answers in the order in which the dialogs open and then runs the editor. Marking a line,
// saving and testing open further dialogs from inside the editor's own answer, so the lines after
// such a press see the state once those dialogs have closed.
class EditorTest : public BtxUiTest {
 protected:
  // Opens the editor without the list of descriptions before it. No number means a new
  // description, and a small max_lines lets a short sample reach the limit.
  void RunEditor(std::optional<int> number, std::size_t max_lines = kMaxSampleLines) {
    RunDescriptionEditor(nullptr, home(), profile_, number, hooks_, max_lines);
  }
  // The price identifications that found no line in the sample, in file order. The editor's test
  // of missing prices works through this file.
  std::vector<KurskennungRecord> Scratch() {
    return ReadAllRecords<KurskennungRecord>(home(), files::kFehlkursTmp, KurskennungRecord::kSize,
                                             DecodeKurskennung);
  }
  // Empty unless a test fills it; the functions must be set before the editor runs.
  SecurityDialogs hooks_;
};

// Marks columns [start, start + length) of the line text by keyboard.
void SelectByKeys(QDialog& d, int start, int length) {
  // The keys act on the focused control, and Home gives the cursor a known start. Start 10 and
  // length 20 make ten steps right and twenty more with Shift, marking columns 10 to 30. At the
  // end of the text further steps change nothing.
  auto* edit = static_cast<QLineEdit*>(DialogDriver::Item(d, 300));
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Home);
  for (int i = 0; i < start; ++i) QTest::keyClick(edit, Qt::Key_Right);
  for (int i = 0; i < length; ++i) QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
}

bool Enabled(QDialog& d, int id) { return DialogDriver::Item(d, id)->isEnabled(); }

// What the editor shows for the chosen line: its kind, then the date or the security's name, then
// the price text. A date line gives Datum, 24.03.1994 and an empty text; a plain line gives three
// empty texts.
QStringList Status(QDialog& d) {
  return {BtxUiTest::FieldText(d, 300), BtxUiTest::FieldText(d, 301), BtxUiTest::FieldText(d, 302)};
}

// BTX_KURSEING: the name typed into the names field, the factor into its field, then OK.
DialogDriver::Answer EnterSecurity(const QString& name, const QString& factor) {
  // Captures by value, since the answer runs long after the arguments of this call are gone.
  return [=](QDialog& d) {
    auto* combo = d.findChild<ListCombo*>();
    ASSERT_NE(combo, nullptr);
    combo->edit()->setFocus();
    // Clears the name left from an earlier round. With an empty name nothing is typed afterwards
    // and the field stays empty, which the test of the error messages needs.
    combo->edit()->selectAll();
    QTest::keyClick(combo->edit(), Qt::Key_Delete);
    QTest::keyClicks(combo->edit(), name);
    DialogDriver::SetText(d, 104, factor);
    DialogDriver::Press(d, 1);
  };
}

const char kSample[] =
    "Kurse vom 24.03.1994 (Schluss)\n"
    "\n"
    "ALPHA AG            123,50\n"
    "BETA AG              98,50\n";

// The full way from the list of descriptions to the saved files. Pressing 105 opens the date
// dialog and pressing 125 the price dialog, which in turn asks for the security as soon as the
// price columns are marked.
TEST_F(EditorTest, ANewDescriptionIsMadeByMarkingTheSample) {
  AddSecurities({"Alpha AG", "Beta AG"});
  Captured("probe.kur", kSample);
  DialogDriver driver;
  driver.Expect("BTX_BESCHR", DialogDriver::PressButton(101))
      .Expect("ChooseBtxFile", ChooseFile("probe.kur"))
      .Expect("BTX_BESCHR_AENDERN",
              [](QDialog& d) {
                auto* list = static_cast<QListWidget*>(DialogDriver::Item(d, 200));
                EXPECT_EQ(list->count(), 4);
                // With no line chosen there is nothing to mark or unmark.
                for (int id : {105, 125, 102}) EXPECT_FALSE(Enabled(d, id)) << id;
                ClickRow(list, 0);
                // A plain line can become a date or a price line; 102 stays off until the line is
                // marked.
                EXPECT_TRUE(Enabled(d, 105) && Enabled(d, 125) && !Enabled(d, 102));
                DialogDriver::Press(d, 105);
                EXPECT_EQ(Status(d), QStringList({"Datum", "24.03.1994", ""}));
                // A line is either a date or a price line: once marked as a date it can be changed
                // as one, but the price button is locked. The price line below shows the reverse.
                EXPECT_TRUE(Enabled(d, 105) && !Enabled(d, 125) && Enabled(d, 102));
                ClickRow(list, 2);
                DialogDriver::Press(d, 125);
                EXPECT_EQ(Status(d), QStringList({"Kurs", "Alpha AG", "123,50"}));
                EXPECT_TRUE(!Enabled(d, 105) && Enabled(d, 125) && Enabled(d, 102));
                // Saving asks for a name because the description is new.
                DialogDriver::Press(d, 1);
              })
      .Expect("BTX_BESCHR_DATUM",
              [](QDialog& d) {
                EXPECT_FALSE(Enabled(d, 1));
                // The dashes stand for a column that is not set yet.
                EXPECT_EQ(FieldText(d, 301), "--------");
                // More than ten characters: the date keeps the first ten. The mnemonic moves the
                // focus to the button; the marked text must still be there.
                SelectByKeys(d, 10, 20);
                Key(d, Qt::Key_D, Qt::AltModifier);
                // The end column is exclusive: 10 to 20 hold the ten characters of 24.03.1994,
                // although the marking reached to column 30.
                EXPECT_EQ(FieldText(d, 301), "10");
                EXPECT_EQ(FieldText(d, 302), "20");
                EXPECT_EQ(FieldText(d, 303), "24.03.1994");
                DialogDriver::Press(d, 1);
              })
      .Expect("BTX_BESCHR_KURS",
              [](QDialog& d) {
                EXPECT_FALSE(Enabled(d, 1));
                // The six characters 123,50 from column 20 on.
                SelectByKeys(d, 20, 6);
                DialogDriver::Press(d, 125);  // by mouse: the focus leaves the line text
                EXPECT_EQ(FieldText(d, 303), "123,50");
                // The press above opened BTX_KURSEING, and the security entered there is shown
                // now.
                EXPECT_EQ(FieldText(d, 307), "Alpha AG");
                // A price alone is not enough: without a reference text the line could not be
                // found again in a captured file.
                EXPECT_FALSE(Enabled(d, 1));
                SelectByKeys(d, 0, 8);
                Key(d, Qt::Key_R, Qt::AltModifier);
                EXPECT_EQ(FieldText(d, 304), "0");
                EXPECT_EQ(FieldText(d, 305), "8");
                EXPECT_EQ(FieldText(d, 306), "ALPHA AG");
                DialogDriver::Press(d, 1);
              })
      .Expect("BTX_KURSEING",
              [](QDialog& d) {
                // The columns just marked are handed on to the security dialog, and the factor
                // starts at 1.
                EXPECT_EQ(FieldText(d, 102), "20");
                EXPECT_EQ(FieldText(d, 103), "26");
                EXPECT_EQ(DialogDriver::Text(d, 104), "1");
                auto* combo = d.findChild<ListCombo*>();
                EXPECT_EQ(combo->list()->count(), 2);
                EnterSecurity("Alpha AG", "1")(d);
              })
      .Expect("BTX_BESCHR_SPEICHERN", [](QDialog& d) {
        EXPECT_EQ(DialogDriver::Text(d, 101), "");
        // TypeAndPress returns an answer, which is called here directly with the open dialog.
        DialogDriver::TypeAndPress(101, "Kursseite", 1)(d);
      });
  RunBtxCapture(nullptr, home(), profile_, hooks_);
  EXPECT_EQ(ListDescriptions(home()), std::vector<std::string>{"Kursseite"});
  const Description saved = LoadDescription(home(), 0);
  EXPECT_EQ(saved.dates, (std::vector<DatumkennungRecord>{{10, 20, 0}}));
  // The line was not fixed, so the record keeps Kennung's defaults: any line and the factor 1.
  EXPECT_EQ(saved.prices, std::vector<KurskennungRecord>{Kennung(0, "ALPHA AG", 0, 20, 26)});
}

// One press on the price button leads through the whole chain: two errors for one entry, the same
// dialog again, the question about the unknown name answered first with a change and then with
// creating. What was typed must survive each return to the dialog.
TEST_F(EditorTest, AnUnknownNameAsksAgainAfterEachErrorAndCreatesTheSecurityInOneGo) {
  AddSecurities({"Alpha AG", "Beta AG"});
  Captured("probe.kur", "GAMMA   12.5\n");
  // Filled by the hook and checked after the run, which also shows that the hook was called.
  int kind_context = 0;
  // Stands in for the choice of the kind of security. The 1 returned here must reach new_security
  // as its kind.
  hooks_.choose_kind = [&](QWidget*, int kind, int help_context) -> std::optional<int> {
    EXPECT_EQ(kind, 0);
    kind_context = help_context;
    return 1;
  };
  // Creates the security as the real dialog would, without showing one. Two securities exist
  // before, so the count is 3 afterwards and the result is 1000 + 2 = 1002.
  hooks_.new_security = [](QWidget*, const DataHome& h, int kind, const std::string& name) {
    EXPECT_EQ(name, "Gamma AG");
    CreateSecurity(h, NewPapierRecord(static_cast<PapierArt>(kind), name));
    return 1000 + static_cast<int>(CountSecurities(h)) - 1;
  };
  DialogDriver driver;
  driver.Expect("ChooseBtxFile", ChooseFile("probe.kur"))
      .Expect("BTX_BESCHR_AENDERN",
              [](QDialog& d) {
                ClickRow(static_cast<QListWidget*>(DialogDriver::Item(d, 200)), 0);
                DialogDriver::Press(d, 125);
                EXPECT_EQ(Status(d), QStringList({"Kurs", "Gamma AG", "12.5"}));
                DialogDriver::Press(d, 1);
              })
      .Expect("BTX_BESCHR_KURS",
              [](QDialog& d) {
                SelectByKeys(d, 8, 4);
                // All dialogs about the security run inside this press; the reference is marked
                // after they have closed.
                DialogDriver::Press(d, 125);
                SelectByKeys(d, 0, 5);
                DialogDriver::Press(d, 134);
                DialogDriver::Press(d, 1);
              })
      .Expect("BTX_KURSEING", EnterSecurity("", "1,5"))
      .Expect("BTX_KURSEING_FEHLER",
              [](QDialog& d) {
                // The missing name is reported first and the faulty factor second, both from the
                // same OK. The factor 1,5 is refused here, although prices in a sample may have a
                // comma.
                EXPECT_EQ(FieldText(d, 101), "Papiername fehlt!");
                DialogDriver::Press(d, 1);
              })
      .Expect("BTX_KURSEING_FEHLER",
              [](QDialog& d) {
                EXPECT_EQ(FieldText(d, 101), "Korrekturfaktor fehlerhaft!");
                DialogDriver::Press(d, 1);
              })
      .Expect("BTX_KURSEING",
              [](QDialog& d) {
                EXPECT_EQ(DialogDriver::Text(d, 104), "1,5");  // what was typed last
                EnterSecurity("Gamma AG", "2")(d);
              })
      .Expect("BTX_PAPIER_BEKANNT", DialogDriver::PressButton(103))  // "&Ändern": asked again
      .Expect("BTX_KURSEING",
              [](QDialog& d) {
                // The name typed in the round before is still there, so OK alone is enough to
                // repeat the entry.
                EXPECT_EQ(d.findChild<ListCombo*>()->text(), "Gamma AG");
                DialogDriver::Press(d, 1);
              })
      .Expect("BTX_PAPIER_BEKANNT", DialogDriver::PressButton(101))
      .Expect("BTX_BESCHR_SPEICHERN", DialogDriver::TypeAndPress(101, "Gamma", 1));
  RunEditor(std::nullopt);
  EXPECT_EQ(kind_context, 201);
  // Exactly one security was added, although the unknown name was asked about twice.
  ASSERT_EQ(CountSecurities(home()), 3u);
  // The number is read back from the new record at index 2, so the check does not depend on how
  // numbers are given out.
  const std::int16_t gamma = static_cast<std::int16_t>(ReadSecurity(home(), 2).Nummer);
  // The factor 2 comes from the third-last dialog round and was carried through the repeated
  // entry.
  EXPECT_EQ(LoadDescription(home(), 0).prices,
            std::vector<KurskennungRecord>{Kennung(gamma, "GAMMA", 0, 8, 12, kAnyLine, 2.0)});
}

TEST_F(EditorTest, AnAmbiguousReferenceNeedsAFixedLine) {
  AddSecurities({"Dax"});
  Captured("probe.kur", "DAX      10,00 A\nDAX      20,00 B\n");
  DialogDriver driver;
  driver.Expect("ChooseBtxFile", ChooseFile("probe.kur"))
      .Expect("BTX_BESCHR_AENDERN",
              [](QDialog& d) {
                ClickRow(static_cast<QListWidget*>(DialogDriver::Item(d, 200)), 1);
                DialogDriver::Press(d, 125);
                DialogDriver::Press(d, 1);
              })
      .Expect("BTX_BESCHR_KURS",
              [](QDialog& d) {
                auto* fixed = static_cast<QCheckBox*>(DialogDriver::Item(d, 310));
                EXPECT_FALSE(fixed->isChecked());
                SelectByKeys(d, 9, 5);
                DialogDriver::Press(d, 125);
                SelectByKeys(d, 0, 3);
                DialogDriver::Press(d, 134);  // refused
                // After the refusal the reference columns are still unset.
                EXPECT_EQ(FieldText(d, 304), "--------");
                // With the line fixed, the same reference becomes acceptable.
                Key(d, Qt::Key_Z, Qt::AltModifier);
                EXPECT_TRUE(fixed->isChecked());
                SelectByKeys(d, 0, 3);
                DialogDriver::Press(d, 134);
                EXPECT_EQ(FieldText(d, 306), "DAX");
                Key(d, Qt::Key_Z, Qt::AltModifier);  // unchecking is refused while it is ambiguous
                // Unfixing would make the accepted reference ambiguous again, so the box has to
                // stay ticked.
                EXPECT_TRUE(fixed->isChecked());
                DialogDriver::Press(d, 1);
              })
      .Expect("BTX_KURSEING", EnterSecurity("Dax", "1"))
      .Expect("BTX_REFERENZ_MEHRDEUTIG", DialogDriver::PressButton(1))
      .Expect("BTX_ZEILENNUMMER_MUSSFESTBLEIBEN", DialogDriver::PressButton(1))
      .Expect("BTX_BESCHR_SPEICHERN", DialogDriver::TypeAndPress(101, "Indizes", 1));
  RunEditor(std::nullopt);
  // The last argument is the fixed line: the second line of the sample is number 1.
  EXPECT_EQ(LoadDescription(home(), 0).prices,
            std::vector<KurskennungRecord>{Kennung(0, "DAX", 0, 9, 14, 1)});
}

// Edits description 1 and saves it twice: first under the name of description 0, which is refused,
// then under a free name, which appends a description and leaves the edited one as it was.
TEST_F(EditorTest, SavingUnderAnotherDescriptionsNameIsRefusedAndANewNameAddsADescription) {
  AddSecurities({"Alpha AG"});
  SaveDescription(home(), -1, "Erste", std::vector<KurskennungRecord>{Kennung(0, "ALPHA AG", 0, 20, 26)}, {});
  SaveDescription(home(), -1, "Zweite", std::vector<KurskennungRecord>{Kennung(0, "ALPHA AG", 0, 20, 26)},
                  {});
  // Compared byte for byte at the end to show that the edited description was not rewritten.
  const std::string second = Read("daten/BTXBESKU.1");
  Captured("probe.kur", kSample);
  DialogDriver driver;
  driver.Expect("ChooseBtxFile", ChooseFile("probe.kur"))
      .Expect("BTX_BESCHR_AENDERN",
              [](QDialog& d) {
                auto* list = static_cast<QListWidget*>(DialogDriver::Item(d, 200));
                ClickRow(list, 2);
                // Nobody marked this line: the saved identification was matched against the sample
                // when the editor opened.
                EXPECT_EQ(Status(d), QStringList({"Kurs", "Alpha AG", "123,50"}));
                ClickRow(list, 0);
                DialogDriver::Press(d, 105);
                DialogDriver::Press(d, 1);  // refused: the editor stays open with its marks
                EXPECT_TRUE(d.isVisible());
                ClickRow(list, 0);
                EXPECT_EQ(Status(d), QStringList({"Datum", "24.03.1994", ""}));
                DialogDriver::Press(d, 1);
              })
      .Expect("BTX_BESCHR_DATUM",
              [](QDialog& d) {
                SelectByKeys(d, 10, 10);
                DialogDriver::Press(d, 105);
                DialogDriver::Press(d, 1);
              })
      .Expect("BTX_BESCHR_SPEICHERN",
              [](QDialog& d) {
                // The description's present name is offered, so plain OK would save over it.
                EXPECT_EQ(DialogDriver::Text(d, 101), "Zweite");
                DialogDriver::TypeAndPress(101, "Erste", 1)(d);
              })
      .Expect("BEKANNTER_NAME", DialogDriver::PressButton(1))
      .Expect("BTX_BESCHR_SPEICHERN", DialogDriver::TypeAndPress(101, "Dritte", 1));
  RunEditor(1);
  EXPECT_EQ(ListDescriptions(home()), (std::vector<std::string>{"Erste", "Zweite", "Dritte"}));
  EXPECT_EQ(Read("daten/BTXBESKU.1"), second);
  // The date marked in the editor went to the new description alone; the old one still has no
  // dates.
  EXPECT_TRUE(Read("daten/BTXBESDA.1").empty());
  const Description third = LoadDescription(home(), 2);
  // The copy holds the new date as well as the price identification taken over from description 1.
  EXPECT_EQ(third.dates, (std::vector<DatumkennungRecord>{{10, 20, 0}}));
  EXPECT_EQ(third.prices, std::vector<KurskennungRecord>{Kennung(0, "ALPHA AG", 0, 20, 26)});
}

// Five lines meet a limit of three: the message comes before the editor, which then works with the
// first three.
TEST_F(EditorTest, ASampleTooLargeIsCutWithAMessage) {
  Captured("lang.kur", "1\n2\n3\n4\n5\n");
  DialogDriver driver;
  driver.Expect("ChooseBtxFile", ChooseFile("lang.kur"))
      .Expect("BTX_TEXTFILEZUGROSS", DialogDriver::PressButton(1))
      .Expect("BTX_BESCHR_AENDERN", [](QDialog& d) {
        EXPECT_EQ(ListRows(d, 200), QStringList({"1", "2", "3"}));
        DialogDriver::Press(d, 2);
      });
  testing::BeepCounter beeps;
  RunEditor(std::nullopt, 3);
  // The one beep goes with the message about the size.
  EXPECT_EQ(beeps.count(), 1);
  EXPECT_TRUE(ListDescriptions(home()).empty());
}

// Description 0 over a sample that no longer shows three of its four price identifications: they
// wait in the scratch file, and the missing-prices test walks through them.
TEST_F(EditorTest, TheMissingPricesTestWalksThroughTheScratchFile) {
  AddSecurities({"Alpha AG", "Beta AG", "Gamma AG", "Delta AG"});
  // May match on any line, but ALPHA does not occur in the sample.
  const KurskennungRecord anywhere = Kennung(0, "ALPHA", 0, 10, 15);
  const KurskennungRecord beta = Kennung(1, "BETA", 0, 10, 15, 5);
  const KurskennungRecord gamma = Kennung(2, "GAMMA", 0, 10, 15, 3);
  const KurskennungRecord delta = Kennung(3, "DELTA", 0, 10, 15);
  SaveDescription(home(), -1, "Seite", std::vector<KurskennungRecord>{anywhere, beta, gamma, delta}, {});
  Captured("probe.kur",
           "Kopf\n"
           "DELTA     11.00\n"
           "\n"
           "\n"
           "\n"
           "\n"
           "\n"
           "BETA      22.00 verschoben\n"
           "BETA      22.00\n");
  DialogDriver driver;
  driver.Expect("ChooseBtxFile", ChooseFile("probe.kur"))
      .Expect("BTX_BESCHR_AENDERN",
              [&](QDialog& d) {
                // The scratch file is already filled when the editor appears, and Delta is missing
                // from it because it was matched.
                EXPECT_EQ(Scratch(), (std::vector<KurskennungRecord>{anywhere, beta, gamma}));
                // Starts the test. The dialogs from BTX_KURSE_TESTEN to BTX_KEINKURSFEHLER belong
                // to this press; the next one saves.
                DialogDriver::Press(d, 139);
                DialogDriver::Press(d, 1);
              })
      .Expect("BTX_KURSE_TESTEN", DialogDriver::PressButton(1))
      .Expect("BTX_KURS_UEBERFLUESSIG",
              [](QDialog& d) {
                EXPECT_EQ(FieldText(d, 300), "Alpha AG");
                EXPECT_EQ(FieldText(d, 301), "ALPHA");
                EXPECT_EQ(FieldText(d, 302), "beliebig");
                // An identification without a fixed line has no line number to adjust.
                EXPECT_FALSE(Enabled(d, 402));
                Key(d, Qt::Key_Return);  // "&Übergehen" is the default
              })
      .Expect("BTX_KURS_UEBERFLUESSIG",
              [](QDialog& d) {
                // Shown as stored, counted from 0. Skipping Alpha led on to the next record of the
                // scratch file.
                EXPECT_EQ(FieldText(d, 302), "5");
                DialogDriver::Press(d, 402);  // cancelled: the same record again
                EXPECT_TRUE(d.isVisible());
                DialogDriver::Press(d, 402);
              })
      .Expect("BTX_ZEILENNR_ANPASSEN", DialogDriver::PressButton(2))
      .Expect("BTX_ZEILENNR_ANPASSEN",
              [](QDialog& d) {
                // Offers the lines where the reference text stands, each padded to 42 columns and
                // followed by its line number. The two BETA lines are 7 and 8.
                EXPECT_EQ(ListRows(d, 300),
                          QStringList({QString("%1   7").arg("BETA      22.00 verschoben", -42),
                                       QString("%1   8").arg("BETA      22.00", -42)}));
                EXPECT_FALSE(Enabled(d, 103));
                ClickRow(static_cast<QListWidget*>(DialogDriver::Item(d, 300)), 1);
                DialogDriver::Press(d, 103);
              })
      .Expect("BTX_KURS_UEBERFLUESSIG",
              [](QDialog& d) {
                EXPECT_EQ(FieldText(d, 300), "Gamma AG");
                // Deletes Gamma, so it must be missing from the saved description.
                DialogDriver::Press(d, 102);
              })
      .Expect("BTX_KEINKURSFEHLER", DialogDriver::PressButton(1))
      .Expect("BTX_BESCHR_SPEICHERN", DialogDriver::PressButton(1));
  RunEditor(0);
  // The adjustment changes the fixed line from 5 to 8 and leaves all other fields alone.
  KurskennungRecord moved = beta;
  moved.Zeile = 8;
  // The skipped record first, then the sample's price lines in line order; Gamma is gone.
  EXPECT_EQ(LoadPriceIds(home(), 0), (std::vector<KurskennungRecord>{anywhere, delta, moved}));
  // Saved under the offered name, so description 0 is overwritten and none is added.
  EXPECT_EQ(ListDescriptions(home()), std::vector<std::string>{"Seite"});
}

TEST_F(EditorTest, TheDateTestStopsAtTheFirstBadDateAndThePriceErrorsCanBeDeletedOrChanged) {
  AddSecurities({"Alpha AG", "Beta AG", "Gamma AG"});
  SaveDescription(
      home(), -1, "Seite",
      std::vector<KurskennungRecord>{Kennung(0, "ALPHA", 0, 10, 15), Kennung(1, "BETA", 0, 10, 15),
                                     Kennung(2, "GAMMA", 0, 10, 15)},
      {}, std::vector<DatumkennungRecord>{{0, 8, 0}, {0, 8, 2}, {0, 8, 4}});
  Captured("probe.kur",
           "24.03.94\n"
           "ALPHA     12,50\n"
           "31.02.94\n"
           "BETA      n.a.\n"
           "31.02.94\n"
           "GAMMA     --\n");
  DialogDriver driver;
  driver.Expect("ChooseBtxFile", ChooseFile("probe.kur"))
      .Expect("BTX_BESCHR_AENDERN",
              [](QDialog& d) {
                DialogDriver::Press(d, 138);
                auto* list = static_cast<QListWidget*>(DialogDriver::Item(d, 200));
                EXPECT_EQ(list->currentRow(), 2);
                EXPECT_EQ(Status(d), QStringList({"Datum", "31.02.94", ""}));
                // Runs the test of price errors, including the detour into the price dialog,
                // before the next line.
                DialogDriver::Press(d, 139);
                ClickRow(list, 3);  // Beta's line was made plain in the test
                EXPECT_EQ(Status(d), QStringList({"", "", ""}));
                ClickRow(list, 5);
                // Gamma's price dialog was cancelled, so its line is still a price line with the
                // old columns.
                EXPECT_EQ(Status(d), QStringList({"Kurs", "Gamma AG", "--"}));
                DialogDriver::Press(d, 2);
              })
      .Expect("BTX_DATUMFEHLER", DialogDriver::PressButton(1))
      .Expect("BTX_KURSE_TESTEN",
              [](QDialog& d) {
                // Switches from the preset test of missing prices to the one of price errors.
                Key(d, Qt::Key_K, Qt::AltModifier);
                DialogDriver::Press(d, 1);
              })
      .Expect("BTX_KURSE_TESTEN_KURSFEHLER",
              [](QDialog& d) {
                // 12,50 reads as a number; n.a. and -- do not.
                EXPECT_EQ(ListRows(d, 300), QStringList({QString("%1n.a.").arg("Beta AG", -26),
                                                         QString("%1--").arg("Gamma AG", -26)}));
                auto* list = static_cast<QListWidget*>(DialogDriver::Item(d, 300));
                ClickRow(list, 0);
                // Removes Beta's identification; the row goes from this list and the mark from the
                // sample line.
                DialogDriver::Press(d, 102);
                EXPECT_EQ(list->count(), 1);
                // The deletion leaves no row chosen, so changing is off until the next click.
                EXPECT_FALSE(Enabled(d, 103));
                // Gamma has moved up to row 0.
                ClickRow(list, 0);
                DialogDriver::Press(d, 103);
              })
      .Expect("BTX_BESCHR_KURS",
              [](QDialog& d) {
                // The price dialog opened from the error list carries the help context 201.
                EXPECT_EQ(static_cast<Dialog&>(d).HelpContext(), 201);
                // Shows the sample line that belongs to the chosen error, not the line last chosen
                // in the editor.
                EXPECT_EQ(DialogDriver::Text(d, 300), "GAMMA     --");
                DialogDriver::Press(d, 2);  // the test starts again
              })
      .Expect("BTX_KURSE_TESTEN_KURSFEHLER", DialogDriver::PressButton(1));
  RunEditor(0);
}

// A new description has no saved identifications that could be missing, so that test ends with a
// message of its own; without date lines the date test reports no error.
TEST_F(EditorTest, TheMissingPricesTestIsSenselessForANewDescriptionAndTheDateTestFindsNoDates) {
  Captured("probe.kur", "Kopf\n");
  DialogDriver driver;
  driver.Expect("ChooseBtxFile", ChooseFile("probe.kur"))
      .Expect("BTX_BESCHR_AENDERN",
              [](QDialog& d) {
                // The test of missing prices comes first, then the date test, matching the order
                // of the queued messages.
                DialogDriver::Press(d, 139);
                DialogDriver::Press(d, 138);
                DialogDriver::Press(d, 2);
              })
      .Expect("BTX_KURSE_TESTEN", DialogDriver::PressButton(1))
      .Expect("BTX_KURSTEST_SINNLOS", DialogDriver::PressButton(1))
      .Expect("BTX_KEINDATUMFEHLER", DialogDriver::PressButton(1));
  RunEditor(std::nullopt);
  // Nothing was saved before, so no identification waits in the scratch file.
  EXPECT_TRUE(Scratch().empty());
  EXPECT_TRUE(ListDescriptions(home()).empty());
}

}  // namespace
}  // namespace tresolin
