"""What the AT-SPI readers of the end-to-end tests share: naming roles, letting the bus
deliver, and ending the program a reader started."""

import subprocess
import time

import pyatspi
from gi.repository import GLib


def role_of(node):
    """The node's role, named by its number as the AT-SPI constant is ("push button" for
    ROLE_PUSH_BUTTON). The names the bus gives roles itself changed between releases
    ("push button" became "button"); the numbers, which Qt sends, did not."""
    number = int(node.getRole())
    try:
        constant = str(pyatspi.Role(number))
    except KeyError:  # a role newer than these bindings
        return node.getRoleName()
    return constant.removeprefix("ROLE_").replace("_", " ").lower()


def pump(seconds):
    """Lets the bus deliver what it has for a while."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def end(program):
    """Asks the program to end, and kills it when it has not within 10 s."""
    program.terminate()
    try:
        program.wait(10)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()
