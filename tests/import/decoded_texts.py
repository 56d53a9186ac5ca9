"""usage: decoded_texts.py FILE...   Prints the patient name, institution name and series description of each
file as the DICOM library decodes them, separated by tabs, one line for each file. The values of a
multi-valued element are joined by backslashes."""
import sys

import pydicom
from pydicom.multival import MultiValue


def text(d, keyword):
    value = d.get(keyword, "")
    return "\\".join(map(str, value)) if isinstance(value, MultiValue) else str(value)


sys.stdout.reconfigure(encoding="utf-8")
for path in sys.argv[1:]:
    d = pydicom.dcmread(path)
    print("\t".join(text(d, keyword) for keyword in ("PatientName", "InstitutionName", "SeriesDescription")))
