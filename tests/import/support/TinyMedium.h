#pragma once

#include "import/media/MFamilyFile.h"
#include "import/media/MMediumVolume.h"

/// A disc family small enough to lay out by hand, for tests of what all families share. Its images are
/// "TIMG", width and height (16-bit), gantry tilt and table position (float), a patient name of 16 bytes,
/// then the grey values; all little-endian. Its disc holds "TINYDISC" and a count (16-bit) in logical block
/// 0, followed by that many (first logical block, byte size) pairs of 32 bits, one per image, all in one
/// directory named "STUDY".
struct TinyImage {
    uint16_t width = 3;
    uint16_t height = 2;
    float tilt = 0;
    float position = 0;
    std::string patient = "Doe^John";
    /// Grey values rise from it by 10.
    uint16_t firstValue = 100;
};

inline constexpr uint32_t kTinyBlock = 1024;
inline constexpr size_t kTinyHeader = 32;
extern const MFamilyTraits kTinyTraits;

[[nodiscard]] Bytes EncodeTiny(const TinyImage& image);
/// A disc image with the images from logical block 1 on, each starting at a block of its own.
[[nodiscard]] Bytes MakeTinyDisc(const std::vector<TinyImage>& images);
/// Lets the medium probe try the family on every optical and write-once disc; once is enough.
void RegisterTinyMedium();

class MTinyReader final : public MImageReader {
public:
    [[nodiscard]] bool Identify() override;
    [[nodiscard]] bool ReadImage(MImageBuffer16& image) override;
};

/// `size` bytes from logical block `block` of the device (in units of kTinyBlock).
class MTinyFile final : public MFamilyFile {
public:
    MTinyFile(MScsiDevice* device, uint32_t block, int64_t size);

protected:
    [[nodiscard]] bool ReadFileBytes(Extent extent, Bytes& bytes) override;

private:
    uint32_t m_block;
    int64_t m_size;
};

class MTinyDirectory final : public MFamilyDirectory {
public:
    explicit MTinyDirectory(std::string label, std::vector<std::pair<uint32_t, int64_t>> files = {});

    /// The files, and a nested directory that is no image.
    bool Expand() override;

protected:
    [[nodiscard]] std::unique_ptr<MMediumDirectory> MakeSetDirectory() const override;

private:
    std::vector<std::pair<uint32_t, int64_t>> m_files;
};

class MTinyVolume final : public MMediumVolume {
public:
    explicit MTinyVolume(MScsiDevice* device);

    /// Reads the table of block 0.
    bool Recognise() override;
    bool Expand() override;

private:
    std::vector<std::pair<uint32_t, int64_t>> m_files;
};
