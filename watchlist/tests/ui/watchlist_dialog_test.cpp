// The list of watched securities: both orders, the price details, adding, changing, deleting with
// its refusals, and reordering, driven as a user does, with the data files checked afterwards.
#include "watchlist/ui/watchlist_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTest>

#include "framework/commands.h"
#include "framework/mdi_child.h"
#include "framework/mdi_frame.h"
#include "framework/testing/gui_harness.h"
#include "portfolios/core/depot_files.h"
#include "store/core/master_file.h"
#include "store/core/price_file.h"
#include "store/testing/temp_home.h"
#include "store/ui/security_dialogs.h"
#include "watchlist/ui/reorder_dialog.h"

namespace tresolin {
namespace {

using testing::DialogDriver;
using W = WatchlistDialog;

class TestFrame : public MdiFrame {
 public:
  TestFrame() : MdiFrame("Tresolin") {}
  // The tests compare this count with the number of changes that went through: 1 after one new
  // security, 0 after refused deletions, 2 after two deletions.
  void SecuritiesChanged() override { ++changes; }
  int changes = 0;
};

// A chart window as far as deleting is concerned: it shows one security.
class ChartChild : public MdiChild {
 public:
  ChartChild(MdiFrame& frame, std::int32_t shows) : MdiChild(frame, 1), shows_(shows) {}
  // Answers yes for one index alone, so the deletion test can block a single security and leave
  // the others free.
  bool ShowsSecurity(std::int32_t nummer) const override { return nummer == shows_; }

 private:
  std::int32_t shows_;
};

// The lists are item widgets or views over a model; both are read through the model.
QAbstractItemView* List(QDialog& d, int id) {
  // The cast gives null when the item is no item view, and the callers dereference the result
  // unchecked, so the id must name a list.
  return qobject_cast<QAbstractItemView*>(DialogDriver::Item(d, id));
}

// Works on any dialog with a view under W::kList. The reordering test passes its own dialog as
// well and gets the entries not yet moved.
QStringList Entries(QDialog& d) {
  // Going through the model also counts rows scrolled out of sight, which the test with 10000
  // entries needs.
  const QAbstractItemModel* model = List(d, W::kList)->model();
  QStringList out;
  for (int i = 0; i < model->rowCount(); ++i) out.append(model->index(i, 0).data().toString());
  return out;
}

// An empty string stands for no selection and also for more than one selected entry.
QString Selected(QAbstractItemView* list) {
  const QModelIndexList chosen = list->selectionModel()->selectedIndexes();
  return chosen.size() == 1 ? chosen.first().data().toString() : QString();
}

QString Static(QDialog& d, int id) { return qobject_cast<QLabel*>(DialogDriver::Item(d, id))->text(); }

bool Enabled(QDialog& d, int id) { return DialogDriver::Item(d, id)->isEnabled(); }

// Clicks the entry, or double-clicks it.
void Choose(QDialog& d, int list_id, const QString& name, bool twice = false) {
  QAbstractItemView* list = List(d, list_id);
  // The -1 asks for all matches instead of the first, so two entries of the same name fail the
  // size check below rather than one being clicked by chance.
  const QModelIndexList found = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, name, -1,
                                                     Qt::MatchExactly | Qt::MatchCaseSensitive);
  // A failed ASSERT leaves this helper only; the calling test goes on with the selection it had
  // before.
  ASSERT_EQ(found.size(), 1) << name.toStdString();
  // An entry outside the visible part has its rectangle outside the viewport too, and the click
  // would miss it. Scrolling therefore comes before the rectangle is taken.
  list->scrollTo(found.first());
  const QPoint at = list->visualRect(found.first()).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  // The plain click has already selected the entry when the double click arrives. Dialogs the
  // double click opens must have been queued with Expect before Choose is called.
  if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

class WatchlistDialogTest : public ::testing::Test {
 protected:
  // The application has to exist before the fixture object does: frame_ is a member and so is
  // constructed before SetUp runs, and widgets need a QApplication.
  static void SetUpTestSuite() { testing::EnsureApplication(); }
  void SetUp() override { EnsureCentralFiles(home()); }
  DataHome& home() { return temp_.home(); }
  // In a fresh home the securities are numbered from 0 in the order given: {"beta", "Alpha"} makes
  // beta 0 and Alpha 1. Tests use these numbers for prices, positions and charts. All are shares,
  // hence the PAPIERAENDERN_AKTIE dialogs later.
  void Add(std::vector<std::string> names) {
    for (const std::string& n : names) CreateSecurity(home(), NewPapierRecord(PapierArt::Aktie, n));
  }
  // Reads the names back from the data files, independently of what the dialog shows, so a test
  // can tell a stored order from a displayed one.
  std::vector<std::string> FileOrder() {
    std::vector<std::string> out;
    for (const NamedSecurity& s : ReadSecurityNames(home())) out.push_back(s.Name);
    return out;
  }
  // Opens the list; `steps` acts on it and closes it.
  void Open(std::function<void(QDialog&)> steps) {
    // Queued before the list is opened, so the driver already has its steps when the dialog
    // appears. The lambda holds its own copy of `steps`.
    driver_.Expect("BEOBACHTETE_PAPIERE", [steps](QDialog& d) {
      steps(d);
      // Steps that closed the dialog themselves leave it invisible, and then OK is not pressed a
      // second time.
      if (d.isVisible()) DialogDriver::Press(d, cmd::kOk);
    });
    OpenWatchlist(frame_, home());
  }

  // Declared first and so destroyed last: the frame and the driver are gone before the home with
  // its files is.
  testing::TempHome temp_;
  TestFrame frame_;
  DialogDriver driver_;
};

TEST_F(WatchlistDialogTest, EmptyListThenNewSecurityEnablesReorderingAndPriceEntry) {
  Open([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Beobachtete Papiere");
    EXPECT_TRUE(Entries(d).isEmpty());
    EXPECT_EQ(Static(d, W::kAnzahlPapiere), "0");
    // With nothing chosen the count is "-"; a chosen security without prices shows "0" instead, as
    // the next test checks.
    EXPECT_EQ(Static(d, W::kAnzahlKurse), "-");
    EXPECT_EQ(Static(d, W::kVon), "--.--.----");
    // Reordering depends on the list having entries, and a single one is enough, as checked below.
    // Deleting and changing depend on a selection.
    EXPECT_FALSE(Enabled(d, W::kOrdnen));
    EXPECT_FALSE(Enabled(d, W::kLoeschen));
    EXPECT_FALSE(Enabled(d, W::kAendern));
    // The dialogs that the button opens are queued before it is pressed, in the order they appear:
    // first the kind, then the form for that kind.
    driver_.Expect("PAPIERAUFNAHME_ART", [](QDialog& k) {
      DialogDriver::Press(k, 104);
      DialogDriver::Press(k, cmd::kOk);
    });
    driver_.Expect("PAPIERAUFNAHME_OPTION", DialogDriver::TypeAndPress(102, "Call", cmd::kOk));
    DialogDriver::Press(d, W::kNeu);
    EXPECT_EQ(Entries(d), QStringList{"Call"});
    EXPECT_EQ(Static(d, W::kAnzahlPapiere), "1");
    EXPECT_TRUE(Enabled(d, W::kOrdnen));
    EXPECT_EQ(frame_.changes, 1);
    // A cancelled kind dialog adds nothing.
    driver_.Expect("PAPIERAUFNAHME_ART", DialogDriver::PressButton(cmd::kCancel));
    DialogDriver::Press(d, W::kNeu);
    EXPECT_EQ(Entries(d), QStringList{"Call"});
  });
  // The first security of an empty home has number 0. Its stored kind proves that the choice of
  // button 104 reached the file and not just the next form.
  EXPECT_EQ(ReadSecurity(home(), 0).Art, static_cast<std::uint8_t>(PapierArt::Optionsschein));
}

TEST_F(WatchlistDialogTest, BothOrdersAndThePriceDetailsOfTheChosenSecurity) {
  // The lower-case "beta" tells the orders apart: a plain byte comparison would put it after
  // "Gamma", a case-blind one puts it between the other two.
  Add({"beta", "Alpha", "Gamma"});
  // All three prices belong to security 0, "beta". The last date has a smaller day and month than
  // the first, so the range 24.03.1994 to 03.01.1995 comes out right only if the year counts
  // first.
  const PriceEntry prices[] = {{0, 1.0, {24, 3, 1994}}, {0, 2.0, {2, 1, 1995}}, {0, 3.0, {3, 1, 1995}}};
  StorePrices(home(), prices);
  Open([&](QDialog& d) {
    EXPECT_EQ(Entries(d), (QStringList{"Alpha", "beta", "Gamma"}));
    // The list takes the focus with nothing chosen; the first arrow key chooses the first entry.
    QAbstractItemView* list = List(d, W::kList);
    list->setFocus(Qt::TabFocusReason);
    // Lets everything the focus change has posted take effect before the test claims that nothing
    // is selected.
    testing::ProcessEvents();
    EXPECT_FALSE(list->selectionModel()->hasSelection());
    EXPECT_FALSE(Enabled(d, W::kAendern));
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(Selected(list), "Alpha");
    // Screen readers read the rows' texts.
    QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(rows, nullptr);
    // Has to stop the steps on failure, because child(1) is dereferenced next.
    ASSERT_EQ(rows->childCount(), 3);
    EXPECT_EQ(rows->child(1)->text(QAccessible::Name), "beta");
    EXPECT_EQ(Static(d, W::kAnzahlKurse), "0");
    EXPECT_EQ(Static(d, W::kBis), "--.--.----");
    EXPECT_TRUE(Enabled(d, W::kAendern));
    EXPECT_TRUE(Enabled(d, W::kLoeschen));
    Choose(d, W::kList, "beta");
    EXPECT_EQ(Static(d, W::kAnzahlKurse), "3");
    EXPECT_EQ(Static(d, W::kVon), "24.03.1994");
    EXPECT_EQ(Static(d, W::kBis), "03.01.1995");

    // Changing the order drops the selection: the details go back to "-" and the buttons that need
    // a chosen entry go off.
    DialogDriver::Press(d, W::kEingabe);
    EXPECT_EQ(Entries(d), (QStringList{"beta", "Alpha", "Gamma"}));
    EXPECT_EQ(Static(d, W::kAnzahlKurse), "-");
    EXPECT_FALSE(Enabled(d, W::kLoeschen));
    // "beta" was in row 1 and is now in row 0. Finding its 3 prices again shows that rows are
    // mapped to securities anew after the switch.
    Choose(d, W::kList, "beta");
    EXPECT_EQ(Static(d, W::kAnzahlKurse), "3");
    DialogDriver::Press(d, W::kAlphabetisch);
    EXPECT_EQ(Entries(d), (QStringList{"Alpha", "beta", "Gamma"}));
  });
}

// The first click on a later entry chooses it: its details show and its buttons come on.
TEST_F(WatchlistDialogTest, TheFirstClickOnALaterEntryChoosesIt) {
  Add({"Alpha", "Beta", "Gamma"});
  // Both prices go to number 2, "Gamma", which is also in row 2 of the sorted list.
  const PriceEntry prices[] = {{2, 1.0, {24, 3, 1994}}, {2, 2.0, {2, 1, 1995}}};
  StorePrices(home(), prices);
  Open([&](QDialog& d) {
    DialogDriver::FirstClickOnEntry(d, W::kList, 2);
    EXPECT_EQ(Selected(List(d, W::kList)), "Gamma");
    EXPECT_EQ(Static(d, W::kAnzahlKurse), "2");
    EXPECT_EQ(Static(d, W::kBis), "02.01.1995");
    EXPECT_TRUE(Enabled(d, W::kAendern));
    EXPECT_TRUE(Enabled(d, W::kLoeschen));
  });
}

TEST_F(WatchlistDialogTest, ChangingAndAddingKeepTheListInItsOrder) {
  // Numbers are Beta 0, Alpha 1, Gamma 2. Alpha becomes Zeta in place and Delta is added as 3, so
  // the input order reads Beta, Zeta, Gamma, Delta, while the sorted list reads Beta, Delta,
  // Gamma, Zeta.
  Add({"Beta", "Alpha", "Gamma"});
  Open([&](QDialog& d) {
    // Alphabetical: a renamed entry moves to its new place; a new one goes to its sorted place.
    driver_.Expect("PAPIERAENDERN_AKTIE", DialogDriver::TypeAndPress(102, "Zeta", cmd::kOk));
    Choose(d, W::kList, "Alpha", /*twice=*/true);
    EXPECT_EQ(Entries(d), (QStringList{"Beta", "Gamma", "Zeta"}));
    // OK without choosing anything leads to the form for shares, the kind offered at first.
    driver_.Expect("PAPIERAUFNAHME_ART", DialogDriver::PressButton(cmd::kOk));
    driver_.Expect("PAPIERAUFNAHME_AKTIE", DialogDriver::TypeAndPress(102, "Delta", cmd::kOk));
    DialogDriver::Press(d, W::kNeu);
    EXPECT_EQ(Entries(d), (QStringList{"Beta", "Delta", "Gamma", "Zeta"}));

    // Input order: the renamed entry keeps its place; a new one comes last.
    DialogDriver::Press(d, W::kEingabe);
    EXPECT_EQ(Entries(d), (QStringList{"Beta", "Zeta", "Gamma", "Delta"}));
    driver_.Expect("PAPIERAENDERN_AKTIE", DialogDriver::TypeAndPress(102, "Alpha", cmd::kOk));
    Choose(d, W::kList, "Zeta");
    DialogDriver::Press(d, W::kAendern);
    driver_.Expect("PAPIERAUFNAHME_ART", DialogDriver::PressButton(cmd::kOk));
    // "Aaa" would come first in a sorted list, so finding it last shows that the input order is
    // kept.
    driver_.Expect("PAPIERAUFNAHME_AKTIE", DialogDriver::TypeAndPress(102, "Aaa", cmd::kOk));
    DialogDriver::Press(d, W::kNeu);
    EXPECT_EQ(Entries(d), (QStringList{"Beta", "Alpha", "Gamma", "Delta", "Aaa"}));
    EXPECT_EQ(Static(d, W::kAnzahlPapiere), "5");
  });
  EXPECT_EQ(FileOrder(), (std::vector<std::string>{"Beta", "Alpha", "Gamma", "Delta", "Aaa"}));
}

// Every "&Typ ändern" of one change starts from the stored kind, also after a kind was chosen.
TEST_F(WatchlistDialogTest, EachKindChangeOffersTheStoredKind) {
  Add({"Beta"});
  // Gives the id of the checked kind button among 102 to 106, or 0 when none is checked, which no
  // expectation below accepts.
  auto checked = [](QDialog& k) {
    for (int id = 102; id <= 106; ++id)
      if (qobject_cast<QAbstractButton*>(DialogDriver::Item(k, id))->isChecked()) return id;
    return 0;
  };
  Open([&](QDialog& d) {
    // The dialogs follow one another within a single change: form, kind, fund form, kind again,
    // final form. Until the last OK the file still holds the share.
    driver_.Expect("PAPIERAENDERN_AKTIE", DialogDriver::PressButton(kTypAendern));
    driver_.Expect("PAPIERAUFNAHME_ART", [&](QDialog& k) {
      EXPECT_EQ(checked(k), 102);  // "Aktie", as stored
      DialogDriver::Press(k, 103);
      DialogDriver::Press(k, cmd::kOk);
    });
    driver_.Expect("PAPIERAENDERN_FOND", DialogDriver::PressButton(kTypAendern));
    driver_.Expect("PAPIERAUFNAHME_ART", [&](QDialog& k) {
      EXPECT_EQ(checked(k), 102);  // still what the file holds, not the fund chosen just now
      DialogDriver::Press(k, 105);
      DialogDriver::Press(k, cmd::kOk);
    });
    // A currency is edited in the same form as a share, so the dialog's name cannot prove the new
    // kind; the stored record checked at the end does.
    driver_.Expect("PAPIERAENDERN_AKTIE", DialogDriver::PressButton(cmd::kOk));
    Choose(d, W::kList, "Beta");
    DialogDriver::Press(d, W::kAendern);
  });
  // Nothing left in the queue means that the whole chain of dialogs really came up.
  EXPECT_EQ(driver_.Pending(), 0);
  EXPECT_EQ(ReadSecurity(home(), 0).Art, static_cast<std::uint8_t>(PapierArt::Waehrung));
}

TEST_F(WatchlistDialogTest, DeletingIsConfirmedAndRefusedWhileAPortfolioOrAnOpenChartHoldsTheSecurity) {
  Add({"Alpha", "Beta", "Gamma"});
  AddDepot(home(), "Rente");
  AddDepot(home(), "Spiel");
  // Depot 1 is "Spiel" and security 0 is "Alpha", so Alpha is held by a portfolio, while the chart
  // below holds number 1, "Beta". Gamma stays free.
  AppendPosten(home(), 1, PostenRecord{0, 10.0, 5.0, Datum{24, 3, 1994}});
  auto* chart = new ChartChild(frame_, 1);
  frame_.AddChild(chart);
  // Both files are joined into one string, so a single comparison after the refusals covers them
  // byte by byte.
  const std::string before = temp_.Read("daten/kurse/papiere.dat") + temp_.Read("daten/kurse/papiere.num");
  Open([&](QDialog& d) {
    driver_.Expect("BEOPA_LOESCHEN", [](QDialog& m) {
      EXPECT_EQ(m.windowTitle(), "Papier löschen");
      DialogDriver::Press(m, cmd::kCancel);
    });
    // The second attempt is confirmed and refused afterwards: the question comes before the check
    // for portfolios and charts.
    driver_.Expect("BEOPA_LOESCHEN", DialogDriver::PressButton(cmd::kOk));
    driver_.Expect("BEOPA_LOESCHEN_INDEPOT", [](QDialog& m) {
      EXPECT_EQ(m.windowTitle(), "Löschen nicht möglich");
      QStringList texts;
      for (QLabel* l : m.findChildren<QLabel*>()) texts.append(l->text());
      EXPECT_TRUE(texts.contains("Depot: Spiel")) << texts.join('|').toStdString();
      EXPECT_FALSE(texts.contains("Depot: Rente"));
      DialogDriver::Press(m, cmd::kOk);
    });
    driver_.Expect("BEOPA_LOESCHEN", DialogDriver::PressButton(cmd::kOk));
    driver_.Expect("BEOPA_LOESCHEN_INKURSGRAFIK", DialogDriver::PressButton(cmd::kOk));
    Choose(d, W::kList, "Alpha");
    DialogDriver::Press(d, W::kLoeschen);
    DialogDriver::Press(d, W::kLoeschen);
    Choose(d, W::kList, "Beta");
    DialogDriver::Press(d, W::kLoeschen);
    EXPECT_EQ(Entries(d), (QStringList{"Alpha", "Beta", "Gamma"}));
  });
  EXPECT_EQ(temp_.Read("daten/kurse/papiere.dat") + temp_.Read("daten/kurse/papiere.num"), before);
  EXPECT_EQ(frame_.changes, 0);

  // With the chart closed nothing holds Beta any more. The events are processed so that the
  // closing has finished before the list opens again.
  chart->SubWindow()->close();
  testing::ProcessEvents();
  Open([&](QDialog& d) {
    DialogDriver::Press(d, W::kEingabe);
    // Beta goes first, which moves Gamma from row 2 to row 1; Gamma must still be found and
    // deleted as the right security.
    for (const char* name : {"Beta", "Gamma"}) {
      driver_.Expect("BEOPA_LOESCHEN", DialogDriver::PressButton(cmd::kOk));
      Choose(d, W::kList, name);
      DialogDriver::Press(d, W::kLoeschen);
    }
    EXPECT_EQ(Entries(d), QStringList{"Alpha"});
    EXPECT_EQ(Static(d, W::kAnzahlPapiere), "1");
    EXPECT_TRUE(Enabled(d, W::kOrdnen));
    // The positions of the entries after a deleted one moved up with it.
    driver_.Expect("PAPIERAENDERN_AKTIE", [](QDialog& e) {
      EXPECT_EQ(DialogDriver::Text(e, 102), "Alpha");
      DialogDriver::Press(e, cmd::kCancel);
    });
    Choose(d, W::kList, "Alpha", true);
  });
  EXPECT_EQ(FileOrder(), std::vector<std::string>{"Alpha"});
  // The numbers of the deleted securities have no name any more, while Alpha keeps number 0 and
  // its price file.
  EXPECT_EQ(SecurityName(home(), 1), "");
  EXPECT_EQ(SecurityName(home(), 2), "");
  EXPECT_FALSE(temp_.Exists("daten/kurse/kurs1"));
  EXPECT_TRUE(temp_.Exists("daten/kurse/kurs0"));
  EXPECT_EQ(frame_.changes, 2);
}

TEST_F(WatchlistDialogTest, ReorderingMovesEntriesIntoTheNewOrderAndClosesOnlyByOkOrCancel) {
  Add({"A", "B", "C"});
  const std::string before = temp_.Read("daten/kurse/papiere.dat");
  Open([&](QDialog& d) {
    driver_.Expect("BEOPA_ORDNEN", [](QDialog& o) {
      EXPECT_EQ(o.windowTitle(), "Eingabereihenfolge der beobachteten Papiere");
      EXPECT_EQ(qobject_cast<QListWidget*>(DialogDriver::Item(o, 110))->currentRow(), 0);
      EXPECT_FALSE(Enabled(o, cmd::kOk));
      // OK needs every entry in the new order: moving all the rest turns it on, and taking C back
      // turns it off again.
      DialogDriver::Press(o, ReorderDialog::kRest);
      EXPECT_TRUE(Enabled(o, cmd::kOk));
      Choose(o, ReorderDialog::kNeu, "C");
      DialogDriver::Press(o, ReorderDialog::kZurueck);
      EXPECT_FALSE(Enabled(o, cmd::kOk));
      QTest::keyClick(&o, Qt::Key_Escape);  // ignored
      EXPECT_TRUE(o.isVisible());
      DialogDriver::Press(o, cmd::kCancel);
    });
    DialogDriver::Press(d, W::kOrdnen);
  });
  // Cancelling must leave the stored order untouched and no working file behind, although entries
  // had been moved in the dialog.
  EXPECT_EQ(temp_.Read("daten/kurse/papiere.dat"), before);
  EXPECT_FALSE(temp_.Exists("daten/kurse/neuord.dat"));

  Open([&](QDialog& d) {
    // In the sorted list the result would read A, B, C again; the input order makes the move
    // visible.
    DialogDriver::Press(d, W::kEingabe);
    driver_.Expect("BEOPA_ORDNEN", [](QDialog& o) {
      Choose(o, ReorderDialog::kAlt, "B");
      QTest::keyClick(&o, Qt::Key_Return);  // "&hinzu->" is the default button
      Choose(o, ReorderDialog::kAlt, "A");
      DialogDriver::Press(o, ReorderDialog::kHinzu);
      EXPECT_EQ(Entries(o), QStringList{"C"});
      DialogDriver::Press(o, ReorderDialog::kHinzu);  // C took A's place and is selected
      DialogDriver::Press(o, cmd::kOk);
    });
    DialogDriver::Press(d, W::kOrdnen);
    EXPECT_EQ(Entries(d), (QStringList{"B", "A", "C"}));
  });
  // The order in which the entries were moved, B, A, C, is now the order in the file, and both
  // working files are gone.
  EXPECT_EQ(FileOrder(), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_FALSE(temp_.Exists("daten/kurse/neuord.dat"));
  EXPECT_FALSE(temp_.Exists("daten/kurse/neupapi.dat"));
}

TEST_F(WatchlistDialogTest, NewAtTenThousandSecuritiesOnlyShowsTheLimit) {
  // Names P0 to P9999 are sorted as text, so P10 follows P1 and stands at index 2, ahead of P2.
  temp_.WriteSecurities(10000, [](int n) { return "P" + std::to_string(n); });
  Open([&](QDialog& d) {
    EXPECT_EQ(Entries(d).size(), 10000);
    EXPECT_EQ(Entries(d).first(), "P0");
    EXPECT_EQ(Entries(d)[2], "P10");
    driver_.Expect("ZUVIELE_PAPIERE", DialogDriver::PressButton(cmd::kOk));
    DialogDriver::Press(d, W::kNeu);
  });
  // The limit is checked before anything is asked, so the user does not choose a kind in vain.
  EXPECT_EQ(driver_.Seen().count("PAPIERAUFNAHME_ART"), 0);
}

}  // namespace
}  // namespace tresolin
