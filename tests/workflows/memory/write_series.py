"""usage: write_series.py FOLDER   Writes a small axial CT series: 24 slices of 160 x 128 in voxels of 0.5 mm,
with a block of bone of 1000 HU off the centre in air of -1000 HU."""
import os
import sys

import numpy as np
import pydicom
from pydicom.dataset import FileDataset, FileMetaDataset
from pydicom.uid import CTImageStorage, ExplicitVRLittleEndian, generate_uid

COLUMNS, ROWS, SLICES, PIXEL = 160, 128, 24, 0.5


def main(folder):
    os.makedirs(folder, exist_ok=True)
    study, series, frame = generate_uid(), generate_uid(), generate_uid()
    for number in range(SLICES):
        image = np.full((ROWS, COLUMNS), -1000, "<i2")
        if 6 <= number < 18:
            image[30:70, 20:60] = 1000
        meta = FileMetaDataset()
        meta.MediaStorageSOPClassUID = CTImageStorage
        meta.MediaStorageSOPInstanceUID = generate_uid()
        meta.TransferSyntaxUID = ExplicitVRLittleEndian
        d = FileDataset(f"slice{number:03d}.dcm", {}, file_meta=meta, preamble=b"\0" * 128)
        d.SOPClassUID, d.SOPInstanceUID = CTImageStorage, meta.MediaStorageSOPInstanceUID
        d.Modality = "CT"
        d.PatientName, d.PatientID = "Memory^Test", "M1"
        d.StudyInstanceUID, d.SeriesInstanceUID, d.FrameOfReferenceUID = study, series, frame
        d.InstanceNumber = number + 1
        d.ImagePositionPatient = [-40, -32, number * PIXEL]
        d.ImageOrientationPatient = [1, 0, 0, 0, 1, 0]
        d.SliceLocation = number * PIXEL
        d.PixelSpacing = [PIXEL, PIXEL]
        d.SliceThickness = PIXEL
        d.Rows, d.Columns = ROWS, COLUMNS
        d.SamplesPerPixel, d.PhotometricInterpretation = 1, "MONOCHROME2"
        d.BitsAllocated, d.BitsStored, d.HighBit, d.PixelRepresentation = 16, 16, 15, 1
        d.RescaleIntercept, d.RescaleSlope = 0, 1
        d.PixelData = image.tobytes()
        d.save_as(os.path.join(folder, f"slice{number:03d}.dcm"), write_like_original=False)


if __name__ == "__main__":
    main(sys.argv[1])
