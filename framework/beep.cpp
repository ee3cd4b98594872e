/*
 * Sends each beep to the stored observer or, while that is empty, to QApplication; both functions
 * reach it through Observer().
 */
#include "framework/beep.h"

#include <QApplication>

namespace tresolin {
namespace {
std::function<void()>& Observer() {
  static std::function<void()> observer;
  return observer;
}
}  // namespace

void Beep() {
  if (Observer())
    Observer()();
  else
    QApplication::beep();
}

void SetBeepObserver(std::function<void()> observer) { Observer() = std::move(observer); }

}  // namespace tresolin
