#!/usr/bin/python3
"""The density box's context menu as a screen reader hears it, read over the accessibility bus
(AT-SPI).

Usage: context_menu_reader.py REPORT PROGRAM [ARGUMENT...]

Run inside a private session bus, on the program's X display. Starts the program, waits for its
main window "Nerilo", right-clicks the density box's text and writes one JSON object to the file
REPORT: "menu", the menu that showed as the bus presents it (its role, as the role's name in
AT-SPI's own terms, which do not change with the language or AT-SPI's version, its name and
states) with its "entries" (each entry's role, name and states), "announced_by", the event
that announced it, and "in_tree", whether the application's tree holds it; and "closed",
whether the menu was gone or no longer showing after an Escape.

A menu is a pop-up window, which Qt leaves out of the application's children: it is found as
a screen reader finds it, as the source of the event that announces it showing.
"""

import json
import subprocess
import sys
import tempfile
import time

import pyatspi

from atspi_session import end, pump

WINDOW_TIMEOUT_S = 30
MENU_TIMEOUT_S = 10
MAIN_CAPTION = "Nerilo"
SPIN_NAME = "Density"
MENU_ROLES = (pyatspi.ROLE_POPUP_MENU, pyatspi.ROLE_MENU)
ENTRY_ROLES = (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM,
               pyatspi.ROLE_RADIO_MENU_ITEM, pyatspi.ROLE_MENU, pyatspi.ROLE_SEPARATOR)
# What announces a window or an object appearing; Qt sends the last for a menu it shows.
SHOW_EVENTS = ("window:create", "window:activate", "object:state-changed:showing",
               "object:state-changed:visible", "object:children-changed")


def role_of(node):
    """The role in AT-SPI's own terms ("popup-menu", "menu-item"), the same in every
    language and in every AT-SPI version."""
    return node.getRole().value_nick


def states_of(node):
    return sorted(state.value_nick for state in node.getState().getStates())


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def find(node, roles, name):
    if node.getRole() in roles and (name is None or node.name == name):
        return node
    for child in node:
        hit = find(child, roles, name)
        if hit is not None:
            return hit
    return None


def application_of(node):
    while node.parent is not None and node.getRole() != pyatspi.ROLE_APPLICATION:
        node = node.parent
    return node


def extents_of(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def describe(menu):
    entries = []
    for child in menu:
        if child is not None and child.getRole() in ENTRY_ROLES:
            entries.append({"role": role_of(child), "name": child.name,
                            "states": states_of(child)})
    return {"role": role_of(menu), "name": menu.name, "states": states_of(menu),
            "entries": entries}


def main():
    desktop = pyatspi.Registry.getDesktop(0)  # brings the accessibility bus up first
    sources = []

    def on_show(event):
        try:
            if event.source.getRole() in MENU_ROLES:
                sources.append((event.source, event.type))
        except Exception:  # an object gone from the bus
            pass

    for name in SHOW_EVENTS:
        pyatspi.Registry.registerEventListener(on_show, name)

    with tempfile.TemporaryDirectory() as directory:
        program = subprocess.Popen(sys.argv[2:], cwd=directory)
        try:
            report = {}
            deadline = time.monotonic() + WINDOW_TIMEOUT_S
            spin = None
            while spin is None and time.monotonic() < deadline:
                pump(0.1)
                for application in desktop:
                    if application is None:
                        continue
                    for window in application:
                        if window is not None and window.name == MAIN_CAPTION:
                            spin = find(window, (pyatspi.ROLE_SPIN_BUTTON,), SPIN_NAME)
            if spin is None:
                report["error"] = "no spin button named Density in a window named Nerilo"
                return write(report)

            x, y, _, height = extents_of(spin)
            del sources[:]
            subprocess.run(["xdotool", "mousemove", str(x + 8), str(y + height // 3),
                            "click", "3"], check=True)
            deadline = time.monotonic() + MENU_TIMEOUT_S
            menu = None
            while menu is None and time.monotonic() < deadline:
                pump(0.1)
                menu, announced_by = next(
                    ((s, e) for s, e in sources if showing(s) and s.childCount > 0),
                    (None, None))
            if menu is None:
                report["error"] = "no menu announced after a right click on the density box"
                return write(report)
            pump(0.5)  # the rest of what the menu sends as it opens
            report["menu"] = describe(menu)
            report["menu"]["announced_by"] = announced_by
            report["menu"]["in_tree"] = find(application_of(spin), MENU_ROLES, None) is not None

            subprocess.run(["xdotool", "key", "Escape"], check=True)
            deadline = time.monotonic() + MENU_TIMEOUT_S
            closed = False
            while not closed and time.monotonic() < deadline:
                pump(0.1)
                try:
                    closed = not showing(menu)
                except Exception:  # gone from the bus
                    closed = True
            report["closed"] = closed
            return write(report)
        finally:
            end(program)


def write(report):
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        json.dump(report, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
