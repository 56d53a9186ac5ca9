// The operations of CPeloryNTDoc that make something of a mask: statistics, a 3DD file, a model, polylines.

#include "core/MServiceSlot.h"
#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"
#include "core/notices/MUpdateInfo.h"
#include "core/system/MemoryOnAllCores.h"
#include "framework/MFileChooser.h"
#include "imaging/files/MPeloryProjectInfo.h"
#include "layers/jobs/MLyfStlParams.h"
#include "layers/labels/MLabelTable.h"
#include "meshes/files/StlFormat.h"
#include "platform/FileFailures.h"
#include "project/CPeloryNTDoc.h"
#include "project/ProjectMessages.h"
#include "project/document/MaskStatistics.h"
#include "render/MWaitCursor.h"
#include "scene/objects/IVLabel.h"
#include "scene/objects/meshes/IVSrf.h"
#include "scene/polylines/MLayerdBaseGlobal.h"
#include "scene/polylines/MaskContours.h"
#include "segmentation/model/MaskSurface.h"

namespace {

// The message in CheckMaskForSurface spells this number out as text, so the two have to change
// together.
constexpr int kFewestSlicesForSurface = 3;
constexpr float kSmoothingFactor = 0.5F;

MPeloryProjectInfo Describe(const MProject& project)
{
    MPeloryProjectInfo info;
    project.FillProjectInfo(info);
    return info;
}

} // namespace

bool CPeloryNTDoc::CheckOrientation() const
{
    // The check works on a local copy, so the code stored in the scan geometry stays as it is.
    MOrientationCode code = m_project.GetScanGeometry()->orientation;
    if (ValidateOrientation(code))
        return true;
    Warnf("The orientation parameters for this data set have not been set. \nPlease change the parameters at "
          "the "
          "sides of the images until they fit the description of the dataset.");
    return false;
}

bool CPeloryNTDoc::CheckMaskHasVoxels(int mask) const
{
    // Emptiness is tested first: a mask that is both empty and not thresholded gets only the first
    // message. Either message ends in the false at the bottom.
    if (!GetMasks().GetMaskBounds(GetMasks().GetMaskBit(mask)))
        Informf("The mask you selected is completely empty.\nPlease select another mask.");
    else if (!GetMasks().GetMask(mask).thresholded)
        Informf("This mask has not yet been thresholded.\nPlease threshold the mask first.");
    else
        return true;
    return false;
}

bool CPeloryNTDoc::CalcMaskHistogram(int mask)
{
    if (!CheckMaskHasVoxels(mask))
        return false;
    // Declared outside the block so that the progress task has ended before the dialog opens.
    std::optional<MMaskStatistics> statistics;
    {
        const MProgressTask task("Calculating Mask Histogram");
        statistics = MeasureMask(GetMasks(), GetMasks().GetMaskBit(mask), Describe(m_project));
    }
    if (auto* dialog = MServiceSlot<MMaskHistogramDialog>::Get(); dialog && statistics)
        dialog->ShowMaskHistogram(GetMasks().GetMask(mask).name, *statistics);
    // Tells whether the mask was measured, not whether it was shown: with no dialog registered, a
    // measured mask still gives true.
    return statistics.has_value();
}

bool CPeloryNTDoc::OnExport3dd(int mask)
{
    MPathName proposal = m_project.GetPath().GetFolder();
    proposal.SetName(GetMasks().GetMask(mask).name);
    proposal.SetExtension(".3dd");
    const auto chosen = ChooseFileToSave({.title = "Export 3dd model",
                                          .filter = "3DD Model Files (*.3dd)|*.3dd||",
                                          .defaultExtension = ".3dd",
                                          .start = proposal});
    // Cancelling the file chooser is no failure, so it counts as success.
    if (!chosen)
        return true;
    PumpMessages();
    return Export3dd(mask, chosen->path, false);
}

// With `placeholder` the exporter is told to write labels only, but the mask has to pass the same
// checks as for a full export. False without an error message can also mean that the user declined
// to go on with a mask in several parts.
bool CPeloryNTDoc::Export3dd(int mask, const MPathName& path, bool placeholder)
{
    MMaskVolume& masks = GetMasks();
    if (!CheckOrientation() || !CheckMaskHasVoxels(mask))
        return false;
    if (masks.CountConnectedParts(masks.GetMaskBit(mask)) > 1
        && MessageBoxf({MessageIcon::Information, MessageButtons::YesNo},
                       "This mask exists out of multiple parts.\nContinue ?")
               != Answer::Yes)
        return false;

    const MWaitCursor waiting;
    MLabelTable labels;
    // Labels are matched by the resolved mask index, whereas the export takes the index as the
    // caller gave it.
    CollectMaskLabels(labels, masks.ResolveMask(mask));
    if (masks.Export3DD(mask, path, Describe(m_project), {.labels = &labels, .labelsOnly = placeholder}))
        return true;
    Errorf("An error occured during 3DD creation !");
    return false;
}

void CPeloryNTDoc::CollectMaskLabels(MLabelTable& labels, int mask) const
{
    const MScanGeometry& scan = *m_project.GetScanGeometry();
    const MImageVolume& volume = *m_project.GetImageVolume();
    const auto positions = volume.GetTiltTable()->GetOriginalPositions();
    // Advances only for a label that is taken, so the slots fill without gaps: if the second and
    // fifth objects are labels of this mask, they get slots 0 and 1. Labels beyond kSlotCount are
    // left out silently.
    int slot = 0;
    for (const MDocumentObject& entry : m_objects) {
        const auto* label = entry.object.As<IVLabel>();
        if (label && label->GetMaskIndex() == mask && slot < MLabelTable::kSlotCount) {
            // The last argument is the distance from the first to the last original slice
            // position, for example 40 for positions from 10 to 50. It needs at least one position
            // in the table.
            label->FillLabelRecord(labels.UseSlot(slot++), scan.pixelSize, volume.GetSlicePosition(0),
                                   scan.gantryTilt, positions.back() - positions.front());
        }
    }
}

bool CPeloryNTDoc::CheckMaskForSurface(int mask) const
{
    // Comes before the other checks, so a set of 2 slices is refused whatever the state of the
    // mask, while 3 slices go on to them.
    if (const int slices = m_project.GetImageVolume()->GetSliceCount(); slices < kFewestSlicesForSurface) {
        Informf("This image set only contains %d slice(s).\nThis operation can only be performed on image "
                "sets of "
                "at least 3 slices.",
                slices);
        return false;
    }
    if (!CheckOrientation() || !CheckMaskHasVoxels(mask))
        return false;

    // The stream is never closed, so the file never comes to be.
    FileFailures::Forget();
    if (MFileStream().OpenWrite(m_project.MakeFreePath({}, {})))
        return true;
    Warnf("Cannot write into the project directory '%s'\nIs it possible you are working on a CD-ROM ?%s",
          m_project.GetPath().GetDirectory().c_str(), SaveFailureNote().c_str());
    return false;
}

bool CPeloryNTDoc::MaskToSurface(int mask, QualityPreset quality)
{
    MModelQuality preset(quality);
    if (!CheckMaskForSurface(mask) || !preset.Load())
        return false;

    const MProgressTask task("Converting Mask to Surface.");
    theProgressMonitor.ShowDialog({}, 1);
    // Models made here keep all their triangles, whatever the configuration says.
    preset.useReduction = false;
    const MScanGeometry& scan = *m_project.GetScanGeometry();
    // The order matters: Load() fills the preset, then reduction is switched off, and only then
    // are the settings made, so they carry the loaded values with that one change.
    MLyfStlParams settings = preset.MakeSettings(scan.pixelSize, scan.originalSliceDistance);
    // The file is deleted again, so it must not be one that the user keeps under the mask's name.
    settings.outputs = {m_project.MakeFreePath({}, ".stl")};
    return AddSurfaceObject(mask, settings, true, quality);
}

// Takes one of three routes. A model without reduction is built from facets in memory. With
// reduction, the surface goes through the first output file, which is read back and deleted.
// Without `addObject`, the output is left on the disk and no model is made.
bool CPeloryNTDoc::AddSurfaceObject(int mask, const MLyfStlParams& settings, bool addObject,
                                    QualityPreset quality)
{
    if (settings.outputs.empty() || !CheckMaskForSurface(mask))
        return false;
    const MWaitCursor waiting;
    if (addObject && !settings.reduction) {
        const auto model = MakeRef<IVSrf>();
        {
            // Written to a file and read back, the surface would be the same, facet for facet. The facets are
            // done with once the model holds them, before the smoothing and the walk of its file need
            // memory of their own.
            std::vector<MStlFacet> facets;
            if (!CalculateSurface(mask, settings, &facets) || !model->LoadFacets(facets))
                return false;
        }
        return AddModel(mask, *model, settings, quality);
    }
    if (!CalculateSurface(mask, settings))
        return false;
    if (!addObject)
        return true;
    const MPathName& path = settings.outputs.front();
    const auto model = MakeRef<IVSrf>();
    // A mesh that was read only in part counts as a failure.
    const bool isLoaded = model->LoadSTL(path).IsWhole();
    // Removed before the result is looked at, so the intermediate file goes whether or not it
    // could be loaded.
    path.Remove();
    return isLoaded ? AddModel(mask, *model, settings, quality) : ReportUnreadableFile(path);
}

// With `facets` the surface is handed over in memory; with null it goes to the outputs named in
// the settings. Both ways share the same preparation and restore the images afterwards.
bool CPeloryNTDoc::CalculateSurface(int mask, const MLyfStlParams& settings, std::vector<MStlFacet>* facets)
{
    // A copy, because automatic translation is switched off for this calculation alone and the
    // caller goes on using its settings.
    MLyfStlParams inPlace = settings;
    inPlace.autoTranslate = false;
    // What the commands before freed would otherwise add to the peak of the surface and its model.
    GiveBackFreedMemory();

    // Images that a 3D view has unloaded stay so.
    const bool unloads = g_Unload2D && !m_project.AreImagesUnloaded();
    // The decision is kept in `unloads` because AreImagesUnloaded() would answer differently after
    // this step, and the images could then not be told from those that were unloaded before.
    if (unloads)
        m_project.UnloadImages();
    const bool isCalculated =
        facets ? CalculateMaskSurface(GetMasks(), mask, Describe(m_project), inPlace, *facets)
               : CalculateMaskSurface(GetMasks(), mask, Describe(m_project), inPlace);
    // Runs after a failed calculation as well. Its own result is not passed on: the return value
    // speaks of the surface only.
    if (unloads)
        m_project.EnsureImagesLoaded();
    return isCalculated;
}

// An abort is looked for before the smoothing and again after it. Either way the function returns
// false before the model is named or added to the document.
bool CPeloryNTDoc::AddModel(int mask, IVSrf& model, const MLyfStlParams& settings, QualityPreset quality)
{
    // Until it joins, the model is in no file and no list.
    if (theProgressMonitor.IsAborted())
        return false;
    const MMaskInfo& info = GetMasks().GetMask(mask);
    // The model's file follows a walk over its triangles, which smoothing leaves as they are: the two go on
    // together, and the file is written as soon as the model joins.
    model.GetMeshObject().PrepareWrite();
    model.SmoothMesh(settings.smoothingCount, kSmoothingFactor);
    if (theProgressMonitor.IsAborted())
        return false;
    model.SetName(info.name);
    // Red, green and blue come from the mask; the kind of colour remains the model's own.
    model.SetColour({info.color.red, info.color.green, info.color.blue, model.GetColour().kind});
    model.SetMaskIndex(GetMasks().ResolveMask(mask));
    model.SetQuality(static_cast<int>(quality));
    // Comes last, so that the model joins the document with its name, colour, mask index and
    // quality already set.
    AddNewObject(model);
    return true;
}

void CPeloryNTDoc::CalcPolylines(int mask)
{
    MLayerdBaseGlobal* database = m_cadDocument->GetPolylineDatabase();
    if (!database || !m_project.EnsureImagesLoaded())
        return;
    // The resolved index is also the slot in the database, and EnsurePolylines looks for the set
    // under the same number.
    mask = GetMasks().ResolveMask(mask);
    {
        const MProgressTask task("Calculating polylines");
        MPolylineSet set;
        ExtractMaskContours(set, *m_project.GetImageVolume(), GetMasks(), mask, *m_project.GetGreyTable());
        // The slot has to be chosen before StoreSet(), which is given only the set.
        database->SetTargetSlot(mask);
        database->StoreSet(set);
    }
    SendPolylinesChanged();
}

// Brings the contours of one slice up to date when the mask has a set already. Otherwise it offers
// to calculate the whole set. Without a database or loadable images it does nothing.
void CPeloryNTDoc::EnsurePolylines(int mask, int slice)
{
    MLayerdBaseGlobal* database = m_cadDocument->GetPolylineDatabase();
    if (!database || !m_project.EnsureImagesLoaded())
        return;
    mask = GetMasks().ResolveMask(mask);
    if (!database->IsSetUsed(mask)) {
        if (MessageBoxf(kAskYesNo,
                        "No polylines created yet for active mask.\nDo you want to create them now?")
            == Answer::Yes)
            CalcPolylines(mask);
        // Nothing more to send here: CalcPolylines has sent its own notice, and after a refusal
        // nothing has changed.
        return;
    }
    {
        const MProgressTask task("Calculating polylines");
        UpdateMaskContours(database->GetSet(mask), *m_project.GetImageVolume(), GetMasks(), mask, slice,
                           *m_project.GetGreyTable());
    }
    SendPolylinesChanged();
}

// Both callers return early when there is no database, so the notice carries an existing object.
void CPeloryNTDoc::SendPolylinesChanged()
{
    MUpdateInfo(this, this, NoticeCode::ObjectChanged)
        .SetParamObject(0, m_cadDocument->GetPolylineDatabase())
        .Send();
}
