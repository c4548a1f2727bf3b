"""The soak driver: runs the main program or the gallery on the current display for a number of
minutes while random input reaches it at a steady rate, and reports whether it stayed alive and
responsive, the runs it went through, the values its boxes showed and its resident memory.

Usage: driver.py main|gallery PROGRAM MINUTES REPORT_DIR
Run by tools/soak.sh, which gives it an X server, a window manager and a session bus.
"""

import json
import os
import random
import subprocess
import sys
import time

kind, program, minutes, report_dir = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]
here = os.path.dirname(os.path.abspath(__file__))
x_messages = os.environ["NERILO_SOAK_X"]
seed = int(os.environ.get("NERILO_SOAK_SEED", int(time.time())))
rng = random.Random(seed)

EVENTS_PER_SECOND = 5
PING_EVERY = 5.0
MEMORY_EVERY = 5.0
# The chance of a close request at each event during a run: a few in a ten-minute soak, so
# most processes live for minutes.
CLOSE_CHANCE = float(os.environ.get("NERILO_SOAK_CLOSE_CHANCE", "0.004"))

KEYS = (list("abcdefghijklmnopqrstuvwxyz") + list("0123456789") +
        ["Tab", "shift+Tab", "Left", "Right", "Up", "Down", "Return", "space", "Escape",
         "BackSpace", "Delete", "Home", "End", "minus", "period", "comma", "ctrl+a", "shift+Left"] +
        ["F%d" % n for n in range(1, 13)])
TEXT_CHARS = "0123456789-+.,eE abcxyz"

# The window's controls, in its client area (the layout's constants).
if kind == "main":
    title = "Nerilo"
    application = "nerilo"
    button1 = (555, 20)
    picture = (0, 0, 512, 512)
    # The density box at (518, 56), 75 x 28, its client area 2 pixels in: the text with the
    # up-down's arrows at its right, the gauge along the bottom.
    boxes = [{"text": (540, 66), "up": (583, 62), "down": (583, 71), "gauge": (520, 79, 71)}]
    drops = []
else:
    title = "Nerilo spin edit gallery"
    application = "nerilo-gallery"
    button1 = None
    picture = None
    boxes = []
    for cell in range(14):
        left, top = 16 + (cell % 3) * 320, 32 + (cell // 3) * 64
        boxes.append({"text": (left + 40, top + 10), "up": (left + 140, top + 6),
                      "down": (left + 140, top + 15), "gauge": (left + 2, top + 23, 146)})
    # The two drop buttons: 13 x 17 at (131, 3) of their edits.
    drops = [(16 + 131 + 6, 96 + 3 + 8), (336 + 131 + 6, 96 + 3 + 8)]


def xdotool(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=20)


class Soak:
    def __init__(self):
        self.process = None
        self.window = None
        self.log = open(os.path.join(report_dir, kind + ".stderr.log"), "ab")
        self.started = 0          # processes started
        self.planned_exits = 0
        self.unplanned_exits = []  # (elapsed, exit status)
        self.unhonoured_closes = 0
        self.running = False
        self.runs_started = 0
        self.runs_stopped = 0
        self.close_pending = False
        self.events = 0
        self.counts = {}
        self.pings = 0
        self.pings_answered = 0
        self.ping_misses = []     # elapsed seconds of unanswered pings
        self.memory = []          # (elapsed, process number, pid, VmRSS kB)
        self.begin = time.monotonic()
        self.final_status = None

    def elapsed(self):
        return time.monotonic() - self.begin

    def start(self):
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        env.pop("QT_QPA_PLATFORM", None)
        self.process = subprocess.Popen([program], stdout=self.log, stderr=self.log, env=env)
        self.started += 1
        self.running = False
        self.close_pending = False
        self.window = None
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and self.process.poll() is None:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                    str(self.process.pid), "--name", "^%s$" % title],
                                   capture_output=True, text=True).stdout.split()
            if found:
                self.window = found[0]
                break
            time.sleep(0.2)
        if self.window is None:
            raise SystemExit("the %s window did not show" % kind)
        xdotool("windowactivate", "--sync", self.window)

    def at(self, point, *then):
        xdotool("mousemove", "--window", self.window, point[0], point[1], *then)

    def key(self, name):
        xdotool("key", name)
        if self.running and not name.endswith("Tab"):
            self.running = False
            self.runs_stopped += 1

    def count(self, what):
        self.counts[what] = self.counts.get(what, 0) + 1

    # The inputs, each one event of the steady stream.
    def click_button1(self):
        self.at(button1, "click", 1)
        if not self.running:
            self.runs_started += 1
        self.running = True

    def press_key(self):
        self.key(rng.choice(KEYS))

    def click_arrow(self):
        box = rng.choice(boxes)
        self.at(box[rng.choice(["up", "down"])], "click", 1)

    def hold_arrow(self):
        box = rng.choice(boxes)
        self.at(box[rng.choice(["up", "down"])], "mousedown", 1)
        time.sleep(rng.uniform(0.2, 1.5))
        xdotool("mouseup", 1)

    def drag_gauge(self):
        x, y, width = rng.choice(boxes)["gauge"]
        self.at((x + rng.randrange(width), y), "mousedown", 1)
        for _ in range(rng.randrange(1, 12)):
            self.at((x + rng.randrange(-20, width + 20), y + rng.randrange(-6, 7)))
            time.sleep(0.03)
        xdotool("mouseup", 1)

    def random_text(self):
        return "".join(rng.choice(TEXT_CHARS) for _ in range(rng.randrange(1, 9)))

    def type_text(self):
        self.at(rng.choice(boxes)["text"], "click", 1)
        if rng.random() < 0.5:
            self.key("ctrl+a")
        xdotool("type", "--delay", 30, self.random_text())
        if self.running:
            self.running = False
            self.runs_stopped += 1
        if rng.random() < 0.5:
            self.key("Return")

    def paste_text(self):
        text = self.random_text()
        middle = rng.random() < 0.3
        selection = "primary" if middle else "clipboard"
        subprocess.run(["xclip", "-selection", selection], input=text.encode(), timeout=10)
        point = rng.choice(boxes)["text"]
        if middle:
            self.at(point, "click", 2)
        else:
            self.at(point, "click", 1)
            self.key("ctrl+v")

    def change_focus(self):
        choice = rng.randrange(3)
        if choice == 0:
            self.key(rng.choice(["Tab", "shift+Tab"]))
        elif choice == 1 and picture:
            self.at((rng.randrange(picture[2]), rng.randrange(picture[3])), "click", 1)
        else:
            # Away to the desktop and back, as a switch to another program.
            xdotool("mousemove", 1010, 760, "click", 1)
            time.sleep(0.2)
            xdotool("windowactivate", "--sync", self.window)

    def drop_drag(self):
        x, y = rng.choice(drops)
        self.at((x, y), "mousedown", 1)
        time.sleep(0.2)
        horizontal = rng.random() < 0.5
        for _ in range(rng.randrange(2, 15)):
            dx, dy = rng.randrange(-150, 150), rng.randrange(-150, 150)
            self.at((x + dx, y + (dy if not horizontal else rng.randrange(-5, 6))))
            time.sleep(0.03)
        if rng.random() < 0.2:
            self.key(rng.choice(["Escape", "Up", "Return"]))
        xdotool("mouseup", 1)

    def request_close(self):
        subprocess.run([x_messages, "close", self.window], timeout=10)
        self.close_pending = True
        time.sleep(rng.uniform(0.1, 1.0))
        # Tab and Shift+Tab move the focus and leave a run going; any other key ends it.
        self.key(rng.choice([k for k in KEYS if not k.endswith("Tab")]))
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline and self.process.poll() is None:
            time.sleep(0.1)
        if self.process.poll() is None:
            self.unhonoured_closes += 1
            self.process.kill()
            self.process.wait()
        else:
            self.planned_exits += 1
        self.start()

    def ping(self):
        self.pings += 1
        result = subprocess.run([x_messages, "ping", self.window, "1000"], timeout=10)
        if result.returncode == 0:
            self.pings_answered += 1
        else:
            self.ping_misses.append(round(self.elapsed(), 1))

    def sample_memory(self):
        try:
            with open("/proc/%d/status" % self.process.pid) as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        self.memory.append((round(self.elapsed(), 1), self.started,
                                            self.process.pid, int(line.split()[1])))
        except OSError:
            pass

    def step(self):
        inputs = [(self.press_key, 30), (self.click_arrow, 12), (self.hold_arrow, 5),
                  (self.drag_gauge, 12), (self.type_text, 8), (self.paste_text, 5),
                  (self.change_focus, 6)]
        if button1:
            inputs.append((self.click_button1, 12))
        if drops:
            inputs.append((self.drop_drag, 12))
        action = rng.choices([a for a, _ in inputs], [w for _, w in inputs])[0]
        if kind == "main" and self.running and rng.random() < CLOSE_CHANCE:
            action = self.request_close
        self.count(action.__name__)
        action()
        self.events += 1

    def run(self):
        reader = subprocess.Popen(["/usr/bin/python3", os.path.join(here, "values.py"),
                                   os.path.join(report_dir, kind + ".values.json"), application],
                                  stdout=self.log, stderr=self.log)
        self.start()
        end = self.begin + minutes * 60
        next_ping = next_memory = time.monotonic()
        next_event = time.monotonic()
        while time.monotonic() < end:
            now = time.monotonic()
            if now >= next_memory:
                self.sample_memory()
                next_memory = now + MEMORY_EVERY
            if now >= next_ping:
                self.ping()
                next_ping = now + PING_EVERY
            status = self.process.poll()
            if status is not None:
                # Nothing asked it to end.
                self.unplanned_exits.append((round(self.elapsed(), 1), status))
                self.start()
                continue
            self.step()
            next_event += 1.0 / EVENTS_PER_SECOND
            time.sleep(max(0.0, next_event - time.monotonic()))
            next_event = max(next_event, time.monotonic())
        self.ping()
        alive_at_end = self.process.poll() is None
        # The program ends the ordinary way, so that what runs at exit (the leak check of a
        # sanitizer build among it) runs too: a key stops any run, then the window is closed.
        if alive_at_end:
            self.key("Escape")
            subprocess.run([x_messages, "close", self.window], timeout=10)
            if kind == "main":
                self.key("Escape")
        try:
            self.final_status = self.process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.final_status = "did not end within 60 s of the close; killed"
            self.process.kill()
            self.process.wait()
        reader.terminate()
        reader.wait(timeout=20)
        self.report(alive_at_end)

    def report(self, alive_at_end):
        try:
            with open(os.path.join(report_dir, kind + ".values.json")) as f:
                values = json.load(f)
        except (OSError, ValueError):
            values = None
        lines = ["%s soak: %.1f minutes, %d input events (%.1f a second), seed %d" %
                 (kind, minutes, self.events, self.events / (self.elapsed() or 1), seed)]
        lines.append("inputs: " + ", ".join("%s %d" % kv for kv in sorted(self.counts.items())))
        lines.append("alive: %s (processes started %d, planned exits %d, unplanned exits %d%s, "
                     "close requests not honoured %d, running at the end %s)" %
                     ("yes" if not self.unplanned_exits and not self.unhonoured_closes
                      and alive_at_end else "NO", self.started, self.planned_exits,
                      len(self.unplanned_exits),
                      (" " + str(self.unplanned_exits)) if self.unplanned_exits else "",
                      self.unhonoured_closes, "yes" if alive_at_end else "no"))
        lines.append("ended at the close request after the soak: exit status %s" %
                     self.final_status)
        lines.append("responsive: %s (_NET_WM_PING answered within 1 s: %d of %d%s)" %
                     ("yes" if self.pings_answered == self.pings else "NO", self.pings_answered,
                      self.pings, (", missed at " + str(self.ping_misses)) if self.ping_misses
                      else ""))
        if button1:
            lines.append("runs (as the driver's inputs started and stopped them): started %d, "
                         "stopped %d" % (self.runs_started, self.runs_stopped))
        if values and values["reads"]:
            per_box = [len(v) for _, v in sorted(values["boxes"].items(), key=lambda kv: int(kv[0]))]
            lines.append("values shown (distinct texts read over AT-SPI, %d reads): %d in all%s" %
                         (values["reads"], sum(per_box),
                          (", per box " + str(per_box)) if len(per_box) > 1 else ""))
        else:
            lines.append("values shown: NO reading over the accessibility bus (no edit box found)")
        lines.append("resident memory (VmRSS, kB), per process, a sample a minute:")
        lines.append("  %6s %4s %8s %9s" % ("min", "proc", "pid", "VmRSS"))
        shown = set()
        for elapsed, number, pid, rss in self.memory:
            minute = int(elapsed // 60)
            if (minute, number) not in shown:
                shown.add((minute, number))
                lines.append("  %6d %4d %8d %9d" % (minute, number, pid, rss))
        lines.append("  per process: after its first minute -> last sample (growth):")
        for number in sorted({m[1] for m in self.memory}):
            samples = [m for m in self.memory if m[1] == number]
            first = samples[0][0]
            settled = [m for m in samples if m[0] - first >= 60] or samples[-1:]
            lines.append("    process %d: %d samples over %.0f s, %d -> %d kB (%+d kB), "
                         "peak %d kB" % (number, len(samples), samples[-1][0] - first,
                                         settled[0][3], samples[-1][3],
                                         samples[-1][3] - settled[0][3],
                                         max(m[3] for m in samples)))
        text = "\n".join(lines) + "\n"
        with open(os.path.join(report_dir, kind + ".report.txt"), "w") as f:
            f.write(text)
        with open(os.path.join(report_dir, kind + ".memory.tsv"), "w") as f:
            f.write("seconds\tprocess\tpid\tVmRSS_kB\n")
            for m in self.memory:
                f.write("%s\t%d\t%d\t%d\n" % m)
        sys.stdout.write(text)
        # A soak that could not read the boxes measured less than it says: it fails too.
        ok = (not self.unplanned_exits and not self.unhonoured_closes and alive_at_end
              and self.pings_answered == self.pings and bool(values and values["reads"]))
        sys.exit(0 if ok else 1)


Soak().run()
