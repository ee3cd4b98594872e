/*
 * Turns SIGTERM and SIGHUP into an ordinary close of the main window. The signal handler only
 * writes one byte to a socket pair; the notifier at the other end wakes the event loop, where the
 * window can be closed like any other.
 */
#include "shell/termination.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>

namespace tresolin {
namespace {

int g_pipe[2] = {-1, -1};

extern "C" void OnTerminationSignal(int) {
  // Only async-signal-safe work here: wake the event loop.
  char c = 1;
  [[maybe_unused]] ssize_t n = ::write(g_pipe[0], &c, 1);
}

}  // namespace

void CloseOnTerminationSignals(QWidget* main_window) {
  // A repeated call ends here, and so does a failed socketpair, in which case no handler is
  // installed.
  if (g_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, main_window);
  QPointer<QWidget> window(main_window);
  QObject::connect(notifier, &QSocketNotifier::activated, main_window, [window] {
    char c;
    [[maybe_unused]] ssize_t n = ::read(g_pipe[1], &c, 1);
    if (window) window->close();
  });
  // The handlers come last, when the socket and its reader are ready for the first byte.
  struct sigaction action = {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
}

}  // namespace tresolin
