#pragma once

#include "core/io/MTypedHeaderFile.h"
#include "imaging/files/MImageInfo.h"
#include "imaging/pixels/GreyValues.h"

class MCompressedImage;
class MImageBuffer;

/// The fields of an image file's header, in their stored order.
enum class ImageField {
    PixelType,
    XSize,
    YSize,
    CompressionType,
    Id,
    ValueRange,
    PixelSize,
    GantryTilt,
    SliceDistance,
    SlicePos,
    OriginalIndex,
    ImageName,
    PatientName,
    PatientOrientation,
    Institute,
    TiltFromGeometry
};

/// The bytes of one pixel of a PIXEL_TYPE; 0 for an unknown type.
[[nodiscard]] int PixelTypeSize(std::string_view pixelType);

/// One converted slice on disk (docs/formats/image-file.md). Its rows are in file order, top row first.
class MImageFile : public MTypedHeaderFile {
public:
    MImageFile();

    [[nodiscard]] MTypedValue& Field(ImageField field) { return GetFields()[static_cast<size_t>(field)]; }
    [[nodiscard]] const MTypedValue& Field(ImageField field) const
    {
        return GetFields()[static_cast<size_t>(field)];
    }
    /// Sets the fields that the record has.
    void SetInfo(const MImageInfo& info);
    [[nodiscard]] MImageInfo GetInfo() const;
    void SetValueRange(MGreyRange range);
    /// Empty when the header has none.
    [[nodiscard]] MGreyRange GetValueRange() const;

    /// Writes the body behind the header, packed when the image is and its values are of the header's pixel
    /// type; values of another type are stored in that type, plainly. The header must describe the image.
    [[nodiscard]] bool WriteImage(const MImageBuffer& image);
    /// Reads the body that the header describes. Only an MCompressedImage takes a packed one.
    [[nodiscard]] bool ReadImage(MImageBuffer& image);

    /// Writes a whole file from the fields set so far. Pixel type, size and compression are the image's.
    [[nodiscard]] bool Save(const MPathName& path, const MCompressedImage& image);
    /// Opens a file and reads its header; a newer version is accepted.
    [[nodiscard]] bool OpenAndReadHeader(const MPathName& path);
    /// Reads a whole file and closes it again.
    [[nodiscard]] bool Load(const MPathName& path, MImageBuffer& image);

private:
    [[nodiscard]] bool HasPixelTypeOf(const MImageBuffer& image) const;
    [[nodiscard]] bool WriteConverted(const MImageBuffer& image);
    [[nodiscard]] int GetNumber(ImageField field) const { return Field(field).GetUShort().value_or(0); }
};
