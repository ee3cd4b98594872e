/*
 * Paints a status line at the bottom of its parent, with either separate fields or one simple
 * text. The setters store their values in both modes and ask for a repaint only if the change
 * shows in the current one. Repaint also passes the shown text to accessibility clients. An event
 * filter on the parent keeps the line in place when the parent changes size.
 */
#include "controls/status_bar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>

#include "resources/pictures.h"

namespace tresolin {
namespace {

// Screen readers see the line as a status bar.
QAccessibleInterface* StatusLineAccessible(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String(StatusBar::staticMetaObject.className()) && object->isWidgetType())
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StatusBar);
  // A null result lets Qt go on to its other factories.
  return nullptr;
}

}  // namespace

StatusBar::StatusBar(QWidget* parent) : QWidget(parent), separator_(LoadPicture("BMP_STATBARSEPARATOR")) {
  // A static initialiser runs once, so further status bars do not install the factory again.
  static const bool factory_installed = (QAccessible::installFactory(&StatusLineAccessible), true);
  (void)factory_installed;
  setObjectName("StatusBar");
  // The array starts with zeros, which UsedFields would take for twenty fields in use at position
  // 0.
  positions_.fill(-1);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(pal);
  // The small variable-pitch font of classic status lines; "Arial" resolves to Liberation Sans.
  font_ = QFont("Arial");
  font_.setStyleHint(QFont::SansSerif);
  font_.setPixelSize(12);
  // A child is not told when its parent is resized, so the parent's events are watched.
  if (parent != nullptr) parent->installEventFilter(this);
  Reposition();
}

void StatusBar::Repaint() {
  ++repaint_requests_;
  update();
  // What the line shows is its name for accessibility clients, so that a screen reader reads menu
  // help and button hints as they appear.
  const std::optional<QString>& shown = simple_mode_ ? simple_text_ : texts_[0];
  const QString name = shown.value_or(QString()).trimmed();
  // Set only when it differs, so that repaints with the same text do not announce it again.
  if (accessibleName() != name) setAccessibleName(name);
}

bool StatusBar::SetFieldPos(int i, int x) {
  if (!InRange(i)) return false;
  positions_[i - 1] = x;
  Repaint();
  return true;
}

bool StatusBar::SetFieldText(int i, const QString& text) {
  if (!InRange(i)) return false;
  std::optional<QString>& field = texts_[i - 1];
  if (field.has_value() && *field == text) return false;
  field = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
  // In simple mode the text is just stored; it appears when SetSimpleMode(false) repaints the
  // line.
  if (!simple_mode_) Repaint();
  return true;
}

bool StatusBar::ClearFieldText(int i) {
  if (!InRange(i)) return false;
  // A field that is already empty counts as success and needs no repaint.
  if (!texts_[i - 1].has_value()) return true;
  texts_[i - 1].reset();
  if (!simple_mode_) Repaint();
  return true;
}

void StatusBar::SetSimpleMode(bool on) {
  if (on == simple_mode_) return;
  simple_mode_ = on;
  Repaint();
}

void StatusBar::SetSimpleText(const QString& text) {
  simple_text_ = text;
  if (simple_mode_) Repaint();
}

void StatusBar::ClearSimpleText() {
  simple_text_.reset();
  if (simple_mode_) Repaint();
}

std::optional<QString> StatusBar::FieldText(int i) const {
  if (!InRange(i)) return std::nullopt;
  return texts_[i - 1];
}

int StatusBar::FieldPos(int i) const { return InRange(i) ? positions_[i - 1] : -1; }

// Stops at the first gap: positions 0, 150, -1, 400 give 2, and the field at 400 is not drawn.
int StatusBar::UsedFields() const {
  int n = 0;
  while (n < kFields && positions_[n] != -1) ++n;
  return n;
}

QSize StatusBar::sizeHint() const { return QSize(200, kHeight); }

void StatusBar::Reposition() {
  if (parentWidget() == nullptr) return;
  // In a parent of 800 by 600 the line lies at y 581 and is 800 wide.
  QRect want(0, parentWidget()->height() - kHeight, parentWidget()->width(), kHeight);
  if (geometry() != want) setGeometry(want);
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) Reposition();
  // The event is only observed, and the parent still handles its own resize.
  return QWidget::eventFilter(watched, event);
}

void StatusBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int l = 0, t = 0, r = width(), b = height();
  // Each line includes its first point and excludes its last, hence the "- 1" of the far ends.
  p.setPen(Qt::black);
  p.drawLine(l, t, r - 1, t);
  p.setPen(Qt::white);
  p.drawLine(l, t + 1, r - 2, t + 1);
  p.drawLine(l + 3, b - 3, r - 4, b - 3);
  p.setPen(QColor(128, 128, 128));
  p.drawLine(l + 1, b - 1, r - 1, b - 1);
  p.drawLine(r - 4, t + 3, l + 3, t + 3);

  auto separator = [&](int x) { p.drawPixmap(x, t + 1, separator_); };
  separator(l - 3);
  separator(r - 3);
  const int used = UsedFields();
  if (!simple_mode_) {
    // Starts with the second field, so no separator is drawn at the first field's position.
    for (int i = 1; i < used; ++i) separator(positions_[i]);
  }

  p.setFont(font_);
  p.setPen(Qt::black);
  if (simple_mode_) {
    if (simple_text_)
      p.drawText(QRect(6, 3, std::max(0, r - 6), 16), Qt::AlignLeft | Qt::AlignTop, *simple_text_);
    return;
  }
  for (int i = 0; i < used; ++i) {
    if (!texts_[i]) continue;
    const int left = positions_[i] + 6;
    // A field's text ends where the next field begins, before that field's separator.
    const int right = i + 1 < used ? positions_[i + 1] : r - 3;
    if (right <= left) continue;
    p.save();
    // The clip cuts a long text at the field's end, as the drawing rectangle is far wider. Without
    // save and restore it would also apply to the next field.
    p.setClipRect(QRect(left, 3, right - left, 16));
    p.drawText(QRect(left, 3, 10000, 16), Qt::AlignLeft | Qt::AlignTop, *texts_[i]);
    p.restore();
  }
}

}  // namespace tresolin
