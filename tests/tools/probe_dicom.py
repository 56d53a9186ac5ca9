"""usage: probe_dicom.py FOLDER X Y Z [X Y Z]...   Prints the Hounsfield units at those patient coordinates."""
import pathlib
import sys

import numpy
import pydicom

images = [pydicom.dcmread(path) for path in sorted(pathlib.Path(sys.argv[1]).iterdir())]
origin = numpy.array(images[0].ImagePositionPatient, float)
across, down = numpy.array(images[0].ImageOrientationPatient, float).reshape(2, 3) * float(images[0].PixelSpacing[0])
onward = numpy.array(images[1].ImagePositionPatient, float) - origin
for point in numpy.array(sys.argv[2:], float).reshape(-1, 3):
    column, row, index = numpy.linalg.solve(numpy.column_stack([across, down, onward]), point - origin).round().astype(int)
    print(int(images[index].pixel_array[row, column] + images[index].RescaleIntercept))
