/*
 * Shows a row of picture buttons and turns mouse events into signals. A point becomes a cell
 * through CellAt and an entry through EntryOf, which painting, pressing, hints and release share.
 * A press sets pressed_ and captured_; a move off the button drops both, and a release while
 * captured sends the command. hint_cell_ holds the cell last pointed at, so that a hint goes out
 * once per visit.
 */
#include "controls/tool_bar.h"

#include <QMouseEvent>
#include <QPainter>

#include "resources/pictures.h"

namespace tresolin {

ToolBar::ToolBar(QWidget* parent) : QWidget(parent) {
  setObjectName("Tools");
  // Without tracking, Qt reports moves only while a button is held, and pointing would bring no
  // hints.
  setMouseTracking(true);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(pal);
  if (parent != nullptr) parent->installEventFilter(this);
  Reposition();
}

bool ToolBar::AppendButton(const QString& bitmap, State state, int command, const QString& hint) {
  if (Count() >= kMaxEntries) return false;
  entries_.push_back({bitmap, LoadPicture(bitmap), state, command, hint.left(kMaxHint)});
  ++columns_;
  return true;
}

void ToolBar::RemoveLastButtons(int k) {
  // Asking for more than there are removes all entries.
  k = std::min(k, Count());
  entries_.resize(entries_.size() - k);
  columns_ -= k;
  // A press or a hint on a button that is gone must not survive it.
  if (EntryOf(pressed_) < 0) {
    pressed_ = QPoint(-1, -1);
    captured_ = false;
  }
  if (EntryOf(hint_cell_) < 0) hint_cell_ = QPoint(-1, -1);
}

void ToolBar::Refresh() { update(); }

int ToolBar::EntryOf(QPoint cell) const {
  if (cell.x() < 0 || cell.y() < 0 || cell.x() >= columns_ || cell.y() >= rows_) return -1;
  // With 8 columns, cell (6, 0) is entry 6, while (8, 0) was already turned away above.
  int index = cell.y() * columns_ + cell.x();
  return index < Count() ? index : -1;
}

bool ToolBar::IsOverButtons(QPoint global_pos) const {
  QPoint p = mapFromGlobal(global_pos);
  return rect().contains(p) && p.x() <= columns_ * kCell;
}

QSize ToolBar::sizeHint() const { return QSize(columns_ * kCell + 2, kCell); }
QSize ToolBar::minimumSizeHint() const { return sizeHint(); }

void ToolBar::Reposition() {
  if (parentWidget() == nullptr) return;
  QRect want(0, 0, parentWidget()->width(), kCell);
  if (geometry() != want) setGeometry(want);
}

bool ToolBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) Reposition();
  return QWidget::eventFilter(watched, event);
}

void ToolBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(Qt::black);
  p.drawLine(0, height() - 1, width() - 1, height() - 1);
  for (int row = 0; row < rows_; ++row) {
    for (int col = 0; col < columns_; ++col) {
      int index = EntryOf(QPoint(col, row));
      if (index >= 0) p.drawPixmap(kCell * col, kCell * row, entries_[index].picture);
    }
  }
  if (EntryOf(pressed_) >= 0) {
    // The pressed button is shown inverted.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // XOR with white inverts each colour part: the gray 192 becomes 63.
    p.fillRect(pressed_.x() * kCell, pressed_.y() * kCell, kCell, kCell, Qt::white);
  }
}

void ToolBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  QPoint cell = CellAt(event->position().toPoint());
  int index = EntryOf(cell);
  if (index < 0 || entries_[index].state == kInert) return;
  pressed_ = cell;
  update();
  if (entries_[index].state == kButton) captured_ = true;
}

// With captured_ cleared, the release that follows sends no command.
void ToolBar::AbandonPress() {
  captured_ = false;
  pressed_ = QPoint(-1, -1);
  update();
}

void ToolBar::mouseMoveEvent(QMouseEvent* event) {
  QPoint pos = event->position().toPoint();
  QRect pressed_square(pressed_.x() * kCell, pressed_.y() * kCell, kCell, kCell);
  if (captured_ && !pressed_square.contains(pos)) {
    // Leaving the pressed button abandons the press; coming back does not press it again.
    AbandonPress();
    hint_cell_ = QPoint(-1, -1);
    emit ClearHint();
    return;
  }
  // CellAt rounds toward zero, so x -5 would count as column 0; points outside must be sorted out
  // before it is asked.
  if (!captured_ && !rect().contains(pos)) {
    hint_cell_ = QPoint(-1, -1);
    emit ClearHint();
    return;
  }
  QPoint cell = CellAt(pos);
  if (cell != hint_cell_) {
    // Cells without an entry are remembered too, so going back to a button from the empty strip
    // sends its hint again.
    hint_cell_ = cell;
    int index = EntryOf(cell);
    if (index >= 0) emit ShowHint(entries_[index].hint);
  }
}

void ToolBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  int index = EntryOf(CellAt(event->position().toPoint()));
  if (index < 0 || entries_[index].state == kInert || !captured_) return;
  captured_ = false;
  // Looked up before pressed_ is reset. The press is over before the signals go out, so a slot
  // that opens a dialog or changes the buttons finds none pending.
  int clicked = EntryOf(pressed_);
  pressed_ = QPoint(-1, -1);
  update();
  hint_cell_ = QPoint(-1, -1);
  emit ClearHint();
  if (clicked >= 0) emit CommandClicked(entries_[clicked].command);
}

}  // namespace tresolin
