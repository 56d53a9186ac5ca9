"""usage: write_named_series.py FOLDER NAME INSTITUTE   Writes a small axial CT series in UTF-8 (ISO_IR 192) with
that patient name and institution, however long they are: 8 slices of 40 x 30 pixels of 0.5 mm, air with a
block of bone off the centre."""
import os
import sys

import numpy as np
from pydicom.dataset import FileDataset, FileMetaDataset
from pydicom.uid import CTImageStorage, ExplicitVRLittleEndian, generate_uid

COLUMNS, ROWS, SLICES, PIXEL = 40, 30, 8, 0.5
AIR, BONE = -1000, 1200


def render():
    image = np.full((ROWS, COLUMNS), AIR, dtype="<i2")
    image[8:20, 5:17] = BONE
    return image


def main(folder, name, institute):
    os.makedirs(folder, exist_ok=True)
    study, series, frame = generate_uid(), generate_uid(), generate_uid()
    for number in range(SLICES):
        meta = FileMetaDataset()
        meta.MediaStorageSOPClassUID = CTImageStorage
        meta.MediaStorageSOPInstanceUID = generate_uid()
        meta.TransferSyntaxUID = ExplicitVRLittleEndian
        path = os.path.join(folder, f"slice{number:02d}.dcm")
        d = FileDataset(path, {}, file_meta=meta, preamble=b"\0" * 128)
        d.SpecificCharacterSet = "ISO_IR 192"
        d.SOPClassUID, d.SOPInstanceUID = CTImageStorage, meta.MediaStorageSOPInstanceUID
        d.Modality = "CT"
        d.PatientName, d.PatientID = name, "L153"
        d.InstitutionName = institute
        d.StudyInstanceUID, d.SeriesInstanceUID, d.FrameOfReferenceUID = study, series, frame
        d.InstanceNumber = number + 1
        d.ImagePositionPatient = [-10, -7.5, number * PIXEL]
        d.ImageOrientationPatient = [1, 0, 0, 0, 1, 0]
        d.PixelSpacing = [PIXEL, PIXEL]
        d.SliceThickness = PIXEL
        d.Rows, d.Columns = ROWS, COLUMNS
        d.SamplesPerPixel = 1
        d.PhotometricInterpretation = "MONOCHROME2"
        d.BitsAllocated, d.BitsStored, d.HighBit = 16, 16, 15
        d.PixelRepresentation = 1
        d.RescaleIntercept, d.RescaleSlope = 0, 1
        d.PixelData = render().tobytes()
        d.save_as(path, write_like_original=False)


main(*sys.argv[1:4])
