// The run-time error box: a file error that reaches the event loop is reported with its classic
// error number and the file concerned, then the program ends at once. Nothing is saved on the way
// out, so what was written before the error stays as it was written.
#pragma once

#include <QString>
#include <functional>

#include "store/core/io_error.h"

class QWidget;

namespace tresolin {

// "Runtime error %d at %04X:%04X.", the file on a second line and what failed (a damaged record, an
// errno text), when known, on a third. The place is a stable number
// made from the failed operation, so that two reports of the same fault show the same place.
QString RuntimeErrorText(const IoError& error);

// Shows the box (resource name RUNTIME_ERROR) and ends the program with the error number as its
// exit status.
void ShowRuntimeErrorAndEnd(const IoError& error, QWidget* parent = nullptr);

// Any other exception that reaches the event loop: a fault of the program, not of the data. What
// failed is logged to standard error and shown (resource name INTERNER_FEHLER); the program goes on,
// since every data file is written whole or not at all. An exception while the box is up (a window
// behind it that fails on every paint) is only logged.
void ShowInternalError(const QString& what, QWidget* parent = nullptr);

// Runs an event's handler (a dialog's message map, a menu command) and reports any exception other
// than a file error with ShowInternalError, right here: thrown on, it would unwind through Qt's own
// code, which is built without clean-ups for exceptions and would leak what it holds on the way.
// A file error goes on to Application::notify and ends the program.
void ReportFaultsOf(const std::function<void()>& handler, QWidget* parent);

// What "ends the program" does; by default the process exits at once without running the normal
// exit steps. Tests replace it to observe the end.
void SetProgramEndHandler(std::function<void(int exit_code)> handler);
void EndProgram(int exit_code);

}  // namespace tresolin
