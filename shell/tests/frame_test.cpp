// The main frame: layout, menu and its start states, menu help and tool bar hints in the status
// line with the clean-up timer, accelerators, dispatch to the active child, window commands,
// help, manual and info, and screenshots for a person to look at.
#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "controls/status_bar.h"
#include "controls/tool_bar.h"
#include "framework/ask_datum.h"
#include "framework/commands.h"
#include "framework/help.h"
#include "framework/mdi_child.h"
#include "shell/info_dialog.h"
#include "shell/tests/program_fixture.h"

namespace tresolin {
namespace {

using testing::DialogDriver;

// A child window that handles some commands itself and brings tool bar buttons while active, the
// way portfolio windows do.
class TestChild : public MdiChild {
 public:
  TestChild(MdiFrame& frame, int number, QList<int> handles) : MdiChild(frame, number), handles_(handles) {
    setWindowTitle(QString("Fenster %1").arg(number));
    resize(200, 150);
  }
  bool HandleCommand(int id) override {
    received.append(id);
    return handles_.contains(id);
  }
  void Activated() override {
    Frame().EnableMenuItem(cmd::kDepotKauf, true);
    Frame().Tools()->AppendButton("tb_leer", ToolBar::kInert, 0, "");
    Frame().Tools()->AppendButton("tb_kaufen", ToolBar::kButton, cmd::kDepotKauf, "Papiere kaufen...");
    Frame().Tools()->Refresh();
  }
  void Deactivated() override {
    Frame().EnableMenuItem(cmd::kDepotKauf, false);
    Frame().Tools()->RemoveLastButtons(2);
    Frame().Tools()->Refresh();
  }
  bool CanClose() override { return may_close; }
  bool IsMouseBusy(QPoint) const override { return mouse_busy; }
  bool ShowsSecurity(std::int32_t nummer) const override { return nummer == shows; }

  QList<int> received;
  std::int32_t shows = -1;
  bool may_close = true;
  bool mouse_busy = false;

 private:
  QList<int> handles_;
};

// The help text of every menu item, as the status line must show it.
const std::pair<int, const char*> kMenuHelp[] = {
    {1, "Drucken des derzeit aktiven Kurs-/Depotfensters"},
    {6, "Druckereinstellungen ändern..."},
    {7, "Programmeinstellungen ändern..."},
    {24340, "Tresolin beenden"},
    {123, "BTX-Kurserfassung starten/ ändern/ löschen..."},
    {108, "Manuelle Kurserfassung starten..."},
    {106, "Beobachtete Papiere hinzufügen/ ändern/ löschen/ sortieren..."},
    {109, "Beobachtete Papiere ausdrucken..."},
    {124, "Kurse aus einer CSV-Datei importieren..."},
    {125, "Kurse der Papiere aus dem Internet aktualisieren, Kursquellen ändern..."},
    {107, "Neue Kursgrafik definieren..."},
    {141, "Gespeicherte Kursgrafik laden..."},
    {142, "Aktives Kursgrafikfenster unter altem Namen speichern"},
    {145, "Aktives Kursgrafikfenster unter neuem Namen speichern..."},
    {147, "Aktives Kursgrafikfenster in Zwischenablage kopieren"},
    {143, "Einstellungen des aktiven Kursgrafikfensters ändern..."},
    {144, "Statuszeile des aktiven Kursgrafikfensters ein-/ausblenden"},
    {146, "Beschriftung der Y-Achse des aktiven Kursgrafikfensters wechseln"},
    {130, "Gespeichertes Depot öffnen/ hinzufügen/ umbenennen/ löschen..."},
    {150, "Einträge des aktiven Depots ändern..."},
    {151, "Papier zum aktiven Depot hinzukaufen..."},
    {153, "Papier des aktiven Depots verkaufen..."},
    {155, "Aktives Depotfenster in die Zwischenablage kopieren..."},
    {154, "Wert des aktiven Depotfensters aktualisieren"},
    {152, "Einstellungen zum aktiven Depotfenster ändern..."},
    {24336, "Untergeordnete Fenster nebeneinander anordnen"},
    {24337, "Untergeordnete Fenster überlappend anordnen"},
    {24335, "Untergeordnete Symbole anordnen"},
    {24338, "Alle untergeordneten Fenster schließen"},
    {901, "Inhaltsverzeichnis der Hilfe zu Tresolin aufrufen"},
    {905, "Hilfe zur Windows Hilfe aufrufen"},
    {906, "Handbuch zu Tresolin aufrufen"},
    {115, "Informationen zu Tresolin..."},
};

QString ExpectedHelp(int id) {
  for (const auto& [item, text] : kMenuHelp)
    if (item == id) return QString::fromUtf8(text);
  return {};
}

class FrameTest : public ProgramTest {
 protected:
  void SetUp() override {
    // No pointer left over from an earlier test lies over the frame.
    QCursor::setPos(-1000, -1000);
    WriteIni("[HAUPTFENSTER]\nx=20\ny=20\nw=700\nh=500\nmax=0\n");
    Start();
  }
  void TearDown() override {
    for (int i = 0; i < 5 && QApplication::activePopupWidget() != nullptr; ++i) {
      QApplication::activePopupWidget()->close();
      testing::ProcessEvents();
    }
  }
  // Lets the frame's clean-up timer run twice.
  void WaitForTicks(int n = 2) {
    QSignalSpy ticks(const_cast<QTimer*>(&frame().CleanUpTimer()), &QTimer::timeout);
    while (ticks.count() < n)
      if (!ticks.wait(2000)) break;
    ASSERT_GE(ticks.count(), n);
  }
  // The popup the menu bar has opened, once it is on screen.
  QMenu* OpenPopup() {
    QMenu* popup = nullptr;
    testing::WaitUntil([&] {
      popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      return popup != nullptr && popup->isVisible();
    });
    return popup;
  }
  // Alt and a title's mnemonic, as a user opens a menu by keys.
  QMenu* OpenByKeys(Qt::Key mnemonic) {
    QApplication::setActiveWindow(&frame());
    QTest::keyClick(&frame(), mnemonic, Qt::AltModifier);
    return OpenPopup();
  }
  // A click on the title in the menu bar.
  QMenu* OpenByMouse(int index) {
    QMenuBar* bar = frame().menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().at(index)).center());
    return OpenPopup();
  }
  void KeyIn(QWidget* w, Qt::Key key) {
    QTest::keyClick(w, key);
    testing::ProcessEvents();
  }
  void PointAt(QMenu* popup, QAction* item) {
    QTest::mouseMove(popup, popup->actionGeometry(item).center());
    testing::ProcessEvents();
  }
  // Chooses an item by mouse: open its popup from the menu bar, point at it, click it.
  void ChooseByMouse(int popup_index, QAction* item) {
    QMenu* popup = OpenByMouse(popup_index);
    ASSERT_NE(popup, nullptr);
    PointAt(popup, item);
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(item).center());
    testing::ProcessEvents();
  }
  QString Status() { return frame().StatusLine()->FieldText(1).value_or(QString()); }
  TestChild* AddChild(int number, QList<int> handles = {}) {
    auto* child = new TestChild(frame(), number, handles);
    frame().AddChild(child);
    frame().MdiArea()->setActiveSubWindow(child->SubWindow());
    testing::ProcessEvents();
    return child;
  }
  void MouseOnToolBar(QEvent::Type type, int cell, Qt::MouseButtons buttons = Qt::NoButton) {
    ToolBar* bar = frame().Tools();
    QPoint pos(cell * 24 + 12, 12);
    QCursor::setPos(bar->mapToGlobal(pos));
    QMouseEvent e(type, pos, bar->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(bar, &e);
  }
  void Click(int cell) {
    MouseOnToolBar(QEvent::MouseButtonPress, cell, Qt::LeftButton);
    MouseOnToolBar(QEvent::MouseButtonRelease, cell);
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
    QApplication::setActiveWindow(&frame());
    QTest::keyClick(&frame(), static_cast<Qt::Key>(key), mods);
    testing::ProcessEvents();
  }
};

TEST_F(FrameTest, ClientAreaHoldsToolBarLineMdiAreaAndStatusLine) {
  const QSize client = frame().ClientArea()->size();
  EXPECT_EQ(frame().windowTitle(), "Tresolin");
  EXPECT_EQ(frame().Tools()->geometry(), QRect(0, 0, client.width(), 24));
  EXPECT_EQ(frame().MdiArea()->geometry(), QRect(0, 25, client.width(), client.height() - 44));
  EXPECT_EQ(frame().StatusLine()->geometry(), QRect(0, client.height() - 19, client.width(), 19));
  QImage img = frame().ClientArea()->grab().toImage();
  EXPECT_EQ(img.pixelColor(client.width() - 5, 24), QColor(Qt::black));
  EXPECT_EQ(frame().Tools()->Count(), 8);
  EXPECT_EQ(frame().Tools()->Command(6), cmd::kGespeicherteDepots);
}

TEST_F(FrameTest, MenuHasEveryItemInOrderWithItsStartState) {
  // Per popup: ids in order, 0 for a separator; negative ids start greyed.
  const QList<QList<int>> expected = {
      {-1, 6, 0, 7, 0, 24340},
      {123, -108, 0, 106, 109, 0, 124, 125},
      {107, 141, -142, -145, -147, 0, -143, -144, -146},
      {130, 0, -150, -151, -153, 0, -155, -154, -152},
      {24336, 24337, 24335, 24338},
      {901, 905, 906, 0, 115},
  };
  const QStringList titles = {"&Datei", "&Erfassung", "&Kursgrafik", "De&pot", "&Fenster", "&Hilfe"};
  const QList<QAction*> popups = frame().menuBar()->actions();
  ASSERT_EQ(popups.size(), expected.size());
  for (int i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(popups[i]->text(), titles[i]);
    QList<int> got;
    for (QAction* a : popups[i]->menu()->actions())
      got.append(a->isSeparator() ? 0 : (a->isEnabled() ? 1 : -1) * a->data().toInt());
    EXPECT_EQ(got, expected[i]) << titles[i].toStdString();
  }
  EXPECT_TRUE(frame().IsMenuItemChecked(cmd::kGrafikStatuszeile));
  EXPECT_EQ(frame().MenuItem(108)->text(), "&Manuelle Kurseingabe\tSTRG+M");
  EXPECT_EQ(frame().MenuItem(147)->text(), "&Kopieren\tSTRG+EINFG");
  EXPECT_EQ(frame().MenuItem(115)->text(), "&Info über Tresolin...");
}

TEST_F(FrameTest, MenuHelpFollowsTheKeysFromTheMenuBarGreyedItemsIncluded) {
  TestChild* child = AddChild(1);  // sees every command first
  QMenu* datei = OpenByKeys(Qt::Key_D);
  ASSERT_EQ(datei, frame().Popup(0));
  // The first item is greyed; it is highlighted all the same and tells what it would do.
  EXPECT_EQ(datei->activeAction(), frame().MenuItem(1));
  EXPECT_EQ(Status(), ExpectedHelp(1));
  EXPECT_TRUE(frame().MenuHelpShown());
  KeyIn(datei, Qt::Key_Down);
  EXPECT_EQ(Status(), "Druckereinstellungen ändern...");
  WaitForTicks();  // the clean-up timer leaves menu help alone
  EXPECT_EQ(Status(), "Druckereinstellungen ändern...");
  KeyIn(datei, Qt::Key_Down);  // over the separator
  EXPECT_EQ(Status(), "Programmeinstellungen ändern...");
  KeyIn(datei, Qt::Key_Up);
  KeyIn(datei, Qt::Key_Up);
  EXPECT_EQ(Status(), ExpectedHelp(1));
  // Choosing a greyed item does nothing.
  KeyIn(datei, Qt::Key_Return);
  EXPECT_TRUE(child->received.isEmpty());

  // On to the next popup: its first item speaks at once, the greyed one below it too.
  KeyIn(datei, Qt::Key_Right);
  QMenu* erfassung = OpenPopup();
  ASSERT_EQ(erfassung, frame().Popup(1));
  EXPECT_EQ(Status(), "BTX-Kurserfassung starten/ ändern/ löschen...");
  KeyIn(erfassung, Qt::Key_Down);
  ASSERT_FALSE(frame().IsMenuItemEnabled(cmd::kManuelleKurseingabe));
  EXPECT_EQ(Status(), "Manuelle Kurserfassung starten...");

  // Closing the menu blanks the line and ends menu help; the timer then keeps it blank.
  KeyIn(erfassung, Qt::Key_Escape);
  EXPECT_EQ(Status().trimmed(), "");
  EXPECT_FALSE(frame().MenuHelpShown());
  if (QWidget* popup = QApplication::activePopupWidget()) KeyIn(popup, Qt::Key_Escape);
  KeyIn(frame().menuBar(), Qt::Key_Escape);
  EXPECT_EQ(Status().trimmed(), "");
  EXPECT_EQ(frame().StatusLine()->accessibleName(), "");
}

TEST_F(FrameTest, EveryMenuItemShowsItsHelpUnderTheMouseAndSeparatorsBlankTheLine) {
  int items = 0;
  for (int index = 0; index < frame().menuBar()->actions().size(); ++index) {
    QMenu* popup = OpenByMouse(index);
    ASSERT_EQ(popup, frame().Popup(index));
    SCOPED_TRACE(popup->title().toStdString());
    for (QAction* a : popup->actions()) {
      PointAt(popup, a);
      if (a->isSeparator()) {
        EXPECT_EQ(Status().trimmed(), "");
        EXPECT_FALSE(frame().MenuHelpShown());
        continue;
      }
      const int id = a->data().toInt();
      EXPECT_EQ(popup->activeAction(), a) << id;
      EXPECT_EQ(Status(), ExpectedHelp(id)) << id << (a->isEnabled() ? "" : " (greyed)");
      EXPECT_TRUE(frame().MenuHelpShown()) << id;
      // What the line shows reaches a screen reader too.
      EXPECT_EQ(frame().StatusLine()->accessibleName(), ExpectedHelp(id)) << id;
      ++items;
    }
    KeyIn(popup, Qt::Key_Escape);
    EXPECT_EQ(Status().trimmed(), "");
    EXPECT_FALSE(frame().MenuHelpShown());
    if (QWidget* still = QApplication::activePopupWidget()) KeyIn(still, Qt::Key_Escape);
    KeyIn(frame().menuBar(), Qt::Key_Escape);
  }
  EXPECT_EQ(items, static_cast<int>(std::size(kMenuHelp)));
}

TEST_F(FrameTest, ToolBarHintsReachTheStatusLineAndTheTimerClearsThemOffTheBar) {
  MouseOnToolBar(QEvent::MouseMove, 2);
  EXPECT_EQ(Status(), "BTX-Kurserfassung starten...");
  MouseOnToolBar(QEvent::MouseMove, 3);
  EXPECT_EQ(Status(), "Manuelle Kurserfassung...");
  EXPECT_EQ(frame().CleanUpTimer().interval(), 250);
  EXPECT_TRUE(frame().CleanUpTimer().isActive());
  WaitForTicks();  // still over the button
  EXPECT_EQ(Status(), "Manuelle Kurserfassung...");
  QCursor::setPos(frame().MdiArea()->mapToGlobal(QPoint(100, 100)));
  EXPECT_TRUE(testing::WaitUntil([&] { return Status() == " "; }, 3000)) << Status().toStdString();
  EXPECT_EQ(frame().Tools()->HintCell(), QPoint(-1, -1));
  // Back on the same button the hint comes again.
  MouseOnToolBar(QEvent::MouseMove, 3);
  EXPECT_EQ(Status(), "Manuelle Kurserfassung...");
}

TEST_F(FrameTest, AChildBusyWithTheMouseKeepsTheStatusLine) {
  TestChild* chart = AddChild(1);
  chart->mouse_busy = true;
  QCursor::setPos(frame().MdiArea()->mapToGlobal(QPoint(100, 100)));
  const QString readout = "24.03.1994  123.45";
  frame().ShowStatusText(&readout);
  WaitForTicks();
  EXPECT_EQ(Status(), readout);
  chart->mouse_busy = false;
  EXPECT_TRUE(testing::WaitUntil([&] { return Status() == " "; }, 3000));
}

TEST_F(FrameTest, ToolBarClicksActLikeTheMenuAndAnAbandonedPressDoesNothing) {
  Click(1);
  EXPECT_EQ(CurrentHelpPage(), "qrc:/help/index.html");
  if (QWidget* viewer = QApplication::activeWindow(); viewer != &frame() && viewer) viewer->close();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "HELP_VIEWER") w->close();
  testing::ProcessEvents();
  EXPECT_EQ(CurrentHelpPage(), "");

  MouseOnToolBar(QEvent::MouseButtonPress, 1, Qt::LeftButton);
  MouseOnToolBar(QEvent::MouseMove, 4, Qt::LeftButton);
  MouseOnToolBar(QEvent::MouseButtonRelease, 4);
  EXPECT_EQ(CurrentHelpPage(), "");

  Click(0);  // "Programm beenden"
  EXPECT_FALSE(frame().isVisible());
  EXPECT_EQ(Ini("HAUPTFENSTER", "max"), "0");
}

TEST_F(FrameTest, ManualPriceEntryWithoutSecuritiesOnlyBeeps) {
  testing::BeepCounter beeps;
  Key(Qt::Key_M);
  EXPECT_EQ(beeps.count(), 1);
  Click(3);
  EXPECT_EQ(beeps.count(), 2);
  EXPECT_FALSE(frame().IsMenuItemEnabled(cmd::kManuelleKurseingabe));
}

TEST_F(FrameTest, SecuritiesComeAndGoThroughTheListAndManualPriceEntryFollows) {
  TestChild* chart = AddChild(1);
  chart->shows = 0;
  DialogDriver driver;
  driver.Expect("BEOBACHTETE_PAPIERE", [](QDialog& d) {
    DialogDriver::Press(d, 101);  // "&Neu"
    DialogDriver::Press(d, 1);
  });
  driver.Expect("PAPIERAUFNAHME_ART", DialogDriver::PressButton(1));
  driver.Expect("PAPIERAUFNAHME_AKTIE", DialogDriver::TypeAndPress(102, "Alpha", 1));
  Key(Qt::Key_P);
  EXPECT_TRUE(frame().IsMenuItemEnabled(cmd::kManuelleKurseingabe));

  driver.Expect("KURSEINGABE", [](QDialog& d) {
    DialogDriver::SetText(d, 401, "12,5");
    DialogDriver::Press(d, 1);
  });
  Click(3);
  EXPECT_EQ(home_.Read("daten/kurse/kurs0").size(), 12u);

  // An open chart window that shows the security keeps it; once closed, it may go.
  auto delete_alpha = [](QDialog& d) {
    auto* list = qobject_cast<QAbstractItemView*>(DialogDriver::Item(d, 110));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    DialogDriver::Press(d, 102);  // "&Löschen"
    DialogDriver::Press(d, 1);
  };
  driver.Expect("BEOBACHTETE_PAPIERE", delete_alpha);
  driver.Expect("BEOPA_LOESCHEN", DialogDriver::PressButton(1));
  driver.Expect("BEOPA_LOESCHEN_INKURSGRAFIK", DialogDriver::PressButton(1));
  Key(Qt::Key_P);
  EXPECT_TRUE(home_.Exists("daten/kurse/kurs0"));
  chart->close();
  testing::ProcessEvents();
  driver.Expect("BEOBACHTETE_PAPIERE", delete_alpha);
  driver.Expect("BEOPA_LOESCHEN", DialogDriver::PressButton(1));
  Key(Qt::Key_P);
  EXPECT_FALSE(home_.Exists("daten/kurse/kurs0"));
  EXPECT_FALSE(frame().IsMenuItemEnabled(cmd::kManuelleKurseingabe));
}

TEST_F(FrameTest, CommandsReachTheActiveChildFirstThenTheFrame) {
  TestChild* a = AddChild(201, {cmd::kDepotKauf, cmd::kDepotAktualisieren, cmd::kBeobachtetePapiere});
  EXPECT_TRUE(frame().IsMenuItemEnabled(cmd::kDepotKauf));
  EXPECT_EQ(frame().Tools()->Count(), 10);
  Key(Qt::Key_K);
  Key(Qt::Key_F5, Qt::NoModifier);
  Key(Qt::Key_Insert);
  EXPECT_EQ(a->received, (QList<int>{cmd::kDepotKauf, cmd::kDepotAktualisieren, cmd::kGrafikKopieren}));

  // The child's own tool bar button and a frame command it does not handle.
  Click(9);
  EXPECT_EQ(a->received.last(), cmd::kDepotKauf);
  testing::BeepCounter beeps;
  Key(Qt::Key_M);
  EXPECT_EQ(a->received.last(), cmd::kManuelleKurseingabe);
  EXPECT_EQ(beeps.count(), 1);  // passed on to the frame

  // Another child becomes active: the first one takes its buttons with it.
  TestChild* b = AddChild(202);
  EXPECT_EQ(frame().Tools()->Count(), 10);
  Key(Qt::Key_K);
  EXPECT_EQ(b->received, (QList<int>{cmd::kDepotKauf}));
  b->close();
  a->close();
  testing::ProcessEvents();
  EXPECT_EQ(frame().Tools()->Count(), 8);
  EXPECT_FALSE(frame().IsMenuItemEnabled(cmd::kDepotKauf));
}

TEST_F(FrameTest, EveryAcceleratorSendsItsCommand) {
  // The child sees every command first, so it records what each key sends; it keeps them, so no
  // dialog of the frame opens.
  const QList<int> sent{123, 108, 106, 141, 130, 151, 153, 147, 154};
  TestChild* child = AddChild(1, sent);
  testing::BeepCounter beeps;
  const std::pair<int, Qt::KeyboardModifiers> keys[] = {
      {Qt::Key_B, Qt::ControlModifier}, {Qt::Key_M, Qt::ControlModifier},
      {Qt::Key_P, Qt::ControlModifier}, {Qt::Key_G, Qt::ControlModifier},
      {Qt::Key_D, Qt::ControlModifier}, {Qt::Key_K, Qt::ControlModifier},
      {Qt::Key_V, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ControlModifier},
      {Qt::Key_F5, Qt::NoModifier},     {Qt::Key_F1, Qt::NoModifier},  // no accelerator
  };
  for (const auto& [key, mods] : keys) Key(key, mods);
  EXPECT_EQ(child->received, sent);
}

TEST_F(FrameTest, WindowCommandsFromTheMenuBarArrangeListAndCloseTheChildren) {
  TestChild* a = AddChild(1);
  TestChild* b = AddChild(2);
  KeyIn(OpenByKeys(Qt::Key_F), Qt::Key_N);  // "&Nebeneinander"
  EXPECT_FALSE(a->SubWindow()->geometry().intersects(b->SubWindow()->geometry()));
  ChooseByMouse(4, frame().MenuItem(cmd::kUeberlappend));
  EXPECT_NE(a->SubWindow()->pos(), b->SubWindow()->pos());
  EXPECT_TRUE(a->SubWindow()->geometry().intersects(b->SubWindow()->geometry()));

  // Minimised children line up along the bottom of the area.
  a->SubWindow()->showMinimized();
  b->SubWindow()->showMinimized();
  a->SubWindow()->move(150, 30);
  KeyIn(OpenByKeys(Qt::Key_F), Qt::Key_S);  // "&Symbole anordnen"
  const int bottom = frame().MdiArea()->viewport()->height();
  for (TestChild* c : {a, b}) EXPECT_EQ(c->SubWindow()->geometry().bottom() + 1, bottom);
  EXPECT_FALSE(a->SubWindow()->geometry().intersects(b->SubWindow()->geometry()));
  a->SubWindow()->showNormal();
  b->SubWindow()->showNormal();
  testing::ProcessEvents();

  // The window list names every child, marks the active one, and a click activates another.
  QMenu* fenster = OpenByMouse(4);
  ASSERT_EQ(fenster, frame().Popup(4));
  QStringList names;
  QAction* first = nullptr;
  for (QAction* item : fenster->actions()) {
    if (item->isSeparator() || !item->data().isNull()) continue;
    names.append(item->text() + (item->isChecked() ? " *" : ""));
    if (first == nullptr) first = item;
  }
  EXPECT_EQ(names, (QStringList{"&1 Fenster 1", "&2 Fenster 2 *"}));
  ASSERT_NE(first, nullptr);
  PointAt(fenster, first);
  EXPECT_EQ(Status().trimmed(), "");  // the list has no help texts
  QTest::mouseClick(fenster, Qt::LeftButton, {}, fenster->actionGeometry(first).center());
  testing::ProcessEvents();
  EXPECT_EQ(frame().ActiveChild(), a);

  // A child that refuses stays; "&Alle schließen" closes the rest.
  b->may_close = false;
  KeyIn(OpenByKeys(Qt::Key_F), Qt::Key_A);
  ASSERT_EQ(frame().Children().size(), 1);
  EXPECT_EQ(frame().Children().first(), b);
  // ... and it keeps the program from ending.
  KeyIn(OpenByKeys(Qt::Key_D), Qt::Key_B);  // "&Beenden"
  EXPECT_TRUE(frame().isVisible());
  b->may_close = true;
  KeyIn(OpenByKeys(Qt::Key_F), Qt::Key_A);
  EXPECT_TRUE(frame().Children().isEmpty());
}

TEST_F(FrameTest, NewChildOpensMaximisedWhileAnotherIsMaximised) {
  TestChild* a = AddChild(1);
  EXPECT_FALSE(a->IsMaximised());
  // The user maximises the window with a double click on its title bar.
  QMdiSubWindow* sub = a->SubWindow();
  testing::DoubleClickCaption(sub);
  testing::ProcessEvents();
  ASSERT_TRUE(sub->isMaximized());
  EXPECT_TRUE(a->IsMaximised());
  auto* b = new TestChild(frame(), 2, {});
  frame().AddChild(b);
  testing::ProcessEvents();
  EXPECT_TRUE(b->IsMaximised());
  EXPECT_TRUE(b->SubWindow()->isMaximized());
  EXPECT_TRUE(a->IsMaximised());  // the area restored it, the user did not
  EXPECT_EQ(frame().FindChild(2), b);
  b->SubWindow()->showNormal();
  testing::ProcessEvents();
  EXPECT_FALSE(b->IsMaximised());

  // A window re-created in place of an old one takes the old one's state, not the rule's.
  auto* c = new TestChild(frame(), 3, {});
  frame().AddChild(c, false);
  testing::ProcessEvents();
  EXPECT_FALSE(c->IsMaximised());
  EXPECT_FALSE(c->SubWindow()->isMaximized());
}

TEST_F(FrameTest, HelpMenuOpensIndexHelpOnHelpManualAndInfo) {
  ChooseByMouse(5, frame().MenuItem(cmd::kHilfeVerwenden));
  EXPECT_EQ(CurrentHelpPage(), "qrc:/help/hilfe_verwenden.html");
  KeyIn(OpenByKeys(Qt::Key_H), Qt::Key_X);  // "Inde&x"
  EXPECT_EQ(CurrentHelpPage(), "qrc:/help/index.html");

  QUrl opened;
  SetUrlOpener([&](const QUrl& url) { opened = url; });
  KeyIn(OpenByKeys(Qt::Key_H), Qt::Key_A);  // "H&andbuch"
  SetUrlOpener({});
  EXPECT_TRUE(opened.isLocalFile());
  EXPECT_TRUE(opened.toLocalFile().endsWith("/handbuch.html")) << opened.toString().toStdString();

  DialogDriver driver;
  driver.Expect("INFO", [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Info über Tresolin");
    DialogDriver::Press(d, 1);
  });
  KeyIn(OpenByKeys(Qt::Key_H), Qt::Key_I);  // "&Info über Tresolin..."
  EXPECT_EQ(driver.Seen(), QStringList{"INFO"});
}

// Pictures of the frame for a person to look at: empty, and with the "&Erfassung" menu open and an
// item highlighted by the keys.
TEST_F(FrameTest, Screenshots) {
  const QString dir = QString(TRESOLIN_SCREENSHOT_DIR);
  QDir().mkpath(dir);
  MouseOnToolBar(QEvent::MouseMove, 6);
  QImage empty = frame().grab().toImage();
  ASSERT_TRUE(empty.save(dir + "/frame.png"));

  QMenu* erfassung = OpenByMouse(1);
  ASSERT_EQ(erfassung, frame().Popup(1));
  for (int i = 0; i < 3; ++i) KeyIn(erfassung, Qt::Key_Down);  // past the greyed manual entry
  EXPECT_EQ(erfassung->activeAction(), frame().MenuItem(cmd::kBeobachtetePapiere));
  // The frame alone, without the popup painted in: its status line shows the item's help.
  QImage with_help = frame().grab().toImage();
  const QRect line(frame().StatusLine()->mapTo(&frame(), QPoint(0, 0)), frame().StatusLine()->size());
  EXPECT_NE(with_help.copy(line), empty.copy(line));
  EXPECT_EQ(Status(), ExpectedHelp(cmd::kBeobachtetePapiere));
  {
    QPainter p(&with_help);
    p.drawPixmap(frame().mapFromGlobal(erfassung->mapToGlobal(QPoint(0, 0))), erfassung->grab());
  }
  KeyIn(erfassung, Qt::Key_Escape);
  ASSERT_TRUE(with_help.save(dir + "/frame_menu.png"));

  // The dialogs of this part of the program.
  DatumDialog datum(&frame(), "24.03.1994");
  datum.show();
  testing::ProcessEvents(20);
  EXPECT_TRUE(datum.grab().save(dir + "/DATUM_EINGEBEN.png"));
  InfoDialog info(&frame(), *program_->session);
  info.show();
  testing::ProcessEvents(20);
  EXPECT_TRUE(info.grab().save(dir + "/INFO.png"));
}

TEST_F(FrameTest, FileErrorInACommandShowsTheRuntimeErrorAndEndsTheProgram) {
  // The master file is damaged while the program runs; the next manual price entry reads it.
  home_.Write("daten/kurse/papiere.dat", std::string(10, 'x'));
  testing::ProgramEndRecorder end;
  DialogDriver driver;
  driver.Expect("RUNTIME_ERROR", DialogDriver::PressButton(1));
  Key(Qt::Key_M);
  EXPECT_TRUE(end.ended());
  EXPECT_EQ(end.code(), 100);
  EXPECT_EQ(home_.Read("daten/kurse/papiere.dat"), std::string(10, 'x'));
}

}  // namespace
}  // namespace tresolin
