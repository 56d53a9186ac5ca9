"""usage: retable_jpeg.py SOURCE TARGET   Rewrites the JPEG image of SOURCE so that its scan takes its Huffman
table by the identifier 1, behind a decoy table 0 with other codes, both in one DHT segment."""
import sys

import pydicom
from pydicom.encaps import encapsulate, generate_pixel_data_frame


def segments(jpeg):
    """(marker, start, end) of each marker segment up to the scan header."""
    position = 2
    while True:
        marker = jpeg[position + 1]
        length = jpeg[position + 2] << 8 | jpeg[position + 3]
        yield marker, position, position + 2 + length
        if marker == 0xDA:
            return
        position += 2 + length


d = pydicom.dcmread(sys.argv[1])
jpeg = bytearray(next(generate_pixel_data_frame(d.PixelData)))
out = bytearray(jpeg[:2])
rest = 2
for marker, start, end in segments(jpeg):
    segment = bytearray(jpeg[start:end])
    if marker == 0xC4:
        assert segment[4] == 0x00, "one lossless table 0"
        counts = segment[5:21]
        symbols = segment[21:]
        decoy = bytes([0x00]) + counts + bytes(reversed(symbols))
        table = bytes([0x01]) + counts + symbols
        body = decoy + table
        segment = bytearray(b"\xFF\xC4" + (len(body) + 2).to_bytes(2, "big") + body)
    elif marker == 0xDA:
        segment[6] = 0x10
    out += segment
    rest = end
out += jpeg[rest:]
d.PixelData = encapsulate([bytes(out)])
d.save_as(sys.argv[2])
