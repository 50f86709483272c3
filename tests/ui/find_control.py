#!/usr/bin/python3
"""Finds a control of a running program by what it is, as a screen reader finds it,
and prints where its centre is on the screen, or reads what the program shows:

    find_control.py PID ROLE NAME      e.g.  find_control.py 4242 PUSH_BUTTON Começar
    find_control.py --names PID ROLE   e.g.  find_control.py --names 4242 LABEL

ROLE is the AT-SPI role as its Atspi.Role constant names it (PUSH_BUTTON, RADIO_BUTTON,
TEXT): the role's number, which every release reports alike, where its printed name
changes (a push button is "push button" in AT-SPI 2.46, "button" in 2.56). NAME is the
control's accessible name (an edit takes its label's caption). Waits until exactly one
such control of the program is shown and enabled, and prints "X Y"; says what it found
and exits with 1 when there is none or more than one after a while. With --names, prints
the names of the program's shown controls of that role (a label's name is its text).

Needs Debian's python3-gi and gir1.2-atspi-2.0 (hence Debian's own interpreter), and a
session bus whose accessibility bus the program joined.
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

WAIT_SECONDS = 30


def descendants(node):
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            yield child
            yield from descendants(child)


def application(pid):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def usable(node):
    states = node.get_state_set()
    return states.contains(Atspi.StateType.SHOWING) and states.contains(Atspi.StateType.ENABLED)


def shown(pid, role):
    app = application(pid)
    if app is None:
        return []
    return [node for node in descendants(app)
            if node.get_role() == role and node.get_state_set().contains(Atspi.StateType.SHOWING)]


def matches(pid, role, name):
    return [node for node in shown(pid, role) if node.get_name() == name and usable(node)]


def main():
    # Nothing here listens for the program's change events, so a cache would go stale
    # between two looks: every look asks the program.
    Atspi.get_desktop(0).set_cache_mask(Atspi.Cache.NONE)
    if sys.argv[1] == "--names":
        for node in shown(int(sys.argv[2]), getattr(Atspi.Role, sys.argv[3])):
            print(node.get_name())
        return 0
    pid, role, name = int(sys.argv[1]), getattr(Atspi.Role, sys.argv[2]), sys.argv[3]
    found = []
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        try:
            found = matches(pid, role, name)
        except GLib.Error:
            found = []  # a window closed while it was being looked at
        if len(found) == 1:
            box = found[0].get_extents(Atspi.CoordType.SCREEN)
            print(box.x + box.width // 2, box.y + box.height // 2)
            return 0
        time.sleep(0.1)
    print(f"find_control: {len(found)} shown and enabled {sys.argv[2]} ({Atspi.role_get_name(role)!r})"
          f" named {name!r} in process {pid}",
          file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
