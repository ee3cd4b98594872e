#include "framework/application.h"

#include <QLibraryInfo>
#include <QTranslator>

#include "framework/runtime_error.h"
#include "store/core/io_error.h"

namespace tresolin {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Tresolin");
  setOrganizationName("Tresolin");
  // The program speaks German, so Qt's own dialogs (printer set-up, file choice) and the context
  // menus of edits should too. Without Debian's translation package they stay in English.
  auto* qt_texts = new QTranslator(this);
  if (qt_texts->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    installTranslator(qt_texts);
  else
    delete qt_texts;
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const IoError& error) {
    ShowRuntimeErrorAndEnd(error, activeWindow());
    return true;
  } catch (const std::exception& error) {
    ShowInternalError(QString::fromLocal8Bit(error.what()), activeWindow());
    return true;
  } catch (...) {
    ShowInternalError(QStringLiteral("unbekannte Ausnahme"), activeWindow());
    return true;
  }
}

}  // namespace tresolin
