#pragma once

#include "import/media/MFamilyFile.h"
#include "import/media/MMediumVolume.h"
#include "import/media/discs/SiemensLayout.h"

/// A Siemens disc: one directory per key of its key directory, each holding the images of the key's
/// object directory.
class MSiemensVolume final : public MMediumVolume {
public:
    explicit MSiemensVolume(MScsiDevice* device);

    /// True when blocks 0 and 1 are the volume label blocks.
    bool Recognise() override;
    /// Reads the key directory once.
    bool Expand() override;

private:
    [[nodiscard]] std::optional<int64_t> FindKeyDirectory() const;

    SiemensLayout::Labels m_labels;
    /// The logical block at which the search for the key directory starts.
    int64_t m_searchStart = 0;
};

/// The images of one key; also the class of the image-set directories made inside it, which have no
/// object directory of their own.
class MSiemensDirectory final : public MFamilyDirectory {
public:
    MSiemensDirectory(MScsiDevice* device, std::string label, int64_t firstBlock = 0, int64_t size = 0,
                      const std::array<uint16_t, 15>& objectLengths = {});

    /// Reads the object directory once.
    bool Expand() override;
    bool Collapse() override { return true; }

protected:
    [[nodiscard]] std::unique_ptr<MMediumDirectory> MakeSetDirectory() const override;

private:
    int64_t m_firstBlock;
    /// In bytes.
    int64_t m_size;
    std::array<uint16_t, 15> m_objectLengths;
};

/// One ACR-NEMA image of a Siemens disc.
class MSiemensFile final : public MFamilyFile {
public:
    MSiemensFile(MScsiDevice* device, std::string label, int64_t firstBlock, int64_t size);

protected:
    /// Says "Error reading file." when the bytes for identification cannot be read.
    [[nodiscard]] bool ReadFileBytes(Extent extent, Bytes& bytes) override;

private:
    int64_t m_firstBlock;
    /// In bytes.
    int64_t m_size;
};
