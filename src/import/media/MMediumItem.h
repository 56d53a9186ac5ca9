#pragma once

#include "core/io/MPathName.h"
#include "import/media/MMediumEntry.h"
#include "import/readers/MImageReader.h"

#include <optional>
#include <span>
#include <vector>

class MFilePlacer;
class MImageSetList;
class MScsiDevice;

/// An image set that a conversion could not write whole.
struct MIncompleteSet {
    std::string label;
    MPathName project;
    /// Of the selected images of the set; 0 missing when only the project file failed.
    int missing = 0;
    int images = 0;
    /// Why the images are missing, as the system or the reader said it, such as "No space left on device".
    std::string reason;
    /// With the missing images named in it, so that opening it says that they are missing.
    bool isProjectWritten = false;
    /// Its project file could not be written, and the images that the run added were removed again.
    bool isProjectRefused = false;
    /// Images that the run wrote over, which were there before and stay.
    int replaced = 0;
    /// Why, when the system said so.
    std::string projectReason;
    /// Of the images that the run added to a refused project, those that are still there.
    int unremoved = 0;
    /// Why the disc may not keep its project file, which took its name all the same (an errno value); 0
    /// when it was kept or not written.
    int unkeptError = 0;
};

/// Collects, while it lives, the image sets that a conversion run could not write whole, so that the user can
/// be told of all of them when the run ends. One at a time, on the program's thread.
class MConversionReport {
public:
    MConversionReport();
    MConversionReport(const MConversionReport&) = delete;
    MConversionReport& operator=(const MConversionReport&) = delete;
    ~MConversionReport();

    /// Nothing happens while no report is collecting.
    static void Add(MIncompleteSet set);
    [[nodiscard]] const std::vector<MIncompleteSet>& GetSets() const { return m_sets; }
    /// What the user is told at the end of the run; empty when every set was written whole.
    [[nodiscard]] std::string Describe() const;

private:
    std::vector<MIncompleteSet> m_sets;
    MConversionReport* m_outer = nullptr;
};

/// Gives each set entry of a grouping, by set number, the label of its set, unless the user has renamed it.
void LabelImageSets(std::span<MMediumEntry* const> sets, const MImageSetList& list);

/// An entry that images can be taken from: the base of every volume, directory and file entry. The medium
/// families override what their media need; the defaults suit an entry that reads nothing itself.
class MMediumItem : public MMediumEntry {
public:
    explicit MMediumItem(std::string label = "Medium Entry", uint8_t flags = 0)
        : MMediumEntry(std::move(label), flags | MediumFlag::kItem)
    {
    }

    /// The device's TEST UNIT READY; false without a device.
    virtual bool IsMediumPresent();
    /// Volumes recognise the format of their medium, files their image. True when there is a device.
    virtual bool Recognise();
    /// Volumes and directories write their image sets as projects below `target` (WriteProject()); files
    /// write one converted image file into the folder `target`, through the placer where there is one
    /// (MFile::PlaceThrough), which only a file takes.
    virtual bool Convert(const MPathName& target, ConversionMode mode, MFilePlacer* placer);
    /// Fills the entry from one record of its medium's directory.
    virtual bool SetFromRecord(std::span<const uint8_t> record);
    /// Groups the entry's images into image sets.
    virtual bool CreateImageSets();

    /// Converts every selected image below the entry into the set folder named by the target name and
    /// writes its project. A plain volume or directory does this for each of its children.
    bool WriteProject(const MPathName& target, ConversionMode mode);
    /// For image sets: the folder, the project and the image files follow the new label.
    void Rename(const std::string& label);
    /// For image sets whose label says more than the name that their folder and files were made from.
    void SetNamedAfter(std::string name) { m_namedAfter = std::move(name); }
    /// Where WriteProject() puts the project file of this set below `target`.
    [[nodiscard]] MPathName MakeProjectPath(const MPathName& target) const;

    [[nodiscard]] const std::string& GetSourcePath() const { return m_sourcePath; }
    void SetSourcePath(std::string path) { m_sourcePath = std::move(path); }
    /// The folder name of an image set, or the file name of a converted image.
    [[nodiscard]] const std::string& GetTargetName() const { return m_targetName; }
    void SetTargetName(std::string name) { m_targetName = std::move(name); }
    /// Not owned; null for disk entries.
    [[nodiscard]] MScsiDevice* GetDevice() const { return m_device; }
    void SetDevice(MScsiDevice* device) { m_device = device; }

protected:
    std::string m_sourcePath;
    std::string m_targetName;
    MScsiDevice* m_device = nullptr;

private:
    /// Empty when it is the label.
    std::string m_namedAfter;

    /// The first of the set's files (its project file, then its images) that is in the folder already.
    [[nodiscard]] std::optional<MPathName> ExistingTarget(const MPathName& projectPath) const;
    [[nodiscard]] static bool ConfirmOverwrite(const MPathName& existing);
    bool WriteSet(const MPathName& target, ConversionMode mode);
};
