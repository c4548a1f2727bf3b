#!/usr/bin/python3
"""A screen reader's view of a program, read over the accessibility bus (AT-SPI).

Usage: accessibility_reader.py REPORT PROGRAM [ARGUMENT...]

Run inside a private session bus, on the program's X display. Starts the program, waits for
its window, and writes one JSON object to the file REPORT: "tree", every accessible object of the program with
its role, name, value interface, text and relations; and "steps", for each input the script
sends to the spin button (an arrow click, the Up key, typing, a drag on its slider) the
value-changed events that followed (the source's role and name, and its value as the event
arrived) and the spin button's value and text after it.
"""

import json
import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

WINDOW_TIMEOUT_S = 30
EVENT_TIMEOUT_S = 10
VALUE_EVENT = "object:property-change:accessible-value"


def pump(seconds):
    """Lets the bus deliver what it has for a while."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.iteration(False):
            pass
        time.sleep(0.02)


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


def walk(node, path, into):
    into.append({
        "path": path,
        "role": node.getRoleName(),
        "name": node.name,
        "value": value_of(node),
        "text": text_of(node),
        "relations": relations_of(node),
        "extents": extents_of(node),
        "showing": node.getState().contains(pyatspi.STATE_SHOWING),
    })
    for index, child in enumerate(node):
        walk(child, path + [index], into)


def find_application(desktop, caption):
    for application in desktop:
        if application is None:
            continue
        for window in application:
            if window is not None and window.name == caption:
                return application
    return None


def find(node, role, name):
    if node.getRoleName() == role and node.name == name:
        return node
    for child in node:
        hit = find(child, role, name)
        if hit is not None:
            return hit
    return None


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


def centre(node):
    x, y, width, height = extents_of(node)
    return str(x + width // 2), str(y + height // 2)


def write_report(report):
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        json.dump(report, out)


def main():
    desktop = pyatspi.Registry.getDesktop(0)  # brings the accessibility bus up first
    events = []

    def on_value(event):
        events.append({
            "role": event.source.getRoleName(),
            "name": event.source.name,
            # The event names its source only; a screen reader reads the value on it.
            "value": (value_of(event.source) or {}).get("current"),
        })

    pyatspi.Registry.registerEventListener(on_value, VALUE_EVENT)

    with tempfile.TemporaryDirectory() as directory:
        program = subprocess.Popen(sys.argv[2:], cwd=directory)
        try:
            deadline = time.monotonic() + WINDOW_TIMEOUT_S
            application = None
            while application is None and time.monotonic() < deadline:
                pump(0.1)
                application = find_application(desktop, "Nerilo")
            if application is None:
                write_report({"error": "no accessible window named Nerilo"})
                return 1

            tree = []
            walk(application, [], tree)
            report = {"tree": tree, "steps": []}

            spin = find(application, "spin button", "Density")
            up = find(spin, "push button", "Up") if spin is not None else None
            gauge = find(spin, "slider", "Density") if spin is not None else None

            def step(action, send):
                del events[:]
                send()
                deadline = time.monotonic() + EVENT_TIMEOUT_S
                while time.monotonic() < deadline and not events:
                    pump(0.1)
                pump(0.5)  # the rest of the events this input caused
                report["steps"].append({
                    "action": action,
                    "events": list(events),
                    "value": value_of(spin)["current"],
                    "text": text_of(spin),
                })

            if spin is not None and up is not None and gauge is not None:
                step("click Up", lambda: xdotool("mousemove", *centre(up), "click", "1"))
                x, y, width, height = extents_of(spin)
                step("key Up", lambda: (
                    xdotool("mousemove", str(x + 8), str(y + height // 3), "click", "1"),
                    xdotool("key", "Up")))
                # The whole text replaced at once: a read of an emptied box would write its
                # minimum back.
                step("type 3", lambda: xdotool("key", "ctrl+a", "type", "3"))
                gx, gy, gwidth, gheight = extents_of(gauge)
                step("drag gauge right", lambda: xdotool(
                    "mousemove", str(gx + 1), str(gy + gheight // 2), "mousedown", "1",
                    "mousemove", str(gx + gwidth + 20), str(gy + gheight // 2),
                    "mouseup", "1"))
            write_report(report)
            return 0
        finally:
            program.terminate()
            try:
                program.wait(10)
            except subprocess.TimeoutExpired:
                program.kill()
                program.wait()


if __name__ == "__main__":
    sys.exit(main())
