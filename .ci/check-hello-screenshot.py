#!/usr/bin/env python3
"""Checks a screenshot of examples/hello: the orange disc sprite and the white
line of text must be on the dark clear colour.

usage: check-hello-screenshot.py SCREENSHOT.png
"""
import struct
import sys
import zlib


def read_png(path):
    """Width, height, channels and rows of an 8-bit, non-interlaced RGB(A) PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    pos, idat, header = 8, b"", None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        sys.exit(f"{path}: only 8-bit non-interlaced RGB or RGBA is read here")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(line)
        previous = line
    return width, height, channels, rows


def count(image, box, test):
    _, _, channels, rows = image
    left, top, right, bottom = box
    return sum(1 for y in range(top, bottom) for x in range(left, right)
               if test(*rows[y][x * channels:x * channels + 3]))


def main():
    image = read_png(sys.argv[1])
    width, height = image[0], image[1]
    if (width, height) != (1024, 768):
        sys.exit(f"screenshot is {width} x {height}, not 1024 x 768")
    orange = count(image, (0, 180, 1024, 350), lambda r, g, b: r > 200 and 100 < g < 180 and b < 80)
    white = count(image, (20, 20, 620, 100), lambda r, g, b: r > 200 and g > 200 and b > 200)
    dark = count(image, (0, 0, 1024, 768), lambda r, g, b: r < 40 and g < 40 and b < 80)
    print(f"hello screenshot: {orange} orange sprite pixels, {white} white text pixels, {dark} dark pixels")
    failures = []
    if orange < 5000:
        failures.append("the sprite is missing")
    if white < 300:
        failures.append("the text is missing")
    if dark < width * height // 2:
        failures.append("the clear colour does not fill the frame")
    if failures:
        sys.exit("hello screenshot: " + ", ".join(failures))


main()
