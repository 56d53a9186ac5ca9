#pragma once

#include "core/io/MPathName.h"
#include "phantom/PhantomScan.h"

/// Writes the phantom's DICOM series into the sandbox and imports it without loss. Returns the project file.
MPathName ImportPhantom(const PhantomOptions& options = PhantomOptions::Coarse(4));
