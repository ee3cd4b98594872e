#!/bin/sh
# Runs a test program with a desktop keyring of its own: a private D-Bus session and in it
# gnome-keyring-daemon serving the Secret Service, with a login keyring made and unlocked for the
# run in a temporary folder. No test ever reaches the user's own keyring, and nothing asks for a
# password. The program learns from TRESOLIN_TEST_KEYRING whether the keyring is up (1) or could
# not be set up (0: the keyring tests skip, or fail under TRESOLIN_REQUIRE_KEYRING=1). The session
# has no display, so that a prompt of the keyring (to unlock it) fails at once instead of showing up
# on the desktop of whoever runs the tests.
#
#   with_keyring.sh PROGRAM [ARGS...]
set -u
unset DISPLAY WAYLAND_DISPLAY
dir=$(mktemp -d "${TMPDIR:-/tmp}/tresolin-keyring.XXXXXX") || exit 1
mkdir -m 700 "$dir/run"
dbus-run-session -- sh -c '
  dir=$1
  shift
  owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"
  }
  TRESOLIN_TEST_KEYRING=0
  if printf %s tresolin-test | HOME="$dir" XDG_DATA_HOME="$dir/data" XDG_CONFIG_HOME="$dir/config" \
      XDG_RUNTIME_DIR="$dir/run" gnome-keyring-daemon --unlock --components=secrets --daemonize \
      >/dev/null 2>"$dir/daemon.log"; then
    i=0
    while [ $i -lt 50 ] && ! owned; do
      sleep 0.1
      i=$((i + 1))
    done
    owned && TRESOLIN_TEST_KEYRING=1
  fi
  [ $TRESOLIN_TEST_KEYRING = 1 ] || cat "$dir/daemon.log" >&2
  export TRESOLIN_TEST_KEYRING
  "$@"' with_keyring "$dir" "$@"
code=$?
rm -rf "$dir"
exit $code
