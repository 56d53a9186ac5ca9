"""Decodes a mesh stream with plain lists, as docs/formats/mesh-stream.md describes it.

Prints each triangle from its least corner on, sorted.
"""

import io
import struct
import sys


class Element:
    def __init__(self, point):
        self.point = point


def read_new_vertex(stream, operation, origin):
    width = (operation >> 3 & 3) + 1
    if width == 4:
        return struct.unpack("<3i", stream.read(12))
    signs = [-1 if operation & bit else 1 for bit in (0x80, 0x40, 0x20)]
    return tuple(o + s * int.from_bytes(stream.read(width), "little") for o, s in zip(origin, signs))


def decode(stream):
    # A loop is a list whose first item is the head.
    loops, loop, gate = [], None, None

    def after(count):
        return loop[(loop.index(gate) + count) % len(loop)]

    def next_loop():
        return loops[(loops.index(loop) + 1) % len(loops)]

    while (operation := stream.read(1)[0]) != 255:
        code = operation & 7
        if code == 1:
            loop = [Element(struct.unpack("<3i", stream.read(12))) for _ in range(3)]
            loops, gate = [loop], loop[0]
            yield [element.point for element in loop]
            continue
        if code == 0:
            if gate is loop[-1]:
                loop = next_loop()
                gate = loop[0]
            else:
                gate = after(1)
            continue

        edge = [after(1).point, gate.point]
        behind_gate = loop.index(gate) + 1
        if code in (5, 6):
            found = [element for each in loops for element in each][struct.unpack("<I", stream.read(4))[0]]
            tip = found.point
        if code == 2:
            tip = read_new_vertex(stream, operation, gate.point)
            gate = Element(tip)
            loop.insert(behind_gate, gate)
        elif code == 3:
            leaving, gate = after(1), after(2)
            tip = gate.point
            loop.remove(leaving)
        elif code == 4:
            leaving, tip, gate = gate, after(-1).point, after(1)
            loop.remove(leaving)
        elif code == 5:
            rotated = loop[behind_gate:] + loop[:behind_gate]
            moved = rotated[: rotated.index(found)]
            for element in moved:
                loop.remove(element)
            gate = Element(tip)
            loop = [gate] + moved
            loops.append(loop)
        elif code == 6:
            other = next(each for each in loops if found in each)
            loops.remove(other)
            moved = other[other.index(found) :] + other[: other.index(found)]
            loop[behind_gate:behind_gate] = moved + [Element(tip)]
            gate = moved[-1]
        else:
            tip, closed, loop = after(2).point, loop, next_loop()
            loops.remove(closed)
            gate = loop[0]
        yield edge + [tip]


with open(sys.argv[1], "rb") as file:
    triangles = decode(io.BytesIO(file.read()))
for triangle in sorted(min(a + b + c, b + c + a, c + a + b) for a, b, c in triangles):
    print(*triangle)
