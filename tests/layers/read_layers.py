"""Reads a layer file from the slicer and prints, in millimetres, a line for each layer: its height, the length
of its hatches, the number of contours, and the signed area and the centroid of each. Fails on a malformed file."""

import io
import math
import re
import struct
import sys


def take(stream, form):
    return struct.unpack("<" + form, stream.read(struct.calcsize("<" + form)))


def pairs(values, unit=1.0):
    return [(x * unit, y * unit) for x, y in zip(values[::2], values[1::2])]


def read_cli(data):
    header, body = data.split(b"$$HEADEREND", 1)
    unit = float(re.search(rb"\$\$UNITS/(\S+)", header)[1])
    stream, layers = io.BytesIO(body), []
    while stream.tell() < len(body):
        # Commands 127 to 132: layer, polyline and hatches, each short (16-bit whole numbers) and long
        # (32-bit whole numbers and 32-bit reals).
        (command,) = take(stream, "H")
        if command in (127, 128):
            layers.append((take(stream, "f" if command == 127 else "H")[0] * unit, [], []))
            continue
        if command in (129, 130):
            whole, real = ("H", "H") if command == 129 else ("i", "f")
            _, direction, count = take(stream, "3" + whole)
            points = pairs(take(stream, f"{2 * count}{real}"), unit)
            if direction == 2:
                # An open line, such as a wall of the supports, counts with the hatches.
                layers[-1][2].extend(zip(points, points[1:]))
                continue
            assert points[0] == points[-1] and measure(points)[0] * (direction - 0.5) >= 0
            layers[-1][1].append(points)
            continue
        assert command in (131, 132)
        whole, real = ("H", "H") if command == 131 else ("i", "f")
        _, count = take(stream, "2" + whole)
        ends = pairs(take(stream, f"{4 * count}{real}"), unit)
        layers[-1][2].extend(zip(ends[::2], ends[1::2]))
    # Some writers leave layers with neither contours nor hatches out of the count.
    count = int(re.search(rb"\$\$LAYERS/(\d+)", header)[1])
    assert count in (len(layers), sum(1 for _, contours, hatches in layers if contours or hatches))
    return layers


def read_sli(data):
    header, body = data.split(b"\r\n\x1a\1\2\1\2\3\4\x7f", 1)
    unit = 1 / int(re.search(rb"-RES (\d+)", header)[1])
    stream, layers, chain = io.BytesIO(body), [], []
    while stream.tell() < len(body):
        block, value = take(stream, "BH")
        if block == 0:
            assert not chain
            layers.append((value * unit, [], []))
            continue
        points = pairs(take(stream, f"{value}H"), unit)
        for start, end in zip(points[::2], points[1::2]):
            if block == 2:
                layers[-1][2].append((start, end))
            elif start != end:
                chain = (chain or [start]) + [end]
                if end == chain[0]:
                    layers[-1][1].append(chain)
                    chain = []
    return layers


def read_slc(data):
    stream, layers = io.BytesIO(data.split(b"\r\n\x1a" + b" " * 256, 1)[1]), []
    _, bottom, thickness, _, _ = take(stream, "B4f")
    while True:
        z, count = take(stream, "fI")
        if count == 0xFFFFFFFF:
            assert not stream.read() and layers[0][0] == bottom and z > layers[-1][0] + thickness / 2
            return layers
        layers.append((z, [pairs(take(stream, f"{2 * take(stream, '2I')[0]}f")) for _ in range(count)], []))


def read_ssl(data):
    lines, layers, numbers = data.decode().split("\n"), [], []
    assert lines[2] == "UNITS(INCH)" and lines[-2:] == ["END", ""]
    for line in lines[4:-2]:
        if line.startswith("Z"):
            layers.append((float(line.split()[1]) * 25.4, [], []))
        elif line == "C":
            layers[-1][1].append(pairs(numbers, 25.4))
            numbers = []
        else:
            numbers += map(float, line.split())
    return layers


def read_fs(data):
    stream, layers = io.BytesIO(data), []
    while stream.tell() < len(data):
        mark, count, *rest = take(stream, "7sH11H11i5f33x")
        assert mark == b"\6F&S2.1" and count == sum(rest[:11])
        layers.append((rest[-1], [], []))
        for _ in range(count):
            mark, kind, size, items = take(stream, "2sBHH")
            assert mark == b"XX" and size == items * (8 if kind < 2 else 6)
            if kind < 2:
                layers[-1][1].append(pairs(take(stream, f"{2 * items}f"), 0.025))
                assert measure(layers[-1][1][-1])[0] * (kind - 0.5) >= 0
                continue
            for _ in range(items):
                x, y, end = (value * 0.025 for value in take(stream, "3h"))
                layers[-1][2].append(((x, y), {5: (x, end), 8: (end, y)}[kind]))
        assert stream.read(14) == b"\x0dF&S_EndOfFile"
    return layers


def read_igs(data):
    lines = data.decode("latin-1").split("\n")[:-1]
    assert all(len(line) == 80 for line in lines)
    sections = {letter: [line for line in lines if line[72] == letter] for letter in "SGDPT"}
    assert lines[-1][:32] == "".join(f"{letter}{len(sections[letter]):7}" for letter in "SGDP")
    layers = {}
    for first, second in zip(sections["D"][::2], sections["D"][1::2]):
        own = sections["P"][int(first[8:16]) - 1 :][: int(second[24:32])]
        assert all(int(line[64:72]) == int(first[73:]) for line in own)
        kind, _, count, *values = map(float, "".join(line[:64].strip() for line in own).rstrip(";").split(","))
        assert kind == 106 and len(values) == 3 * count
        layers.setdefault(values[2], []).append(list(zip(values[::3], values[1::3])))
    return [(z, contours, []) for z, contours in layers.items()]


def measure(points):
    area = x = y = 0
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        cross = x0 * y1 - x1 * y0
        area, x, y = area + cross / 2, x + (x0 + x1) * cross / 6, y + (y0 + y1) * cross / 6
    return (area, x / area, y / area) if area else (0, *points[0])


READERS = {"cli": read_cli, "sli": read_sli, "slc": read_slc, "ssl": read_ssl, "f&s": read_fs, "igs": read_igs}
with open(sys.argv[1], "rb") as file:
    for z, contours, hatches in READERS[sys.argv[1][-3:]](file.read()):
        measures = sorted(map(measure, contours), reverse=True)
        print(z, sum(math.dist(*line) for line in hatches), len(measures), *(v for m in measures for v in m))
