// The status line: field operations, the no-flicker rule, simple mode and the clipped painting.
#include "controls/status_bar.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>

#include "framework/testing/gui_harness.h"
#include "resources/pictures.h"

namespace tresolin {
namespace {

// Gives each test a fresh bar in a parent of 600 x 100, which owns it. The application must exist
// before the first fixture is built, because parent_ is a widget; SetUpTestSuite runs early enough
// for that.
class StatusBarTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureApplication(); }
  void SetUp() override {
    parent_.resize(600, 100);
    bar_ = new StatusBar(&parent_);
    parent_.show();
  }
  // True when a pixel of text (dark) lies in the columns [x0, x1) of the text rows.
  static bool HasText(const QImage& img, int x0, int x1) {
    // Rows 5 to 14 avoid the frame lines at rows 0, 1, 3, 16 and 18. The background, with
    // lightness 192, is far above the limit of 100.
    for (int x = x0; x < x1; ++x)
      for (int y = 5; y < 15; ++y)
        if (img.pixelColor(x, y).lightness() < 100) return true;
    return false;
  }
  QWidget parent_;
  StatusBar* bar_ = nullptr;
};

TEST_F(StatusBarTest, SitsAlongTheBottomOfItsParent) {
  // The top is the parent's height less 19: 100 gives 81, and 200 below gives 181.
  EXPECT_EQ(bar_->geometry(), QRect(0, 81, 600, 19));
  parent_.resize(640, 200);
  testing::ProcessEvents();
  EXPECT_EQ(bar_->geometry(), QRect(0, 181, 640, 19));
}

TEST_F(StatusBarTest, FieldNumbersOutsideOneToTwentyAreRefused) {
  EXPECT_FALSE(bar_->SetFieldText(21, "x"));
  EXPECT_FALSE(bar_->SetFieldText(0, "x"));
  EXPECT_FALSE(bar_->SetFieldPos(0, 5));
  EXPECT_FALSE(bar_->SetFieldPos(21, 5));
  EXPECT_FALSE(bar_->ClearFieldText(21));
  // Field 20 can be placed while field 1 has no position; the value is stored even though the
  // field is not reached when painting.
  EXPECT_TRUE(bar_->SetFieldPos(20, 5));
  EXPECT_EQ(bar_->FieldPos(1), -1);
  EXPECT_EQ(bar_->FieldPos(20), 5);
}

TEST_F(StatusBarTest, SameTextTwiceRepaintsOnceAndEmptyTextIsNoText) {
  // Only differences are compared, as the counter runs from construction. The new text and the
  // empty text add one each; the repeated text and the second clearing add none.
  int before = bar_->RepaintRequests();
  EXPECT_TRUE(bar_->SetFieldText(1, "Hilfe aufrufen"));
  EXPECT_FALSE(bar_->SetFieldText(1, "Hilfe aufrufen"));
  EXPECT_EQ(bar_->RepaintRequests(), before + 1);
  EXPECT_TRUE(bar_->SetFieldText(1, ""));
  EXPECT_FALSE(bar_->FieldText(1).has_value());
  EXPECT_TRUE(bar_->ClearFieldText(1));  // already empty: still true, nothing to repaint
  EXPECT_EQ(bar_->RepaintRequests(), before + 2);
}

TEST_F(StatusBarTest, FieldTextsSurviveSimpleMode) {
  bar_->SetFieldPos(1, 1);
  bar_->SetSimpleMode(true);
  bar_->SetSimpleText("einfach");
  int before = bar_->RepaintRequests();
  EXPECT_TRUE(bar_->SetFieldText(1, "Feld"));
  EXPECT_EQ(bar_->RepaintRequests(), before);  // hidden while simple mode is on
  bar_->SetSimpleMode(false);
  // The text stored behind simple mode comes up without being set again, and is painted from x 7,
  // which is position 1 plus 6.
  EXPECT_EQ(bar_->FieldText(1), QString("Feld"));
  QImage img = bar_->grab().toImage();
  EXPECT_TRUE(HasText(img, 7, 40));
}

TEST_F(StatusBarTest, TextsAreClippedToTheirFieldsAndSeparatorsMarkTheFields) {
  const QString long_text(200, QChar('W'));
  bar_->SetFieldPos(1, 1);
  bar_->SetFieldPos(2, 200);
  // Taken after both positions are set, so the separators are in both pictures and only text can
  // make them differ.
  const QImage blank = bar_->grab().toImage();
  bar_->SetFieldText(1, long_text);
  QImage img = bar_->grab().toImage();
  EXPECT_TRUE(HasText(img, 7, 199));
  // Field 1 ends at x 200, where field 2 and its separator begin: from there on not one pixel
  // differs from the line without text.
  EXPECT_EQ(img.copy(200, 0, 400, 19), blank.copy(200, 0, 400, 19));
  const QImage separator = PictureImage("BMP_STATBARSEPARATOR");
  // The separator is painted from row 1 of the strip, so its row y is found at y + 1.
  for (int y = 1; y < 18; ++y)
    for (int x = 2; x < 6; ++x)
      ASSERT_EQ(img.pixelColor(200 + x, y + 1), separator.pixelColor(x, y)) << x << "," << y;

  bar_->ClearFieldText(1);
  bar_->SetFieldText(2, long_text);
  img = bar_->grab().toImage();
  EXPECT_FALSE(HasText(img, 7, 199));
  // Field 2 writes from 200 + 6 = 206 up to 600 - 3 = 597.
  EXPECT_TRUE(HasText(img, 206, 597));
  EXPECT_FALSE(HasText(img, 597, 600));  // the last field ends 3 pixels before the right edge
}

TEST_F(StatusBarTest, AccessibilityClientsReadWhatTheLineShows) {
  bar_->SetFieldPos(1, 1);
  QAccessibleInterface* line = QAccessible::queryAccessibleInterface(bar_);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->role(), QAccessible::StatusBar);
  bar_->SetFieldText(1, "Hilfe aufrufen");
  EXPECT_EQ(line->text(QAccessible::Name), "Hilfe aufrufen");
  bar_->SetFieldText(1, " ");  // the frame's blank line
  EXPECT_EQ(line->text(QAccessible::Name), "");
  bar_->SetSimpleText("einfach");
  // The simple text was stored while hidden; the name changes only with this switch, which calls
  // Repaint.
  bar_->SetSimpleMode(true);
  EXPECT_EQ(line->text(QAccessible::Name), "einfach");
  bar_->SetFieldText(1, "Feld");
  bar_->SetSimpleMode(false);
  EXPECT_EQ(line->text(QAccessible::Name), "Feld");
  bar_->ClearFieldText(1);
  EXPECT_EQ(line->text(QAccessible::Name), "");
}

TEST_F(StatusBarTest, FrameOfTheLine) {
  // Column 300 is clear of the separators at both ends, so only the lines and the background are
  // met. With a height of 19, rows 16 and 18 are b - 3 and b - 1.
  QImage img = bar_->grab().toImage();
  EXPECT_EQ(img.pixelColor(300, 0), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(300, 1), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(300, 3), QColor(128, 128, 128));
  EXPECT_EQ(img.pixelColor(300, 16), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(300, 18), QColor(128, 128, 128));
  EXPECT_EQ(img.pixelColor(300, 10), QColor(192, 192, 192));
}

}  // namespace
}  // namespace tresolin
