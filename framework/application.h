// The application object. Every event handler of the program runs below notify(), so an exception
// that escapes a handler is caught here, once: a file error is reported with the run-time error box,
// which ends the program; any other is reported and the program goes on.
#pragma once

#include <QApplication>

namespace tresolin {

class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace tresolin
