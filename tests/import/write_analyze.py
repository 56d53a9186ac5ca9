"""usage: write_analyze.py FOLDER ORDER   Writes FOLDER/phantom.hdr and .img; ORDER is > (big) or < (little).

An off-centre sphere of grey 2024 in air of grey 24, with a marker of 3000 near the corner of the first
column and row: 40 columns, 30 rows, 12 slices, pixels of 1 mm, slices 2 mm apart, the first at 12.5 mm."""
import os
import struct
import sys

import numpy as np

folder, order = sys.argv[1], sys.argv[2]
columns, rows, slices = 40, 30, 12
z, y, x = np.mgrid[0:slices, 0:rows, 0:columns]
volume = np.where((x - 15) ** 2 + (y - 12) ** 2 + ((z - 5) * 2) ** 2 <= 8 ** 2, 2024, 24)
volume[:, 2:4, 33:36] = 3000

header = bytearray(348)
struct.pack_into(order + "i", header, 0, 348)
struct.pack_into(order + "8h", header, 40, 4, columns, rows, slices, 1, 0, 0, 0)
struct.pack_into(order + "hh", header, 70, 4, 16)
struct.pack_into(order + "4f", header, 76, 0, 1.0, 1.0, 2.0)
header[157:163] = b"  12.5"
header[252] = 3
header[253:263] = b"Clinic    "
header[278:288] = b"Phantom   "
os.makedirs(folder, exist_ok=True)
with open(os.path.join(folder, "phantom.hdr"), "wb") as file:
    file.write(header)
volume.astype(order + "i2").tofile(os.path.join(folder, "phantom.img"))
