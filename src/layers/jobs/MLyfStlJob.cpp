/*
 * Builds a surface from each distance volume as an STL file and, for a VRML job, converts that
 * file in a second step. For each input, Run reads the volume's facts, fits the wanted distances
 * and slice range to its samples, and passes the fitted record to the surface builder. A volume
 * that cannot be read or built is noted and the run goes on, while a failed conversion to VRML
 * ends it.
 */
#include "layers/jobs/MLyfStlJob.h"

#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "layers/jobs/ConversionFormats.h"
#include "layers/jobs/MLyfStlParams.h"
#include "layers/jobs/MVolumeFacts.h"
#include "layers/surface/VolumeSurface.h"
#include "meshes/MTriangleMesh.h"
#include "meshes/files/MeshVrml.h"
#include "platform/FileFailures.h"

namespace {

/// The wanted distances as steps of the volume's samples, and the slice range as slice indices.
MLyfStlJobParams FitToVolume(MLyfStlJobParams record, const MVolumeFacts& volume)
{
    // The positions may fall from first to last, hence the absolute value.
    const double sliceDistance = std::abs(volume.positions.back() - volume.positions.front())
                                 / static_cast<double>(volume.header.size.z);
    record.firstSliceIndex = FindNearestSlice(volume.positions, record.firstSlicePosition);
    record.lastSliceIndex = FindNearestSlice(volume.positions, record.lastSlicePosition);
    // A step counts the slice it lands on, a skip does not: 3 mm wanted at 1 mm between slices is
    // a step of 3, which passes over 2.
    record.sliceSkip = static_cast<int16_t>(SamplesPerStep(record.zResolution, sliceDistance) - 1);
    record.downsampleFactor =
        static_cast<int16_t>(SamplesPerStep(record.xyResolution, volume.header.pixelSize));
    record.gantryTilt = ToTenThousandths(volume.header.gantryTilt);
    // The surface builder learns from a tolerance of 0 that nothing is to be reduced.
    if (!record.reduction)
        record.reductionTolerance = 0;
    return record;
}

} // namespace

bool ConvertStlToVrml(const MPathName& stlPath, const MPathName& vrmlPath)
{
    FileFailures::Forget();
    MTriangleMesh mesh;
    if (!mesh.ReadBinarySTL(stlPath)) {
        Warnf("Could not open temporary VRML file%s", ReadFailureNote(stlPath).c_str());
        return false;
    }
    MFileStream file;
    // Closing is part of the test, so a file whose last data cannot be written counts as failed.
    const bool written = file.OpenWrite(vrmlPath) && WriteMeshVRML(mesh, file) && file.Close();
    if (!written)
        Warnf("Could not open VRML file%s", SaveFailureNote(vrmlPath).c_str());
    return written;
}

bool MLyfStlJob::Run()
{
    const MProgressTask task("%s", GetConversionFormat(GetType()).progressText);
    for (size_t index = 0; index < inputs.size(); ++index) {
        params.inputVolume = inputs[index];
        // The STL file is made for a VRML job too, as the source of the conversion, and Run leaves
        // it in place.
        params.stlOutput = outputs[index].WithExtension(GetConversionFormat(JobType::Stl).extension);
        const std::optional<MVolumeFacts> volume = MVolumeFacts::Read(params.inputVolume);
        // The missing volume is tested first, so it is not dereferenced. The fitting works on a
        // copy, which keeps the wanted distances intact for the next input.
        if (!volume || !BuildSurfaceFromVolume(FitToVolume(params, *volume))) {
            // An STL file at that path is from an earlier run, and must not become this run's VRML file.
            NoteFailure();
        } else if (GetType() == JobType::Vrml
                   && !ConvertStlToVrml(
                       params.stlOutput,
                       outputs[index].WithExtension(GetConversionFormat(JobType::Vrml).extension))) {
            NoteFailure();
            return false;
        }
    }
    return true;
}
