#pragma once

#include "imaging/pixels/MGreyTable.h"
#include "imaging/volume/MImageVolume.h"
#include "platform/FileSystem.h"
#include "project/files/MProjectFile.h"
#include "project/files/MProjectObjectEntry.h"
#include "project/files/MProjectSaveState.h"
#include "project/files/MSaveLedger.h"
#include "segmentation/masks/MMaskVolume.h"

#include <functional>
#include <map>

class MFilePlacer;
class MImageFile;
struct MImageInfo;
class MSaveTransaction;
struct MPeloryProjectInfo;

inline constexpr char kProjectExtension[] = ".vpj";
inline constexpr char kOldProjectExtension[] = ".pel";

/// The data of one project: the files in its folder, and the volumes that views and tools share.
///
/// To open one: Read(), ReadImages(), ReadSegmentation(), LoadPolylines(). To make one: SetPath(),
/// AddImageFile() for each image, Write(). Every name in a list is that of a file beside the project file.
/// An operation that fails has told the user why, unless it says otherwise.
class MProject {
public:
    /// In place of an index into a list of side files.
    static constexpr int kActiveFile = -2;

    MProject();
    MProject(const MProject&) = delete;
    MProject& operator=(const MProject&) = delete;
    ~MProject();

    /// Empties the lists, but still deletes at the next save what has been dropped so far.
    void ClearContents();
    void Clear();
    /// Takes the other's path, with what it knows of that file on the disk, names, windows and a copy of its
    /// geometry, and lets go of both volumes.
    void CopyImageSettingsFrom(const MProject& other, bool withImageList);
    /// What the project knows of its files on the disk, and the record of the files that it has written
    /// beside its file and that no saved project names yet.
    [[nodiscard]] MSaveLedger& GetLedger() { return m_ledger; }
    [[nodiscard]] const MSaveLedger& GetLedger() const { return m_ledger; }

    [[nodiscard]] const MPathName& GetPath() const { return m_path; }
    void SetPath(const MPathName& path) { m_path = path; }
    /// A path in the project folder that is not taken: the prefix, a number from `start` on, and the
    /// extension.
    [[nodiscard]] MPathName MakeFreePath(std::string_view prefix, std::string_view extension,
                                         int start = MPathName::kSharedCounter) const;
    /// Reading has changed something that ought to be saved. The user's edits count in the document.
    [[nodiscard]] bool IsModified() const { return m_modified; }
    /// The project is as its file holds it.
    void MarkSaved() { m_modified = false; }

    /// As the project file stores it.
    [[nodiscard]] const MProjectHeader& GetHeader() const { return m_header; }
    [[nodiscard]] const MText& GetPatientName() const { return m_header.patientName; }
    [[nodiscard]] const MText& GetInstituteName() const { return m_header.instituteName; }
    /// The lowest and highest grey value of the images.
    [[nodiscard]] MGreyRange GetValueRange() const { return m_header.valueRange; }
    /// Holds until the next save, which stores the range that was found.
    void SetValueRange(MGreyRange range) { m_header.valueRange = range; }
    /// Makes the range found in the images that have been added or read the one that the next save stores.
    void KeepFoundRange() { m_header.valueRange = m_foundRange; }
    /// The window of the grey table.
    [[nodiscard]] MGreyRange GetLoadWindow() const { return m_header.loadWindow; }
    [[nodiscard]] MGreyRange GetContrastWindow() const { return m_header.contrastWindow; }
    void SetContrastWindow(MGreyRange window) { m_header.contrastWindow = window; }
    [[nodiscard]] bool IsAxialMirrored() const { return m_header.axialMirrored; }
    void SetAxialMirrored(bool mirrored) { m_header.axialMirrored = mirrored; }
    /// SetupTiltTables() has been called, now or before the project was saved.
    [[nodiscard]] bool IsTiltSetUp() const { return m_header.tiltSetUp; }

    // These handles are never empty, and keep their bodies while the project is open.
    [[nodiscard]] const MScanGeometryRef& GetScanGeometry() const { return m_geometry; }
    [[nodiscard]] const MGreyTableRef& GetGreyTable() const { return m_greyTable; }
    [[nodiscard]] const MImageVolumeRef& GetImageVolume() const { return m_images; }
    [[nodiscard]] const MMaskVolumeRef& GetMaskVolume() const { return m_masks; }

    /// Takes the tilt, in degrees, and shifts the rows of the images and the masks to undo it.
    void SetupTiltTables(float gantryTilt);
    /// Makes the voxels from display level `low` to `high` the only ones with these bits, in every slice
    /// whose skip flag is not 1. Unloaded images are loaded for it; when that fails, the masks stay as they
    /// are.
    void ThresholdMask(uint8_t low, uint8_t high, MaskBits bits, std::span<const uint8_t> skipFlags = {});
    void FillProjectInfo(MPeloryProjectInfo& info) const;

    // The project file.

    /// Reads the lists and the objects, and then what `readSideFiles` reads, under the lock of the folder,
    /// shared (MProjectReadLock), which holds every message of the reads until it goes. The user is asked
    /// about missing files with the lock free. A damaged file gives false without a message.
    [[nodiscard]] bool Read(const MPathName& path, const std::function<bool()>& readSideFiles = {});
    /// Writes the side files, then the project file, and only then deletes the files that were dropped: one
    /// save (MSaveTransaction), which takes effect as a whole or not at all.
    [[nodiscard]] bool Write();
    /// The same as a step of a save that has begun, after the steps that it has taken already.
    [[nodiscard]] bool Write(MSaveTransaction& transaction);
    /// What a save changes of the project in memory, as it is now: a save changes a copy, which the
    /// project takes once the save has taken effect (MSaveTransaction::Commit).
    [[nodiscard]] MProjectSaveState CopySaveState() const;
    /// Takes what a save changed. Each object entry stays where it is when their number is the same.
    void TakeSaveState(MProjectSaveState&& state) noexcept;
    [[nodiscard]] bool SaveAs(const MPathName& path);
    /// Writes the project under another name, with side files of its own under free names, so that the
    /// copy replaces nothing that the project file names; images are shared. The project, its files and
    /// what it knows of them stay as they are. False, silently, for its own name.
    [[nodiscard]] bool SaveCopyAs(const MPathName& path);
    /// Fills the project from the files of a ".pel" project and reads its images. The path becomes that of a
    /// project file that does not exist yet; the caller writes it.
    [[nodiscard]] bool ConvertOldProject(const MPathName& oldPath);

    /// True when the user may not write the project file or a side file. Image files do not count.
    [[nodiscard]] bool CheckReadOnly() const;
    /// Makes those files writable. Shows no message.
    [[nodiscard]] bool ResetReadOnly() const;

    // Planning files. A failed export leaves an old file as it was.

    [[nodiscard]] bool ExportPlanning(const MPathName& path) const;
    /// Gives new objects, in the order of the file, once the user has accepted how its scan differs from
    /// ours.
    [[nodiscard]] bool ImportPlanning(const MPathName& path, MDynHandleArray& objects) const;

    // Image files, in the order of their slice positions.

    [[nodiscard]] const MTextArray& GetImageFiles() const { return m_imageFiles; }
    [[nodiscard]] MPathName GetImagePath(int slice) const { return m_path.WithFileName(m_imageFiles[slice]); }
    /// In millimetres along the table, one for each image file.
    [[nodiscard]] const MArray<float>& GetSlicePositions() const { return m_slicePositions; }
    /// Copies a file from another folder first. `replace` drops the images that have the same position.
    /// Returns the new index; nothing, and no message, when the file cannot be read or copied.
    std::optional<int> AddImageFile(const MPathName& path, bool replace);
    bool AddImageFileByName(const MPathName& path) { return AddImageFile(path, false).has_value(); }
    /// Lists an image that could not be written, at its slice position, so that opening the project says that
    /// it is missing. For a project that has images already.
    void NameMissingImage(std::string_view fileName, float position);
    /// The file stays on the disk. False, silently, when its name is not listed.
    bool RemoveImageFile(const MPathName& path);
    /// Drops the images that do not go with the first, and those whose position is taken, and shows them.
    [[nodiscard]] bool VerifyImages();
    [[nodiscard]] bool ReadImages();
    /// Reads the images again through another load window.
    [[nodiscard]] bool ReloadImages(MGreyRange window);
    /// Frees the pixels; everything else about the volume stays.
    void UnloadImages();
    /// After a failure the images stay unloaded.
    bool EnsureImagesLoaded();
    [[nodiscard]] bool AreImagesUnloaded() const { return m_imagesUnloaded; }

    // Segmentation, polyline and external files.

    [[nodiscard]] const MFileList& GetSegmentationFiles() const { return m_segmentationFiles; }
    [[nodiscard]] const MFileList& GetPolylineFiles() const { return m_polylineFiles; }
    [[nodiscard]] const MFileList& GetExternalFiles() const { return m_externalFiles; }
    /// Both make the file the active one. A project that has none gets a new one. When the masks file is
    /// damaged or made for other images, the user may go on with the masks of its backup or without masks;
    /// the project is then modified.
    [[nodiscard]] bool ReadSegmentation(int index = kActiveFile);
    void LoadPolylines(int index = kActiveFile);

    /// A masks file that cannot be used as it is, and the sound masks of its backup, if any, as a read under
    /// the folder's lock found them.
    struct UnusableMasks {
        MPathName path;
        MPathName backup;
        bool isDamaged = false;
        int index = 0;
        std::optional<MMaskVolume> backupMasks;
        std::optional<MFileStamp> stamp;
        std::optional<MFileStamp> backupStamp;

        /// Neither file has changed since.
        [[nodiscard]] bool IsAsRead() const;
    };
    /// As ReadSegmentation(), for a read under the folder's lock that must not ask: masks that cannot be used
    /// as they are are left in `unusable` instead, and the choice to ChooseMasks().
    [[nodiscard]] bool ReadSegmentationAhead(int index, std::optional<UnusableMasks>& unusable);
    /// Asks whether to go on with the masks of the backup, or without masks in a new file, and makes that
    /// file the active one. Nothing on the disk changes. False when the user will not go on.
    [[nodiscard]] bool ChooseMasks(UnusableMasks& unusable);

    // Object files.

    [[nodiscard]] const MProjectObjectArray& GetObjectEntries() const { return m_objects; }
    /// Without a name the object gets a new one, and a model is written at once.
    void AddObjectEntry(const MDynHandle& object, std::string_view fileName = {}, bool external = false);
    /// The file is deleted by the next save, if at all. False when there is no such entry.
    bool RemoveObjectEntry(int index, bool deleteFile);
    bool RemoveObject(const MDynHandle& object, bool deleteFile);
    /// -1 when there is none.
    [[nodiscard]] int FindObjectEntryByName(std::string_view fileName) const;
    /// Both are false for an object that is no listed model.
    bool LoadObjectMesh(const MDynHandle& object);
    bool UnloadObjectMesh(const MDynHandle& object);

private:
    [[nodiscard]] bool CheckHasImages() const;

    /// The part of Read() that needs the lock: the project file, into the cleared project.
    [[nodiscard]] bool ReadProjectFile(const MPathName& path, MTextArray& missing);
    [[nodiscard]] bool ReadLists(MProjectFile& file, MTextArray& missing);
    /// Whether the files that the project names are there still, and those of `missing` are still not.
    [[nodiscard]] bool IsMissingAsRead(const MTextArray& missing) const;
    void KeepPresentFiles(MFileList& list, MTextArray& missing) const;
    void KeepPresentFiles(MTextArray& names, MTextArray& missing) const;
    void LoadObjects(const MTextArray& fileNames);
    void DropOrphanedSets();

    void TakeSettingsFrom(const MImageFile& firstImage);
    /// What the image files fix of the orientation and the tilt, beyond what the project stores.
    void TakeFileGeometryFrom(const MImageInfo& firstImage);
    int MakeRoomForImage(float position, bool replace);
    [[nodiscard]] bool FillVolume(int width, int rows, MGreyRange& range);
    [[nodiscard]] bool IndexVolume();
    [[nodiscard]] int RewriteSlices(int count);
    void AdoptValueRange(MGreyRange range);

    void NewSegmentationFile();
    enum class MasksState { Sound, Damaged, OtherSize };
    /// Whether the file holds masks that fit the images; of a file that can be opened.
    [[nodiscard]] MasksState ReadMasks(const MPathName& path, MMaskVolume& masks) const;
    [[nodiscard]] UnusableMasks LookAtBackup(const MPathName& path, MasksState state, int index) const;
    /// Makes the file the active one, for the masks in memory.
    void ActivateSegmentation(int index);
    void NewPolylineFile();
    [[nodiscard]] Vec3i GetUntiltedExtent() const;
    [[nodiscard]] int FindObjectEntry(const MDynHandle& object) const;

    void ListOldImages(const MPathName& oldPath, int first, int last);
    [[nodiscard]] bool ConvertOldSegmentation(std::string_view maskSection);
    void ReadOldMaskInfo(std::string_view maskSection);

    MPathName m_path;
    MProjectHeader m_header;
    /// Of the images that have been added or read; it becomes the header's range.
    MGreyRange m_foundRange = kFullGreyRange;
    bool m_modified = false;
    bool m_imagesUnloaded = false;

    MTextArray m_imageFiles;
    MArray<float> m_slicePositions;
    MFileList m_segmentationFiles;
    MFileList m_polylineFiles;
    MFileList m_externalFiles;
    MProjectObjectArray m_objects;

    MScanGeometryRef m_geometry;
    MGreyTableRef m_greyTable;
    MImageVolumeRef m_images;
    MMaskVolumeRef m_masks;
    /// What the project knows of its files on the disk, and the record and journal of its saves.
    MSaveLedger m_ledger;
};
