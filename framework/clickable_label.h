// A static text that reports a click, for dialogs whose labels react to the mouse.
#pragma once

#include <QLabel>

namespace tresolin {

class ClickableLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace tresolin
