"""usage: make_dicom_disc.py FOLDER IMAGE [partitioned]

Writes two small CT series with pydicom into FOLDER/DICOM/..., makes their DICOMDIR with dcmmkdir and copies
them onto a fresh FAT16 file system in IMAGE. With "partitioned" the file system lies behind a partition
table. The pixel values of slice s of series n are (row * 7 + column * 3 + s * 11 + n * 100) % 2000 - 1000."""
import os
import subprocess
import sys

import numpy as np
import pydicom
from pydicom.dataset import FileDataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian, generate_uid

ROWS, COLUMNS, SLICES = 24, 31, 3
PARTITION_START = 64


def write_slice(path, series, number, study_uid, series_uid, frame_uid):
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = "1.2.840.10008.5.1.4.1.1.2"
    meta.MediaStorageSOPInstanceUID = generate_uid()
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    d = FileDataset(path, {}, file_meta=meta, preamble=b"\0" * 128)
    d.is_little_endian, d.is_implicit_VR = True, False
    d.SOPClassUID, d.SOPInstanceUID = meta.MediaStorageSOPClassUID, meta.MediaStorageSOPInstanceUID
    d.PatientName, d.PatientID = "Disc^Patient", "D%d" % series
    d.StudyInstanceUID, d.SeriesInstanceUID, d.FrameOfReferenceUID = study_uid, series_uid, frame_uid
    d.StudyDate, d.StudyTime, d.StudyID, d.AccessionNumber = "20260101", "120000", "1", ""
    d.Modality, d.SeriesNumber, d.InstanceNumber = "CT", series + 1, number + 1
    d.ImagePositionPatient = [0, 0, float(number * 2)]
    d.ImageOrientationPatient = [1, 0, 0, 0, 1, 0]
    d.PixelSpacing = [0.5, 0.5] if series == 0 else [0.7, 0.7]
    d.SliceThickness = 2
    d.Rows, d.Columns = ROWS, COLUMNS
    d.SamplesPerPixel, d.PhotometricInterpretation = 1, "MONOCHROME2"
    d.BitsAllocated, d.BitsStored, d.HighBit, d.PixelRepresentation = 16, 16, 15, 1
    d.RescaleIntercept, d.RescaleSlope = 0, 1
    row, column = np.mgrid[0:ROWS, 0:COLUMNS]
    values = (row * 7 + column * 3 + number * 11 + series * 100) % 2000 - 1000
    d.PixelData = values.astype("<i2").tobytes()
    d.save_as(path, write_like_original=False)


def main():
    folder, image = sys.argv[1], sys.argv[2]
    partitioned = len(sys.argv) > 3 and sys.argv[3] == "partitioned"
    study_uid = generate_uid()
    for series in range(2):
        series_folder = os.path.join(folder, "DICOM", "SER%d" % series)
        os.makedirs(series_folder, exist_ok=True)
        series_uid, frame_uid = generate_uid(), generate_uid()
        for number in range(SLICES):
            write_slice(os.path.join(series_folder, "IMG%04d" % number), series, number, study_uid, series_uid,
                        frame_uid)
    subprocess.run(["dcmmkdir", "--recurse", "--invent", "+id", folder, "DICOM"], check=True, cwd=folder)

    fat = image + ".fat" if partitioned else image
    subprocess.run(["mkfs.fat", "-F", "16", "-s", "4", "-C", fat, "16384"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["mcopy", "-s", "-i", fat, os.path.join(folder, "DICOMDIR"), os.path.join(folder, "DICOM"),
                    "::"], check=True, env=dict(os.environ, MTOOLS_SKIP_CHECK="1"))
    if partitioned:
        table = bytearray(512 * PARTITION_START)
        table[0:3] = b"\xb8\x00\x00"
        entry = 446 + 16
        table[entry + 0], table[entry + 4] = 0x80, 0x06
        table[entry + 8:entry + 12] = PARTITION_START.to_bytes(4, "little")
        table[510:512] = b"\x55\xaa"
        with open(fat, "rb") as source, open(image, "wb") as target:
            target.write(table + source.read())
        os.remove(fat)


main()
