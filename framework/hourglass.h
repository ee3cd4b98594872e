// Shows the hourglass cursor for the lifetime of the object; the previous cursor comes back even
// when the operation ends with an exception.
#pragma once

#include <QApplication>
#include <QCursor>

namespace tresolin {

class Hourglass {
 public:
  Hourglass() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~Hourglass() { QApplication::restoreOverrideCursor(); }
  Hourglass(const Hourglass&) = delete;
  Hourglass& operator=(const Hourglass&) = delete;
};

}  // namespace tresolin
