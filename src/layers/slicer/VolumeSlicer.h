#pragma once

#include "layers/formats/MHatchPattern.h"
#include "layers/jobs/MBatchJob.h"
#include "layers/jobs/MLyfJobParams.h"

/// Turns the record's input volume into its layer file, and the labels into a second one, "l_" and the same
/// name, when the label mode asks for that. Beside an SLI file it leaves an STL file of the box around it.
///
/// False after a failure, which is reported and leaves the outputs as they were, and when a label was left
/// out. The pattern and the record's hatch offsets go on from one input of a job to the next.
[[nodiscard]] bool SliceVolumeFile(JobType format, MLyfLayerJobParams& params, MHatchPattern& pattern);
