#include "project/MProject.h"

#include "imaging/files/MPeloryProjectInfo.h"
#include "platform/FileSystem.h"
#include "project/files/MProjectSave.h"
#include "scene/base/MDependency.h"
#include "segmentation/masks/Thresholding.h"

MProject::MProject()
{
    m_geometry.New();
    m_greyTable.New();
    m_images.New().SetScanGeometry(m_geometry);
    m_masks.New();
}

MProject::~MProject()
{
    ClearContents();
}

void MProject::ClearContents()
{
    // The members of a reslice set have no entries of their own: they go with the tree.
    for (const MProjectObjectEntry& entry : m_objects)
        UnlinkTree(entry.object);
    m_objects.clear();
    m_segmentationFiles = {};
    m_polylineFiles = {};
    m_externalFiles = {};
    m_imageFiles.clear();
    m_slicePositions.clear();
    m_modified = true;
}

void MProject::Clear()
{
    ClearContents();
    m_ledger.Forget();
}

MProjectSaveState MProject::CopySaveState() const
{
    return {m_segmentationFiles, m_polylineFiles, m_externalFiles, m_objects, {}, m_ledger.GetNames()};
}

void MProject::TakeSaveState(MProjectSaveState&& state) noexcept
{
    // Moved one by one where it can be, so that an entry that a caller or a view holds stays the same entry.
    if (m_objects.GetCount() == state.objects.GetCount()) {
        for (int index = 0; index < m_objects.GetCount(); ++index)
            m_objects[index] = std::move(state.objects[index]);
    } else {
        m_objects = std::move(state.objects);
    }
    m_segmentationFiles = std::move(state.segmentationFiles);
    m_polylineFiles = std::move(state.polylineFiles);
    m_externalFiles = std::move(state.externalFiles);
    m_ledger.TakeNames(std::move(state.ledger));
    for (const auto& [model, stored] : state.storedMeshes)
        model->PutBackStoredMesh(stored);
}

void MProject::CopyImageSettingsFrom(const MProject& other, bool withImageList)
{
    m_path = other.m_path;
    // A copy that is written over the other's file must know whether another window has saved it since.
    m_ledger.CopyStampFrom(other.m_ledger);
    m_foundRange = other.m_foundRange;
    const MProjectHeader own = std::exchange(m_header, other.m_header);
    m_header.axialMirrored = own.axialMirrored;
    m_header.spareFlagA = own.spareFlagA;
    m_header.spareFlagB = own.spareFlagB;

    m_geometry.New() = *other.m_geometry;
    m_greyTable.New().Assign(*other.m_greyTable);
    m_images.New().SetScanGeometry(m_geometry);
    m_masks.New();
    m_imagesUnloaded = false;
    if (withImageList) {
        m_imageFiles = other.m_imageFiles;
        m_slicePositions = other.m_slicePositions;
    }
}

MPathName MProject::MakeFreePath(std::string_view prefix, std::string_view extension, int start) const
{
    // An empty folder would mean the scratch folder.
    const std::string folder = m_path.GetDirectory();
    MPathName path;
    path.MakeTemporary(folder.empty() ? "./" : folder, prefix, extension, start);
    return path;
}

void MProject::SetupTiltTables(float gantryTilt)
{
    // Both volumes have the memory that they need before either moves a row: a shortage changes neither.
    const TiltState state = TiltStateFor(gantryTilt);
    MImageVolume::TiltChange images = m_images->PrepareTiltState(state);
    MMaskVolume::TiltChange masks = m_masks->PrepareTiltState(m_images->GetTiltTable(), state);
    m_images->TakeTiltState(std::move(images));
    m_masks->TakeTiltState(std::move(masks));
    m_header.tiltSetUp = true;
    m_geometry->gantryTilt = gantryTilt;
}

void MProject::ThresholdMask(uint8_t low, uint8_t high, MaskBits bits, std::span<const uint8_t> skipFlags)
{
    if (EnsureImagesLoaded())
        ThresholdVolumeToMask(*m_images, *m_masks, low, high, bits, skipFlags);
}

void MProject::FillProjectInfo(MPeloryProjectInfo& info) const
{
    info.Describe(m_images);
    info.patientName = m_header.patientName;
    info.instituteName = m_header.instituteName;
    info.imageFiles.clear();
    for (int slice = 0; slice < m_imageFiles.GetCount(); ++slice)
        info.imageFiles.push_back(GetImagePath(slice));
}

bool MProject::CheckReadOnly() const
{
    return std::ranges::any_of(MProjectSave::GetWrittenFiles(*this),
                               [](const MPathName& path) { return IsReadOnlyFile(path.GetFullPath()); });
}

bool MProject::ResetReadOnly() const
{
    bool allWritable = true;
    for (const MPathName& path : MProjectSave::GetWrittenFiles(*this)) {
        if (IsReadOnlyFile(path.GetFullPath()) && !MakeFileWritable(path.GetFullPath()))
            allWritable = false;
    }
    return allWritable;
}
