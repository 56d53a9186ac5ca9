#pragma once

#include "import/media/MFamilyFile.h"
#include "import/media/MMediumVolume.h"
#include "import/media/discs/PhilipsLayout.h"

/// A Philips disc: one directory per record of its directory area, each holding the images of its list.
class MPhilipsVolume final : public MMediumVolume {
public:
    explicit MPhilipsVolume(MScsiDevice* device);

    /// True when block 124 carries the volume label.
    bool Recognise() override;
    /// Reads the directory area once, up to the first block that cannot be read.
    bool Expand() override;
};

/// One examination of a Philips disc; also the class of the image-set directories made inside it, which
/// keep no image list of their own.
class MPhilipsDirectory final : public MFamilyDirectory {
public:
    explicit MPhilipsDirectory(MScsiDevice* device, std::string label = "Directory");

    /// Takes the name and the image list of a 64-byte directory record; false for an empty record.
    bool SetFromRecord(std::span<const uint8_t> record) override;
    /// Reads the image list once.
    bool Expand() override;

protected:
    [[nodiscard]] std::unique_ptr<MMediumDirectory> MakeSetDirectory() const override;

private:
    uint32_t m_listBlock = 0;
    uint16_t m_imageCount = 0;
};

/// One image of a Philips disc, read in whole blocks.
class MPhilipsFile final : public MFamilyFile {
public:
    /// `index` is the image's number within its directory.
    MPhilipsFile(MScsiDevice* device, int index);

    /// Takes the place and the label of a 64-byte image record; false for an empty record.
    bool SetFromRecord(std::span<const uint8_t> record) override;

    [[nodiscard]] int64_t GetFirstBlock() const { return m_firstBlock; }
    /// In bytes.
    [[nodiscard]] int64_t GetSize() const { return m_size; }

protected:
    [[nodiscard]] bool ReadFileBytes(Extent extent, Bytes& bytes) override;

private:
    int64_t m_firstBlock = 0;
    int64_t m_size = 0;
};
