#!/usr/bin/python3
"""Qt's Designer with a form open, as a screen reader hears it (AT-SPI).

Usage: designer_reader.py REPORT DESIGNER FORM OBJECT

Run inside a private session bus, on an X display, with QT_PLUGIN_PATH naming the folder whose
designer/ holds the plugins to load. Starts DESIGNER on FORM, waits until its object inspector
lists OBJECT, clicks that row so that the property editor shows OBJECT, and writes one JSON
object to REPORT: "groups", the names of the widget box's groups; "objects", the object
inspector's rows as [object, class]; "properties", the property editor's rows as [name, value].
"""

import json
import subprocess
import sys
import time

import pyatspi

from atspi_session import end, pump, role_of

START_TIMEOUT_S = 60
SETTLE_S = 2


def nodes(node, depth=0):
    """Every accessible object under node, depth first; objects that vanish while read are
    left out."""
    if node is None or depth > 60:
        return
    try:
        children = list(node)
    except Exception:  # an object gone from the bus
        return
    yield node
    for child in children:
        yield from nodes(child, depth + 1)


def cells(frame):
    """The names of the table cells under frame, in the order a reader walks them."""
    return [node.name for node in nodes(frame) if role_of(node) == "table cell"]


def frame_named(application, name):
    for node in nodes(application):
        if role_of(node) == "frame" and node.name == name:
            return node
    return None


def pairs(names):
    """Rows of two columns, read as [first, second]; a category row has an empty second."""
    return [names[i:i + 2] for i in range(0, len(names) - 1, 2)]


def main():
    report_path, designer, form, wanted = sys.argv[1:5]
    desktop = pyatspi.Registry.getDesktop(0)  # brings the accessibility bus up first
    program = subprocess.Popen([designer, form])
    try:
        inspector = row = None
        deadline = time.monotonic() + START_TIMEOUT_S
        while row is None and time.monotonic() < deadline:
            pump(0.5)
            for application in desktop:
                inspector = frame_named(application, "Object Inspector")
                if inspector is None:
                    continue
                row = next((node for node in nodes(inspector)
                            if role_of(node) == "table cell" and node.name == wanted),
                           None)
                if row is not None:
                    break
        if row is None:
            with open(report_path, "w", encoding="utf-8") as out:
                json.dump({"error": f"the object inspector never listed {wanted}"}, out)
            return 1
        pump(SETTLE_S)
        box = row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2),
                        str(box.y + box.height // 2), "click", "1"], check=True)
        pump(SETTLE_S)
        application = row.getApplication()
        widget_box = frame_named(application, "Widget Box")
        properties = frame_named(application, "Property Editor")
        report = {
            # The widget box's groups are its named cells; the widgets inside them are drawn
            # by a list view a reader does not see.
            "groups": [name for name in cells(widget_box) if name] if widget_box else [],
            "objects": pairs(cells(inspector)),
            "properties": pairs(cells(properties)) if properties else [],
        }
        with open(report_path, "w", encoding="utf-8") as out:
            json.dump(report, out)
        return 0
    finally:
        end(program)


if __name__ == "__main__":
    sys.exit(main())
