// Ending the desktop session sends the program SIGTERM (or SIGHUP); it then closes its main
// window the normal way, so that the window placement is written as on "&Beenden".
#pragma once

class QWidget;

namespace tresolin {

void CloseOnTerminationSignals(QWidget* main_window);

}  // namespace tresolin
