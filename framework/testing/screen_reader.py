#!/usr/bin/python3
# What a screen reader finds in a window of a running program, read through AT-SPI as Orca reads
# it: one line "role<TAB>name" per object of the window, in tree order.
#
#   screen_reader.py PID TITLE
#
# Waits up to ten seconds for the program to register and the window to appear; exits with 1 when
# it does not.
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find_window(pid, title):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_process_id() != pid:
            continue
        for j in range(app.get_child_count()):
            window = app.get_child_at_index(j)
            if window is not None and window.get_name() == title:
                return window
    return None


def walk(node, out):
    out.append("%s\t%s" % (node.get_role_name(), node.get_name()))
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            walk(child, out)


def main():
    pid, title = int(sys.argv[1]), sys.argv[2]
    deadline = time.monotonic() + 10
    window = find_window(pid, title)
    while window is None and time.monotonic() < deadline:
        time.sleep(0.1)
        window = find_window(pid, title)
    if window is None:
        print("no window %r in process %d" % (title, pid), file=sys.stderr)
        return 1
    lines = []
    walk(window, lines)
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
