#pragma once

#include "core/io/MPathName.h"

class MScsiDevice;

// Copies of a raw medium, for media that no reader understands. Each asks for its parameters through
// MDumpDialogs first, and answers false when there is nobody to ask or the user cancels.

/// A range of logical blocks into "label.dmp" in `folder`. Blocks that cannot be read are written filled
/// with 0x57. True when the whole range was written.
bool DumpDiscToFile(MScsiDevice& disc, const std::string& label, const MPathName& folder);

/// Tape files, each into "name-0001.dmp" ... in `folder` ("name-partition2-0001.dmp" ... when several
/// partitions are copied), with the records one after the other. True when the dump ran to its end.
bool DumpTapeToFiles(MScsiDevice& tape, const MPathName& folder);

/// Chooses by the kind of device: tapes, and write-once or optical discs. False for any other.
bool DumpMedium(MScsiDevice* device, const std::string& label, const MPathName& folder);
