"""Writes a job file, field by field, that converts a volume to CLI: write_job.py JOB VOLUME OUTPUT"""

import struct
import sys


def path(text):
    return struct.pack("<i", len(text.encode())) + text.encode()


def file_parameters():
    return (
        b"p" + path("part.sli") + path("hatch.par")
        + struct.pack("<iH", 2500, 200)  # layer thickness, resolution
        + struct.pack("<5i", 10000, 3000, 3000, 1500, 1500)  # scale, hatch spacings and offsets
        + struct.pack("<5B2iB4i", 1, 1, 1, 0, 1, 1400, 3, 0, 0, 80000, -2000, 2000)
    )


job, volume, output = sys.argv[1:]
with open(job, "wb") as file:
    file.write(b"\0" + path("") + struct.pack("<2i", 1, 1) + path(volume) + path(output) + struct.pack("<2f", 0, 3))
    file.write(struct.pack("<3ih", 70000, 10000, 0, 0))  # start height, layer thickness, pixel size, cubic
    file.write(struct.pack("<i2h", 0, 1, 0))  # tilt, downsample factor, slice skip
    file.write(struct.pack("<5i", 10000, 0, 0, 20000, 30000))  # scale, centre, offset
    file.write(path("") + struct.pack("<2h2f", 0, 0, 0, 3))  # the range, as indices and as positions
    file.write(file_parameters() * 2)
    file.write(struct.pack("<3BfhB2i2fB", 0, 0, 0, 0, 0, 1, 1500, 1500, 0, 0, 0))  # colour and labels
    file.write(struct.pack("<4fBi", 0.01, 0.02, 10, 3, 0, 0))  # filter, colour flags
