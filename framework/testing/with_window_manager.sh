#!/bin/sh
# Runs a test program on a virtual X screen with a window manager (openbox), as a desktop user has
# it: frames and title bars, and the manager's own ways to maximise and minimise a window, which it
# offers whatever the window asks for.
#
#   with_window_manager.sh PROGRAM [ARGS...]
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  # The manager is up once it has named itself on the root window.
  n=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    n=$((n + 1))
    if [ $n -gt 100 ]; then echo "openbox did not start" >&2; kill $wm; exit 1; fi
    sleep 0.1
  done
  "$@"
  rc=$?
  kill $wm
  exit $rc' with_window_manager "$@"
