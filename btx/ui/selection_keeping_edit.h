// The read-only line text of the date and price dialogs. The user marks a field in it and then
// presses "&Datum", "&Kurs" or "&Referenz"; a plain QLineEdit would drop the marked text as the
// focus moves to that button, so this one keeps it until the dialog clears it.
#pragma once

#include <QLineEdit>

namespace tresolin {

class SelectionKeepingEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit SelectionKeepingEdit(QWidget* parent = nullptr);

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
};

}  // namespace tresolin
