// The GUI tests of price capture: a data home with a profile, and the steps a user takes in the
// capture dialogs (choosing a file, clicking a list row, reading what a dialog shows).
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "btx/tests/btx_test_support.h"
#include "framework/testing/gui_harness.h"
#include "store/core/profile.h"

namespace tresolin {

class BtxUiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureApplication(); }
  BtxUiTest() : profile_(setup_.root() / "tresolin.INI", setup_.fs()) {
    // The file dialog starts in the test's folder.
    profile_.WriteString("BTXERMITTELUNG", "PFAD", setup_.root().string());
  }

  DataHome& home() { return setup_.home(); }
  const std::filesystem::path& root() const { return setup_.root(); }
  void AddSecurities(const std::vector<std::string>& names) { setup_.AddSecurities(names); }
  std::filesystem::path Captured(const std::string& name, const std::string& bytes) {
    return setup_.Captured(name, bytes);
  }
  std::string Read(std::string_view relative) const { return setup_.Read(relative); }
  void Write(std::string_view relative, std::string_view bytes) const { setup_.Write(relative, bytes); }
  bool Exists(std::string_view relative) const { return setup_.Exists(relative); }

 public:
  using Answer = testing::DialogDriver::Answer;

  // The file dialog: the name typed into its name field, then "Open".
  static Answer ChooseFile(const QString& name) {
    return [name](QDialog& d) {
      auto* edit = d.findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(edit, nullptr);
      edit->setFocus();
      QTest::keyClicks(edit, name);
      auto* box = d.findChild<QDialogButtonBox*>("buttonBox");
      ASSERT_NE(box, nullptr);
      QPushButton* open = box->button(QDialogButtonBox::Open);
      ASSERT_NE(open, nullptr);
      QTest::mouseClick(open, Qt::LeftButton);
    };
  }
  // BTX_BESCHR: a click on row `row`, then "&Starten".
  static Answer StartWith(int row) {
    return [row](QDialog& d) {
      ClickRow(static_cast<QListWidget*>(testing::DialogDriver::Item(d, 110)), row);
      testing::DialogDriver::Press(d, 133);
    };
  }
  static void ClickRow(QListWidget* list, int row) {
    ASSERT_NE(list, nullptr);
    ASSERT_LT(row, list->count());
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }
  // A key as a user presses it in the dialog: to the focused control of the active window. An
  // Alt+letter mnemonic presses its button a moment later, so the events run for a while.
  static void Key(QDialog& d, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QApplication::setActiveWindow(&d);
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target != nullptr && target->window() == &d ? target : &d, key, mods);
    testing::ProcessEvents(mods & Qt::AltModifier ? 250 : 0);
  }
  // The rows of a list box as a screen reader reads them: the accessible text of each row, which
  // must be the row's text the list shows.
  static QStringList ListRows(QDialog& d, int id) {
    QStringList rows;
    auto* view = qobject_cast<QAbstractItemView*>(testing::DialogDriver::Item(d, id));
    if (view == nullptr) return rows;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* table = list != nullptr ? list->tableInterface() : nullptr;
    EXPECT_NE(table, nullptr) << id;
    const QAbstractItemModel* model = view->model();
    for (int i = 0; i < model->rowCount(); ++i) {
      const QString text = model->index(i, 0).data().toString();
      QAccessibleInterface* cell = table != nullptr ? table->cellAt(i, 0) : nullptr;
      EXPECT_EQ(cell != nullptr ? cell->text(QAccessible::Name) : QString(), text) << "row " << i;
      rows << text;
    }
    // A running screen reader has its view of the rows renewed on every change of the list; here
    // none runs, so the next reading starts afresh.
    if (list != nullptr) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(list));
    return rows;
  }
  static QString FieldText(QDialog& d, int id) {
    if (auto* label = qobject_cast<QLabel*>(testing::DialogDriver::Item(d, id))) return label->text();
    return testing::DialogDriver::Text(d, id);
  }
  // Every text the dialog shows.
  static QString AllText(QDialog& d) {
    QStringList texts;
    for (QLabel* label : d.findChildren<QLabel*>()) texts << label->text();
    return texts.join('\n');
  }

 protected:
  testing::BtxHome setup_;
  Profile profile_;
};

}  // namespace tresolin
