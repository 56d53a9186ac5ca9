#pragma once

#include "import/media/MFamilyFile.h"
#include "import/media/MMediumVolume.h"
#include "import/media/discs/YmsLayout.h"

class MYmsFsDirectory;
class MYmsFsFile;

/// A YMS disc. It keeps the disc's own file system as an index of directories, which are never shown,
/// and has one directory per study of the study file as children.
class MYmsVolume final : public MMediumVolume {
public:
    explicit MYmsVolume(MScsiDevice* device);
    ~MYmsVolume() override;

    /// True when block 0 is the header block.
    bool Recognise() override;
    /// Builds the index once, then the studies.
    bool Expand() override;

    /// The file of that full name ("directory.name.extension"), compared exactly; null when there is none.
    [[nodiscard]] const MYmsFsFile* FindFile(std::string_view fullName) const;

private:
    [[nodiscard]] bool BuildIndex();
    void BuildStudies();

    uint32_t m_rootBlock = 0;
    bool m_indexBuilt = false;
    std::vector<std::unique_ptr<MYmsFsDirectory>> m_index;
};

/// One directory record of the disc's file system.
class MYmsFsDirectory final : public MMediumDirectory {
public:
    MYmsFsDirectory(MScsiDevice* device, uint32_t block);

    /// Takes the name and the next link from the start of the directory record.
    bool SetFromRecord(std::span<const uint8_t> record) override;
    /// Reads the file entries of the record.
    bool Expand() override;

    /// The next directory record of the chain; 0 at its end.
    [[nodiscard]] uint32_t GetNext() const { return m_next; }

private:
    uint32_t m_block;
    uint32_t m_next = 0;
};

/// One named file of the disc's file system.
class MYmsFsFile final : public MMediumFile {
public:
    MYmsFsFile(MScsiDevice* device, const YmsLayout::FileEntry& entry);

    [[nodiscard]] uint32_t GetFirstBlock() const { return m_firstBlock; }

private:
    uint32_t m_firstBlock;
};

/// The images of one study; also the class of the image-set directories made inside it.
class MYmsImageDirectory final : public MFamilyDirectory {
public:
    struct Study {
        std::string name;
        /// The first image-header file's full name.
        std::string firstFileName;
        uint32_t studyBlock = 0;
        uint16_t headersPerFile = 0;
        /// The first block of each image-header file.
        std::vector<uint32_t> headerFiles;
    };

    MYmsImageDirectory(const MYmsVolume& volume, Study study);

    /// Reads the image headers once.
    bool Expand() override;

protected:
    [[nodiscard]] std::unique_ptr<MMediumDirectory> MakeSetDirectory() const override;

private:
    const MYmsVolume& m_volume;
    Study m_study;
};

/// One image of a YMS disc: its study record, its image header and its pixel data, which the reader gets
/// one after another in one buffer.
class MYmsFile final : public MFamilyFile {
public:
    using Piece = DiscBytes::Piece;

    MYmsFile(const MYmsVolume& volume, int index, uint32_t studyBlock, uint32_t headerBlock);

    /// Takes the pixel data's place and the label from a 1024-byte image header. False when it is no
    /// image header or its pixel file is not on the disc.
    bool SetFromRecord(std::span<const uint8_t> header) override;

    [[nodiscard]] const Piece& GetPixelPiece() const { return m_pixels; }

protected:
    [[nodiscard]] bool ReadFileBytes(Extent extent, Bytes& bytes) override;

private:
    const MYmsVolume& m_volume;
    Piece m_study;
    Piece m_header;
    Piece m_pixels;
};
