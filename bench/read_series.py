"""usage: read_series.py FOLDER OUTPUT   Writes an axial DICOM series as one block of Hounsfield units."""
import pathlib
import struct
import sys

import pydicom
import pydicom.misc

paths = [path for path in pathlib.Path(sys.argv[1]).iterdir() if path.is_file() and pydicom.misc.is_dicom(path)]
images = [image for image in map(pydicom.dcmread, paths) if "PixelData" in image]
images.sort(key=lambda image: float(image.ImagePositionPatient[2]))
first, last = images[0], images[-1]
distance = (float(last.ImagePositionPatient[2]) - float(first.ImagePositionPatient[2])) / (len(images) - 1)

with open(sys.argv[2], "wb") as output:
    output.write(struct.pack("<3i2d", first.Columns, first.Rows, len(images), float(first.PixelSpacing[0]), distance))
    for image in images:
        units = image.pixel_array * float(image.get("RescaleSlope", 1)) + float(image.get("RescaleIntercept", 0))
        output.write(units.clip(-1024, 3071).astype("<i2").tobytes())
