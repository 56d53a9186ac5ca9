// The operations of MProject on its image files.

#include "core/MServiceSlot.h"
#include "core/feedback/MHeldMessages.h"
#include "core/feedback/MProgressMonitor.h"
#include "core/io/MTypedValue.h"
#include "imaging/files/MImageFile.h"
#include "imaging/pixels/MCompressedImage.h"
#include "platform/FileSystem.h"
#include "project/MProject.h"
#include "project/ProjectDialogs.h"
#include "project/ProjectMessages.h"
#include "project/files/MProjectSave.h"
#include "project/files/MRecordedWrite.h"

#include <algorithm>
#include <cerrno>
#include <new>

namespace {

constexpr size_t kLongestName = 80;
/// Stored masks and plans count on the volume's width being a multiple of this.
constexpr int kWidthStep = 4;

// Reports an unreadable file itself, so VerifyImages and ReadImages can simply give up on an empty
// result.
std::optional<MImageInfo> ReadImageInfo(const MPathName& path)
{
    MImageFile file;
    if (file.OpenAndReadHeader(path))
        return file.GetInfo();
    ReportUnreadableFile(path);
    return std::nullopt;
}

} // namespace

// Returns the index at which the image was entered, or nothing when its header cannot be read or
// the copy into the project folder fails. Both lists are changed only after those steps, so a
// failure leaves them as they were.
std::optional<int> MProject::AddImageFile(const MPathName& path, bool replace)
{
    MImageFile file;
    if (!file.OpenAndReadHeader(path))
        return std::nullopt;

    MPathName stored = m_path.WithFileName(path.GetFileName());
    // A file that already lies in the project folder under its own name is used in place; any
    // other is copied there under a free name.
    if (!IsSameFile(stored.GetFullPath(), path.GetFullPath())) {
        stored = MakeFreePath("Image", ".img");
        if (!stored.CreateDirectories())
            return std::nullopt;
        // The record has to be taken before the copy starts, because the recorded write below is
        // built on it.
        if (!m_ledger.IsRecordTaken())
            MProjectSave::TakeRecord(*this);
        MRecordedWrite recorded(m_ledger.GetRecord(), stored.GetFileName());
        if (!stored.CopyFileFrom(path, &recorded))
            return std::nullopt;
    }

    // Without a range nothing is known of the values; an empty one belongs to an image without any.
    const bool hasRange = file.Field(ImageField::ValueRange).GetULong().has_value();
    const MGreyRange range = hasRange ? file.GetValueRange() : kFullGreyRange;
    // The first image starts the found range afresh and supplies the project's settings; later
    // images only widen the range.
    if (m_imageFiles.empty()) {
        TakeSettingsFrom(file);
        m_foundRange = range;
    }
    if (!range.IsEmpty()) {
        m_foundRange.Add(range.low);
        m_foundRange.Add(range.high);
    }

    const float position = file.GetInfo().slicePosition;
    // Room is made first, as this may remove entries and so decides the index. Name and position
    // then go in at that same index, since the two lists are parallel.
    const int index = MakeRoomForImage(position, replace);
    m_slicePositions.InsertAt(position, index);
    m_imageFiles.InsertAt(stored.GetFileName(), index);
    return index;
}

// Enters an image by name and position without opening a file. An entry at the same position is
// kept, and the ledger is told to expect the file to be missing.
void MProject::NameMissingImage(std::string_view fileName, float position)
{
    const int index = MakeRoomForImage(position, false);
    m_slicePositions.InsertAt(position, index);
    m_imageFiles.InsertAt(MText(fileName), index);
    m_ledger.ExpectMissing(m_path.WithFileName(fileName));
}

void MProject::TakeSettingsFrom(const MImageFile& firstImage)
{
    const MImageInfo info = firstImage.GetInfo();
    m_geometry->gantryTilt = info.gantryTilt;
    m_geometry->pixelSize = info.pixelSize;
    m_geometry->orientation = std::string_view(info.orientation);
    TakeFileGeometryFrom(info);
    m_geometry->SetOriginalSliceDistance(firstImage.Field(ImageField::SliceDistance).GetFloat().value_or(0));
    m_header.patientName = info.patientName;
    m_header.patientName.Truncate(kLongestName);
    m_header.instituteName = firstImage.Field(ImageField::Institute).GetString().value_or("");
    m_header.instituteName.Truncate(kLongestName);
}

// Kept apart from TakeSettingsFrom because ReadImages also calls it, to refresh these two values
// from the first file without touching the names, pixel size or tilt of the project.
void MProject::TakeFileGeometryFrom(const MImageInfo& firstImage)
{
    m_geometry->fileOrientation = std::string_view(firstImage.orientation);
    m_geometry->tiltFromGeometry = firstImage.tiltFromGeometry;
}

// Finds the index that keeps the positions ascending. With 10, 20 and 30 stored, 25 gives index 2.
// For 20 the search stops at index 1: with `replace` the old entry is removed, otherwise the new
// one goes in before it.
int MProject::MakeRoomForImage(float position, bool replace)
{
    int index = 0;
    // Reads the entry at the current index, so both loops must check the index against the count
    // before calling it.
    const auto samePlace = [&] { return SameToThreeDecimals(m_slicePositions[index], position); };
    while (index < m_slicePositions.GetCount() && m_slicePositions[index] < position && !samePlace())
        ++index;
    // The index stays put, because each removal moves the next entry into its place; several
    // entries at one position all go.
    while (replace && index < m_slicePositions.GetCount() && samePlace()) {
        m_slicePositions.RemoveAt(index);
        m_imageFiles.RemoveAt(index);
    }
    return index;
}

bool MProject::RemoveImageFile(const MPathName& path)
{
    const std::string name = path.GetFileName();
    int index = m_imageFiles.IndexOf(name);
    // Runs only when the exact name was not found, so an exact match wins over one that differs in
    // case.
    for (int other = 0; index < 0 && other < m_imageFiles.GetCount(); ++other) {
        if (EqualsIgnoringCase(m_imageFiles[other], name))
            index = other;
    }
    m_slicePositions.RemoveAt(index);
    return m_imageFiles.RemoveAt(index);
}

// Checks each listed file against the first and takes the positions afresh from the files. An
// unreadable file ends the check with both lists unchanged.
bool MProject::VerifyImages()
{
    MTextArray kept;
    MArray<float> positions;
    std::vector<MDroppedImage> dropped;
    {
        const MProgressPass pass(0, m_imageFiles.GetCount(), "Verifying image files");
        std::optional<MImageInfo> reference;
        for (const MText& name : m_imageFiles) {
            const auto info = ReadImageInfo(m_path.WithFileName(name));
            if (!info)
                return false;
            // Only kept images count for the position check: of positions 10, 10 and 20 the second
            // is dropped. A file that both differs and repeats a position is reported as
            // incompatible.
            if (!reference) {
                reference = info;
            } else if (const bool differs = info->Differs(*reference);
                       differs || std::ranges::any_of(positions, [&](float seen) {
                           return SameToThreeDecimals(seen, info->slicePosition);
                       })) {
                using enum MDroppedImage::Reason;
                dropped.push_back({name, info->slicePosition, differs ? Incompatible : SamePosition});
                continue;
            }
            kept.Add(name);
            positions.Add(info->slicePosition);
            pass.Step();
        }
    }
    m_imageFiles = std::move(kept);
    m_slicePositions = std::move(positions);
    // The lambda holds its own copy of the list, so it does not depend on this function's locals.
    if (auto* dialog = MServiceSlot<MDroppedImagesDialog>::Get(); dialog && !dropped.empty())
        MHeldMessages::Tell([dialog, dropped] { dialog->ShowDroppedImages(dropped); });
    return true;
}

// Verification comes first because the volume gets one slice for each image that is kept. A
// project without images succeeds without touching the volume.
bool MProject::ReadImages()
{
    if (!VerifyImages())
        return false;
    if (m_imageFiles.empty())
        return true;

    const auto first = ReadImageInfo(GetImagePath(0));
    MGreyRange range;
    // The width is rounded up to the next multiple of four: 510 becomes 512, while 512 stays.
    if (!first
        || !FillVolume((first->width + kWidthStep - 1) / kWidthStep * kWidthStep, first->height, range))
        return false;
    // Done only once every slice has been read, so a failed read leaves the header's range alone.
    AdoptValueRange(range);
    TakeFileGeometryFrom(*first);
    m_imagesUnloaded = false;
    return IndexVolume();
}

// Allocates before reading, so a failure midway leaves a partly filled volume for the caller to
// deal with.
bool MProject::FillVolume(int width, int rows, MGreyRange& range)
{
    m_images->Allocate(width, rows, m_imageFiles.GetCount());
    const MProgressPass pass(0, m_imageFiles.GetCount(), "Reading image files");
    MCompressedImage image;
    for (int slice = 0; slice < m_imageFiles.GetCount(); ++slice) {
        if (!MImageFile().Load(GetImagePath(slice), image)
            || !m_images->SetSlice(slice, image, *m_greyTable, range))
            return ReportUnreadableFile(GetImagePath(slice));
        pass.Step();
    }
    return true;
}

void MProject::AdoptValueRange(MGreyRange range)
{
    if (range.IsEmpty())
        return;
    m_foundRange = range;
    // The project counts as modified only when the range differs from the stored one, so merely
    // reading unchanged images does not mark it.
    if (range != m_header.valueRange) {
        m_header.valueRange = range;
        m_header.NarrowToValueRange(m_header.contrastWindow);
        m_modified = true;
    }
}

bool MProject::IndexVolume()
{
    for (int slice = 0; slice < m_slicePositions.GetCount(); ++slice)
        m_images->SetPhysicalPosition(slice, m_slicePositions[slice]);
    if (m_images->BuildSliceIndex() && m_images->BuildTiltTable())
        return true;
    Errorf("The table positions and the gantry tilt of the images do not make a volume.");
    return false;
}

bool MProject::ReloadImages(MGreyRange window)
{
    const auto setWindow = [this](MGreyRange wanted) {
        m_header.loadWindow = wanted;
        m_greyTable->SetWindow(wanted.low, wanted.high);
    };
    const MGreyRange oldWindow = m_header.loadWindow;
    setWindow(window);
    // With the images unloaded, setting the window is enough: the next load reads the slices
    // through the same grey table.
    if (m_imagesUnloaded)
        return true;

    const TiltState state = m_images->GetTiltState();
    m_images->SetTiltState(TiltState::Untilted);
    const int done = RewriteSlices(m_imageFiles.GetCount());
    const bool isComplete = done == m_imageFiles.GetCount();
    if (!isComplete) {
        // A volume of two windows would threshold differently above and below the damaged file.
        setWindow(oldWindow);
        // If slice 40 cannot be read, slices 0 to 39 already have the new window, so just those 40
        // are written again with the old one.
        std::ignore = RewriteSlices(done);
    }
    m_images->SetTiltState(state);
    return isComplete || ReportUnreadableFile(GetImagePath(done));
}

/// Returns the number of slices before the first that cannot be read.
int MProject::RewriteSlices(int count)
{
    const MProgressPass pass(0, count, "Re-loading image data");
    MCompressedImage image;
    int slice = 0;
    for (; slice < count; ++slice) {
        if (!MImageFile().Load(GetImagePath(slice), image)
            || !m_images->RewriteSlice(slice, image, *m_greyTable))
            break;
        pass.Step();
    }
    return slice;
}

void MProject::UnloadImages()
{
    // The exchange sets the flag and yields its former value, so a repeated call does not unload
    // twice.
    if (!std::exchange(m_imagesUnloaded, true))
        m_images->Unload();
}

bool MProject::EnsureImagesLoaded()
{
    if (!m_imagesUnloaded)
        return true;

    // The volume must keep its shape whatever has become of the files, since the masks lie on it.
    const TiltState state = m_images->GetTiltState();
    m_images->SetTiltState(TiltState::Untilted);
    MGreyRange range;
    bool isFilled = false;
    try {
        // Takes the size from the volume, not from the first file as ReadImages does. The range
        // found here is discarded, so the header stays as it is.
        isFilled = FillVolume(m_images->GetWidth(), m_images->GetRows(), range);
    } catch (const std::bad_alloc&) {
        // Half a volume would show as the scan with slices missing; the volume stays unloaded whole.
        m_images->Unload();
        m_images->SetTiltState(state);
        throw;
    }
    // IndexVolume stands first so that it runs even after a failed fill. The volume counts as
    // loaded only if both succeeded.
    m_imagesUnloaded = !(IndexVolume() && isFilled);
    m_images->SetTiltState(state);
    if (m_imagesUnloaded)
        m_images->Unload();
    return !m_imagesUnloaded;
}
