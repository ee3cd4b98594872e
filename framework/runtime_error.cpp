/*
 * Reports failures that reach the event loop and ends the program when a file error makes going on
 * impossible. ReportFaultsOf sorts the exceptions of a handler: file errors pass through, all
 * others end in ShowInternalError, which returns. ShowRuntimeErrorAndEnd finishes in EndProgram,
 * whose effect depends on the one handler kept in EndHandler.
 */
#include "framework/runtime_error.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "framework/modal.h"

namespace tresolin {
namespace {

std::function<void(int)>& EndHandler() {
  static std::function<void(int)> handler;
  return handler;
}

// Hashing the empty string gives the start value 2166136261, which is 811C9DC5 in hex, so its
// place prints as 811C:9DC5.
std::uint32_t StableHash(const std::string& text) {
  std::uint32_t h = 2166136261u;  // FNV-1a: the same on every run and machine
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

}  // namespace

QString RuntimeErrorText(const IoError& error) {
  std::uint32_t place = StableHash(error.operation());
  QString first =
      QString::asprintf("Runtime error %d at %04X:%04X.", error.code(),
                        static_cast<unsigned>((place >> 16) & 0xFFFF), static_cast<unsigned>(place & 0xFFFF));
  QString text = first + "\n" + QString::fromStdString(error.path());
  // A damaged file says what is damaged (which record, which size), so that the user can find it.
  if (!error.detail().empty()) text += "\n" + QString::fromStdString(error.detail());
  return text;
}

void ShowRuntimeErrorAndEnd(const IoError& error, QWidget* parent) {
  QString text = RuntimeErrorText(error);
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  {
    QMessageBox box(QMessageBox::Critical, "Tresolin", text, QMessageBox::Ok, parent);
    box.setObjectName("RUNTIME_ERROR");
    // The program cannot go on: nothing else may be used while the box is up.
    box.setWindowModality(Qt::ApplicationModal);
    // The inner scope destroys the box before EndProgram, since _Exit runs no destructors.
    RunModal(box);
  }
  EndProgram(error.code());
}

void ShowInternalError(const QString& what, QWidget* parent) {
  std::fprintf(stderr, "Tresolin: internal error: %s\n", what.toLocal8Bit().constData());
  // RunModal spins events, so a second fault can arrive here before the first call returns; the
  // flag keeps boxes from stacking.
  static bool showing = false;
  if (showing) return;
  showing = true;
  {
    QMessageBox box(QMessageBox::Critical, "Tresolin",
                    "Ein interner Fehler ist aufgetreten:\n" + what +
                        "\n\nDer Befehl wurde abgebrochen. Jede Datei ist ganz oder gar nicht geschrieben "
                        "worden; Tresolin arbeitet weiter.",
                    QMessageBox::Ok, parent);
    box.setObjectName("INTERNER_FEHLER");
    box.setWindowModality(Qt::ApplicationModal);
    RunModal(box);
  }
  showing = false;
}

void ReportFaultsOf(const std::function<void()>& handler, QWidget* parent) {
  try {
    handler();
  } catch (const IoError&) {
    // This clause must stay first, because clauses are tried in order and the last one catches
    // everything.
    throw;
  } catch (const std::exception& error) {
    ShowInternalError(QString::fromLocal8Bit(error.what()), parent);
  } catch (...) {
    ShowInternalError(QStringLiteral("unbekannte Ausnahme"), parent);
  }
}

void SetProgramEndHandler(std::function<void(int)> handler) { EndHandler() = std::move(handler); }

void EndProgram(int exit_code) {
  // An installed handler may return, and then so does EndProgram; callers must cope with that.
  if (EndHandler()) {
    EndHandler()(exit_code);
    return;
  }
  std::fflush(nullptr);
  std::_Exit(exit_code);
}

}  // namespace tresolin
