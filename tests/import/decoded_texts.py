"""usage: decoded_texts.py FILE...   Prints the patient name, institution name and series description of each
file as the DICOM library decodes them, separated by tabs, one line for each file. The values of a
multi-valued element are joined by backslashes. A patient name keeps the empty groups at its end that
the file holds, which the library drops."""
import sys

import pydicom
from pydicom.multival import MultiValue


def text(d, keyword):
    value = d.get(keyword, "")
    return "\\".join(map(str, value)) if isinstance(value, MultiValue) else str(value)


def patient_name(d):
    # The bytes as stored, before the name is decoded and its element replaced.
    stored = d.get_item("PatientName")
    raw = stored.value if stored is not None and isinstance(stored.value, bytes) else b""
    name = text(d, "PatientName")
    groups = len(raw.rstrip(b" \0")) - len(raw.rstrip(b" \0").rstrip(b"="))
    return name.rstrip("=") + "=" * groups if groups else name


sys.stdout.reconfigure(encoding="utf-8")
for path in sys.argv[1:]:
    d = pydicom.dcmread(path)
    print("\t".join([patient_name(d)] + [text(d, keyword) for keyword in ("InstitutionName", "SeriesDescription")]))
