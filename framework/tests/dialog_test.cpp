// The dialog base: controls by id, the message map, default results and the help button.
#include "framework/dialog.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include "framework/ask_datum.h"
#include "framework/help.h"
#include "framework/list_combo.h"
#include "framework/message_dialog.h"
#include "framework/picture_button.h"
#include "framework/testing/gui_harness.h"
#include "framework/widget_behaviours.h"
#include "resources/pictures.h"

namespace tresolin {
namespace {

using testing::DialogDriver;

class DialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureApplication(); }
};

// A dialog with a handler for button 1 that keeps the dialog open, a handler for 101 that ends it
// with 1000 + the number typed, and the unhandled buttons 2 and 998.
class CountingDialog : public Dialog {
 public:
  explicit CountingDialog(QWidget* parent) : Dialog("ZAEHLER", parent, 300) {
    auto* layout = new QVBoxLayout(this);
    auto add = [&](QWidget* w, int id) {
      w->setProperty("id", id);
      layout->addWidget(w);
    };
    add(new QLineEdit(this), 100);
    add(new QPushButton("&Ok", this), 1);
    add(new QPushButton("&Abbruch", this), 2);
    add(new QPushButton("&Neu", this), 101);
    add(new QPushButton("&Hilfe", this), 998);
    BindControls();
  }
  void BindForTest() { BindControls(); }
  int ok_clicks = 0;
  int edits = 0;

 protected:
  bool Dispatch(int id, tresolin::Notify what) override { return Map().Dispatch(*this, id, what); }

 private:
  void Ok() { ++ok_clicks; }
  void Neu() { EndDialog(1000 + ItemText(100).toInt()); }
  void Edited() { ++edits; }
  static const MessageMap<CountingDialog>& Map() {
    static const MessageMap<CountingDialog> map{{
        {1, Notify::Clicked, &CountingDialog::Ok},
        {101, Notify::Clicked, &CountingDialog::Neu},
        {100, Notify::Changed, &CountingDialog::Edited},
    }};
    return map;
  }
};

TEST_F(DialogTest, MessageMapRoutesNotificationsAndUnhandledButtonsEndWithTheirCodes) {
  {
    CountingDialog dialog(nullptr);
    DialogDriver driver;
    driver.Expect("ZAEHLER", [&](QDialog& d) {
      DialogDriver::Press(d, 1);  // handled: the dialog stays open
      EXPECT_TRUE(d.isVisible());
      DialogDriver::SetText(d, 100, "7");
      DialogDriver::Press(d, 101);
    });
    EXPECT_EQ(dialog.Execute(), 1007);
    EXPECT_EQ(dialog.ok_clicks, 1);
    EXPECT_EQ(dialog.edits, 1);
  }
  {
    CountingDialog dialog(nullptr);
    DialogDriver driver;
    driver.Expect("ZAEHLER", DialogDriver::PressButton(2));
    EXPECT_EQ(dialog.Execute(), 2);
  }
  {
    // Escape acts as the cancel button.
    CountingDialog dialog(nullptr);
    DialogDriver driver;
    driver.Expect("ZAEHLER", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_EQ(dialog.Execute(), 2);
  }
}

TEST_F(DialogTest, HelpButtonAndF1OpenTheTopicWhileTheDialogWaits) {
  CountingDialog dialog(nullptr);
  DialogDriver driver;
  QString by_button, by_key, without_button;
  driver.Expect("ZAEHLER", [&](QDialog& d) {
    DialogDriver::Press(d, 998);
    by_button = CurrentHelpPage();
    auto close_viewer = [&d] {
      if (auto* viewer = d.findChild<QWidget*>("HELP_VIEWER")) viewer->close();
    };
    close_viewer();
    // F1 from the edit, where the focus is while the user types.
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    auto* edit = dialog.Control<QLineEdit>(100);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F1);
    by_key = CurrentHelpPage();
    close_viewer();
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    // With its help button greyed the dialog has no help to give.
    dialog.EnableItem(998, false);
    QTest::keyClick(edit, Qt::Key_F1);
    without_button = CurrentHelpPage();
    DialogDriver::Press(d, 2);
  });
  EXPECT_EQ(dialog.Execute(), 2);
  // The dialog's own context number was asked for, and its topic opened.
  EXPECT_EQ(LastHelpContext(), 300);
  EXPECT_EQ(by_button, "qrc:/help/topic_300.html");
  EXPECT_EQ(by_key, "qrc:/help/topic_300.html");
  EXPECT_EQ(without_button, "");
}

TEST_F(DialogTest, ANumberWithoutTopicShowsTheIndex) {
  QWidget owner;
  ShowHelpContext(&owner, 123456);
  EXPECT_EQ(CurrentHelpPage(), "qrc:/help/index.html");
}

TEST_F(DialogTest, ControlsFromTheResourceAreFoundByIdWithTheirLimitsAndNames) {
  DatumDialog dialog(nullptr, "01.02.1993");
  EXPECT_EQ(dialog.ResourceName(), "DATUM_EINGEBEN");
  EXPECT_EQ(dialog.windowTitle(), "Datum eingeben");
  auto* edit = dialog.Control<QLineEdit>(DatumDialog::kEdit);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->maxLength(), 10);
  EXPECT_EQ(edit->text(), "01.02.1993");
  EXPECT_EQ(edit->accessibleName(), "Datum");
  auto* ok = dialog.Control<QPushButton>(1);
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->isDefault());
  EXPECT_NE(dialog.Control<QPushButton>(2), nullptr);
  EXPECT_EQ(dialog.Item(999), nullptr);
}

TEST_F(DialogTest, PictureButtonShowsItsFacesAndClicksLikeAButton) {
  CountingDialog dialog(nullptr);
  auto* button = new PictureButton(&dialog);
  button->setProperty("id", 903);
  dialog.layout()->addWidget(button);
  dialog.BindForTest();
  ASSERT_EQ(dialog.Control<PictureButton>(903), button);
  EXPECT_EQ(button->sizeHint(), QSize(48, 40));
  button->resize(button->sizeHint());
  // A pixel of the bevel and one of the printer tell the faces apart.
  const QImage normal = PictureImage("1903"), pressed = PictureImage("3903");
  for (QPoint p : {QPoint(0, 0), QPoint(20, 12)}) {
    EXPECT_EQ(button->grab().toImage().pixelColor(p), normal.pixelColor(p));
    button->setDown(true);
    EXPECT_EQ(button->grab().toImage().pixelColor(p), pressed.pixelColor(p));
    button->setDown(false);
  }
  EXPECT_NE(normal.pixelColor(0, 0), pressed.pixelColor(0, 0));

  DialogDriver driver;
  bool stayed = false;
  driver.Expect("ZAEHLER", [&](QDialog& d) {
    DialogDriver::Press(d, 903);  // no handler: the dialog stays
    stayed = d.isVisible();
    DialogDriver::Press(d, 2);
  });
  EXPECT_EQ(dialog.Execute(), 2);
  EXPECT_TRUE(stayed);
}

TEST_F(DialogTest, UnansweredDialogsFailTheTestInsteadOfHanging) {
  // Run through RunModal without a step for it: cancelled at once.
  EXPECT_NONFATAL_FAILURE(
      {
        Dialog d("UNERWARTET", nullptr);
        EXPECT_EQ(d.Execute(), 2);
      },
      "unexpected modal dialog UNERWARTET");
  // Run by hand, past RunModal: closed after a few seconds.
  EXPECT_NONFATAL_FAILURE(
      {
        QDialog d;
        d.setObjectName("AM_TREIBER_VORBEI");
        d.exec();
      },
      "modal window AM_TREIBER_VORBEI left unanswered");
}

TEST_F(DialogTest, MessageDialogReturnsThePressedButton) {
  const MessageDialogResource bekannt{"BTX_PAPIER_BEKANNT",
                                      "Info",
                                      {"Papiername ist noch unbekannt!", "Neu aufnehmen oder ändern!"},
                                      {{101, "&Neu", true}, {103, "&Ändern"}}};
  DialogDriver driver;
  driver.Expect("BTX_PAPIER_BEKANNT", [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Info");
    DialogDriver::Press(d, 103);
  });
  driver.Expect("BTX_PAPIER_BEKANNT", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
  EXPECT_EQ(RunMessageDialog(nullptr, bekannt), 103);
  EXPECT_EQ(RunMessageDialog(nullptr, bekannt), 2);
}

// A dialog with a combo box whose list is always visible and a read-only edit whose selection is
// read as columns, as the description editor uses them.
class ColumnsDialog : public Dialog {
 public:
  ColumnsDialog() : Dialog("SPALTEN", nullptr) {
    auto* layout = new QVBoxLayout(this);
    combo = new ListCombo(this);
    combo->setProperty("id", 101);
    combo->AddItems({"Siemens", "BASF", "Allianz"});
    line = new QLineEdit("DAX 2143,50 Siemens", this);
    line->setReadOnly(true);
    line->setProperty("id", 300);
    memo = new QPlainTextEdit(this);
    memo->setProperty("id", 102);
    memo->setProperty("maxLength", 10);
    layout->addWidget(combo);
    layout->addWidget(line);
    layout->addWidget(memo);
    BindControls();
  }
  QList<std::pair<int, tresolin::Notify>> notes;
  ListCombo* combo;
  QLineEdit* line;
  QPlainTextEdit* memo;

 protected:
  bool Dispatch(int id, tresolin::Notify what) override {
    notes.append({id, what});
    return false;
  }
};

TEST_F(DialogTest, ListComboFollowsTypingAndChoosingAndEditSelectionGivesColumns) {
  ColumnsDialog d;
  QListWidget* list = d.combo->list();
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text(), "Allianz");  // sorted by the control
  QTest::keyClicks(d.combo->edit(), "si");
  EXPECT_EQ(d.ItemText(101), "si");  // typing is kept as typed
  EXPECT_EQ(list->currentItem()->text(), "Siemens");
  EXPECT_TRUE(d.notes.contains({101, Notify::Changed}));
  list->setCurrentRow(1);
  EXPECT_EQ(d.ItemText(101), "BASF");
  EXPECT_TRUE(d.notes.contains({101, Notify::SelChange}));

  d.line->setSelection(4, 7);
  Dialog::ColumnSelection sel = Dialog::SelectedColumns(*d.line);
  EXPECT_EQ(sel.start, 4);
  EXPECT_EQ(sel.end, 11);
  d.line->setCursorPosition(5);
  sel = Dialog::SelectedColumns(*d.line);
  EXPECT_EQ(sel.start, 5);
  EXPECT_EQ(sel.end, 5);

  // The multi-line edit keeps at most its limit, typed or pasted.
  QTest::keyClicks(d.memo, "Notiz");
  QTest::keyClick(d.memo, Qt::Key_Return);
  QTest::keyClicks(d.memo, "zum Papier");
  EXPECT_EQ(d.ItemText(102), "Notiz\nzum ");
  d.memo->setPlainText("0123456789ABC");
  EXPECT_EQ(d.ItemText(102), "0123456789");
}

// Two radio buttons with letters and a default OK button.
class ChoiceDialog : public Dialog {
 public:
  ChoiceDialog() : Dialog("WAHL", nullptr) {
    auto* layout = new QVBoxLayout(this);
    auto add = [&](QAbstractButton* b, int id) {
      b->setProperty("id", id);
      layout->addWidget(b);
    };
    add(upper, 200);
    add(lower, 201);
    add(ok, 1);
    ok->setDefault(true);
    upper->setChecked(true);
    BindControls();
  }
  QRadioButton* upper = new QRadioButton("&obere", this);
  QRadioButton* lower = new QRadioButton("&untere", this);
  QPushButton* ok = new QPushButton("&OK", this);
};

// Keys typed right after a button's letter meet the dialog as the letter left it.
TEST_F(DialogTest, AButtonsLetterActsBeforeTheNextKey) {
  ChoiceDialog d;
  bool lower_when_ended = false;
  QObject::connect(&d, &QDialog::finished, [&] { lower_when_ended = d.lower->isChecked(); });
  DialogDriver driver;
  driver.Expect("WAHL", [](QDialog& shown) {
    QApplication::setActiveWindow(&shown);  // the offscreen platform has no window manager to do it
    QTest::keyClick(&shown, Qt::Key_U, Qt::AltModifier);
    QTest::keyClick(&shown, Qt::Key_Return);
  });
  EXPECT_EQ(d.Execute(), 1);
  EXPECT_TRUE(lower_when_ended);
}

// A list that opens unchosen: the first move key chooses an entry, even in a list of one; End
// chooses the last.
TEST_F(DialogTest, TheFirstMoveKeyChoosesAnEntryOfAListOpenedUnchosen) {
  class Entries : public Dialog {
   public:
    explicit Entries(const QStringList& texts) : Dialog("EINTRAG", nullptr) {
      auto* layout = new QVBoxLayout(this);
      list->addItems(texts);
      list->setProperty("id", 110);
      layout->addWidget(list);
      BindControls();
    }
    QListWidget* list = new QListWidget(this);
    int choices = 0;

   protected:
    bool Dispatch(int id, tresolin::Notify what) override {
      if (id == 110 && what == Notify::SelChange && !list->selectedItems().isEmpty()) ++choices;
      return id == 110;
    }
  };
  const QStringList one{"Kurse FAZ"}, three{"Kurse FAZ", "Kurse HB", "Kurse SZ"};
  const struct {
    QStringList texts;
    Qt::Key key;
    int chosen;
  } cases[] = {{one, Qt::Key_Down, 0},
               {three, Qt::Key_Down, 0},
               {three, Qt::Key_Home, 0},
               {three, Qt::Key_End, 2},
               {one, Qt::Key_End, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.texts.size() << " entries, key " << c.key);
    Entries d(c.texts);
    DialogDriver driver;
    driver.Expect("EINTRAG", [&](QDialog& shown) {
      QApplication::setActiveWindow(&shown);
      d.list->setFocus();
      QCoreApplication::processEvents();
      EXPECT_TRUE(d.list->selectedItems().isEmpty());
      QTest::keyClick(d.list, c.key);
      ASSERT_EQ(d.list->selectedItems().size(), 1);
      EXPECT_EQ(d.list->row(d.list->selectedItems().front()), c.chosen);
      EXPECT_EQ(d.choices, 1);
      d.EndDialog(2);
    });
    d.Execute();
  }
}

// A value field the mouse can select draws as before while no mouse has come near it, and the
// mouse then selects its text as in any selectable label.
TEST_F(DialogTest, ASelectableFieldLooksTheSameAndSelectsOnceTheMouseComes) {
  auto field = [](QWidget* parent) {
    auto* label = new QLabel("9000", parent);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumSize(60, 0);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    parent->layout()->addWidget(label);
    return label;
  };
  QWidget window;
  new QVBoxLayout(&window);
  QLabel* plain = field(&window);
  QLabel* deferred = field(&window);
  SelectableWhenPointedAt(deferred);
  window.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(deferred->grab().toImage(), plain->grab().toImage());

  const int y = deferred->height() / 2;
  QTest::mouseMove(deferred, QPoint(2, y));
  QTest::mousePress(deferred, Qt::LeftButton, {}, QPoint(2, y));
  QTest::mouseMove(deferred, QPoint(deferred->width() - 2, y));
  QTest::mouseRelease(deferred, Qt::LeftButton, {}, QPoint(deferred->width() - 2, y));
  EXPECT_EQ(deferred->textInteractionFlags(), Qt::TextSelectableByMouse);
  EXPECT_EQ(deferred->selectedText(), "9000");
  EXPECT_EQ(deferred->cursor().shape(), plain->cursor().shape());
  EXPECT_EQ(deferred->focusPolicy(), plain->focusPolicy());
}

}  // namespace
}  // namespace tresolin
