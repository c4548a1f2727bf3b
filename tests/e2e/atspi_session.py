"""What the AT-SPI readers of the end-to-end tests share: naming roles, letting the bus
deliver, and ending the program a reader started."""

import subprocess
import time

import pyatspi
from gi.repository import Gio, GLib

_accessibility_bus = None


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


def accessibility_bus():
    """A connection of the reader's own to the accessibility bus, whose address the session bus
    gives."""
    global _accessibility_bus
    if _accessibility_bus is None:
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        (address,) = session.call_sync(
            "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
            GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1, None).unpack()
        _accessibility_bus = Gio.DBusConnection.new_for_address_sync(
            address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
    return _accessibility_bus


def own_localized_role(node):
    """The localized role name the program itself gives the node, asked over the bus. Newer
    AT-SPI libraries (Debian 13's) answer getLocalizedRoleName from the role's number alone,
    which drops the program's finer names: Qt's "button with drop down" is a push button's role
    and reads as "button" there."""
    try:
        reply = accessibility_bus().call_sync(
            node.app.bus_name, node.path, "org.a11y.atspi.Accessible", "GetLocalizedRoleName",
            None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000, None)
    except GLib.Error:  # an object gone from the bus
        return None
    return reply.unpack()[0]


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
