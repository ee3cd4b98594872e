// What a screen reader hears of the dialogs that show values, read through AT-SPI while the
// dialog is open: a value field's name carries its value and follows it; an edit is named by its
// caption; the OK and help buttons by their words.
#include "framework/testing/screen_reader.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include "framework/list_combo.h"
#include "shell/tests/program_fixture.h"
#include "store/core/master_file.h"
#include "store/core/price_file.h"

namespace tresolin {
namespace {

using testing::DialogDriver;
using testing::ScreenReaderView;

class ScreenReaderTest : public ProgramTest {
 protected:
  // Runs before Start: the master files must exist for AddSecurity to fill them, and max=0 opens
  // the frame at its normal size.
  void SetUp() override {
    WriteIni("[HAUPTFENSTER]\nx=20\ny=20\nw=900\nh=650\nmax=0\n");
    EnsureMasterFiles(home_.home());
  }
  // The price rises by 5 before it is stored, so the first day gets 105 and the second 110.
  // Without days the security is created with no prices. Call it before Start, so that the program
  // finds the data when it opens.
  void AddSecurity(const std::string& name, std::initializer_list<Datum> days) {
    const PapierRecord created = CreateSecurity(home_.home(), NewPapierRecord(PapierArt::Aktie, name));
    std::vector<PriceEntry> entries;
    double price = 100;
    for (const Datum& d : days) entries.push_back({static_cast<std::int16_t>(created.Nummer), price += 5, d});
    StorePrices(home_.home(), entries);
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
    QApplication::setActiveWindow(&frame());
    QTest::keyClick(&frame(), static_cast<Qt::Key>(key), mods);
    testing::ProcessEvents();
  }
};

// A click on the entry in `row` of a list.
void ClickRow(QDialog& d, int list_id, int row) {
  // A failed ASSERT leaves only this helper; the handler that called it carries on.
  auto* list = qobject_cast<QListWidget*>(DialogDriver::Item(d, list_id));
  ASSERT_NE(list, nullptr);
  // The item's rectangle is in viewport coordinates, so the click goes to the viewport and not to
  // the list itself.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Marks columns [start, start + length) of a marking dialog's line text by keyboard.
void MarkColumns(QDialog& d, int start, int length) {
  auto* edit = qobject_cast<QLineEdit*>(DialogDriver::Item(d, 300));
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  // Home drops an earlier selection and puts the cursor at column 0, so a second marking in the
  // same dialog counts from the start again.
  QTest::keyClick(edit, Qt::Key_Home);
  for (int i = 0; i < start; ++i) QTest::keyClick(edit, Qt::Key_Right);
  for (int i = 0; i < length; ++i) QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
}

TEST_F(ScreenReaderTest, WatchedSecuritiesReadTheirCountsAndDatesAndTheSecurityDialogItsCaptions) {
  AddSecurity("Alpha", {});
  AddSecurity("Beta", {{24, 3, 1994}, {2, 1, 1995}});
  AddSecurity("Gamma", {});
  Start();
  DialogDriver driver;
  driver.Expect("BEOBACHTETE_PAPIERE", [&](QDialog& d) {
    const QStringList opened = ScreenReaderView(d.windowTitle());
    for (const char* heard :
         {"label\tErfaßte Papiere: 3", "label\tKurszahl ausgew. Papier: -", "label\tvon: --.--.----",
          "label\tbis: --.--.----", "push button\tOK", "push button\tHilfe"})
      EXPECT_TRUE(opened.contains(QString::fromUtf8(heard))) << heard << "\n"
                                                             << opened.join('\n').toStdString();
    // Row 1 is Beta, the only security with prices: its two days give the count 2 and the first
    // and last date.
    DialogDriver::FirstClickOnEntry(d, 110, 1);
    const QStringList chosen = ScreenReaderView(d.windowTitle());
    for (const char* heard :
         {"label\tKurszahl ausgew. Papier: 2", "label\tvon: 24.03.1994", "label\tbis: 02.01.1995"})
      EXPECT_TRUE(chosen.contains(QString::fromUtf8(heard))) << heard << "\n"
                                                             << chosen.join('\n').toStdString();
    DialogDriver::Press(d, 101);
    DialogDriver::Press(d, 1);
  });
  driver.Expect("PAPIERAUFNAHME_ART", DialogDriver::PressButton(1));
  driver.Expect("PAPIERAUFNAHME_AKTIE", [&](QDialog& d) {
    // Text is typed before reading: a name that took the value in, such as "Papiername: Delta",
    // would no longer match.
    DialogDriver::SetText(d, 102, "Delta");
    const QStringList heard = ScreenReaderView(d.windowTitle());
    // An edit keeps its caption as its name; its text is its value.
    for (const char* edit : {"text\tPapiername:", "text\tKennummer:", "text\tBörsenplatz:", "text\tWährung"})
      EXPECT_TRUE(heard.contains(QString::fromUtf8(edit))) << edit << "\n" << heard.join('\n').toStdString();
    DialogDriver::Press(d, 2);
  });
  Key(Qt::Key_P);
  // A dialog that never opened would leave the checks in its handler unrun; an empty queue shows
  // that all three came up.
  EXPECT_EQ(driver.Pending(), 0);
}

TEST_F(ScreenReaderTest, TheChartDefinitionReadsItsDates) {
  AddSecurity("Alpha", {{1, 3, 1994}, {20, 4, 1994}});
  Start();
  DialogDriver driver;
  driver.Expect("KURSDARSTELLUNG", [&](QDialog& d) {
    const QStringList opened = ScreenReaderView(d.windowTitle());
    for (const char* heard : {"label\tStartdatum: erstes", "label\tEnddatum: letztes", "push button\tHilfe"})
      EXPECT_TRUE(opened.contains(QString::fromUtf8(heard))) << heard << "\n"
                                                             << opened.join('\n').toStdString();
    // The click brings up DATUM_EINGEBEN, queued below. Its date must be entered by the time the
    // click returns, since the next line already reads it.
    QTest::mouseClick(DialogDriver::Item(d, 310), Qt::LeftButton);
    const QStringList dated = ScreenReaderView(d.windowTitle());
    EXPECT_TRUE(dated.contains("label\tStartdatum: 01.03.1994")) << dated.join('\n').toStdString();
    DialogDriver::Press(d, 2);
  });
  driver.Expect("DATUM_EINGEBEN", DialogDriver::TypeAndPress(102, "01.03.1994", 1));
  QApplication::setActiveWindow(&frame());
  QTest::keyClick(&frame(), Qt::Key_K, Qt::AltModifier);
  // The item's key goes to the popup itself, so the popup has to be on screen first.
  ASSERT_TRUE(testing::WaitUntil([&] { return frame().Popup(2)->isVisible(); }));
  QTest::keyClick(frame().Popup(2), Qt::Key_N);
  testing::ProcessEvents();
  EXPECT_EQ(driver.Pending(), 0);
}

TEST_F(ScreenReaderTest, TheCaptureEditorReadsTheMarkedLine) {
  AddSecurity("Alpha AG", {});
  // Row 0 holds the date in columns 10 to 19, row 1 is empty, and row 2 holds the name in columns
  // 0 to 7 and the price in columns 20 to 25. The markings below depend on this spacing.
  home_.Write("probe.kur", "Kurse vom 24.03.1994 (Schluss)\n\nALPHA AG            123,50\n");
  Start();
  DialogDriver driver;
  driver.Expect("BTX_BESCHR", DialogDriver::PressButton(101));
  driver.Expect("ChooseBtxFile", [this](QDialog& d) {
    auto& files = static_cast<QFileDialog&>(d);
    files.selectFile(QString::fromStdString((home_.root() / "probe.kur").string()));
    // "fileNameEdit" is the object name in Qt's own file dialog; a native one would have no such
    // child.
    auto* edit = d.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, Qt::Key_Return);
  });
  driver.Expect("BTX_BESCHR_AENDERN", [&](QDialog& d) {
    const QStringList opened = ScreenReaderView(d.windowTitle());
    for (const char* heard : {"label\tZeilenart", "label\tPapier oder Datum", "label\tKurs"})
      EXPECT_TRUE(opened.contains(QString::fromUtf8(heard))) << heard << "\n"
                                                             << opened.join('\n').toStdString();
    ClickRow(d, 200, 0);
    DialogDriver::Press(d, 105);
    const QStringList dated = ScreenReaderView(d.windowTitle());
    for (const char* heard :
         {"label\tZeilenart: Datum", "label\tPapier oder Datum: 24.03.1994", "label\tKurs"})
      EXPECT_TRUE(dated.contains(QString::fromUtf8(heard))) << heard << "\n"
                                                            << dated.join('\n').toStdString();
    // The empty line counts as a row, so the price line is row 2. The labels must now drop the
    // date and show this line's values, with the name as stored, "Alpha AG", not in the file's
    // capitals.
    ClickRow(d, 200, 2);
    DialogDriver::Press(d, 125);
    const QStringList priced = ScreenReaderView(d.windowTitle());
    for (const char* heard :
         {"label\tZeilenart: Kurs", "label\tPapier oder Datum: Alpha AG", "label\tKurs: 123,50"})
      EXPECT_TRUE(priced.contains(QString::fromUtf8(heard))) << heard << "\n"
                                                             << priced.join('\n').toStdString();
    DialogDriver::Press(d, 2);
  });
  driver.Expect("BTX_BESCHR_DATUM", [](QDialog& d) {
    MarkColumns(d, 10, 10);
    DialogDriver::Press(d, 105);
    DialogDriver::Press(d, 1);
  });
  driver.Expect("BTX_BESCHR_KURS", [](QDialog& d) {
    // The price is marked and assigned first; the second marking replaces the selection, so each
    // button has to be pressed before the next MarkColumns.
    MarkColumns(d, 20, 6);
    DialogDriver::Press(d, 125);
    MarkColumns(d, 0, 8);
    DialogDriver::Press(d, 134);
    DialogDriver::Press(d, 1);
  });
  driver.Expect("BTX_KURSEING", [](QDialog& d) {
    auto* combo = d.findChild<ListCombo*>();
    ASSERT_NE(combo, nullptr);
    combo->edit()->setFocus();
    // Whatever the field already holds is deleted, or the typed name would be added to it.
    combo->edit()->selectAll();
    QTest::keyClick(combo->edit(), Qt::Key_Delete);
    QTest::keyClicks(combo->edit(), "Alpha AG");
    DialogDriver::Press(d, 1);
  });
  Key(Qt::Key_B);
  EXPECT_EQ(driver.Pending(), 0);
}

}  // namespace
}  // namespace tresolin
