// The tool bar: a strip 24 pixels high along the top of its parent's client area with a row of
// 24 x 24 picture buttons. Pointing at a button asks for its hint in the status line; a press and
// release on the same button sends its command. The bar does not clear the hint when the pointer
// leaves it: the owner's clean-up timer does, asking IsOverButtons. MDI children append their own buttons
// while they are active and remove them again.
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace tresolin {

class ToolBar : public QWidget {
  Q_OBJECT
 public:
  enum State : std::uint8_t { kButton = 0, kInert = 2 };
  static constexpr int kCell = 24;
  static constexpr int kMaxEntries = 21;
  static constexpr int kMaxHint = 100;

  explicit ToolBar(QWidget* parent);

  // Adds an entry after the last one; the picture comes from the program's bitmap resources.
  // False when the table is full.
  bool AppendButton(const QString& bitmap, State state, int command, const QString& hint);
  void RemoveLastButtons(int k);
  // Repaints the whole strip; call once after adding or removing a group of buttons.
  void Refresh();

  int Count() const { return static_cast<int>(entries_.size()); }
  int Columns() const { return columns_; }
  int Command(int index) const { return entries_.at(index).command; }
  QString Hint(int index) const { return entries_.at(index).hint; }
  QString Bitmap(int index) const { return entries_.at(index).bitmap; }
  QPoint PressedCell() const { return pressed_; }
  QPoint HintCell() const { return hint_cell_; }

  // True when the global point lies over the buttons: inside the strip and at most columns x 24
  // pixels from its left edge.
  bool IsOverButtons(QPoint global_pos) const;
  // Forgets the button whose hint was sent last, so that pointing at it again shows the hint.
  void ResetHintCell() { hint_cell_ = QPoint(-1, -1); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void ShowHint(const QString& text);
  void ClearHint();
  void CommandClicked(int command);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    QString bitmap;
    QPixmap picture;
    State state;
    int command;
    QString hint;
  };
  static QPoint CellAt(QPoint p) { return QPoint(p.x() / kCell, p.y() / kCell); }
  // The entry of a cell, or -1 when the cell has none.
  int EntryOf(QPoint cell) const;
  void Reposition();
  void AbandonPress();

  int columns_ = 0;
  int rows_ = 1;
  QPoint pressed_{-1, -1};
  QPoint hint_cell_{-1, -1};
  bool captured_ = false;
  std::vector<Entry> entries_;
};

}  // namespace tresolin
