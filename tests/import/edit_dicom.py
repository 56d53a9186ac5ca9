"""usage: edit_dicom.py SOURCE FOLDER STATEMENT...   Saves FOLDER/N for each statement, which changes `d`.
When SOURCE is a folder, FOLDER/N is a folder that holds each of its files, changed."""
import os
import sys

import numpy as np
import pydicom
import pydicom.data


def nest(d):
    icon = pydicom.Dataset()
    icon.Rows = icon.Columns = 2
    icon.PatientName = "Nested"
    icon.is_undefined_length_sequence_item = True
    d.IconImageSequence = [icon]
    d["IconImageSequence"].is_undefined_length = True


def charset(d, name):
    """Takes the character set and the patient name, byte for byte, from one of the files of names in other
    character sets that the DICOM library brings along; the file's name becomes the patient ID."""
    source = pydicom.dcmread(os.path.join(os.path.dirname(pydicom.data.__file__), "charset_files", name))
    d.SpecificCharacterSet = source.SpecificCharacterSet
    d.add(pydicom.DataElement(0x00100010, "PN", source.get_item(0x00100010).value))
    d.PatientID = name


def pixels(d, values):
    d.Rows, d.Columns = 1, len(values)
    d.PixelData = np.array(values).astype("<u2").tobytes()


def edit(source, statement, target):
    d = pydicom.dcmread(source)
    exec(statement)
    d.save_as(target)


os.makedirs(sys.argv[2], exist_ok=True)
for number, statement in enumerate(sys.argv[3:]):
    target = os.path.join(sys.argv[2], str(number))
    if os.path.isdir(sys.argv[1]):
        os.makedirs(target, exist_ok=True)
        for name in sorted(os.listdir(sys.argv[1])):
            edit(os.path.join(sys.argv[1], name), statement, os.path.join(target, name))
    else:
        edit(sys.argv[1], statement, target)
