// Every modal dialog of the program runs through RunModal. A test installs an observer that is
// told about each dialog once it is on screen, and answers it the way a user would.
#pragma once

#include <QDialog>

namespace tresolin {

class ModalObserver {
 public:
  virtual ~ModalObserver() = default;
  // Called from the dialog's own event loop once it is shown. The observer usually ends the
  // dialog (QDialog::done) after setting its controls.
  virtual void DialogShown(QDialog& dialog) = 0;
};

// Runs the dialog modally and returns its result code. Its object name is its resource name.
int RunModal(QDialog& dialog);

// nullptr removes the observer.
void SetModalObserver(ModalObserver* observer);
ModalObserver* CurrentModalObserver();

}  // namespace tresolin
