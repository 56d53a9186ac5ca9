#pragma once

#include "core/io/MChunkFile.h"
#include "core/text/MText.h"
#include "imaging/MScanGeometry.h"
#include "imaging/pixels/GreyValues.h"

#include <optional>
#include <string>
#include <vector>

/// What the project file says besides the scan geometry and the names of the side files.
struct MProjectHeader {
    MText patientName;
    MText instituteName;
    /// The lowest and highest grey value of all images.
    MGreyRange valueRange = kFullGreyRange;
    /// The grey values that are spread over the display levels of the image volume.
    MGreyRange loadWindow = kFullGreyRange;
    /// The grey values that the user has spread from black to white.
    MGreyRange contrastWindow = kFullGreyRange;
    /// The user has been asked about the gantry tilt.
    bool tiltSetUp = false;
    bool axialMirrored = false;
    // These are only carried from file to file.
    bool spareFlagA = false;
    bool spareFlagB = false;
    uint16_t setting = 10;

    /// Brings the range within 12 bits and the windows within the range. True when the ends of the load
    /// window had to be swapped.
    bool Repair();
    void NarrowToValueRange(MGreyRange& window) const;
};

/// Side files of one kind, of which one may be loaded.
struct MFileList {
    static constexpr int32_t kNone = -1;

    MTextArray names;
    /// kNone or an index into the names.
    int32_t active = kNone;

    [[nodiscard]] bool HasIndex(int index) const { return index >= 0 && index < names.GetCount(); }
    /// The active index follows its entry; when that is the one removed, it moves to the entry before.
    void RemoveAt(int index);
};

/// The blocks of a ".vpj" file (docs/formats/project.md). The names are given as they are stored. Only the
/// header and the image list must be there; any other list is left empty when the file lacks it.
class MProjectFile : public MChunkFile {
public:
    [[nodiscard]] bool HasHeader();
    [[nodiscard]] bool ReadHeader(MProjectHeader& header, MScanGeometry& geometry);
    [[nodiscard]] bool ReadImageList(MTextArray& names);
    [[nodiscard]] bool ReadSegmentationList(MFileList& list);
    [[nodiscard]] bool ReadObjectList(MTextArray& names);
    [[nodiscard]] bool ReadExternalList(MFileList& list);
    [[nodiscard]] bool ReadPolylineList(MFileList& list);

    [[nodiscard]] bool WriteHeader(const MProjectHeader& header, const MScanGeometry& geometry);
    [[nodiscard]] bool WriteImageList(const MTextArray& names);
    [[nodiscard]] bool WriteSegmentationList(const MFileList& list);
    [[nodiscard]] bool WriteObjectList(const MTextArray& names);
    [[nodiscard]] bool WriteExternalList(const MFileList& list);
    [[nodiscard]] bool WritePolylineList(const MFileList& list);

protected:
    [[nodiscard]] MPathName GetBackupPath(const MPathName& path) const override;
};

/// Where a save keeps the project file that it replaces. "Patient.vpj" keeps "Patient.bak"; a file of any
/// other name keeps its whole name before ".bak", since files of older versions and of other names share
/// what comes before their last dot ("Smith v1.2" and "Smith v1.3", "Dr. Ruiz plan" and "Dr. Smith plan",
/// "Patient.ppj" beside "Patient.vpj"), and each must keep its own previous version.
[[nodiscard]] MPathName GetProjectBackupPath(const MPathName& project);

/// Which of the names that a project file lists are read.
enum class ListedFiles {
    All,
    /// Masks, polylines, objects and external files: what a save may replace. Images are never replaced.
    SideFiles,
};
/// Every name that a project file lists, images and side files, as stored. Nothing when the file is no
/// project file of the current container, or cannot be read whole. Changes no file.
[[nodiscard]] std::optional<std::vector<std::string>> ReadListedFiles(const MPathName& path,
                                                                      ListedFiles which = ListedFiles::All);

/// What a file of a project folder says of the side files, read by its content whatever its name.
struct MNamedFiles {
    enum class Kind {
        /// No container, or one without a project header, such as an image or a model.
        NotProject,
        Project,
        /// A container that cannot be read whole, or one of an older layout: it may name anything.
        Unknown,
    };
    Kind kind = Kind::NotProject;
    std::vector<std::string> names;
};
/// Looks at the first bytes first, so that the images of a folder cost one small read each.
[[nodiscard]] MNamedFiles ReadNamedFiles(const MPathName& path, ListedFiles which = ListedFiles::All);
/// The side files that the file names (ListedFiles::SideFiles), as IsAmongNames compares them: empty for a
/// file that is no project file, or that is not there; nothing for one that may be a project file and cannot
/// be read, which may name anything.
[[nodiscard]] std::optional<std::vector<std::string>> ReadSideFileNames(const MPathName& path);
/// The names, in lower case, that any project file in the folder lists, but for the files in `skipped`.
/// Nothing when a file there may be a project file and cannot be read.
[[nodiscard]] std::optional<std::vector<std::string>>
ReadNamesOfFolder(const std::string& folder, const std::vector<MPathName>& skipped = {});
/// Whether `name` is among such lower-case names, as a stored name that differs in case would still find it.
[[nodiscard]] bool IsAmongNames(const std::vector<std::string>& lowerNames, const std::string& name);

/// Any other stored name could lead out of the project folder.
[[nodiscard]] inline bool IsPlainFileName(std::string_view name)
{
    return !name.empty() && LastPathComponent(name) == name && name.find('\0') == std::string_view::npos;
}
