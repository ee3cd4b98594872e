// The application object. Every event handler of the program runs below notify(), so a file
// error that escapes a handler is caught here, once, and reported with the run-time error box.
#pragma once

#include <QApplication>

namespace tresolin {

class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace tresolin
