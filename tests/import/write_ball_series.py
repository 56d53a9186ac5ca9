"""usage: write_ball_series.py [--turned] [--bare] [--step=ANGLE] FOLDER PLANE_TILT TAG BALL...
Writes an axial CT series of dense balls in air, one file per slice, as a scanner whose gantry leant by
PLANE_TILT degrees writes it: the image rows run down and towards the head, each image plane starts one table
step higher than the last, and Image Position and Orientation say so. With --turned the images are stored
turned by 90 degrees, so that the rows run to the patient's left and the columns lean towards the head.
With --bare the files hold the data set alone, in the implicit syntax, as ACR-NEMA 2.0 files do. With
--step the slices follow each other in a direction that leans by ANGLE degrees from the planes' normal
towards the leaning image axis, as a reformatted stack does (0 along the normal; PLANE_TILT along the
table); the Slice Location is the position along that direction. TAG is the Gantry/Detector Tilt to write,
or "none". Each BALL is "x,y,z,radius" in patient millimetres."""
import hashlib
import math
import os
import sys

import numpy as np
import pydicom
from pydicom.dataset import FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian

SIZE = 72
PIXEL = 1.0
SLICES = 40
TABLE_STEP = 2.0
# Where the middle of the stack lies: the centre of its middle image.
MIDDLE = (6.0, -4.0, 39.0)
AIR = -1000
BALL = 1500
CT_IMAGE = "1.2.840.10008.5.1.4.1.1.2"


def decimal(value):
    # A decimal string holds at most 16 characters.
    return float("%.10f" % value)


def uid(*parts):
    digest = hashlib.sha256(" ".join(parts).encode()).hexdigest()
    return "2.25." + str(int(digest[:30], 16))


def render(corner, right, down, balls):
    columns, rows = np.meshgrid(np.arange(SIZE) * PIXEL, np.arange(SIZE) * PIXEL)
    points = [corner[axis] + columns * right[axis] + rows * down[axis] for axis in range(3)]
    share = np.zeros((SIZE, SIZE))
    for x, y, z, radius in balls:
        distance = np.sqrt((points[0] - x) ** 2 + (points[1] - y) ** 2 + (points[2] - z) ** 2)
        # Edges blurred over one pixel, so that a centroid can be found between voxels.
        share = np.maximum(share, np.clip(radius - distance + 0.5, 0, 1))
    return np.rint(AIR + share * (BALL - AIR)).astype(np.int32)


def main():
    arguments = sys.argv[1:]
    options = [argument for argument in arguments if argument.startswith("--")]
    arguments = [argument for argument in arguments if argument not in options]
    turned, bare = "--turned" in options, "--bare" in options
    folder, tilt, tag = arguments[0], float(arguments[1]), arguments[2]
    step_lean = tilt
    for option in options:
        if option.startswith("--step="):
            step_lean = float(option[len("--step="):])
    balls = [tuple(float(value) for value in ball.split(",")) for ball in arguments[3:]]
    sine, cosine = decimal(math.sin(math.radians(tilt))), decimal(math.cos(math.radians(tilt)))
    right, down = (1.0, 0.0, 0.0), (0.0, cosine, sine)
    normal = (0.0, -sine, cosine)
    lean = math.radians(step_lean)
    along = tuple(math.cos(lean) * n + math.sin(lean) * c for n, c in zip(normal, down))
    if turned:
        right, down = down, right
    key = options + arguments[1:]
    study, series = uid("study", *key), uid("series", *key)
    os.makedirs(folder, exist_ok=True)
    for index in range(SLICES):
        offset = (index - (SLICES - 1) / 2) * TABLE_STEP
        corner = tuple(
            decimal(MIDDLE[axis] - SIZE / 2 * PIXEL * (right[axis] + down[axis]) + offset * along[axis])
            for axis in range(3)
        )
        instance = uid("image", str(index), *key)
        meta = FileMetaDataset()
        meta.MediaStorageSOPClassUID = CT_IMAGE
        meta.MediaStorageSOPInstanceUID = instance
        meta.TransferSyntaxUID = ExplicitVRLittleEndian
        d = pydicom.Dataset()
        d.file_meta = meta
        d.SOPClassUID, d.SOPInstanceUID = CT_IMAGE, instance
        d.Modality = "CT"
        d.PatientName, d.PatientID = "Balls^Four", "4"
        d.StudyInstanceUID, d.SeriesInstanceUID, d.FrameOfReferenceUID = study, series, study + ".1"
        d.SeriesNumber, d.InstanceNumber = 1, index + 1
        d.SliceThickness = decimal(TABLE_STEP * math.cos(lean))
        if tag != "none":
            d.GantryDetectorTilt = tag
        d.ImagePositionPatient = list(corner)
        d.ImageOrientationPatient = list(right + down)
        d.SliceLocation = decimal(sum(corner[axis] * along[axis] for axis in range(3)))
        d.SamplesPerPixel, d.PhotometricInterpretation = 1, "MONOCHROME2"
        d.Rows = d.Columns = SIZE
        d.PixelSpacing = [PIXEL, PIXEL]
        d.BitsAllocated, d.BitsStored, d.HighBit, d.PixelRepresentation = 16, 16, 15, 0
        d.RescaleIntercept, d.RescaleSlope = -1024, 1
        d.PixelData = (render(corner, right, down, balls) + 1024).astype("<u2").tobytes()
        path = os.path.join(folder, "IM%04d.dcm" % (index + 1))
        if bare:
            d.preamble, d.file_meta = None, pydicom.Dataset()
            d.is_little_endian, d.is_implicit_VR = True, True
            d.save_as(path)
        else:
            d.is_little_endian, d.is_implicit_VR = True, False
            pydicom.dcmwrite(path, d, write_like_original=False)


main()
