#!/usr/bin/env python3
"""Converts a true-colour window dump of xwd (ZPixmap, 32 bits a pixel) to a PNG file.

Usage: xwd_to_png.py DUMP.xwd PICTURE.png

Only Python's own modules: the PNG is written row by row, RGB, 8 bits a channel, without
filters, compressed by zlib at its highest level.
"""

import struct
import sys
import zlib

HEADER_FIELDS = 25
DUMP_VERSION = 7
Z_PIXMAP = 2
LSB_FIRST = 0
COLOUR_ENTRY_BYTES = 12


def shift_of(mask):
    return (mask & -mask).bit_length() - 1


def read_xwd(data):
    """Width, height and the RGB bytes of the dump's pixels, row after row."""
    if len(data) < HEADER_FIELDS * 4:
        raise ValueError("too short for a window dump")
    field = struct.unpack(">%dI" % HEADER_FIELDS, data[:HEADER_FIELDS * 4])
    header_size, version, pixmap_format = field[0], field[1], field[2]
    width, height = field[4], field[5]
    byte_order, bits_per_pixel, bytes_per_line = field[7], field[11], field[12]
    masks = field[14:17]
    colours = field[19]
    if version != DUMP_VERSION or pixmap_format != Z_PIXMAP or bits_per_pixel != 32 \
            or not all(masks):
        raise ValueError("not a true-colour dump of 32 bits a pixel")
    start = header_size + colours * COLOUR_ENTRY_BYTES
    if len(data) < start + bytes_per_line * height or bytes_per_line < width * 4:
        raise ValueError("the dump ends before its last row")
    order = "<" if byte_order == LSB_FIRST else ">"
    shifts = [shift_of(mask) for mask in masks]
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * 4]
        row = bytearray()
        for pixel in struct.unpack("%s%dI" % (order, width), line):
            row += bytes(((pixel & mask) >> shift) & 0xFF for mask, shift in zip(masks, shifts))
        rows.append(bytes(row))
    return width, height, rows


def png_chunk(kind, payload):
    body = kind + payload
    return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body))


def write_png(path, width, height, rows):
    # Filter type 0 (none) before every row.
    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(png_chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(png_chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    with open(sys.argv[1], "rb") as dump:
        width, height, rows = read_xwd(dump.read())
    write_png(sys.argv[2], width, height, rows)
    return 0


if __name__ == "__main__":
    sys.exit(main())
