// The operations of CPeloryNTDoc that keep its scene objects: their lists, their axes and their meshes.

#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"
#include "core/notices/MUpdateInfo.h"
#include "core/system/Directories.h"
#include "dental/curve/IVDentalPolyline.h"
#include "dental/implants/IVCylImplant.h"
#include "dental/reslices/IVResliceSetMultiPanoramic.h"
#include "framework/MFileChooser.h"
#include "project/CPeloryNTDoc.h"
#include "project/NewObjectNames.h"
#include "project/ObjectKinds.h"
#include "render/MWaitCursor.h"
#include "scene/image/IVImageSeg3D.h"
#include "scene/image/IVParImageSeg3D.h"
#include "scene/notices/ObjectNotices.h"
#include "scene/objects/IVLabel.h"
#include "scene/objects/IVPoint.h"
#include "scene/objects/curves/IVCurveBased.h"
#include "scene/objects/meshes/IVSTLLink.h"

namespace {

/// Such an object is in right-handed millimetres, whichever way the axes of the volume run.
bool UsesObjectAxis(const IVObject& object)
{
    // These exceptions match the branches of PlaceObject that give another axis. A kind that gets
    // its own axis there must be excluded here too, or OnOrientationChanged would mirror it
    // wrongly.
    return !object.IsKindOf<IVLabel>() && !IsPolylineDatabase(object) && !IsProfile(object);
}

void ColourLikeMask(IVPar& labelPar, const IVParImageSeg2D& imagePar, int mask)
{
    auto* look = labelPar.DynCast<IVParSTLData>();
    // A label without a valid mask index keeps its default look. The range check also keeps the
    // palette index below within the entries of the masks.
    if (!look || mask < 0 || mask >= kMaskCount)
        return;
    const IVColor colour = imagePar.GetPalette()->GetEntry(IVParImageSeg2D::kFirstMaskColour + mask);
    look->line.colour = colour;
    look->faces.frontBright = colour;
    look->faces.frontDark = IVColor::Black;
}

// Parameter 1 depends on the sub code: the index of a point when one was moved or inserted, and a
// transform when the whole curve was moved.
void FollowCurveEdit(IVResliceSetMultiPanoramic& images, const MUpdateInfo& notice)
{
    if (notice.HasSubCode(ObjectChange::CurvePointMoved))
        images.UpdatePoint(notice.GetParam(1));
    else if (notice.HasSubCode(ObjectChange::CurveReshaped))
        images.InsertPoint(notice.GetParam(1));
    else if (const auto* move = notice.GetParamData<MTransform>(1);
             move && notice.HasSubCode(ObjectChange::CurveMoved))
        images.ApplyTransform(*move);
}

} // namespace

// Computes the axes anew from the volume and hands them to the image, the coordinate system and
// the CAD document. Objects in m_objects are not touched, so a caller that changes the orientation
// has to place them again.
void CPeloryNTDoc::SetupAxes()
{
    m_axes = MDocumentAxes(*m_project.GetImageVolume());
    m_imageObject->SetAxis(m_axes.image);
    m_coordSystem.object->SetAxis(m_axes.object);
    m_cadDocument->SetAxis(m_axes.object);
}

void CPeloryNTDoc::SetupTilt(float gantryTilt)
{
    // The tables come first, because SetLabelLimits reads its row count from the tilt table.
    m_project.SetupTiltTables(gantryTilt);
    SetLabelLimits(m_project.GetImageVolume()->GetLogicalExtent() - Vec3i{1, 1, 0});
}

void CPeloryNTDoc::SetLabelLimits(Vec3i voxels) const
{
    const MScanGeometry& scan = *m_project.GetScanGeometry();
    const Vec3f counts = voxels.As<float>();
    const int scannedRows = m_project.GetImageVolume()->GetTiltTable()->GetRowCount(TiltState::Untilted);
    // These limits belong to the class and so hold for all labels at once. A count of 511 columns
    // with pixels of 0.5 mm gives an extent of 255.5 mm.
    IVLabel::SetVolumeLimits({
        .extent = {counts.x * scan.pixelSize, counts.y * scan.pixelSize, counts.z * scan.sliceDistance},
        .gantryTilt = scan.gantryTilt,
        .tiltedSpan = static_cast<float>(scannedRows) * scan.pixelSize,
    });
}

void CPeloryNTDoc::BuildImageParameters()
{
    GetMaskDisplay() = {};
    const MGreyTable& greyTable = *m_project.GetGreyTable();
    const MGreyRange contrast = m_project.GetContrastWindow();
    // Half of an odd count falls between two whole numbers: 101 slices give 50.5.
    const Vec3f middle = m_project.GetImageVolume()->GetLogicalExtent().As<float>() * 0.5F;
    const std::pair<SliceKind, float> slices[] = {
        {SliceKind::Axial, middle.z}, {SliceKind::Coronal, middle.y}, {SliceKind::Sagittal, middle.x}};

    for (const auto& [kind, position] : slices) {
        const auto parameter = MakeRef<IVParImageSeg3D>();
        // The contrast window is held in grey values, and the byte table takes its ramp in display
        // values.
        parameter->GetByteTable().SetRamp(greyTable.ToDisplay(contrast.low),
                                          greyTable.ToDisplay(contrast.high));
        parameter->UpdateMaskColours(GetMasks(), greyTable);
        parameter->SetOrientation(kind, position);
        // The axial parameter goes in first. PrepareStoredObject takes the mask palette from the
        // front of this list, so the list must be filled before stored labels are prepared.
        m_imageParameters.push_back(parameter);
    }
}

// Fills the document from the entries of the project. Entries that are not an IVObject go only to
// the CAD document, while multi-panoramic sets go only into m_objects.
void CPeloryNTDoc::BuildObjectScenes()
{
    SetLabelLimits(m_project.GetImageVolume()->GetLogicalExtent() + Vec3i{0, 0, 1});
    for (const MProjectObjectEntry& entry : m_project.GetObjectEntries()) {
        if (auto* object = entry.object.As<IVObject>())
            m_objects.push_back({object, PrepareStoredObject(*object)});
        if (!entry.object->IsKindOf<IVResliceSetMultiPanoramic>())
            m_cadDocument->Add(entry.object);
    }
    m_cadDocument->AddPolylineSet(m_project.GetScanGeometry());
    // Naming waits until the list is complete, as it works on all the objects together.
    NameUnnamedParts(m_objects);
}

/// Files hold neither an object's axis nor what it draws. Returns its display parameter.
MRefHandle<IVPar> CPeloryNTDoc::PrepareStoredObject(IVObject& object) const
{
    PlaceObject(object);
    if (auto* curve = object.DynCast<IVCurveBased>())
        curve->Sample(IVCurveBased::kSampleTolerance);

    // The display parameter is made after the object has its axis and a curve has its samples.
    MRefHandle<IVPar> par = object.CreateDefaultPar();
    if (const auto* label = object.DynCast<IVLabel>(); label && par)
        ColourLikeMask(*par, *m_imageParameters.front(), label->GetMaskIndex());
    return par;
}

/// Gives the object the axis of its kind; a solid then makes its mesh again.
void CPeloryNTDoc::PlaceObject(IVObject& object) const
{
    // Labels, polyline databases and profiles each have a frame of their own, and everything else
    // shares the object axis. A label lays itself out again once its axis is known.
    if (auto* label = object.DynCast<IVLabel>()) {
        label->SetAxis(m_axes.view);
        label->UpdateLayout();
    } else if (IsPolylineDatabase(object)) {
        object.SetAxis(m_axes.polyline);
    } else if (IsProfile(object)) {
        object.SetAxis(GetProfileAxis());
    } else {
        object.SetAxis(m_axes.object);
    }
    // Has to follow SetAxis: a reslice set passes its own axis on, and an implant is attached
    // again in its new place.
    if (auto* set = object.DynCast<IVResliceSet>())
        set->PropagateAxis();
    else if (auto* implant = object.DynCast<IVCylImplant>())
        implant->Reattach();
}

void CPeloryNTDoc::OnOrientationChanged()
{
    SetModifiedFlag();
    // SetupAxes overwrites m_axes, so the old handedness must be read before it.
    const bool wasRightHanded = IsRightHandedOrientation(m_axes.image.GetOrientation());
    SetupAxes();
    // Going from one right-handed orientation to another needs new axes only; a mirror is needed
    // when the handedness itself flips.
    const bool mustMirror = IsRightHandedOrientation(m_axes.image.GetOrientation()) != wasRightHanded;

    // The y of the objects now runs the other way against the rows, and they are to stay on their voxels.
    const MImageVolume& volume = *m_project.GetImageVolume();
    // Together the scale and the translation turn y into the position at the row count minus y. If
    // that position is 256 mm, a point at y 10 moves to 246, and x and z stay.
    MTransform mirror;
    mirror.SetScaleAbout({1, -1, 1});
    mirror.SetTranslation({0, volume.GetPixelPosition(volume.GetRows()), 0});

    for (const MDocumentObject& entry : m_objects) {
        IVObject& object = *entry.object;
        // SetupAxes has already placed the image object, and an object of the common axis that has
        // none yet is left without one.
        if (entry.object == m_imageObject || (UsesObjectAxis(object) && !object.GetAxisOrient()))
            continue;
        // Mirrored before it is placed, so that a mesh made again in PlaceObject starts from the
        // new matrix.
        if (mustMirror && UsesObjectAxis(object))
            object.TransformRelative(mirror, object.GetMatrix());
        PlaceObject(object);
    }
}

void CPeloryNTDoc::InsertObject(const MUpdateInfo& notice)
{
    auto* object = notice.GetParamObject<IVObject>(0);
    if (!object)
        return;
    const MDynHandle handle = object->MakeHandle();
    // An object that is already listed is neither renamed nor listed twice, but the steps further
    // down still run for it. The name is settled before the object joins the list, so it is not
    // compared with itself.
    if (std::ranges::none_of(m_objects,
                             [&](const MDocumentObject& entry) { return entry.object == handle; })) {
        GiveFreeNames(*object, m_objects);
        m_objects.push_back({object, notice.GetParamObject<IVPar>(1)});
    }
    m_cadDocument->Add(handle);

    if (object->IsKindOf<IVSTLBased>() || object->IsKindOf<IVCurveBased>() || object->IsKindOf<IVPoint>())
        object->ReplaceAxis(m_axes.object);
    // Images and profiles are listed and shown but get no entry in the project, so adding them
    // does not mark the document as modified.
    if (object->IsKindOf<IVImageSeg3D>() || IsProfile(*object))
        return;
    // The file name is optional, and an object that comes without one is entered with an empty
    // name.
    const auto* fileName = notice.GetParamData<std::string>(2);
    m_project.AddObjectEntry(handle, fileName ? *fileName : std::string());
    SetModifiedFlag();
}

// Returns whether the object was in the list. The object is still read after the lists have let go
// of it, so the caller's handle has to stay valid throughout.
bool CPeloryNTDoc::RemoveObject(const MDynHandle& object)
{
    const bool wasListed =
        std::erase_if(m_objects, [&](const MDocumentObject& entry) { return entry.object == object; }) > 0;
    m_project.RemoveObject(object, true);
    m_cadDocument->Remove(object);
    // Removing an object for the second time, or removing a profile, leaves the modified flag
    // alone.
    if (wasListed && !IsProfile(*object))
        SetModifiedFlag();
    return wasListed;
}

void CPeloryNTDoc::DeleteProfiles()
{
    // Goes through a copy, because each notice sent here leads to RemoveObject, which erases from
    // m_objects.
    for (const MDocumentObject& entry : std::vector(m_objects)) {
        if (IsProfile(*entry.object))
            MUpdateInfo(this, this, NoticeCode::ObjectDeleted).SetParamObject(0, entry.object.Get()).Send();
    }
}

void CPeloryNTDoc::OnDeleteTreeItemNotice(const MUpdateDeleteTreeItem& notice)
{
    if (notice.GetItem().As<IVObject>())
        RemoveObject(notice.GetItem());
}

void CPeloryNTDoc::OnObjectChanged(const MUpdateInfo& notice)
{
    // Only a dental curve with a multi-panoramic set has images that must follow. Any other
    // changed object, or none, just marks the document.
    const auto* curve = notice.GetParamObject<IVDentalPolyline>(0);
    if (IVResliceSetMultiPanoramic* images = curve ? curve->GetMultiPanoramicSet() : nullptr)
        FollowCurveEdit(*images, notice);
    SetModifiedFlag();
}

void CPeloryNTDoc::OnObjectLoadNotice(const MUpdateSTLBased& notice)
{
    if (notice.GetTarget() != this)
        return;
    if (notice.kind == MUpdateSTLBased::Kind::LoadOrUnload && notice.object && IsModel(*notice.object)) {
        auto& model = *notice.object.As<IVSTLBased>();
        if (notice.load) {
            const MProgressTask task("Loading Object");
            // Only a mesh that was really loaded is placed; a failed load leaves the model without
            // one.
            if (m_project.LoadObjectMesh(notice.object))
                PlaceObject(model);
        } else {
            m_project.UnloadObjectMesh(notice.object);
        }
        // The visibility of a mask model follows its mesh, so one whose load failed is hidden as
        // if it had been unloaded.
        if (IsMaskModel(model))
            model.SetVisible(notice.load && model.IsMeshLoaded());
    }
    SetModifiedFlag();
}

bool CPeloryNTDoc::FreeModelMesh(IVSTLBased& model)
{
    // A model without a mesh counts as freed, so false means that an unload was tried and failed.
    return !model.IsMeshLoaded() || m_project.UnloadObjectMesh(model.MakeHandle());
}

bool CPeloryNTDoc::RestoreModelMesh(IVSTLBased& model)
{
    // A hidden model needs no mesh, so true does not prove that one is loaded.
    if (!model.IsVisible() || model.IsMeshLoaded())
        return true;
    const MProgressTask task("Loading Object");
    if (m_project.LoadObjectMesh(model.MakeHandle())) {
        PlaceObject(model);
        return true;
    }
    // Asking again at each view would not bring the file back.
    model.SetVisible(false);
    return false;
}

void CPeloryNTDoc::OnLoadStl()
{
    const MPathArray paths = ChooseFilesToOpen({.title = "Import STL-files",
                                                .filter = "STL Files (*.stl)|*.stl||",
                                                .defaultExtension = ".stl",
                                                .start = GetWorkingDirectory()});
    const MWaitCursor waiting;
    for (const MPathName& path : paths) {
        const MProgressTask task("Loading STL file '%s'", path.GetFullPath().c_str());
        const auto mesh = MakeRef<IVSTLLink>();
        const MStlLoad load = mesh->LoadFile(path);
        // A fault does not always mean failure: with some facets read, the user is warned and the
        // model is still added. The text goes through "%s" so that a percent sign in it is not
        // taken for a format.
        if (!load.fault.empty())
            Warnf("%s", (load.loaded ? load.fault
                                           + "\nOnly these facets are loaded, and the model is named "
                                             "as incomplete."
                                     : load.fault)
                            .c_str());
        if (load.loaded)
            AddNewObject(*mesh);
    }
}

// Does not list the object itself. InsertObject does that when it answers the notice, so new
// objects take the same path whoever made them.
void CPeloryNTDoc::AddNewObject(IVObject& object)
{
    PlaceObject(object);
    // The local handle keeps the display parameter alive while the notice carries a bare pointer
    // to it.
    const MRefHandle<IVPar> par = object.CreateDefaultPar();
    MUpdateInfo(this, this, NoticeCode::ObjectAdded)
        .SetParamObject(0, &object)
        .SetParamObject(1, par.Get())
        .Send();
}

namespace {

/// The objects and the modified state of the project as a command began, and whether its images were
/// loaded.
class MDocumentMark : public MCommandMark {
public:
    // Takes the list by value, so the mark keeps its own handles while the command changes the
    // document's list.
    MDocumentMark(CPeloryNTDoc& document, std::vector<MDocumentObject> objects)
        : m_document(document)
        , m_objects(std::move(objects))
        , m_modified(document.IsModified())
        , m_imagesLoaded(!document.GetProject().AreImagesUnloaded())
    {
    }

    void Restore() override
    {
        const auto isIn = [](const std::vector<MDocumentObject>& objects, const MDocumentObject& entry) {
            return std::ranges::any_of(
                objects, [&](const MDocumentObject& other) { return other.object == entry.object; });
        };
        // As the user would delete them, so that what was made on them goes with them.
        for (const MDocumentObject& entry : std::vector(m_document.GetObjects())) {
            // Deleting one object may take others with it, so each is looked up again in the
            // current list before its own notice is sent. The loop runs over a copy for the same
            // reason.
            if (!isIn(m_objects, entry) && isIn(m_document.GetObjects(), entry))
                MUpdateDeleteTreeItem(&m_document, &m_document, entry.object).Send();
        }
        // Set after the deletions, since RemoveObject marks the document as modified.
        m_document.SetModifiedFlag(m_modified);
        // A command that unloaded the images to make room for itself, and stopped before it loaded them
        // again, would leave every pane without its scan.
        if (m_imagesLoaded)
            m_document.LoadImagesAgain();
    }

private:
    // Held by reference, so the mark must not outlive its document.
    CPeloryNTDoc& m_document;
    std::vector<MDocumentObject> m_objects;
    bool m_modified;
    bool m_imagesLoaded;
};

} // namespace

std::unique_ptr<MCommandMark> CPeloryNTDoc::Mark()
{
    // Images that a shortage kept from coming back are tried again first: the command may need them, and
    // the panes show them.
    if (m_imagesWanted)
        LoadImagesAgain();
    // Made after the retry, so that images which have just come back are recorded as loaded.
    return std::make_unique<MDocumentMark>(*this, m_objects);
}

void CPeloryNTDoc::LoadImagesAgain()
{
    if (!m_project.AreImagesUnloaded())
        return;
    // Stays set only when memory runs short again; unreadable files have been reported by then.
    m_imagesWanted = true;
    const MWaitCursor waiting;
    {
        const MProgressTask task("Re-loading image data");
        const bool loaded = m_project.EnsureImagesLoaded();
        // Not reached if loading throws, which leaves the flag set and makes Mark try again before
        // the next command.
        m_imagesWanted = false;
        if (!loaded)
            return;
    }
    // The panes drew themselves without the images.
    SendGreyRange(NoticeCode::GreyRangeChanged, m_project.GetLoadWindow());
}
