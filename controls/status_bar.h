// The status line: a light gray strip 19 pixels high along the bottom of its parent's client area,
// divided into up to 20 text fields by separator pictures, or showing one text across its width in
// simple mode. The frame shows menu help and tool bar hints in field 1.
#pragma once

#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>

namespace tresolin {

class StatusBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 19;
  static constexpr int kFields = 20;

  explicit StatusBar(QWidget* parent);

  // Fields are numbered 1 to 20; a position of -1 marks a field not in use, and the first such
  // field ends the list.
  bool SetFieldPos(int i, int x);
  // False (and no repaint) when the field already holds exactly this text. An empty text is
  // stored as no text.
  bool SetFieldText(int i, const QString& text);
  bool ClearFieldText(int i);
  void SetSimpleMode(bool on);
  bool SimpleMode() const { return simple_mode_; }
  void SetSimpleText(const QString& text);
  void ClearSimpleText();

  // The stored text of field i (nullopt: none).
  std::optional<QString> FieldText(int i) const;
  int FieldPos(int i) const;
  // How often the control asked to be repainted; lets tests see that an unchanged hint does not
  // make the line flicker.
  int RepaintRequests() const { return repaint_requests_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static bool InRange(int i) { return i >= 1 && i <= kFields; }
  void Repaint();
  void Reposition();
  // Number of fields in use, counted from field 1.
  int UsedFields() const;

  QPixmap separator_;
  QFont font_;
  bool simple_mode_ = false;
  std::optional<QString> simple_text_;
  std::array<std::optional<QString>, kFields> texts_{};
  std::array<int, kFields> positions_{};
  int repaint_requests_ = 0;
};

}  // namespace tresolin
