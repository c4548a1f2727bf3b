#!/usr/bin/python3
"""A screen reader's view of a program, read over the accessibility bus (AT-SPI).

Usage: accessibility_reader.py REPORT PROGRAM [ARGUMENT...]

Run inside a private session bus, on the program's X display. Starts the program, waits for
its window (the main window "Nerilo" or the gallery's) and writes one JSON object to the file
REPORT: "tree", every accessible object of the program with its role, the role's localized name,
its name, states, value interface, text and relations; and "steps", for each input the script
sends, the value-changed events that followed (the source's role, name and window, and its
value as the event arrived), the spin button's value and text after it, and the tree then.

The main window's inputs go to its density box: an arrow click, the Up key, typing and a drag
on its slider. The gallery's go to each spin button with a drop button: a press held on the
drop button, a drag along the popup that shows, and the release.
"""

import json
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

from atspi_session import end, pump

WINDOW_TIMEOUT_S = 30
EVENT_TIMEOUT_S = 10
VALUE_EVENT = "object:property-change:accessible-value"
MAIN_CAPTION = "Nerilo"
GALLERY_CAPTION = "Nerilo spin edit gallery"
DROP_BUTTON = "Track bar"
# How far a drag moves the pointer from the press point along a horizontal popup's track, and
# up a vertical one's.
DRAG_PIXELS = 30


def value_of(node):
    try:
        value = node.queryValue()
    except NotImplementedError:
        return None
    return {
        "current": value.currentValue,
        "minimum": value.minimumValue,
        "maximum": value.maximumValue,
        "step": value.minimumIncrement,
    }


def text_of(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)


def extents_of(node):
    try:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except NotImplementedError:
        return None
    return [box.x, box.y, box.width, box.height]


def relations_of(node):
    found = []
    for relation in node.getRelationSet():
        targets = [relation.getTarget(i) for i in range(relation.getNTargets())]
        found.append({
            "type": relation.getRelationType().value_nick,
            "targets": [t.getRoleName() + ":" + t.name for t in targets],
        })
    return found


def states_of(node):
    return sorted(state.value_nick for state in node.getState().getStates())


def walk(node, path, into):
    into.append({
        "path": path,
        "role": node.getRoleName(),
        "localized_role": node.getLocalizedRoleName(),
        "name": node.name,
        "states": states_of(node),
        "value": value_of(node),
        "text": text_of(node),
        "relations": relations_of(node),
        "extents": extents_of(node),
        "showing": node.getState().contains(pyatspi.STATE_SHOWING),
    })
    for index, child in enumerate(node):
        walk(child, path + [index], into)


def find_application(desktop, captions):
    """The application with a window of one of the captions, and that caption."""
    for application in desktop:
        if application is None:
            continue
        for window in application:
            if window is not None and window.name in captions:
                return application, window.name
    return None, None


def window_of(node):
    """The name of the top-level window that holds node."""
    while node is not None:
        parent = node.parent
        if parent is None or parent.getRole() == pyatspi.ROLE_APPLICATION:
            return node.name
        node = parent
    return None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def shown_window(application, name):
    """The application's showing top-level window of that name, if there is one."""
    for window in application:
        if window is not None and window.name == name and showing(window):
            return window
    return None


def find(node, role, name):
    if node.getRoleName() == role and node.name == name:
        return node
    for child in node:
        hit = find(child, role, name)
        if hit is not None:
            return hit
    return None


def find_all(node, role, into):
    if node.getRoleName() == role:
        into.append(node)
    for child in node:
        find_all(child, role, into)
    return into


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


def centre(node):
    x, y, width, height = extents_of(node)
    return str(x + width // 2), str(y + height // 2)


def write_report(report):
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        json.dump(report, out)


def step_density_box(application, step):
    spin = find(application, "spin button", "Density")
    up = find(spin, "push button", "Up") if spin is not None else None
    gauge = find(spin, "slider", "Density") if spin is not None else None
    if spin is None or up is None or gauge is None:
        return
    step(spin, "click Up", lambda: xdotool("mousemove", *centre(up), "click", "1"))
    x, y, width, height = extents_of(spin)
    step(spin, "key Up", lambda: (
        xdotool("mousemove", str(x + 8), str(y + height // 3), "click", "1"),
        xdotool("key", "Up")))
    # The whole text replaced by one key, so that one new value is announced.
    step(spin, "type 3", lambda: xdotool("key", "ctrl+a", "type", "3"))
    gx, gy, gwidth, gheight = extents_of(gauge)
    step(spin, "drag gauge right", lambda: xdotool(
        "mousemove", str(gx + 1), str(gy + gheight // 2), "mousedown", "1",
        "mousemove", str(gx + gwidth + 20), str(gy + gheight // 2),
        "mouseup", "1"))


def drag_each_popup(application, step):
    """For each spin button whose drop button shows: press and hold it, drag along the popup
    (right along a horizontal one, up a vertical one) and let go; each step named after the
    spin button: "press NAME", "drag NAME", "release NAME"."""
    for spin in find_all(application, "spin button", []):
        button = find(spin, "push button", DROP_BUTTON)
        if button is None or not showing(button):
            continue
        name = spin.name
        x, y = (int(c) for c in centre(button))
        step(spin, "press " + name,
             lambda: xdotool("mousemove", str(x), str(y), "mousedown", "1"),
             done=lambda: shown_window(application, name) is not None)
        popup = shown_window(application, name)
        if popup is not None:
            _, _, width, height = extents_of(popup)
            to = (x + DRAG_PIXELS, y) if width > height else (x, y - DRAG_PIXELS)
            step(spin, "drag " + name, lambda: xdotool("mousemove", str(to[0]), str(to[1])))
        step(spin, "release " + name, lambda: xdotool("mouseup", "1"),
             done=lambda: shown_window(application, name) is None)


def main():
    desktop = pyatspi.Registry.getDesktop(0)  # brings the accessibility bus up first
    events = []

    def on_value(event):
        events.append({
            "role": event.source.getRoleName(),
            "name": event.source.name,
            # The event names its source only; a screen reader reads the value on it.
            "value": (value_of(event.source) or {}).get("current"),
            "window": window_of(event.source),
        })

    pyatspi.Registry.registerEventListener(on_value, VALUE_EVENT)

    with tempfile.TemporaryDirectory() as directory:
        program = subprocess.Popen(sys.argv[2:], cwd=directory)
        try:
            deadline = time.monotonic() + WINDOW_TIMEOUT_S
            application = None
            while application is None and time.monotonic() < deadline:
                pump(0.1)
                application, caption = find_application(
                    desktop, (MAIN_CAPTION, GALLERY_CAPTION))
            if application is None:
                write_report({"error": "no accessible window named Nerilo or its gallery's"})
                return 1

            tree = []
            walk(application, [], tree)
            report = {"tree": tree, "steps": []}

            def step(spin, action, send, done=lambda: bool(events)):
                """Sends one input and records what followed, once done holds (or a while)."""
                del events[:]
                send()
                deadline = time.monotonic() + EVENT_TIMEOUT_S
                while time.monotonic() < deadline and not done():
                    pump(0.1)
                pump(0.5)  # the rest of the events this input caused
                after = []
                walk(application, [], after)
                report["steps"].append({
                    "action": action,
                    "events": list(events),
                    "value": value_of(spin)["current"],
                    "text": text_of(spin),
                    "tree": after,
                })

            if caption == MAIN_CAPTION:
                step_density_box(application, step)
            else:
                drag_each_popup(application, step)
            write_report(report)
            return 0
        finally:
            end(program)


if __name__ == "__main__":
    sys.exit(main())
