// The tool bar: clicks send their command once on release, an abandoned press sends nothing,
// hints follow the pointer, and children append and remove their buttons.
#include "controls/tool_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>

#include "framework/testing/gui_harness.h"
#include "resources/pictures.h"

namespace tresolin {
namespace {

struct Button {
  const char* bitmap;
  int command;
  const char* hint;
};
// The order fixes the cell numbers used in the tests: cell 2 sends 123, cell 3 sends 108 and cell
// 6 sends 130.
const Button kFrameButtons[] = {
    {"TB_PROGRAMMENDE", 24340, "Programm beenden"},
    {"TB_HILFE", 901, "Hilfe aufrufen"},
    {"TB_BTXERFASSUNG", 123, "BTX-Kurserfassung starten..."},
    {"TB_MANKURSEINGABE", 108, "Manuelle Kurserfassung..."},
    {"TB_KURSGRAFIK", 107, "neue Kursgrafik erstellen..."},
    {"TB_LADEN", 141, "Kursgrafik laden..."},
    {"TB_DEPOT", 130, "Depot öffnen..."},
    {"TB_BEOPA", 106, "Beobachtete Papiere anzeigen/ bearbeiten..."},
};

// Puts the eight frame buttons on a bar 600 pixels wide, which leaves an empty strip from x 192
// on. Mouse events are sent straight to the bar, so their signals have been counted by the time
// Press, Move or Release returns. The spies are new for each test and start at zero.
class ToolBarTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureApplication(); }
  void SetUp() override {
    parent_.resize(600, 100);
    bar_ = new ToolBar(&parent_);
    for (const Button& b : kFrameButtons)
      bar_->AppendButton(b.bitmap, ToolBar::kButton, b.command, QString::fromUtf8(b.hint));
    parent_.show();
    commands_ = std::make_unique<QSignalSpy>(bar_, &ToolBar::CommandClicked);
    hints_ = std::make_unique<QSignalSpy>(bar_, &ToolBar::ShowHint);
    clears_ = std::make_unique<QSignalSpy>(bar_, &ToolBar::ClearHint);
  }
  // A move carries no changed button, only the held ones. The bar itself decides by its captured_
  // flag and does not look at the held buttons.
  void Send(QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
    QMouseEvent e(type, pos, bar_->mapToGlobal(pos),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(bar_, &e);
  }
  void Press(QPoint p) { Send(QEvent::MouseButtonPress, p, Qt::LeftButton); }
  void Move(QPoint p, bool held) { Send(QEvent::MouseMove, p, held ? Qt::LeftButton : Qt::NoButton); }
  void Release(QPoint p) { Send(QEvent::MouseButtonRelease, p, Qt::NoButton); }
  // The middle of a cell in the top row: cell 6 gives (156, 12), and 156 / 24 is 6 again.
  static QPoint Cell(int i) { return QPoint(i * 24 + 12, 12); }

  QWidget parent_;
  ToolBar* bar_ = nullptr;
  std::unique_ptr<QSignalSpy> commands_, hints_, clears_;
};

TEST_F(ToolBarTest, SitsAlongTheTopOfItsParent) {
  EXPECT_EQ(bar_->geometry(), QRect(0, 0, 600, 24));
  parent_.resize(700, 120);
  testing::ProcessEvents();
  EXPECT_EQ(bar_->geometry(), QRect(0, 0, 700, 24));
  // Eight columns of 24 pixels and 2 more make 194.
  EXPECT_EQ(bar_->minimumSizeHint().width(), 8 * 24 + 2);
}

TEST_F(ToolBarTest, PressAndReleaseOnAButtonSendsItsCommandOnceOnRelease) {
  Press(Cell(6));
  EXPECT_EQ(commands_->count(), 0);
  EXPECT_EQ(bar_->PressedCell(), QPoint(6, 0));
  // The point (161, 15) is still in the square of cell 6, which spans x 144 to 167.
  Move(Cell(6) + QPoint(5, 3), true);  // wobbling inside the button keeps the press
  Release(Cell(6) + QPoint(5, 3));
  ASSERT_EQ(commands_->count(), 1);
  EXPECT_EQ(commands_->at(0).at(0).toInt(), 130);
  EXPECT_EQ(bar_->PressedCell(), QPoint(-1, -1));
  // A second release without a press does nothing.
  Release(Cell(6));
  EXPECT_EQ(commands_->count(), 1);
}

TEST_F(ToolBarTest, LeavingThePressedButtonAbandonsThePress) {
  Press(Cell(2));
  auto clears_before = clears_->count();
  // Cell 3 lies outside the pressed square, x 48 to 71, so this one move drops the press and sends
  // ClearHint.
  Move(Cell(3), true);
  EXPECT_EQ(bar_->PressedCell(), QPoint(-1, -1));
  EXPECT_GT(clears_->count(), clears_before);
  Move(Cell(2), true);  // coming back does not press it again
  EXPECT_EQ(bar_->PressedCell(), QPoint(-1, -1));
  // Neither release finds a captured press, whether on the button first pressed or on its
  // neighbour.
  Release(Cell(2));
  Release(Cell(3));
  EXPECT_EQ(commands_->count(), 0);
}

TEST_F(ToolBarTest, SeparatorsAndTheEmptyStripIgnoreClicks) {
  bar_->AppendButton("tb_leer", ToolBar::kInert, 0, "");
  // Cell 8 holds the inert entry just added, while cell 15 and x 590, in column 24, have no entry
  // at all. Both cases must leave the press unset.
  for (QPoint p : {Cell(8), Cell(15), QPoint(590, 5)}) {
    Press(p);
    EXPECT_EQ(bar_->PressedCell(), QPoint(-1, -1));
    Release(p);
  }
  EXPECT_EQ(commands_->count(), 0);
}

TEST_F(ToolBarTest, HintsFollowThePointerAndAreSentOncePerButton) {
  Move(Cell(2), false);
  // Three pixels further is still cell 2, so this move sends no second hint.
  Move(Cell(2) + QPoint(3, 0), false);
  Move(Cell(3), false);
  ASSERT_EQ(hints_->count(), 2);
  EXPECT_EQ(hints_->at(0).at(0).toString(), "BTX-Kurserfassung starten...");
  EXPECT_EQ(hints_->at(1).at(0).toString(), "Manuelle Kurserfassung...");
  // Over the empty strip there is no hint; back on a button the hint comes again.
  Move(QPoint(500, 10), false);
  // The strip at x 500 was remembered as cell 20, so cell 3 counts as new and sends its hint a
  // third time.
  Move(Cell(3), false);
  EXPECT_EQ(hints_->count(), 3);
  EXPECT_TRUE(bar_->IsOverButtons(bar_->mapToGlobal(Cell(3))));
  // The buttons end at 8 x 24 = 192, far left of 500.
  EXPECT_FALSE(bar_->IsOverButtons(bar_->mapToGlobal(QPoint(500, 10))));
  // Leaving the bar is left to the owner's clean-up timer: the hint and its cell stay.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(bar_, &leave);
  // Zero also covers the move over the empty strip, which is inside the bar and therefore sends no
  // ClearHint.
  EXPECT_EQ(clears_->count(), 0);
  EXPECT_EQ(bar_->HintCell(), QPoint(3, 0));
}

TEST_F(ToolBarTest, ChildrenAppendAndRemoveTheirButtons) {
  const Button depot[] = {{"tb_leer", 0, ""},
                          {"tb_kaufen", 151, "Papiere kaufen..."},
                          {"tb_verkaufen", 153, "Papiere verkaufen..."},
                          {"tb_Drucken", 1, "Fenster drucken"},
                          {"tb_kopieren", 155, "Fenster in Zwischenablage kopieren"}};
  for (const Button& b : depot)
    bar_->AppendButton(b.bitmap, b.command == 0 ? ToolBar::kInert : ToolBar::kButton, b.command, b.hint);
  EXPECT_EQ(bar_->Count(), 13);
  EXPECT_EQ(bar_->Columns(), 13);
  // The five new entries take cells 8 to 12 and the first is inert, so cell 9 is the button with
  // command 151.
  Press(Cell(9));
  Release(Cell(9));
  ASSERT_EQ(commands_->count(), 1);
  EXPECT_EQ(commands_->at(0).at(0).toInt(), 151);
  bar_->RemoveLastButtons(5);
  // Removal takes entries from the end, so the eight frame buttons stay and entry 7 is the last
  // again.
  EXPECT_EQ(bar_->Count(), 8);
  EXPECT_EQ(bar_->Bitmap(7), "TB_BEOPA");
  // The table holds at most 21 entries.
  for (int i = 0; i < 13; ++i) EXPECT_TRUE(bar_->AppendButton("tb_leer", ToolBar::kInert, 0, ""));
  // The 8 remaining entries and the 13 just added fill all 21 places.
  EXPECT_FALSE(bar_->AppendButton("tb_leer", ToolBar::kInert, 0, ""));
  EXPECT_EQ(bar_->Count(), 21);
}

TEST_F(ToolBarTest, PaintsPicturesWithABottomLineAndThePressedButtonInverted) {
  QImage before = bar_->grab().toImage();
  const QImage face = PictureImage("TB_DEPOT");
  // Cell 6 starts at x 144, so pixel (12, 10) of its picture lands at (156, 10).
  EXPECT_EQ(before.pixelColor(6 * 24 + 12, 10), face.pixelColor(12, 10));
  EXPECT_EQ(before.pixelColor(300, 23), QColor(Qt::black));
  EXPECT_EQ(before.pixelColor(300, 10), QColor(192, 192, 192));
  Press(Cell(6));
  QImage pressed = bar_->grab().toImage();
  // Inverting with white turns each colour part c into 255 - c, checked near two corners and in
  // the middle of the button.
  for (QPoint p : {QPoint(1, 1), QPoint(12, 10), QPoint(20, 20)}) {
    QColor c = face.pixelColor(p);
    EXPECT_EQ(pressed.pixelColor(QPoint(6 * 24, 0) + p),
              QColor(255 - c.red(), 255 - c.green(), 255 - c.blue()));
  }
  Release(Cell(6));
}

}  // namespace
}  // namespace tresolin
