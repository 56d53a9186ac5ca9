"""usage: write_gap_series.py FOLDER   Writes an axial CT series of 6 slices of 40 x 24, 1.25 mm apart.

Air of -1000 HU holds two blocks of bone of 1000 HU in the same rows, one at columns 4 to 11 and one at
columns 20 to 33, so that the air between them lies inside the part of each row that a conversion keeps.
Slice 0 holds only air. Pixels are 0.5 mm.
"""
import os
import sys

import numpy as np
import pydicom
from pydicom.dataset import FileDataset, FileMetaDataset
from pydicom.uid import CTImageStorage, ExplicitVRLittleEndian, generate_uid

COLUMNS, ROWS, SLICES, PIXEL, DISTANCE = 40, 24, 6, 0.5, 1.25
AIR, BONE = -1000, 1000


def render(number):
    image = np.full((ROWS, COLUMNS), AIR, dtype="<i2")
    if number > 0:
        image[6:15, 4:12] = BONE
        image[6:15, 20:34] = BONE
    return image


def main(folder):
    os.makedirs(folder, exist_ok=True)
    study, series, frame = generate_uid(), generate_uid(), generate_uid()
    for number in range(SLICES):
        meta = FileMetaDataset()
        meta.MediaStorageSOPClassUID = CTImageStorage
        meta.MediaStorageSOPInstanceUID = generate_uid()
        meta.TransferSyntaxUID = ExplicitVRLittleEndian
        name = f"IM{number + 1:04d}.dcm"
        d = FileDataset(name, {}, file_meta=meta, preamble=b"\0" * 128)
        d.SOPClassUID, d.SOPInstanceUID = CTImageStorage, meta.MediaStorageSOPInstanceUID
        d.Modality = "CT"
        d.PatientName, d.PatientID = "Gap^Test", "G1"
        d.StudyInstanceUID, d.SeriesInstanceUID, d.FrameOfReferenceUID = study, series, frame
        d.InstanceNumber = number + 1
        d.ImagePositionPatient = [-10, -6, 30 + number * DISTANCE]
        d.ImageOrientationPatient = [1, 0, 0, 0, 1, 0]
        d.PixelSpacing = [PIXEL, PIXEL]
        d.SliceThickness = DISTANCE
        d.Rows, d.Columns = ROWS, COLUMNS
        d.SamplesPerPixel = 1
        d.PhotometricInterpretation = "MONOCHROME2"
        d.BitsAllocated, d.BitsStored, d.HighBit = 16, 16, 15
        d.PixelRepresentation = 1
        d.RescaleIntercept, d.RescaleSlope = 0, 1
        d.PixelData = render(number).tobytes()
        d.save_as(os.path.join(folder, name), write_like_original=False)


main(sys.argv[1])
