"""usage: edit_dicom.py SOURCE FOLDER STATEMENT...   Saves FOLDER/N for each statement, which changes `d`."""
import os
import sys

import numpy as np
import pydicom


def nest(d):
    icon = pydicom.Dataset()
    icon.Rows = icon.Columns = 2
    icon.PatientName = "Nested"
    icon.is_undefined_length_sequence_item = True
    d.IconImageSequence = [icon]
    d["IconImageSequence"].is_undefined_length = True


def pixels(d, values):
    d.Rows, d.Columns = 1, len(values)
    d.PixelData = np.array(values).astype("<u2").tobytes()


os.makedirs(sys.argv[2], exist_ok=True)
for number, statement in enumerate(sys.argv[3:]):
    d = pydicom.dcmread(sys.argv[1])
    exec(statement)
    d.save_as(os.path.join(sys.argv[2], str(number)))
