#include "framework/application.h"

#include "framework/runtime_error.h"
#include "store/core/io_error.h"

namespace tresolin {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Tresolin");
  setOrganizationName("Tresolin");
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const IoError& error) {
    ShowRuntimeErrorAndEnd(error, activeWindow());
    return true;
  }
}

}  // namespace tresolin
