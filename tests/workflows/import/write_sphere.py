"""usage: write_sphere.py FOLDER   Writes an axial CT series of 400 slices of 512 x 512, in voxels of 0.5 mm.

Air of -1000 HU holds a sphere of 1000 HU with a radius of 20 mm, centred on column 230, row 270 and slice
190, and a block of 500 HU on the patient's left, 30 to 40 mm beside the sphere's centre. The files get
shuffled names without an extension, so that only their contents give the order of the slices.
"""
import os
import random
import sys

import numpy as np
import pydicom
from pydicom.dataset import FileDataset, FileMetaDataset
from pydicom.uid import CTImageStorage, ExplicitVRLittleEndian, generate_uid

SIZE, SLICES, PIXEL = 512, 400, 0.5
CENTRE = np.array([230, 270, 190])
RADIUS = 40
AIR, BONE, MARKER = -1000, 1000, 500
# Columns run to the patient's left: the block lies at higher columns than the sphere.
MARKER_COLUMNS = slice(CENTRE[0] + 60, CENTRE[0] + 80)
MARKER_ROWS = slice(CENTRE[1] - 30, CENTRE[1] + 20)
MARKER_SLICES = range(CENTRE[2] - 20, CENTRE[2] + 40)


def render(number):
    rows, columns = np.mgrid[0:SIZE, 0:SIZE]
    inside = (columns - CENTRE[0]) ** 2 + (rows - CENTRE[1]) ** 2 + (number - CENTRE[2]) ** 2 <= RADIUS**2
    image = np.where(inside, BONE, AIR).astype("<i2")
    if number in MARKER_SLICES:
        image[MARKER_ROWS, MARKER_COLUMNS] = MARKER
    return image


def main(folder):
    os.makedirs(folder, exist_ok=True)
    study, series, frame = generate_uid(), generate_uid(), generate_uid()
    names = [f"s{code:06x}" for code in random.Random(7).sample(range(1 << 24), SLICES)]
    for number, name in enumerate(names):
        meta = FileMetaDataset()
        meta.MediaStorageSOPClassUID = CTImageStorage
        meta.MediaStorageSOPInstanceUID = generate_uid()
        meta.TransferSyntaxUID = ExplicitVRLittleEndian
        d = FileDataset(name, {}, file_meta=meta, preamble=b"\0" * 128)
        d.SOPClassUID, d.SOPInstanceUID = CTImageStorage, meta.MediaStorageSOPInstanceUID
        d.Modality = "CT"
        d.PatientName, d.PatientID = "Sphere^Test", "S1"
        d.StudyInstanceUID, d.SeriesInstanceUID, d.FrameOfReferenceUID = study, series, frame
        d.InstanceNumber = number + 1
        d.ImagePositionPatient = [-128, -128, number * PIXEL]
        d.ImageOrientationPatient = [1, 0, 0, 0, 1, 0]
        d.PixelSpacing = [PIXEL, PIXEL]
        d.SliceThickness = PIXEL
        d.Rows = d.Columns = SIZE
        d.SamplesPerPixel = 1
        d.PhotometricInterpretation = "MONOCHROME2"
        d.BitsAllocated, d.BitsStored, d.HighBit = 16, 16, 15
        d.PixelRepresentation = 1
        d.RescaleIntercept, d.RescaleSlope = 0, 1
        d.PixelData = render(number).tobytes()
        d.save_as(os.path.join(folder, name), write_like_original=False)


main(sys.argv[1])
