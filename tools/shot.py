#!/usr/bin/env python3
"""Reads weston's screenshots for tools/wayland-check.sh; only the standard library.

  shot.py glyph SHOT                    the seDropDown button: LEFT TOP RIGHT BOTTOM
  shot.py popup BEFORE DURING BUTTON    the popup that opened under BUTTON: LEFT TOP RIGHT BOTTOM
  shot.py thumb SHOT POPUP              the thumb's middle along a horizontal popup: X
  shot.py same A B LEFT TOP RIGHT BOTTOM  exit status 0 when A and B agree inside the rectangle

Rectangles are in output pixels, right and bottom exclusive; BUTTON and POPUP are such
rectangles written as four numbers.
"""
import struct
import sys
import zlib

# The drop button's glyph for a horizontal popup: X is its ink.
DROP_DOWN = [
    ".........", ".XXXXXXX.", "..XXXXX..", "...XXX...",
    "....X....", ".........", ".XXXXXXX.", ".........",
]
BUTTON_SIZE = (13, 17)


class Shot:
    def __init__(self, path):
        with open(path, "rb") as file:
            data = file.read()
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            raise SystemExit(f"{path}: not a PNG file")
        at = 8
        chunks = []
        while at < len(data):
            length, kind = struct.unpack(">I4s", data[at:at + 8])
            chunks.append((kind, data[at + 8:at + 8 + length]))
            at += 12 + length
        header = dict(chunks)[b"IHDR"]
        self.width, self.height, depth, colour = struct.unpack(">IIBB", header[:10])
        if depth != 8 or colour not in (2, 6):
            raise SystemExit(f"{path}: not 8-bit RGB or RGBA")
        channels = 3 if colour == 2 else 4
        raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
        stride = self.width * channels
        rows = []
        previous = bytearray(stride)
        for y in range(self.height):
            line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
            row = Unfilter(line[0], bytearray(line[1:]), previous, channels)
            rows.append(row)
            previous = row
        self.rows = [[tuple(row[x * channels:x * channels + 3]) for x in range(self.width)]
                     for row in rows]

    def pixel(self, x, y):
        return self.rows[y][x]


def Unfilter(kind, line, previous, bpp):
    for i in range(len(line)):
        left = line[i - bpp] if i >= bpp else 0
        up = previous[i]
        corner = previous[i - bpp] if i >= bpp else 0
        if kind == 1:
            line[i] = (line[i] + left) & 0xFF
        elif kind == 2:
            line[i] = (line[i] + up) & 0xFF
        elif kind == 3:
            line[i] = (line[i] + (left + up) // 2) & 0xFF
        elif kind == 4:
            estimate = left + up - corner
            pa, pb, pc = abs(estimate - left), abs(estimate - up), abs(estimate - corner)
            nearest = left if pa <= pb and pa <= pc else up if pb <= pc else corner
            line[i] = (line[i] + nearest) & 0xFF
    return line


def IsInk(colour):
    return sum(colour) < 3 * 64


def FindGlyph(shot):
    """The first glyph, row by row, whose ink and only its ink is dark: its top-left corner."""
    for y in range(shot.height - len(DROP_DOWN)):
        for x in range(shot.width - len(DROP_DOWN[0])):
            if all(IsInk(shot.pixel(x + c, y + r)) == (DROP_DOWN[r][c] == "X")
                   for r in range(len(DROP_DOWN)) for c in range(len(DROP_DOWN[0]))):
                return x, y
    return None


def Differs(a, b, x, y):
    return a.pixel(x, y) != b.pixel(x, y)


def FindPopup(before, during, button):
    left, top, right, bottom = button
    # Rows well below the button and its edit, where only the popup can have changed.
    probe = range(bottom + 12, min(bottom + 30, during.height))
    columns = [x for x in range(during.width) if any(Differs(before, during, x, y) for y in probe)]
    if not columns:
        return None
    first, last = min(columns), max(columns) + 1
    # The popup's dark right edge differs from what it covers from its top to its bottom.
    edge = last - 1
    upper = probe.start
    while upper > 0 and Differs(before, during, edge, upper - 1):
        upper -= 1
    lower = probe.start
    while lower < during.height and Differs(before, during, edge, lower):
        lower += 1
    return first, upper, last, lower


def ThumbMiddle(shot, popup):
    """As the end-to-end tests find it: the widest line across the track with one short run."""
    left, top, right, bottom = popup
    best, middle = 0, None
    for y in range(top + 2, bottom - 2):
        face = shot.pixel(left + 2, y)
        runs, start, length = 0, 0, 0
        for x in range(left + 2, right - 2):
            if shot.pixel(x, y) == face:
                continue
            if x == left + 2 or shot.pixel(x - 1, y) == face:
                runs, start, length = runs + 1, x, 0
            length += 1
        if runs == 1 and 5 <= length <= 30 and length > best:
            best, middle = length, start + length // 2
    return middle


def main(arguments):
    command = arguments[0]
    if command == "glyph":
        found = FindGlyph(Shot(arguments[1]))
        if not found:
            return 1
        x, y = found
        bx, by = x - (BUTTON_SIZE[0] - 9) // 2, y - (BUTTON_SIZE[1] - 8) // 2
        print(bx, by, bx + BUTTON_SIZE[0], by + BUTTON_SIZE[1])
    elif command == "popup":
        found = FindPopup(Shot(arguments[1]), Shot(arguments[2]), [int(a) for a in arguments[3:7]])
        if not found:
            return 1
        print(*found)
    elif command == "thumb":
        middle = ThumbMiddle(Shot(arguments[1]), [int(a) for a in arguments[2:6]])
        if middle is None:
            return 1
        print(middle)
    elif command == "same":
        a, b = Shot(arguments[1]), Shot(arguments[2])
        left, top, right, bottom = [int(v) for v in arguments[3:7]]
        return 0 if all(a.pixel(x, y) == b.pixel(x, y)
                        for y in range(top, bottom) for x in range(left, right)) else 1
    else:
        raise SystemExit(__doc__)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
