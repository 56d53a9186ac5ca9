/*
 * Works through the mask entries of a conversion one at a time, removing each entry's input file
 * first. A surface format then goes through a scratch STL file, which is smoothed on request and
 * copied or converted to the output; for other formats the mask is exported to that input path.
 * Only entries whose export succeeded return to the selection.
 */
#include "project/document/MaskConversions.h"

#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "layers/jobs/ConversionFormats.h"
#include "layers/jobs/MLyfConversion.h"
#include "layers/jobs/MLyfStlJob.h"
#include "meshes/MTriangleMesh.h"
#include "meshes/editing/MMeshSmoother.h"
#include "platform/FileFailures.h"
#include "project/CPeloryNTDoc.h"

#include <new>

namespace {

constexpr float kSmoothingFactor = 0.5F;

bool SmoothStlFile(const MPathName& path, int passCount)
{
    MTriangleMesh mesh;
    if (!mesh.ReadBinarySTL(path))
        return false;
    MMeshSmoother().Run(&mesh, passCount, kSmoothingFactor);
    // Smoothing moves the vertices, so the normals are computed again before the mesh replaces the
    // file it came from.
    mesh.ComputeNormals();
    return mesh.SaveBinarySTL(path);
}

void WriteMaskSurface(CPeloryNTDoc& document, const MLyfSelection::Entry& entry, MLyfStlParams settings)
{
    const MProgressTask task("Creating Triangulated Surface.");
    theProgressMonitor.ShowDialog({}, 1);
    // The output is touched only when the surface is finished.
    const MScratchFile surface(".stl");
    // The settings are this call's own copy, so the scratch path does not reach the parameters
    // used for the next mask.
    settings.outputs = {surface.GetPath()};
    if (!document.AddSurfaceObject(*entry.mask, settings, false))
        return;
    // No smoothing counts as success: 0 passes give true without opening the file, 3 passes give
    // what SmoothStlFile returns.
    const bool isSmoothed =
        settings.smoothingCount <= 0 || SmoothStlFile(surface.GetPath(), settings.smoothingCount);
    // An abort leaves here before the output is written or a warning shown.
    if (theProgressMonitor.IsAborted())
        return;
    if (!isSmoothed)
        Warnf("The surface for %s could not be smoothed.", entry.output.GetFullPath().c_str());
    else if (settings.kind == SurfaceFormat::Vrml)
        static_cast<void>(ConvertStlToVrml(surface.GetPath(), entry.output));
    else if (FileFailures::Forget(); !entry.output.CopyFileFrom(surface.GetPath()))
        Warnf("Unable to write %s%s", entry.output.GetFullPath().c_str(),
              SaveFailureNote(entry.output).c_str());
}

} // namespace

void ConvertMasks(CPeloryNTDoc& document, MLyfConversion& conversion)
{
    // Both lists are emptied and refilled in step, so each flag stays with its mask: A, B, C with
    // flags 1, 0, 1 become A, C with 1, 1 when the export of B fails.
    const std::vector<MLyfSelection::Entry> entries = std::exchange(conversion.selection.entries, {});
    const std::vector<uint8_t> colourFlags = std::exchange(conversion.layerParams.colourFlags, {});
    // Abort ends the conversion, not only the surface of one mask; the masks after it lose only their
    // placeholders.
    const MAbortWatch abort;
    try {
        for (size_t i = 0; i < entries.size(); ++i) {
            const MLyfSelection::Entry& entry = entries[i];
            entry.input.Remove();
            if (IsSurfaceConversion(conversion.selection.format)) {
                if (!abort.IsAborted())
                    WriteMaskSurface(document, entry, conversion.surfaceParams);
            } else if (document.Export3dd(*entry.mask, entry.input, false)) {
                conversion.selection.entries.push_back(entry);
                conversion.layerParams.colourFlags.push_back(i < colourFlags.size() && colourFlags[i] != 0);
            }
        }
    } catch (const std::bad_alloc&) {
        // No job will read them: neither the volumes written so far nor the placeholders of the others stay.
        for (const MLyfSelection::Entry& entry : entries)
            entry.input.Remove();
        conversion.selection.entries.clear();
        throw;
    }
}
