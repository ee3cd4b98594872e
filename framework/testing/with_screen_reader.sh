#!/bin/sh
# Runs a test program on a desktop as a screen reader user has it: a D-Bus session of its own with
# the accessibility bus started (Qt's bridge only joins a bus that is already there), and a virtual
# X screen.
#
#   with_screen_reader.sh PROGRAM [ARGS...]
exec dbus-run-session -- sh -c '
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null || exit 1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"' with_screen_reader "$@"
