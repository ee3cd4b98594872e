// Rows of a long list made when shown, and drawn as Qt draws list entries.
#include "framework/row_text_model.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QListView>
#include <QStyledItemDelegate>

#include "framework/dialog.h"
#include "framework/testing/gui_harness.h"

namespace tresolin {
namespace {

QString Row(int row) {
  // The last row is too wide for the list and must come out elided.
  if (row == 5) return QString("%1").arg("Sehr langer Name eines Wertpapiers", -60) + "24.03.1994";
  return QStringLiteral("%1%2%3")
      .arg(QString("Wertpapier %1").arg(row), -26)
      .arg("24.03.1994", -10)
      .arg(100.25 + row, 10, 'f', 2);
}

// The rows' own drawing against Qt's drawing of the same rows, pixel for pixel, in every state a
// row shows: plain, chosen, chosen with the focus, in an inactive window, disabled.
TEST(RowTextModelTest, RowsLookExactlyAsQtDrawsListEntries) {
  testing::EnsureApplication();
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* ours = new QListView(&window);
  auto* qts = new QListView(&window);
  for (QListView* view : {ours, qts}) {
    view->setFont(Dialog::FixedPitchFont());
    view->setFixedSize(470, 120);
    layout->addWidget(view);
  }
  SetRowTexts(ours, 6, Row);
  qts->setUniformItemSizes(true);
  qts->setModel(new RowTextModel(6, Row, qts));
  ASSERT_EQ(typeid(*qts->itemDelegate()), typeid(QStyledItemDelegate));
  EXPECT_EQ(ours->model()->data(ours->model()->index(2, 0)).toString(), Row(2));
  EXPECT_EQ(ours->model()->rowCount(), 6);
  window.show();
  QApplication::setActiveWindow(&window);
  QCoreApplication::processEvents();

  // Each view is drawn while it has the focus, as the one list of a dialog has.
  auto drawn = [](QListView* view) {
    view->setFocus();
    QCoreApplication::processEvents();
    return view->viewport()->grab().toImage();
  };
  auto same = [&](const char* state) { EXPECT_EQ(drawn(ours), drawn(qts)) << state; };
  same("plain, the first row current");
  for (QListView* view : {ours, qts}) view->setCurrentIndex(view->model()->index(1, 0));
  same("chosen");
  QApplication::setActiveWindow(nullptr);
  same("inactive window");
  window.setEnabled(false);
  same("disabled");
}

}  // namespace
}  // namespace tresolin
