#!/usr/bin/env python3
"""Writes a unit archive from the documented record tables, independently of
the engine: only zipfile and struct. Usage:

    write_unit_archive.py OUT [ENTRY_NAME] [--frames N] [--events N]

The prototype: name "Fixture", 8 directions, mobile; one visible layer
"body" with one looping path "walk" (0.25 s per frame) of two 4 x 2 frames,
the first opaque red with a green top-left pixel, the second opaque blue;
events "walk" (layer 0, path 0, forward, loop, vector (1, 0, 0, 1)) and
"stand" (layer 0, path 0, hold).

--frames N makes the path N one-pixel frames instead, --events N the events
N distinct ones: the large archives whose loading must stay linear (they
compress to a few hundred kilobytes).
"""
import struct
import sys
import zipfile


def name(text):
    raw = text.encode("cp1252")
    return raw + b"\0" * (1000 - len(raw))


def frame(texture_id, width, height, pixels):
    out = struct.pack("<iii", texture_id, width, height)
    out += b"".join(struct.pack("<I", p) for p in pixels)
    out += struct.pack("<4f", 0, 0, 0, 1)  # stored vector
    out += struct.pack("<4f", -(width // 2), width // 2, -(height // 2), height // 2)
    # texture parameters: four references without meaning, scale, bool, widths, non-power-of-two flag
    out += struct.pack("<IIfIB3xIffB3x", 0, 0, 1.0, 0, 1, 0, float(width), float(height), 1)
    return out


def path(path_id, path_name, frame_time, frames):
    out = struct.pack("<i", path_id) + name(path_name)
    out += struct.pack("<iiiiff", 1, 0, 0, 0, 0.0, frame_time)
    out += struct.pack("<i", len(frames)) + b"".join(frames)
    return out


def layer(layer_id, layer_name, visible, paths):
    out = struct.pack("<i", layer_id) + name(layer_name)
    out += struct.pack("<fii", 0.0, 0, visible)
    out += struct.pack("<f", 0.0) + struct.pack("<4f", 0, 0, 0, 1)
    out += struct.pack("<ii", 0, len(paths)) + b"".join(paths)
    return out


def event(event_name, event_id, layer_id, path_id, play_mode, loop, vector):
    out = name(event_name)
    out += struct.pack("<iiiii", event_id, layer_id, path_id, play_mode, loop)
    out += struct.pack("<4f", *vector) + struct.pack("<i", 1)
    return out


def main():
    args = sys.argv[1:]
    options = {}
    for option in ("--frames", "--events"):
        if option in args:
            at = args.index(option)
            options[option] = int(args[at + 1])
            del args[at:at + 2]
    out_path = args[0]
    entry_name = args[1] if len(args) > 1 else "4711"
    red, green, blue = 0xFFFF0000, 0xFF00FF00, 0xFF0000FF
    first = [green] + [red] * 7
    second = [blue] * 8
    frames = [frame(7, 4, 2, first), frame(8, 4, 2, second)]
    if "--frames" in options:
        frames = [frame(7, 1, 1, [red])] * options["--frames"]
    layers = [layer(0, "body", 1, [path(0, "walk", 0.25, frames)])]
    events = [event("walk", 0, 0, 0, 0, 1, (1, 0, 0, 1)), event("stand", 1, 0, 0, 2, 0, (0, 0, 0, 1))]
    if "--events" in options:
        events = [event("e%d" % i, i, 0, 0, 2, 0, (0, 0, 0, 1)) for i in range(options["--events"])]
    entry = struct.pack("<ii", len(layers), len(events)) + name("Fixture")
    entry += struct.pack("<iiiB", 8, 3, 0, 1)
    entry += b"".join(layers)
    entry += struct.pack("<i", len(events)) + b"".join(events)
    with zipfile.ZipFile(out_path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        archive.writestr(entry_name, entry)


if __name__ == "__main__":
    main()
