#pragma once

#include "import/media/MFamilyFile.h"
#include "import/media/MMediumVolume.h"
#include "import/media/discs/ToshibaLayout.h"

/// A Toshiba disc, of Xpress/GX or of IS&C: a single directory holding one file entry per image.
class MToshibaVolume final : public MMediumVolume {
public:
    explicit MToshibaVolume(MScsiDevice* device);

    /// True for either mark in the disc header.
    bool Recognise() override;
    /// Makes the single directory once.
    bool Expand() override;
};

/// The disc directory; also the class of the image-set directories made inside it.
class MToshibaDirectory final : public MFamilyDirectory {
public:
    MToshibaDirectory(MScsiDevice* device, uint32_t firstBlock = 0, uint16_t size = 0);

    /// Reads the disc directory once. False when it cannot be read or holds no record.
    bool Expand() override;

protected:
    [[nodiscard]] std::unique_ptr<MMediumDirectory> MakeSetDirectory() const override;

private:
    uint32_t m_firstBlock;
    /// In units of 1024 bytes.
    uint16_t m_size;
};

/// One IS&C image of a Toshiba disc, held in up to eleven extents.
class MToshibaFile final : public MFamilyFile {
public:
    MToshibaFile(MScsiDevice* device, const ToshibaLayout::Image& image);

    [[nodiscard]] const std::vector<ToshibaLayout::Extent>& GetExtents() const { return m_extents; }

protected:
    /// Identification needs the first extent only.
    [[nodiscard]] bool ReadFileBytes(Extent extent, Bytes& bytes) override;

private:
    std::vector<ToshibaLayout::Extent> m_extents;
};
