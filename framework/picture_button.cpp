#include "framework/picture_button.h"

#include <QPainter>

#include "resources/pictures.h"

namespace tresolin {

PictureButton::PictureButton(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::StrongFocus); }

void PictureButton::LoadFaces(int id) {
  normal_ = LoadPicture(QString::number(id + 1000));
  pressed_ = LoadPicture(QString::number(id + 3000));
  focused_ = LoadPicture(QString::number(id + 5000));
  // The size hint comes from the normal face, so the layout must ask again.
  updateGeometry();
  update();
}

QSize PictureButton::sizeHint() const {
  return normal_.isNull() ? QSize(48, 40) : normal_.deviceIndependentSize().toSize();
}

void PictureButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Pressed wins over focus; without a focused picture the normal face stays.
  const QPixmap& face = isDown() ? pressed_ : (hasFocus() && !focused_.isNull() ? focused_ : normal_);
  if (!face.isNull()) p.drawPixmap(0, 0, face);
}

}  // namespace tresolin
