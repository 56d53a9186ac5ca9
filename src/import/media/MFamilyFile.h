#pragma once

#include "core/io/MMemoryStream.h"
#include "import/media/MMediumDirectory.h"
#include "import/media/MMediumFile.h"

/// The row of one disc family in the behaviour that all of them share: the grouping of a directory into
/// image sets, and the recognition and conversion of an image file through the family's reader.
struct MFamilyTraits {
    /// In the status line of a conversion into a file: "%s : Conversion of <word> to \"%s\"".
    const char* imageWord = "image";
    /// In the status line of a conversion into memory: "%s : Conversion of <word>".
    const char* memoryWord = "image";
    /// The logical block size that a new set directory gives its device; 0 leaves it.
    uint32_t setBlockSize = 0;
    /// The grouping's progress shows the child's index; otherwise it steps once per child.
    bool progressByIndex = false;
};

/// An image file of a disc family. The family says where the file's bytes lie on its medium.
class MFamilyFile : public MMediumFile {
public:
    /// The bytes that recognition needs, or all that conversion needs.
    enum class Extent { Identification, Whole };

    MFamilyFile(const MFamilyTraits& traits, std::unique_ptr<MImageReader> reader);

    /// Reads the identification bytes and lets the reader identify the image, which then labels the file.
    bool Recognise() override;
    /// Writes the converted image file named by the target name into the folder `target`, with a status
    /// line; a read or write failure says "Failed" too. Nothing when the entry is not selected.
    bool Convert(const MPathName& target, ConversionMode mode, MFilePlacer* placer) override;
    bool ReadPixels(uint16_t* buffer, size_t capacity) override;

protected:
    /// The file's bytes on the medium. False when they cannot be read; the family may say why in a status
    /// line of its own.
    [[nodiscard]] virtual bool ReadFileBytes(Extent extent, Bytes& bytes) = 0;

private:
    const MFamilyTraits& m_traits;
};

/// A directory of a disc family, which groups its image files into one set directory per image set. Set
/// directories are named after this directory's label; images of different patients still go apart.
class MFamilyDirectory : public MMediumDirectory {
public:
    explicit MFamilyDirectory(const MFamilyTraits& traits, std::string label = "Directory")
        : MMediumDirectory(std::move(label))
        , m_traits(traits)
    {
    }

    /// Groups once: true when the directory is, or now has been, grouped; false when it has no children
    /// after expanding. Sub-directories and files that are not recognised leave the tree.
    bool CreateImageSets() override;

protected:
    /// A new, empty directory of the family's set directory class.
    [[nodiscard]] virtual std::unique_ptr<MMediumDirectory> MakeSetDirectory() const = 0;

private:
    const MFamilyTraits& m_traits;
};
