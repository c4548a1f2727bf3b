"""What the AT-SPI readers of the end-to-end tests share: letting the bus deliver, and ending
the program a reader started."""

import subprocess
import time

from gi.repository import GLib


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
