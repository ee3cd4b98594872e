// Buying, selling and editing holdings and keeping the list of portfolios, each through its
// dialogs as a user answers them, with the files compared byte by byte afterwards.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "framework/today.h"
#include "portfolios/tests/depot_ui_fixture.h"

namespace tresolin {
namespace {

using testing::DialogDriver;

// Runs the dialogs for real against files on disk. A test writes securities and portfolios, starts
// the program and queues one answer per expected dialog with Expect, in the order the dialogs will
// open. Only then does it send the key or menu command, because the answers run while that call is
// still inside the dialogs. Afterwards it compares the files and the windows. Refused input shows
// as one more beep, a dialog that stays open, the focus on the field in error and an unchanged
// file.
class DepotDialogsTest : public DepotUiTest {
 protected:
  // Null when the control is missing or is no list; the callers use the result unchecked, so a
  // wrong id crashes the test.
  static QListWidget* List(QDialog& d, int id) {
    return qobject_cast<QListWidget*>(DialogDriver::Item(d, id));
  }
  // The focus may sit on an inner widget that carries no id, so the search climbs to the nearest
  // ancestor that has one and stops at the dialog. -1 means no numbered control has the focus.
  static int FocusId(QDialog& d) {
    QWidget* f = d.focusWidget();
    while (f != nullptr && !f->property("id").isValid() && f != &d) f = f->parentWidget();
    return f != nullptr && f->property("id").isValid() ? f->property("id").toInt() : -1;
  }
};

TEST_F(DepotDialogsTest, PurchaseStoresTheHoldingAndWrongInputBeepsWithoutWriting) {
  Security("bosch", 10);
  const std::int16_t zeiss = Security("Zeiss", 120);
  Security("Adler", 30);
  const PostenRecord first{zeiss, 100, 1, D(1, 1, 1994)};
  Portfolio("P", {first});
  Start();
  DepotWindow* w = Open(0);
  ASSERT_NE(w, nullptr);
  // The window must be too low for the table: without a vertical range there would be nothing to
  // compare after the purchase.
  w->SubWindow()->resize(500, 80);
  testing::ProcessEvents(50);
  const int vmax_small = w->VerticalMaximum();
  ASSERT_GT(vmax_small, 0);

  testing::BeepCounter beeps;
  DialogDriver driver;
  driver.Expect("DEPOT_PAPIER_KAUFEN", [&](QDialog& d) {
    auto* combo = qobject_cast<QComboBox*>(DialogDriver::Item(d, 300));
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->currentText(), "Adler");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
    // The order ignores case. By character codes "bosch" would come last, and the securities were
    // created in yet another order.
    EXPECT_EQ(items, (QStringList{"Adler", "bosch", "Zeiss"}));
    // Type-ahead by initial letter.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Z);
    EXPECT_EQ(combo->currentText(), "Zeiss");

    struct Case {
      const char *kurs, *stueck, *datum;
      int focus;
    };
    // The focus goes to the first field in error, in the order price, quantity, date. The first
    // row has all three wrong and must name 301; the later ones keep a good price so that the
    // check gets further. 31.2.94 has the form of a date but is no day of the calendar, and "1x"
    // begins with a number but is not one.
    const Case wrong[] = {
        {"abc", "", "", 301},  {"12", "", "01.03.1994", 302},   {"12", "10", "31.2.94", 303},
        {"12", "10", "", 303}, {"12", "1x", "01.03.1994", 302},
    };
    int expected_beeps = 0;
    for (const Case& c : wrong) {
      SCOPED_TRACE(c.kurs + std::string("/") + c.stueck + "/" + c.datum);
      DialogDriver::SetText(d, 301, c.kurs);
      DialogDriver::SetText(d, 302, c.stueck);
      DialogDriver::SetText(d, 303, c.datum);
      DialogDriver::Press(d, 1);
      EXPECT_TRUE(d.isVisible());
      EXPECT_EQ(beeps.count(), ++expected_beeps);
      EXPECT_EQ(FocusId(d), c.focus);
      // Compared after each refusal, so a write by one wrong row cannot be hidden by a later one.
      EXPECT_EQ(File(0), Bytes({first}));
    }
    // The comma counts as the decimal point, giving 12.5, and the date needs no leading zeros. The
    // security is still the "Zeiss" chosen by key above, as the refusals leave the dialog's choice
    // alone.
    DialogDriver::SetText(d, 301, "12,5");
    DialogDriver::SetText(d, 302, "10");
    DialogDriver::SetText(d, 303, "1.3.1994");
    DialogDriver::Press(d, 1);
  });
  Key(Qt::Key_K);
  EXPECT_EQ(File(0), Bytes({first, {zeiss, 12.5, 10, D(1, 3, 1994)}}));
  // The window has reloaded: the new line is there and the range counts it, without a resize.
  EXPECT_EQ(w->Lines().size(), 2u);
  // One more line makes the vertical range one step longer.
  EXPECT_EQ(w->VerticalMaximum(), vmax_small + 1);
}

TEST_F(DepotDialogsTest, SaleShowsTheResultAndKeepsTheRestOrRemovesTheHolding) {
  const std::int16_t adler = Security("Adler", 25);
  // Sold 73 days after the purchase, on a day that stays the same across midnight.
  const FixedToday today(D(13, 5, 1994));
  // From 1 March to 13 May are 30 + 30 + 13 = 73 days, a fifth of 365, so the yearly rate comes
  // out at exactly five times the gain in percent.
  const Datum bought = D(1, 3, 1994);
  const PostenRecord holding{adler, 20, 100, bought}, other{adler, 5, 1, D(1, 1, 1994)};
  Portfolio("P", {holding, other});
  Start();
  ASSERT_NE(Open(0), nullptr);

  testing::BeepCounter beeps;
  {
    DialogDriver driver;
    driver.Expect("DEPOT_PAPIER_VERKAUFEN", [&](QDialog& d) {
      QListWidget* list = List(d, 300);
      ASSERT_EQ(list->count(), 2);
      EXPECT_EQ(list->currentRow(), 0);
      // The name is padded to 25, so 20 blanks follow "Adler"; the quantity and the price are each
      // right-aligned in 10, with one blank between them.
      EXPECT_EQ(list->item(0)->text(), "Adler" + QString(20, ' ') +
                                           QString::fromStdString(FormatDatum(bought)) + "       100" + " " +
                                           "     20.00");
      // The headings match those columns: "Papiername" is padded to 25, "Stückzahl" ends at 45
      // with the quantities and "Kaufkurs" at 56 with the prices.
      EXPECT_EQ(d.findChild<QLabel*>("headings")->text(),
                QString::fromUtf8("Papiername               Kaufdatum  Stückzahl   Kaufkurs"));
      // One unit more than the 100 held. The price is good, so only the quantity can be the cause
      // of the beep.
      DialogDriver::SetText(d, 301, "101");
      DialogDriver::SetText(d, 302, "25");
      DialogDriver::Press(d, 1);
      EXPECT_EQ(beeps.count(), 1);
      EXPECT_EQ(FocusId(d), 301);
      DialogDriver::SetText(d, 301, "40");
      DialogDriver::SetText(d, 302, "x");
      DialogDriver::Press(d, 1);
      EXPECT_EQ(beeps.count(), 2);
      EXPECT_EQ(FocusId(d), 302);
      EXPECT_EQ(File(0), Bytes({holding, other}));
      // Only the price is typed again; the 40 units from the refused attempt are still in their
      // field and are what gets sold.
      DialogDriver::SetText(d, 302, "25,00");
      DialogDriver::Press(d, 1);
    });
    driver.Expect("DEPOT_VERKAUFERLOES", [](QDialog& d) {
      auto text = [&](int id) { return qobject_cast<QLabel*>(DialogDriver::Item(d, id))->text(); };
      EXPECT_EQ(text(300), "Adler");
      // 40 units at 25 - 20 = 5 each give 200.00, 5 on 20 is 25 %, and 25 * 365 / 73 is 125 % a
      // year.
      EXPECT_EQ(text(301), "200.00 DM");
      EXPECT_EQ(text(302), "25.00 %");
      EXPECT_EQ(text(303), "125.00 %");
      DialogDriver::Press(d, 1);
    });
    Key(Qt::Key_V);
  }
  // 100 - 40 units remain, and the record keeps its place, purchase price and date.
  PostenRecord rest = holding;
  rest.Stueckzahl = 60;
  EXPECT_EQ(File(0), Bytes({rest, other}));

  // Selling all of the second holding removes its record.
  {
    DialogDriver driver;
    driver.Expect("DEPOT_PAPIER_VERKAUFEN", [](QDialog& d) {
      // The list is in file order, so row 1 is the second record, whose single unit is sold
      // completely.
      List(d, 300)->setCurrentRow(1);
      DialogDriver::SetText(d, 301, "1");
      DialogDriver::SetText(d, 302, "5");
      DialogDriver::Press(d, 1);
    });
    // The result is shown even though buying and selling at 5 gives no gain, so it needs an answer
    // here too.
    driver.Expect("DEPOT_VERKAUFERLOES", DialogDriver::PressButton(1));
    Key(Qt::Key_V);
  }
  EXPECT_EQ(File(0), Bytes({rest}));
  EXPECT_EQ(Active()->Lines().size(), 1u);
}

// Ctrl+click takes the selection from the holding that opened chosen: OK then has no holding to
// sell, which is wrong input while there are holdings.
TEST_F(DepotDialogsTest, SaleWithoutAChosenHoldingBeepsAndKeepsTheDialog) {
  const std::int16_t adler = Security("Adler", 25);
  const PostenRecord first{adler, 20, 100, D(1, 1, 1994)}, second{adler, 5, 10, D(1, 2, 1994)};
  Portfolio("P", {first, second});
  Start();
  ASSERT_NE(Open(0), nullptr);

  testing::BeepCounter beeps;
  DialogDriver driver;
  driver.Expect("DEPOT_PAPIER_VERKAUFEN", [&](QDialog& d) {
    QListWidget* list = List(d, 300);
    const QPoint row0 = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, row0);
    // The selection is what counts: Qt can keep a current item that is not selected, so the
    // current row would not show that the click worked.
    ASSERT_TRUE(list->selectedItems().isEmpty());
    // Both amounts are valid for either holding, which leaves the missing choice as the only
    // error. They stay in the fields for the second OK, where 10 units are the whole of the second
    // holding and remove it.
    DialogDriver::SetText(d, 301, "10");
    DialogDriver::SetText(d, 302, "30");
    DialogDriver::Press(d, 1);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(FocusId(d), 300);
    EXPECT_EQ(File(0), Bytes({first, second}));
    // Chosen again with a click, the holding is sold.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(1)).center());
    DialogDriver::Press(d, 1);
  });
  driver.Expect("DEPOT_VERKAUFERLOES", DialogDriver::PressButton(1));
  Key(Qt::Key_V);
  // No answer is left over, so the result dialog did appear after the second OK.
  EXPECT_EQ(driver.Pending(), 0);
  EXPECT_EQ(beeps.count(), 1);
  EXPECT_EQ(File(0), Bytes({first}));
}

// The same in the edit dialog: "&Ändern" without a chosen holding would record a new purchase,
// "&Löschen" would do nothing without a word.
TEST_F(DepotDialogsTest, ChangeOrDeleteWithoutAChosenHoldingBeeps) {
  const std::int16_t adler = Security("Adler", 25);
  const PostenRecord holding{adler, 20, 100, D(1, 1, 1994)};
  Portfolio("P", {holding});
  Start();
  ASSERT_NE(Open(0), nullptr);

  testing::BeepCounter beeps;
  DialogDriver driver;
  driver.Expect("DEPOT_EDIT", [&](QDialog& d) {
    QListWidget* list = List(d, 300);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(list->item(0)).center());
    ASSERT_TRUE(list->selectedItems().isEmpty());
    // No answer is queued for a purchase dialog, since neither button may open one here. The beeps
    // are counted afresh for each button, so one cannot beep for the other.
    for (int button : {103, 102}) {
      const int before = beeps.count();
      DialogDriver::Press(d, button);
      EXPECT_EQ(beeps.count(), before + 1) << button;
      EXPECT_EQ(FocusId(d), 300) << button;
    }
    DialogDriver::Press(d, 1);
  });
  DepotMenu('b');
  EXPECT_EQ(driver.Pending(), 0);
  EXPECT_EQ(File(0), Bytes({holding}));
}

TEST_F(DepotDialogsTest, EditChangesAndDeletesByFilePositionWhateverTheWindowOrder) {
  // Sorting by name puts "Adler" first in the window while it stays last in the file. A list row
  // taken for a window line would therefore hit the wrong holding.
  WriteIni(
      "[HAUPTFENSTER]\nx=10\ny=10\nw=1000\nh=700\nmax=0\n[DEPOTFENSTER]\nsortierung=1\nzusammenfassen=0\n");
  const std::int16_t zeiss = Security("Zeiss", 120);
  const std::int16_t adler = Security("Adler", 30);
  const PostenRecord p0{zeiss, 100, 10, D(1, 3, 1994)}, p1{zeiss, 120, 30, D(1, 2, 1994)},
      p2{adler, 20, 5, D(1, 1, 1994)};
  Portfolio("P", {p0, p1, p2});
  Start();
  DepotWindow* w = Open(0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Lines().front().Name, "Adler");  // the window sorts by name

  DialogDriver driver;
  driver.Expect("DEPOT_EDIT", [&](QDialog& d) {
    QListWidget* list = List(d, 300);
    ASSERT_EQ(list->count(), 3);
    EXPECT_TRUE(list->item(2)->text().startsWith("Adler"));
    list->setCurrentRow(2);
    DialogDriver::Press(d, 102);  // no question asked
    // The deletion is in the file while the dialog is still open, not only after its OK.
    EXPECT_EQ(File(0), Bytes({p0, p1}));
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentRow(), 0);
    // After the deletion row 1 is p1, the second "Zeiss" holding; its price of 120 tells it from
    // p0 in the next dialog.
    list->setCurrentRow(1);
    // The purchase dialog opens and closes within this press, answered by the next queued answer,
    // so the list can be checked right afterwards.
    DialogDriver::Press(d, 103);
    EXPECT_EQ(list->count(), 2);
    DialogDriver::Press(d, 1);
  });
  driver.Expect("DEPOT_PAPIER_KAUFEN", [](QDialog& d) {
    EXPECT_EQ(qobject_cast<QComboBox*>(DialogDriver::Item(d, 300))->currentText(), "Zeiss");
    EXPECT_EQ(DialogDriver::Text(d, 301), "120.00");
    EXPECT_EQ(DialogDriver::Text(d, 302), "30");
    EXPECT_EQ(DialogDriver::Text(d, 303), "01.02.1994");
    // Another security moves the holding to it.
    auto* combo = qobject_cast<QComboBox*>(DialogDriver::Item(d, 300));
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_A);
    DialogDriver::SetText(d, 302, "7");
    DialogDriver::Press(d, 1);
  });
  DepotMenu('b');
  // The change rewrites record 1 in place: security and quantity are new, while price and date
  // come back unchanged from the filled-in fields.
  EXPECT_EQ(File(0), Bytes({p0, {adler, 120, 7, D(1, 2, 1994)}}));
  ASSERT_EQ(w->Lines().size(), 2u);
  EXPECT_EQ(w->Lines().front().Name, "Adler");
}

TEST_F(DepotDialogsTest, SavedPortfoliosAreCreatedWithUniqueNamesRenamedAndKeptOnCancel) {
  Portfolio("Musterdepot");
  Start();
  {
    DialogDriver driver;
    driver.Expect("GESPEICHERTE_DEPOTS", [](QDialog& d) {
      EXPECT_EQ(List(d, 110)->currentRow(), 0);
      DialogDriver::Press(d, 101);  // cancelled: the list stays
      EXPECT_TRUE(d.isVisible());
      EXPECT_EQ(List(d, 110)->count(), 1);
      // This one press leads through three dialogs: the name in use, the notice about it, and the
      // name asked for again with an empty field.
      DialogDriver::Press(d, 101);
    });
    driver.Expect("DEPOT_BENENNEN", DialogDriver::PressButton(2));
    driver.Expect("DEPOT_BENENNEN", DialogDriver::TypeAndPress(101, "Musterdepot", 1));
    driver.Expect("BEKANNTER_NAME", DialogDriver::PressButton(1));
    driver.Expect("DEPOT_BENENNEN", [](QDialog& d) {
      EXPECT_EQ(DialogDriver::Text(d, 101), "");
      // Differs from the first name only in case and is accepted, so names are compared
      // case-sensitively.
      DialogDriver::SetText(d, 101, "musterdepot");
      DialogDriver::Press(d, 1);
    });
    Key(Qt::Key_D);
  }
  EXPECT_EQ(home_.Read("daten/depots/depots.dat"), Names({"Musterdepot", "musterdepot"}));
  EXPECT_TRUE(home_.Exists(DepotFileName(1)));
  // A new portfolio gets its holdings file at once, empty, under the number of its place in the
  // list of names.
  EXPECT_EQ(File(1), "");
  DepotWindow* opened = FindDepotWindow(frame(), 1);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->windowTitle(), "Depot: musterdepot");

  // Renaming accepts a name in use; the open window keeps its caption.
  {
    DialogDriver driver;
    driver.Expect("GESPEICHERTE_DEPOTS", [](QDialog& d) {
      QListWidget* list = List(d, 110);
      list->setCurrentRow(1);
      DialogDriver::Press(d, 103);
      EXPECT_EQ(list->currentRow(), 1);
      EXPECT_EQ(list->item(1)->text(), QString::fromUtf8("Musterdepot"));
      DialogDriver::Press(d, 2);
    });
    driver.Expect("DEPOT_BENENNEN", [](QDialog& d) {
      EXPECT_EQ(DialogDriver::Text(d, 101), "musterdepot");
      DialogDriver::SetText(d, 101, "Musterdepot");
      DialogDriver::Press(d, 1);
    });
    Key(Qt::Key_D);
  }
  // Two equal names can stand side by side because the number, not the name, leads to the
  // holdings.
  EXPECT_EQ(home_.Read("daten/depots/depots.dat"), Names({"Musterdepot", "Musterdepot"}));
  EXPECT_EQ(opened->windowTitle(), "Depot: musterdepot");
}

TEST_F(DepotDialogsTest, AnEmptyOrBlankNameIsWrongInputForANewAndARenamedPortfolio) {
  Portfolio("Musterdepot");
  Start();
  const std::string names = home_.Read("daten/depots/depots.dat");
  testing::BeepCounter beeps;
  // Blanks alone show as nothing in the list and the caption, as no name does.
  const auto refused = [&](const QString& name) -> DialogDriver::Answer {
    // The answer runs long after this function has returned, so it needs its own copy of the name;
    // the rest it refers to lives until the test ends.
    return [&, name](QDialog& d) {
      const int before = beeps.count();
      DialogDriver::SetText(d, 101, name);
      DialogDriver::Press(d, 1);
      EXPECT_TRUE(d.isVisible());
      EXPECT_EQ(beeps.count(), before + 1);
      EXPECT_EQ(FocusId(d), 101);
      EXPECT_EQ(home_.Read("daten/depots/depots.dat"), names);
      DialogDriver::Press(d, 2);
    };
  };
  DialogDriver driver;
  driver.Expect("GESPEICHERTE_DEPOTS", [](QDialog& d) {
    // The answers are used in queue order: the new portfolio is given the empty name, the renamed
    // one the three blanks.
    DialogDriver::Press(d, 101);  // "&Neu"
    DialogDriver::Press(d, 103);  // "&Ändern" of the selected "Musterdepot"
    EXPECT_EQ(List(d, 110)->item(0)->text(), "Musterdepot");
    DialogDriver::Press(d, 2);
  });
  driver.Expect("DEPOT_BENENNEN", refused(""));
  driver.Expect("DEPOT_BENENNEN", refused("   "));
  Key(Qt::Key_D);
  EXPECT_EQ(driver.Pending(), 0);
  EXPECT_EQ(beeps.count(), 2);
  EXPECT_EQ(home_.Read("daten/depots/depots.dat"), names);
  EXPECT_FALSE(home_.Exists(DepotFileName(1)));
}

// The holdings files' extension has room for the numbers 0-999.
TEST_F(DepotDialogsTest, AThousandAndFirstPortfolioIsRefusedWithAMessage) {
  // Numbers 0 to 999 are taken. The list of names alone is enough for this; no holdings files are
  // written.
  std::vector<std::string> thousand;
  for (int i = 0; i < 1000; ++i) thousand.push_back("Depot " + std::to_string(i));
  home_.Write("daten/depots/depots.dat", Names(thousand));
  Start();
  DialogDriver driver;
  driver.Expect("GESPEICHERTE_DEPOTS", [](QDialog& d) {
    DialogDriver::Press(d, 101);
    EXPECT_TRUE(d.isVisible());  // back in the list
    DialogDriver::Press(d, 2);
  });
  driver.Expect("DEPOT_BENENNEN", DialogDriver::TypeAndPress(101, "Noch eins", 1));
  // The refusal comes only after a name has been entered, so the naming dialog is answered first.
  driver.Expect("ZUVIELE_DEPOTS", [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Zuviele Depots");
    QStringList texts;
    for (const QLabel* label : d.findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains("Es gibt bereits 1000 Depots."));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Löschen Sie zunächst ein Depot.")));
    DialogDriver::Press(d, 1);
  });
  Key(Qt::Key_D);
  EXPECT_EQ(driver.Pending(), 0);
  EXPECT_EQ(home_.Read("daten/depots/depots.dat"), Names(thousand));
  EXPECT_FALSE(home_.Exists(DepotFileName(1000)));
  EXPECT_EQ(frame().Children().size(), 0);
}

TEST_F(DepotDialogsTest, ADoubleClickOnASavedPortfolioOpensIt) {
  Portfolio("Erstes");
  Portfolio("Zweites");
  Start();
  DialogDriver driver;
  driver.Expect("GESPEICHERTE_DEPOTS", [](QDialog& d) { DialogDriver::DoubleClick(d, 110, "Zweites"); });
  Key(Qt::Key_D);
  EXPECT_EQ(driver.Pending(), 0);
  ASSERT_NE(Active(), nullptr);
  EXPECT_EQ(Active()->windowTitle(), "Depot: Zweites");
  // The first portfolio was the one selected on opening and must not open in its place.
  EXPECT_EQ(FindDepotWindow(frame(), 0), nullptr);
}

// The first click on a later name chooses it: its buttons come on and "Laden" opens it.
TEST_F(DepotDialogsTest, TheFirstClickOnALaterNameChoosesIt) {
  Portfolio("Erstes");
  Portfolio("Zweites");
  Start();
  DialogDriver driver;
  driver.Expect("GESPEICHERTE_DEPOTS", [](QDialog& d) {
    DialogDriver::FirstClickOnEntry(d, 110, 1);
    for (int id : {130, 103, 102}) EXPECT_TRUE(DialogDriver::Item(d, id)->isEnabled()) << id;
    DialogDriver::Press(d, 130);
  });
  Key(Qt::Key_D);
  ASSERT_NE(Active(), nullptr);
  // Number 0 here would mean that the click was lost and the first name was loaded.
  EXPECT_EQ(Active()->Depotnummer(), 1u);
}

TEST_F(DepotDialogsTest, AnEmptyListOffersOnlyNewAndTheNewPortfolioOpensAtOnce) {
  Start();
  DialogDriver driver;
  driver.Expect("GESPEICHERTE_DEPOTS", [](QDialog& d) {
    for (int id : {130, 103, 102}) EXPECT_FALSE(DialogDriver::Item(d, id)->isEnabled()) << id;
    DialogDriver::Press(d, 101);
  });
  driver.Expect("DEPOT_BENENNEN", [](QDialog& d) {
    // Test keys carry no umlaut; the "ü" comes as an input method delivers it.
    DialogDriver::SetText(d, 101, "Gr");
    qobject_cast<QLineEdit*>(DialogDriver::Item(d, 101))->insert(QString::fromUtf8("üne Werte"));
    DialogDriver::Press(d, 1);
  });
  Key(Qt::Key_D);
  // The name is stored in Windows-1252, where "ü" is the single byte FC, and comes back as Unicode
  // in the caption.
  EXPECT_EQ(home_.Read("daten/depots/depots.dat"), Names({"Gr\xFCne Werte"}));
  ASSERT_NE(Active(), nullptr);
  EXPECT_EQ(Active()->windowTitle(), QString::fromUtf8("Depot: Grüne Werte"));
}

}  // namespace
}  // namespace tresolin
