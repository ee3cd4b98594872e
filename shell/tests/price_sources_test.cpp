// Prices from the web as a user takes them: "&Erfassung" and "Kurse aus dem I&nternet..." by
// keyboard, a source typed and tested in its dialog, "&Aktualisieren" clicked, the modeless
// progress window with the frame usable, the result list, and the price files afterwards.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include "quotes/core/price_source.h"
#include "quotes/testing/test_http_server.h"
#include "shell/main_frame.h"
#include "shell/tests/program_fixture.h"
#include "store/core/master_file.h"
#include "store/core/papier_record.h"
#include "store/core/price_file.h"
#include "watchlist/core/delete_security.h"
#include "watchlist/core/file_dependents.h"

namespace tresolin {
namespace {

using testing::DialogDriver;
using testing::HttpRequest;
using testing::HttpResponse;

// Zero-padded year-month-day, so 4 March 1994 becomes 1994-03-04. Answer() writes this form into
// its Date column, while German() gives the form the dialogs are expected to show.
QString Iso(const Datum& d) { return QString::asprintf("%04d-%02d-%02d", d.Jahr, d.Monat, d.Tag); }
QString German(const Datum& d) { return QString::fromStdString(FormatDatum(d)); }

// A click on the list's row and "&Quelle bearbeiten...": the source dialog of that security.
void EditSourceOfRow(QDialog& d, int row) {
  // The click goes to the viewport, since that is the widget of an item view that receives the
  // mouse. A handler for KURSQUELLE must already be queued: the press of 102 returns once that
  // nested dialog has ended.
  auto* list = DialogDriver::Control<QTreeWidget>(d, 101);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->topLevelItem(row)).center());
  DialogDriver::Press(d, 102);
}

// Fixture with two securities, numbered in order of creation: Alpha is 0, Beta is 1. A local
// server stands in for the web, and Beta's source leads to a 404, so an update of both has a
// failure beside whatever Alpha does. The tests queue their dialog handlers first and then choose
// the menu item, because the handlers run while the dialogs are open.
class PriceSourcesTest : public ProgramTest {
 protected:
  void SetUp() override {
    EnsureCentralFiles(home_.home());
    CreateSecurity(home_.home(), NewPapierRecord(PapierArt::Aktie, "Alpha"));
    CreateSecurity(home_.home(), NewPapierRecord(PapierArt::Aktie, "Beta"));
    // Number, price and date: both start with one stored price three days back, which leaves room
    // for new ones.
    const std::vector<PriceEntry> old = {{0, 10.0, older_}, {1, 20.0, older_}};
    StorePrices(home_.home(), old);
    SetPriceSource(home_.home(), {1, SourceFormat::kCsv, "", "", "", server_.Url("/beta.csv")});
    Start();
  }
  HttpResponse Answer(const HttpRequest& r) {
    // The prefix holds only if {SYMBOL} was replaced by ALP and the query was kept. Any other
    // target, Beta's included, gets the 404 at once, without the delay of slow_.
    if (!r.target.starts_with("/alpha/ALP?von=")) return {404, {}, "nicht da"};
    // The rows are deliberately out of order, and the last one contradicts the stored price of
    // older_ (99 against 10.0). An update must sort them and keep what is stored.
    const std::string body = "Date,Close\n" + Iso(yesterday_).toStdString() + ",11.5\n" +
                             Iso(today_).toStdString() + ",12.25\n" + Iso(older_).toStdString() + ",99\n";
    return {200, {}, body, slow_};
  }
  // "&Erfassung", "Kurse aus dem I&nternet...".
  void ChooseMenuItem() { Choose(Qt::Key_E, 1, Qt::Key_N); }
  // Null while no progress window exists. It is looked up afresh on every call because the window
  // disappears when the run ends, so don't keep the pointer.
  QDialog* Progress() { return frame().findChild<QDialog*>("KURSE_LADEN"); }

  const Datum today_ = Today();
  const Datum yesterday_ = PreviousDay(Today());
  const Datum older_ = PreviousDay(PreviousDay(PreviousDay(Today())));
  std::chrono::milliseconds slow_{0};
  // Declared after the dates and slow_, which its handler reads through this: they are initialised
  // before the server and destroyed after it.
  testing::TestHttpServer server_{[this](const HttpRequest& r) { return Answer(r); }};
};

TEST_F(PriceSourcesTest, ASourceTypedTestedAndUsedForAnUpdateOfAll) {
  const std::string beta_before = home_.Read("daten/kurse/kurs1");
  // Long enough for the progress window to be seen while Alpha is still loading.
  slow_ = std::chrono::milliseconds(600);
  DialogDriver driver;
  // This handler is still running when the one for KURSQUELLE is called: its press of 102 opens
  // that dialog.
  driver.Expect("KURSQUELLEN", [&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Kurse aus dem Internet");
    auto* list = DialogDriver::Control<QTreeWidget>(d, 101);
    EXPECT_EQ(d.focusWidget(), list);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Alpha");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "-");
    EXPECT_EQ(list->topLevelItem(0)->text(2), German(older_));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QString::fromStdString(server_.Url("/beta.csv")));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(0)).center());
    DialogDriver::Press(d, 102);
    // The source dialog has been closed with OK by now. The list shows the address as typed, with
    // its placeholders not filled in.
    EXPECT_EQ(list->topLevelItem(0)->text(1),
              QString::fromStdString(server_.Url("/alpha/{SYMBOL}?von={VON}")));
    // Nothing chosen: the update takes every security with a source.
    list->clearSelection();
    DialogDriver::Press(d, 103);
  });
  driver.Expect("KURSQUELLE", [&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Kursquelle für Alpha");
    EXPECT_EQ(d.focusWidget(), DialogDriver::Item(d, 101));
    DialogDriver::SetText(d, 101, QString::fromStdString(server_.Url("/alpha/{SYMBOL}?von={VON}")));
    DialogDriver::SetText(d, 103, "ALP");
    DialogDriver::SetText(d, 104, "Date");
    DialogDriver::SetText(d, 105, "Close");
    DialogDriver::Press(d, 106);
    const QStringList shown = DialogDriver::ListTexts(d, 107);
    // The server sent three rows, but the one for older_ is counted neither as new nor as skipped.
    ASSERT_EQ(shown.size(), 4) << shown.join('|').toStdString();
    // The period begins on the day after the last stored price, not at the first price received:
    // older_ is three days back, so it starts two days back although the first new price is
    // yesterday's.
    EXPECT_EQ(shown[1], QString("2 Kurse vom %1 bis %2, 2 neu, 0 übersprungen")
                            .arg(German(NextDay(older_)))
                            .arg(German(today_)));
    EXPECT_EQ(shown[2], German(yesterday_) + "         11.50");
    // The lower-case text matches the path of the typed address, not the security's name "Alpha".
    EXPECT_TRUE(home_.Read("daten/kursquellen.txt").find("alpha") ==
                std::string::npos);  // a test stores nothing
    DialogDriver::Press(d, 1);
  });
  driver.Expect("KURSE_ERGEBNIS", [&](QDialog& d) {
    EXPECT_EQ(DialogDriver::Control<QLabel>(d, 101)->text(),
              "2 Papiere, 2 neue Kurse gespeichert, 1 Fehler.");
    EXPECT_EQ(DialogDriver::ListTexts(d, 102),
              (QStringList{"Alpha: 2 neue Kurse", "Beta: Fehler: HTTP-Status 404"}));
    DialogDriver::Press(d, 1);
  });
  // Returns with the update under way, so the result dialog is still to come and has to be waited
  // for below.
  ChooseMenuItem();
  // The download is still running: its window is not modal and the frame takes commands.
  ASSERT_TRUE(testing::WaitUntil([&] { return Progress() != nullptr && Progress()->isVisible(); }));
  EXPECT_FALSE(Progress()->isModal());
  EXPECT_TRUE(frame().isEnabled());
  ASSERT_TRUE(testing::WaitUntil([&] { return driver.Pending() == 0; }, 20000));
  EXPECT_TRUE(testing::WaitUntil([&] { return Progress() == nullptr; }));

  // In order of date although older_ came last from the server, and with 10.0 kept instead of 99.
  EXPECT_EQ(ReadAllPrices(home_.home(), 0),
            (std::vector<KursRecord>{{10.0, older_}, {11.5, yesterday_}, {12.25, today_}}));
  // A failed download leaves the price file as it was, byte for byte.
  EXPECT_EQ(home_.Read("daten/kurse/kurs1"), beta_before);
  EXPECT_EQ(ReadPriceSources(home_.home()).size(), 2u);
}

TEST_F(PriceSourcesTest, WrongInputBeepsAndPutsTheFocusOnTheField) {
  DialogDriver driver;
  testing::BeepCounter beeps;
  driver.Expect("KURSQUELLEN", [&](QDialog& d) {
    DialogDriver::Press(d, 102);  // nothing chosen yet
    EXPECT_EQ(beeps.count(), 1);
    // The KURSQUELLE handler below runs inside this call, so its beep counts go on from the one
    // counted here.
    EditSourceOfRow(d, 1);
    DialogDriver::Press(d, 2);
  });
  driver.Expect("KURSQUELLE", [&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Kursquelle für Beta");
    DialogDriver::SetText(d, 101, "ftp://kurse.example.com/x");
    // OK with a wrong address keeps the dialog open. The whole text is selected, so typing
    // replaces it.
    DialogDriver::Press(d, 1);
    EXPECT_EQ(beeps.count(), 2);
    auto* url = DialogDriver::Control<QLineEdit>(d, 101);
    EXPECT_EQ(d.focusWidget(), url);
    EXPECT_EQ(url->selectedText(), "ftp://kurse.example.com/x");
    EXPECT_EQ(DialogDriver::ListTexts(d, 107),
              QStringList{"Die Adresse muss mit http:// oder https:// beginnen."});
    DialogDriver::SetText(d, 101, "https://kurse.example.com/x");
    DialogDriver::Control<QComboBox>(d, 102)->setFocus();
    QTest::keyClick(DialogDriver::Control<QComboBox>(d, 102), Qt::Key_Down);  // JSON needs both paths
    // Only the first of the two paths is filled in, so the focus must go to the empty field 105.
    DialogDriver::SetText(d, 104, "$[*].d");
    DialogDriver::Press(d, 1);
    EXPECT_EQ(beeps.count(), 3);
    EXPECT_EQ(d.focusWidget(), DialogDriver::Item(d, 105));
    DialogDriver::Press(d, 2);
  });
  // Read before the menu item is chosen, as the handlers queued above have not run yet. Both
  // dialogs are cancelled, so the file must be the same afterwards.
  const std::string before = home_.Read("daten/kursquellen.txt");
  ChooseMenuItem();
  // No wait is needed here: without an update, all dialogs have ended when the menu call returns.
  EXPECT_EQ(driver.Pending(), 0);
  EXPECT_EQ(home_.Read("daten/kursquellen.txt"), before);
}

// This program runs without a session bus, as on a desktop without a keyring service.
TEST_F(PriceSourcesTest, WithoutAKeyringTheSourceDialogSaysSoAndTheEnvironmentGivesTheKey) {
  // The variable's name ends in the key's name in capitals: demo is read from TRESOLIN_KEY_DEMO.
  // It belongs to the whole process, so it is removed again after the dialogs.
  setenv("TRESOLIN_KEY_DEMO", "umgebung-5a1c", 1);
  const QString url = QString::fromStdString(server_.Url("/beta?k={KEY:demo}"));
  DialogDriver driver;
  driver.Expect("KURSQUELLEN", [&](QDialog& d) {
    EditSourceOfRow(d, 1);
    DialogDriver::Press(d, 2);
  });
  driver.Expect("KURSQUELLE", [&](QDialog& d) {
    DialogDriver::SetText(d, 101, url);
    EXPECT_EQ(DialogDriver::Control<QLabel>(d, 110)->text(),
              "Kein Schlüsselbund erreichbar: der Wert von demo kann nicht gespeichert werden; er wird aus "
              "TRESOLIN_KEY_DEMO gelesen.");
    EXPECT_FALSE(DialogDriver::Item(d, 108)->isEnabled());
    EXPECT_FALSE(DialogDriver::Item(d, 109)->isEnabled());
    // The server answers 404 for this target. What counts is that the address is shown with *** in
    // place of the key, and that a failed test does not keep OK from storing the source.
    DialogDriver::Press(d, 106);
    EXPECT_EQ(DialogDriver::ListTexts(d, 107),
              (QStringList{"Adresse: " + QString::fromStdString(server_.Url("/beta?k=***")),
                           "Fehler: HTTP-Status 404"}));
    DialogDriver::Press(d, 1);
  });
  ChooseMenuItem();
  unsetenv("TRESOLIN_KEY_DEMO");
  EXPECT_EQ(driver.Pending(), 0);
  const std::optional<PriceSource> beta = FindPriceSource(ReadPriceSources(home_.home()), 1);
  ASSERT_TRUE(beta);
  // The stored address still holds {KEY:demo}, not the value put in for the request.
  EXPECT_EQ(beta->url, url.toStdString());
  EXPECT_EQ(home_.Read("daten/kursquellen.txt").find("umgebung-5a1c"), std::string::npos);
}

TEST_F(PriceSourcesTest, CancelInTheProgressWindowEndsTheRunAndChangesNoPriceFile) {
  SetPriceSource(home_.home(),
                 {0, SourceFormat::kCsv, "ALP", "", "", server_.Url("/alpha/{SYMBOL}?von={VON}")});
  // Far longer than the five seconds waited below, so the test passes only if cancelling breaks
  // off the request instead of waiting for its answer.
  slow_ = std::chrono::milliseconds(20000);
  const std::string alpha_before = home_.Read("daten/kurse/kurs0");
  DialogDriver driver;
  driver.Expect("KURSQUELLEN", DialogDriver::PressButton(103));
  driver.Expect("KURSE_ERGEBNIS", [&](QDialog& d) {
    EXPECT_EQ(DialogDriver::Control<QLabel>(d, 101)->text(),
              "2 Papiere, 0 neue Kurse gespeichert, 2 Fehler.");
    EXPECT_EQ(DialogDriver::ListTexts(d, 102),
              (QStringList{"Alpha: Fehler: abgebrochen", "Beta: Fehler: HTTP-Status 404"}));
    DialogDriver::Press(d, 1);
  });
  ChooseMenuItem();
  // Cancel is pressed only when Beta has finished and Alpha is loading. Pressed earlier, it might
  // catch Beta as well, and the result list would differ.
  ASSERT_TRUE(testing::WaitUntil([&] {
    return Progress() != nullptr &&
           DialogDriver::Control<QLabel>(*Progress(), 102)->text() == "Lädt: Alpha" &&
           DialogDriver::Control<QLabel>(*Progress(), 101)->text() == "1 von 2 Papieren fertig";
  }));
  // The progress window is not modal and has no queued handler, so its button is clicked directly.
  QTest::mouseClick(DialogDriver::Item(*Progress(), 2), Qt::LeftButton);
  ASSERT_TRUE(testing::WaitUntil([&] { return driver.Pending() == 0; }, 5000));
  EXPECT_EQ(home_.Read("daten/kurse/kurs0"), alpha_before);
}

TEST_F(PriceSourcesTest, ASecurityDeletedWhileItsPricesLoadGetsNoPriceFileBack) {
  SetPriceSource(home_.home(),
                 {0, SourceFormat::kCsv, "ALP", "", "", server_.Url("/alpha/{SYMBOL}?von={VON}")});
  // Leaves time to delete Alpha after the request has started and before its prices arrive.
  slow_ = std::chrono::milliseconds(800);
  DialogDriver driver;
  driver.Expect("KURSQUELLEN", DialogDriver::PressButton(103));
  driver.Expect("KURSE_ERGEBNIS", DialogDriver::PressButton(1));
  ChooseMenuItem();
  ASSERT_TRUE(testing::WaitUntil([&] { return Progress() != nullptr; }));
  // Meanwhile the user deletes Alpha in the list of watched securities.
  FileDependents deps(home_.home());
  // Deleted through the core function while the update is running, so the prices arrive for a
  // number that no longer has a security.
  ASSERT_EQ(DeleteSecurity(home_.home(), 0, deps), DeleteSecurityResult::kDeleted);
  ASSERT_TRUE(testing::WaitUntil([&] { return driver.Pending() == 0; }, 5000));
  // Storing the late prices would create the file anew, which must not happen.
  EXPECT_FALSE(home_.Exists("daten/kurse/kurs0"));
  EXPECT_EQ(ReadAllSecurities(home_.home()).size(), 1u);
}

}  // namespace
}  // namespace tresolin
