"""Reads the texts of a program's edit boxes (spin buttons and plain text boxes) over the
accessibility bus, a few times a second, and keeps every distinct text each box showed in a JSON
file (rewritten when one is new).

Usage: values.py OUTPUT APPLICATION_NAME
Runs under Debian's own python3, which the AT-SPI bindings serve; ends on SIGTERM.
"""

import json
import os
import signal
import sys
import time

import pyatspi

output, application = sys.argv[1], sys.argv[2]
seen = {}  # box index in the tree's order -> set of texts
reads = 0
failures = 0
running = True


def stop(*_):
    global running
    running = False


signal.signal(signal.SIGTERM, stop)


# The spin edits read as spin buttons that hold their text; a plain edit reads as text.
BOX_ROLES = (pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TEXT)


def boxes():
    """The edit boxes of the running program, in the tree's order; empty while it is not up."""
    found = []
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None or app.name != application:
            continue

        def walk(node, depth):
            if node is None or depth > 30:
                return
            if node.getRole() in BOX_ROLES and "Text" in pyatspi.listInterfaces(node):
                found.append(node)
            for child in node:
                walk(child, depth + 1)

        walk(app, 0)
    return found


def save():
    with open(output + ".new", "w") as f:
        json.dump({"reads": reads, "failures": failures,
                   "boxes": {str(k): sorted(v) for k, v in seen.items()}}, f)
    os.replace(output + ".new", output)


found = []
last_save = 0.0
while running:
    try:
        if not found:
            found = boxes()
        changed = False
        for index, box in enumerate(found):
            text = box.queryText().getText(0, -1)
            reads += 1
            texts = seen.setdefault(index, set())
            if text not in texts:
                texts.add(text)
                changed = True
        if changed or time.monotonic() - last_save > 5:
            save()
            last_save = time.monotonic()
    except Exception:
        # The program ended or restarted: look for its boxes again.
        failures += 1
        found = []
    time.sleep(0.25 if found else 1.0)
save()
