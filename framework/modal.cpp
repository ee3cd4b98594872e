#include "framework/modal.h"

#include <QPointer>
#include <QTimer>

namespace tresolin {
namespace {
ModalObserver* g_observer = nullptr;
}

int RunModal(QDialog& dialog) {
  if (g_observer != nullptr) {
    QPointer<QDialog> guard(&dialog);
    ModalObserver* observer = g_observer;
    // Posted, so that it runs inside the dialog's event loop when the dialog is visible.
    QTimer::singleShot(0, &dialog, [guard, observer] {
      if (guard && guard->isVisible()) observer->DialogShown(*guard);
    });
  }
  return dialog.exec();
}

void SetModalObserver(ModalObserver* observer) { g_observer = observer; }
ModalObserver* CurrentModalObserver() { return g_observer; }

}  // namespace tresolin
