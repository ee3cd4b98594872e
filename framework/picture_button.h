// A dialog button drawn from the program's pictures: the faces are the bitmaps numbered
// control id + 1000 (normal), + 3000 (pressed) and + 5000 (focused).
#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace tresolin {

class PictureButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit PictureButton(QWidget* parent = nullptr);
  // Loads the faces for the control id; call after the id is known (BindControls does it).
  void LoadFaces(int id);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap normal_, pressed_, focused_;
};

}  // namespace tresolin
