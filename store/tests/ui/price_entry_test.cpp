// Manual price entry driven by keyboard, scroll bars and buttons, with the price files checked
// afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <cmath>

#include "framework/commands.h"
#include "framework/testing/gui_harness.h"
#include "framework/today.h"
#include "store/core/master_file.h"
#include "store/core/price_file.h"
#include "store/core/real6.h"
#include "store/testing/temp_home.h"
#include "store/ui/price_entry_dialog.h"

namespace tresolin {
namespace {

using testing::DialogDriver;
using D = PriceEntryDialog;

// A test adds securities, stores prices, acts on the dialog inside Run and then reads the price
// files back. Securities are numbered from 0 in the order they are added, and Store and
// ReadAllPrices take that number, not a row of the dialog.
class PriceEntryTest : public ::testing::Test {
 protected:
  // Runs once before the first fixture is built, since Qt widgets need an application object.
  static void SetUpTestSuite() { testing::EnsureApplication(); }
  void SetUp() override { EnsureCentralFiles(home()); }
  DataHome& home() { return temp_.home(); }
  void AddSecurities(std::vector<std::string> names) {
    for (const std::string& n : names) CreateSecurity(home(), NewPapierRecord(PapierArt::Aktie, n));
  }
  void Store(std::int16_t nummer, double kurs, Datum d) {
    // StorePrices takes a span, so the single entry is a local that only has to live through the
    // call.
    const PriceEntry e{nummer, kurs, d};
    StorePrices(home(), std::span(&e, 1));
  }
  // Runs the dialog; `steps` acts on it as a user and ends it.
  int Run(std::function<void(D&)> steps) {
    DialogDriver driver;
    // The steps must be registered before Execute, which returns only once the dialog has ended.
    // They therefore have to finish with OK or Cancel, and the command that closed the dialog
    // becomes Run's result.
    driver.Expect("KURSEINGABE", [&](QDialog& d) { steps(static_cast<D&>(d)); });
    D dialog(nullptr, home());
    return dialog.Execute();
  }
  // The row counts visible rows from the top, not securities: after scrolling or sorting, the same
  // row shows another security. The controls of the rows have consecutive ids.
  static QLineEdit* Cell(D& d, int row) { return d.Control<QLineEdit>(D::kFirstEdit + row); }
  static QString Reference(D& d, int row) { return d.ItemText(D::kFirstReference + row); }
  static void Key(D& d, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Keys go to the focused widget, as from a real keyboard, so a test also checks how the dialog
    // handles keys that arrive in a cell. Without a focus the dialog itself gets them.
    QWidget* target = d.focusWidget() ? d.focusWidget() : &d;
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
  }
  // Drags the thumb of `bar` by the mouse to `to` (in the bar's coordinates), calls `while_held`
  // before the button comes up, then lets go.
  static void DragThumb(QScrollBar* bar, QPoint to, const std::function<void()>& while_held) {
    // QScrollBar's own initStyleOption is protected, so the option is filled by hand. The style
    // works out the thumb's place from the range, position and page step; with a wrong value the
    // press could miss the thumb and page the bar instead of dragging it.
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    if (opt.orientation == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    const QPoint thumb =
        bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar).center();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, thumb);
    // On its way, as a hand moves it.
    QTest::mouseMove(bar, (thumb + to) / 2);
    QTest::mouseMove(bar, to);
    while_held();
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, to);
  }
  static void Type(D& d, int row, const QString& text) {
    // Selecting everything and pressing Delete empties the cell even when text is "", for which
    // keyClicks sends nothing. Key events are used instead of setText because the line edit
    // reports them as edits by the user.
    Cell(d, row)->setFocus();
    Cell(d, row)->selectAll();
    QTest::keyClick(Cell(d, row), Qt::Key_Delete);
    QTest::keyClicks(Cell(d, row), text);
  }

  // The dialog's today, fixed, so that a run across midnight sees one day.
  const Datum today_{15, 6, 1994};
  // Initialised from today_, as is fixed_today_, so both must stay declared after it.
  const Datum yesterday_ = PreviousDay(today_);
  const FixedToday fixed_today_{today_};
  testing::TempHome temp_;
};

TEST_F(PriceEntryTest, OpensOnTodayWithTheSecuritiesInFileOrderAndStoresWithOk) {
  AddSecurities({"Gamma", "Alpha", "Beta"});
  // Number 2 is Beta, the third security added, so its price appears as the reference in row 2.
  Store(2, 7.0, yesterday_);
  testing::BeepCounter beeps;
  EXPECT_EQ(Run([&](D& d) {
              EXPECT_EQ(d.windowTitle(), "Kurse eingeben / ändern");
              EXPECT_EQ(d.ItemText(D::kCurrentHeader).toStdString(), FormatDatum(today_));
              EXPECT_EQ(d.ItemText(D::kPreviousHeader).toStdString(), FormatDatum(yesterday_));
              EXPECT_EQ(d.RowName(0), "Gamma");
              EXPECT_EQ(d.RowName(2), "Beta");
              EXPECT_EQ(d.RowName(3), "");
              EXPECT_TRUE(Cell(d, 2)->isVisible());
              EXPECT_FALSE(Cell(d, 3)->isVisible());
              EXPECT_EQ(Reference(d, 2), "    7.00");
              // Dashes stand for a security without a price on the day before.
              EXPECT_EQ(Reference(d, 0), "----------");
              EXPECT_EQ(d.focusWidget(), Cell(d, 0));
              EXPECT_TRUE(d.IsChecked(D::kEingabereihenfolge));
              Key(d, Qt::Key_PageDown);  // three securities: nothing to page
              EXPECT_EQ(d.RowName(0), "Gamma");
              Type(d, 0, "12,5");
              Type(d, 2, "8");
              DialogDriver::Press(d, cmd::kOk);
            }),
            cmd::kOk);
  EXPECT_EQ(ReadAllPrices(home(), 0), (std::vector<KursRecord>{{12.5, today_}}));
  // Today's price is added after yesterday's, which stays as it was.
  EXPECT_EQ(ReadAllPrices(home(), 2), (std::vector<KursRecord>{{7.0, yesterday_}, {8.0, today_}}));
  // Alpha's cell was never filled, so OK must not write a price for it.
  EXPECT_EQ(temp_.Read("daten/kurse/kurs1"), "");
  EXPECT_EQ(beeps.count(), 0);
}

TEST_F(PriceEntryTest, TypedPricesShowAfterScrollingAndCancelWritesNothing) {
  AddSecurities({"Alpha"});
  Store(0, 5.0, yesterday_);
  const std::string before = temp_.Read("daten/kurse/kurs0");
  EXPECT_EQ(Run([&](D& d) {
              Type(d, 0, "6");
              // Leaving the day takes over the typed 6. It comes back below as "    6.00",
              // formatted from the pending change, since nothing has been written to the file yet.
              Key(d, Qt::Key_Left, Qt::ControlModifier);  // to yesterday
              EXPECT_EQ(d.CurrentDay(), yesterday_);
              EXPECT_EQ(Cell(d, 0)->text(), "    5.00");
              Key(d, Qt::Key_Right, Qt::ControlModifier);
              EXPECT_EQ(Cell(d, 0)->text(), "    6.00");
              EXPECT_EQ(Reference(d, 0), "    5.00");
              // Emptying yesterday's cell deletes its price, and today's reference follows.
              Key(d, Qt::Key_Left, Qt::ControlModifier);
              Type(d, 0, "");
              Key(d, Qt::Key_Right, Qt::ControlModifier);
              EXPECT_EQ(Reference(d, 0), "----------");
              // One change is today's new price, the other is the deletion of yesterday's.
              EXPECT_EQ(d.Pending().size(), 2u);
              DialogDriver::Press(d, cmd::kCancel);
            }),
            cmd::kCancel);
  EXPECT_EQ(temp_.Read("daten/kurse/kurs0"), before);

  // The cancelled run left the file alone, so this run starts again from yesterday's 5.00 and
  // makes the same changes, this time ending with OK.
  Run([&](D& d) {
    Key(d, Qt::Key_Left, Qt::ControlModifier);
    Type(d, 0, "");
    Key(d, Qt::Key_Right, Qt::ControlModifier);
    Type(d, 0, "6");
    DialogDriver::Press(d, cmd::kOk);
  });
  // Yesterday's record is gone and not stored as a zero price.
  EXPECT_EQ(ReadAllPrices(home(), 0), (std::vector<KursRecord>{{6.0, today_}}));
}

TEST_F(PriceEntryTest, AWrongPriceBeepsSelectsItAndStopsScrollingAndOk) {
  AddSecurities({"Alpha", "Beta"});
  testing::BeepCounter beeps;
  EXPECT_EQ(Run([&](D& d) {
              Type(d, 0, "7");
              Type(d, 1, "1.2.3");
              // The focus is put on the valid row first, so that finding it on row 1 afterwards
              // shows that the dialog moved it there.
              Cell(d, 0)->setFocus();
              Key(d, Qt::Key_Left, Qt::ControlModifier);
              EXPECT_EQ(beeps.count(), 1);
              EXPECT_EQ(d.CurrentDay(), today_);
              // The refused move must also put the bar back: its maximum is today's position.
              EXPECT_EQ(d.Control<QScrollBar>(D::kHScroll)->value(),
                        d.Control<QScrollBar>(D::kHScroll)->maximum());
              EXPECT_EQ(d.focusWidget(), Cell(d, 1));
              EXPECT_EQ(Cell(d, 1)->selectedText(), "1.2.3");
              // The row before the wrong one was taken over.
              ASSERT_EQ(d.Pending().size(), 1u);
              EXPECT_EQ(d.Pending()[0].Kurs, 7.0);
              // OK checks the cells as well: a second beep, and the dialog stays open until
              // Cancel.
              DialogDriver::Press(d, cmd::kOk);
              EXPECT_EQ(beeps.count(), 2);
              EXPECT_TRUE(d.isVisible());
              DialogDriver::Press(d, cmd::kCancel);
            }),
            cmd::kCancel);
  // The 7 that was taken over was only pending, so Cancel drops it.
  EXPECT_EQ(temp_.Read("daten/kurse/kurs0"), "");
}

// An index or a crypto price passes 100,000: a cell and a reference show every digit at once,
// and changing one digit keeps the others.
TEST_F(PriceEntryTest, LargePricesShowEveryDigitAndKeepThemWhenOneIsChanged) {
  AddSecurities({"Index", "Krypto", "Klein"});
  Store(0, 123456.78, yesterday_);
  Store(0, 98765432109.25, today_);
  Store(1, std::ldexp(1.0, 100), today_);  // exact in the file, 34 characters as text
  Store(2, 7.5, today_);
  // Compares the cursor's position at the start and at the end of the text. In a cell too narrow
  // for its text the line edit scrolls to keep the cursor in view, so the distance stays below the
  // text's width and the check fails.
  auto shows_at_once = [](QLineEdit* cell) {
    cell->home(false);
    const int first = cell->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    cell->end(false);
    return cell->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() - first >=
           QFontMetrics(cell->font()).horizontalAdvance(cell->text());
  };
  EXPECT_EQ(Run([&](D& d) {
              EXPECT_EQ(Reference(d, 0), "123456.78");
              auto* reference = d.Control<QLabel>(D::kFirstReference);
              // A label does not scroll, so comparing its inner width with the text's width is
              // enough.
              EXPECT_GE(reference->contentsRect().width(),
                        QFontMetrics(reference->font()).horizontalAdvance(reference->text()));
              EXPECT_EQ(Cell(d, 0)->text(), "98765432109.25");
              EXPECT_EQ(Cell(d, 1)->text(), "1267650600228229401496703205376.00");
              EXPECT_EQ(Cell(d, 2)->text(), "    7.50");
              for (int row : {0, 1}) EXPECT_TRUE(shows_at_once(Cell(d, row))) << row;
              Cell(d, 0)->setFocus();
              // Replaces only the last digit: "98765432109.25" becomes "98765432109.29" in the
              // cell.
              Key(d, Qt::Key_End);
              Key(d, Qt::Key_Backspace);
              QTest::keyClicks(Cell(d, 0), "9");
              DialogDriver::Press(d, cmd::kOk);
            }),
            cmd::kOk);
  // The expected values go through RoundToReal6 because 123456.78, for one, has no exact binary
  // form and is stored with a 39-bit fraction.
  EXPECT_EQ(ReadAllPrices(home(), 0), (std::vector<KursRecord>{{RoundToReal6(123456.78), yesterday_},
                                                               {RoundToReal6(98765432109.29), today_}}));
  // This row was shown but not edited, and OK must leave its 2^100 exactly as it was.
  EXPECT_EQ(ReadAllPrices(home(), 1), (std::vector<KursRecord>{{std::ldexp(1.0, 100), today_}}));
}

TEST_F(PriceEntryTest, DatumJumpsExtendsTheRangeBackwardsAndRefusesTheFuture) {
  AddSecurities({"Alpha"});
  Store(0, 3.0, Datum{24, 3, 1994});
  testing::BeepCounter beeps;
  Run([&](D& d) {
    // The range of days begins at the oldest stored price.
    EXPECT_EQ(d.RangeStart(), (Datum{24, 3, 1994}));
    DialogDriver driver;
    // The three answers are used in this order, one for each press of kDatum below: a day after
    // today, a day inside the range and a day before its start.
    driver.Expect("DATUM_EINGEBEN",
                  DialogDriver::TypeAndPress(102, QString::fromStdString(FormatDatum(NextDay(today_))), 1));
    driver.Expect("DATUM_EINGEBEN", DialogDriver::TypeAndPress(102, "25.03.1994", 1));
    driver.Expect("DATUM_EINGEBEN", DialogDriver::TypeAndPress(102, "01.01.1990", 1));
    DialogDriver::Press(d, D::kDatum);
    // Tomorrow is refused with a beep, and the current day stays.
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(d.CurrentDay(), today_);
    DialogDriver::Press(d, D::kDatum);
    EXPECT_EQ(d.CurrentDay(), (Datum{25, 3, 1994}));
    EXPECT_EQ(d.ItemText(D::kPreviousHeader), "24.03.1994");
    EXPECT_EQ(Reference(d, 0), "    3.00");
    DialogDriver::Press(d, D::kDatum);
    auto* bar = d.Control<QScrollBar>(D::kHScroll);
    // A date before the range moves its start there. The bar counts days from the start, so its
    // value becomes 0 and its maximum grows to the 1626 days up to today.
    EXPECT_EQ(d.RangeStart(), (Datum{1, 1, 1990}));
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->maximum(), DaysBetween(Datum{1, 1, 1990}, today_));
    Cell(d, 0)->setFocus();
    // With Shift the key moves ten days, from 1 to 11 January.
    Key(d, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(d.CurrentDay(), (Datum{11, 1, 1990}));
    DialogDriver::Press(d, cmd::kCancel);
  });
}

// What the user types after moving to another day lands in that day's first price, whether the
// day was reached with "&Datum" or with the day keys, and replaces the price shown there.
TEST_F(PriceEntryTest, AfterMovingToADayTheTypedPricesLandInItsFirstRow) {
  AddSecurities({"Alpha", "Beta"});
  Store(0, 3.0, Datum{24, 3, 1994});
  Store(0, 4.0, Datum{4, 4, 1994});
  testing::BeepCounter beeps;
  // Answers "Datum" as a user does: the date typed into the field, then Return.
  auto type_date = [](const QString& text) {
    // The text is captured by value because the returned function runs later, when the date dialog
    // opens and type_date has long returned.
    return [text](QDialog& ask) {
      QTest::keyClicks(ask.focusWidget(), text);
      QTest::keyClick(ask.focusWidget(), Qt::Key_Return);
    };
  };
  auto typed = [&](D& d, const QString& text) {
    QTest::keyClicks(d.focusWidget(), text);
    // Returns the widget that has the focus after typing, so the caller can check which cell
    // received the text.
    return d.focusWidget();
  };
  EXPECT_EQ(Run([&](D& d) {
              DialogDriver driver;
              driver.Expect("DATUM_EINGEBEN", type_date("25.03.1994"));
              driver.Expect("DATUM_EINGEBEN",
                            type_date(QString::fromStdString(FormatDatum(NextDay(today_)))));
              // Qt delivers the Alt+D shortcut only in the active window.
              QApplication::setActiveWindow(&d);
              Key(d, Qt::Key_D, Qt::AltModifier);
              EXPECT_EQ(d.CurrentDay(), (Datum{25, 3, 1994}));
              EXPECT_EQ(typed(d, "4,5"), Cell(d, 0));
              Key(d, Qt::Key_Down);
              EXPECT_EQ(typed(d, "7"), Cell(d, 1));

              // Each day key from the second row: the first row's price is selected, so typing
              // replaces the 4.00 already stored for 04.04.
              const struct {
                Qt::KeyboardModifiers mods;
                int key;
                Datum day;
                QString price;
              } steps[] = {
                  {Qt::ControlModifier, Qt::Key_Right, {26, 3, 1994}, "5"},
                  {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Right, {5, 4, 1994}, "8"},
                  {Qt::ControlModifier, Qt::Key_Left, {4, 4, 1994}, "6"},
              };
              // The days follow from 25.03: one day on is the 26th, ten more reach 05.04 and one
              // back is 04.04. The closing Down puts the focus on the second row again, which the
              // next pass asserts before it presses its key.
              for (const auto& step : steps) {
                ASSERT_EQ(d.focusWidget(), Cell(d, 1));
                Key(d, step.key, step.mods);
                EXPECT_EQ(d.CurrentDay(), step.day);
                EXPECT_EQ(typed(d, step.price), Cell(d, 0));
                Key(d, Qt::Key_Down);
              }

              // A date after today beeps, and the focus stays on "&Datum".
              QApplication::setActiveWindow(&d);  // the window manager's part after the date dialog
              Key(d, Qt::Key_D, Qt::AltModifier);
              EXPECT_EQ(beeps.count(), 1);
              EXPECT_EQ(d.focusWidget(), d.Item(D::kDatum));
              EXPECT_EQ(d.CurrentDay(), (Datum{4, 4, 1994}));
              // Both date dialogs were opened and answered.
              EXPECT_EQ(driver.Pending(), 0);
              DialogDriver::Press(d, cmd::kOk);
            }),
            cmd::kOk);
  // On 04.04 the typed 6 replaced the stored 4.00 instead of being added to its text. The 3.00 of
  // 24.03 was not touched.
  EXPECT_EQ(ReadAllPrices(home(), 0), (std::vector<KursRecord>{{3.0, {24, 3, 1994}},
                                                               {4.5, {25, 3, 1994}},
                                                               {5.0, {26, 3, 1994}},
                                                               {6.0, {4, 4, 1994}},
                                                               {8.0, {5, 4, 1994}}}));
  // Only 25.03 has a price for Beta. On the other days its cell had the focus but nothing was
  // typed there.
  EXPECT_EQ(ReadAllPrices(home(), 1), (std::vector<KursRecord>{{7.0, {25, 3, 1994}}}));
}

TEST_F(PriceEntryTest, RowsScrollByKeyboardAndSortAlphabeticallyWithCaseAsLetters) {
  std::vector<std::string> names;
  // Gives P100 to P117, so with the three names below there are 21 securities for 15 visible rows,
  // and the last top row is 6.
  for (int i = 0; i < 18; ++i) names.push_back("P" + std::to_string(100 + i));
  names.push_back("beta");
  names.push_back("Alpha");
  names.push_back("BETA");
  AddSecurities(names);
  Run([&](D& d) {
    auto* bar = d.Control<QScrollBar>(D::kVScroll);
    EXPECT_EQ(bar->maximum(), 21 - 15);
    Cell(d, 14)->setFocus();
    Type(d, 14, "9");
    // Down in the last row scrolls by one and leaves the focus in that row, which now shows the
    // next security.
    Key(d, Qt::Key_Down);
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(d.RowName(0), "P101");
    EXPECT_EQ(d.focusWidget(), Cell(d, 14));
    // Up inside the window moves only the focus; the rows do not scroll.
    Key(d, Qt::Key_Up);
    EXPECT_EQ(d.focusWidget(), Cell(d, 13));
    EXPECT_EQ(Cell(d, 13)->text(), "    9.00");  // P114, typed before the scroll
    Key(d, Qt::Key_PageDown);
    // Paging stops at the maximum, so the last row shows the last security.
    EXPECT_EQ(bar->value(), 6);
    EXPECT_EQ(d.RowName(14), "BETA");

    DialogDriver::Press(d, D::kAlphabetisch);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(d.RowName(0), "Alpha");
    // beta and BETA are equal without regard to case and keep the order in which they were added.
    EXPECT_EQ(d.RowName(1), "beta");
    EXPECT_EQ(d.RowName(2), "BETA");
    EXPECT_EQ(d.RowName(3), "P100");
    DialogDriver::Press(d, cmd::kOk);
  });
  // The price was typed for P114 and stays with its number 14, although sorting has moved that
  // security to position 17.
  EXPECT_EQ(ReadAllPrices(home(), 14), (std::vector<KursRecord>{{9.0, today_}}));
}

// Dragging a thumb moves only the date (or the names) while the button is held: the prices of the
// day, the day before and its prices come when the thumb is let go.
TEST_F(PriceEntryTest, DraggingAThumbShowsTheNewDayOrRowsWhenItIsLetGo) {
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back("P" + std::to_string(100 + i));
  AddSecurities(names);
  const Datum first{1, 3, 1994};
  Store(0, 3.0, first);
  // P105 gets a price for today and P106 one for yesterday, so that the rows' drag below can check
  // both the cells and the references.
  Store(5, 5.0, today_);
  Store(6, 6.0, yesterday_);
  EXPECT_EQ(Run([&](D& d) {
              auto* hbar = d.Control<QScrollBar>(D::kHScroll);
              auto* vbar = d.Control<QScrollBar>(D::kVScroll);
              // The day thumb to the far left: the oldest price's day.
              DragThumb(hbar, QPoint(0, hbar->height() / 2), [&] {
                EXPECT_TRUE(hbar->isSliderDown());
                EXPECT_EQ(d.CurrentDay(), first);
                EXPECT_EQ(d.ItemText(D::kCurrentHeader).toStdString(), FormatDatum(first));
                // While the thumb is held, the current header has already changed but the previous
                // one still belongs to the day before the drag.
                EXPECT_EQ(d.ItemText(D::kPreviousHeader).toStdString(), FormatDatum(yesterday_));
                // The cells are blank during the drag, so no price of another day stands under the
                // new date.
                EXPECT_EQ(Cell(d, 0)->text(), "");
              });
              EXPECT_FALSE(hbar->isSliderDown());
              EXPECT_EQ(hbar->value(), 0);
              // Letting go brings the previous header up to date and loads the prices of both
              // days.
              EXPECT_EQ(d.ItemText(D::kPreviousHeader).toStdString(), FormatDatum(PreviousDay(first)));
              EXPECT_EQ(Cell(d, 0)->text(), "    3.00");
              EXPECT_EQ(Reference(d, 0), "----------");

              // Back to today, then the rows' thumb to the bottom: P105 to P119.
              DragThumb(hbar, QPoint(hbar->width() - 1, hbar->height() / 2), [] {});
              EXPECT_EQ(d.CurrentDay(), today_);
              DragThumb(vbar, QPoint(vbar->width() / 2, vbar->height() - 1), [&] {
                // With 20 securities and 15 rows the last top row is 5. The names move at once,
                // but the cells stay blank until the release.
                EXPECT_EQ(d.RowName(0), "P105");
                EXPECT_EQ(Cell(d, 0)->text(), "");
              });
              EXPECT_EQ(vbar->value(), 5);
              EXPECT_EQ(Cell(d, 0)->text(), "    5.00");
              EXPECT_EQ(Reference(d, 1), "    6.00");
              Type(d, 0, "7");
              DialogDriver::Press(d, cmd::kOk);
            }),
            cmd::kOk);
  // The 7 typed in row 0 belongs to number 5, the security scrolled into that row, and replaces
  // its 5.00 for today.
  EXPECT_EQ(ReadAllPrices(home(), 5), (std::vector<KursRecord>{{7.0, today_}}));
}

}  // namespace
}  // namespace tresolin
