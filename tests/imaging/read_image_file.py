"""Decodes an image file without the program's code, into little-endian 16-bit pixels: IMAGE OUTPUT."""
import struct
import sys


def unpack_row(data, width):
    row = [0] * width
    if not data:
        return row
    first, last = struct.unpack_from(">HH", data)
    assert first >= 0xC000 and last >= 0xC000
    column, at, previous = first & 0x3FFF, 4, 0
    while column <= last & 0x3FFF:
        (word,) = struct.unpack_from(">H", data, at)
        at += 2
        if word >= 0xC000:
            column = word & 0x3FFF
            continue
        if word >= 0x8000:
            steps = struct.unpack_from(f"{word & 0x3FFF}b", data, at)
            at += len(steps)
        else:
            steps = [word - previous]
        for step in steps:
            previous += step
            row[column] = previous
            column += 1
    assert at == len(data)
    return row


content = open(sys.argv[1], "rb").read()
lines = content[: content.index(b"HEADER_END\r\n")].decode("cp1252").splitlines()
fields = dict(line.split("\t") for line in lines)
assert fields["FILE_TYPE"] == "KESTRELVANE_IMAGE_FILE" and int(fields["COMPRESSION_TYPE"]) == 1
width, height, start = (int(fields[name]) for name in ("X_SIZE", "Y_SIZE", "HEADER_SIZE"))
lengths = struct.unpack_from(f"<{height}H", content, start)
start += 2 * height
with open(sys.argv[2], "wb") as output:
    for length in lengths:
        output.write(struct.pack(f"<{width}H", *unpack_row(content[start : start + length], width)))
        start += length
assert start + sum(lengths) % 2 == len(content)
