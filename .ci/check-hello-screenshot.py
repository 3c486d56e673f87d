#!/usr/bin/env python3
"""Checks a picture of examples/hello: the disc sprite and the white line of
text must be on the dark clear colour. The disc is orange, or green once the
"Change colour" button was clicked (--clicked).

usage: check-hello-screenshot.py [--clicked] PICTURE
PICTURE is the program's PNG screenshot or an X window dump (xwd) of its window.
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


def read_xwd(path):
    """The same for an X window dump of a 24-bit TrueColor window (32-bit pixels)."""
    with open(path, "rb") as f:
        data = f.read()
    words = struct.unpack(">25I", data[:100])
    header_size, version, width, height = words[0], words[1], words[4], words[5]
    byte_order, bits, stride, colours = words[7], words[11], words[12], words[19]
    if version != 7 or bits != 32:
        sys.exit(f"{path}: not a 32-bit X window dump")
    start = header_size + colours * 12
    rows = []
    for y in range(height):
        line = data[start + y * stride:start + y * stride + width * 4]
        row = bytearray(width * 3)
        for x in range(width):
            p = line[x * 4:x * 4 + 4]
            row[x * 3:x * 3 + 3] = bytes((p[2], p[1], p[0])) if byte_order == 0 else p[1:4]
        rows.append(row)
    return width, height, 3, rows


def count(image, box, test):
    _, _, channels, rows = image
    left, top, right, bottom = box
    return sum(1 for y in range(top, bottom) for x in range(left, right)
               if test(*rows[y][x * channels:x * channels + 3]))


def main():
    arguments = sys.argv[1:]
    clicked = "--clicked" in arguments
    path = [a for a in arguments if a != "--clicked"][0]
    with open(path, "rb") as f:
        is_png = f.read(8) == b"\x89PNG\r\n\x1a\n"
    image = read_png(path) if is_png else read_xwd(path)
    width, height = image[0], image[1]
    if (width, height) != (1024, 768):
        sys.exit(f"screenshot is {width} x {height}, not 1024 x 768")
    band = (0, 180, 1024, 350)
    orange = count(image, band, lambda r, g, b: r > 200 and 100 < g < 180 and b < 80)
    green = count(image, band, lambda r, g, b: g > 110 and r < 110 and b < 50)
    if clicked:
        print(f"hello after the click: {green} green sprite pixels, {orange} orange")
        if green < 5000 or orange > 100:
            sys.exit("hello: the button did not turn the sprite green")
    white = count(image, (20, 20, 620, 100), lambda r, g, b: r > 200 and g > 200 and b > 200)
    dark = count(image, (0, 0, 1024, 768), lambda r, g, b: r < 40 and g < 40 and b < 80)
    print(f"hello picture: {orange + green} sprite pixels, {white} white text pixels, {dark} dark pixels")
    failures = []
    if orange + green < 5000:
        failures.append("the sprite is missing")
    if white < 300:
        failures.append("the text is missing")
    if dark < width * height // 2:
        failures.append("the clear colour does not fill the frame")
    if failures:
        sys.exit("hello screenshot: " + ", ".join(failures))


main()
