/*
 * Stores one image as a header of typed fields followed by the pixel body, and reads it back.
 * SetInfo and SetValueRange fill header fields; Save then sets those that depend on the image,
 * writes the header and lets WriteImage add the body. WriteImage refuses an image that the header
 * does not match, so the fields must be set before it runs. Reading goes the same way: the header
 * first, then a body whose size and compression are taken from the fields.
 */
#include "imaging/files/MImageFile.h"

#include "imaging/pixels/MCompressedImage.h"

#include <algorithm>
#include <limits>
#include <type_traits>

namespace {

constexpr float kVersion = 1.3F;

// Field() uses the ImageField value as an index into these, so both lists must keep the same
// order.
constexpr const char* kFields[] = {
    "string : PIXEL_TYPE",
    "ushort : X_SIZE",
    "ushort : Y_SIZE",
    "ushort : COMPRESSION_TYPE",
    "string : ID",
    "ulong  : VALUE_RANGE",
    "float  : PIXEL_SIZE",
    "float  : GANTRY_TILT",
    "float  : SLICE_DISTANCE",
    "float  : SLICE_POS",
    "ushort : ORIGINAL_INDEX",
    "string : IMAGE_NAME",
    "string : PATIENT_NAME",
    "string : PATIENT_ORIENTATION",
    "string : INSTITUTE",
    "ushort : TILT_FROM_GEOMETRY",
};

struct PixelType {
    std::string_view name;
    int size;
};

// Sizes are whole bytes per pixel: B12 takes two and BIT takes one.
constexpr PixelType kPixelTypes[] = {{"US", 2}, {"S", 2}, {"B12", 2}, {"UB", 1}, {"B", 1}, {"BIT", 1},
                                     {"UL", 4}, {"L", 4}, {"F", 4},   {"D", 8},  {"C", 8}};

Compression CompressionOf(const MImageBuffer& image)
{
    return image.IsCompressed() ? Compression::Packed : Compression::Plain;
}

/// The buffer's values in another stored type, each held to that type's range.
template <class T>
std::vector<T> ConvertedValues(const MImageBuffer& image)
{
    std::vector<T> values(image.GetCount());
    for (size_t index = 0; index < values.size(); ++index) {
        const int64_t value = image.GetValue(index);
        // For floating-point types numeric_limits::min() is the smallest positive number, not the
        // lowest, so it cannot serve as a lower bound; these values are only cast. Integers are
        // clamped: as uint8_t, 300 becomes 255 and -5 becomes 0.
        if constexpr (std::is_floating_point_v<T>)
            values[index] = static_cast<T>(value);
        else
            values[index] = static_cast<T>(
                std::clamp<int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    }
    return values;
}

} // namespace

int PixelTypeSize(std::string_view pixelType)
{
    for (const PixelType& type : kPixelTypes) {
        if (type.name == pixelType)
            return type.size;
    }
    return 0;
}

MImageFile::MImageFile()
    : MTypedHeaderFile(kVersion, "KESTRELVANE_IMAGE_FILE", "HEADER_END", kFields)
{
}

void MImageFile::SetInfo(const MImageInfo& info)
{
    Field(ImageField::XSize).SetLong(info.width);
    Field(ImageField::YSize).SetLong(info.height);
    Field(ImageField::PixelSize).SetFloat(info.pixelSize);
    Field(ImageField::PatientOrientation).SetString(info.orientation);
    Field(ImageField::PatientName).SetString(info.patientName);
    Field(ImageField::GantryTilt).SetFloat(info.gantryTilt);
    Field(ImageField::SlicePos).SetFloat(info.slicePosition);
    // Left out where it is not so, as it was before the field existed.
    if (info.tiltFromGeometry)
        Field(ImageField::TiltFromGeometry).SetUShort(1);
    else
        Field(ImageField::TiltFromGeometry).Clear();
}

MImageInfo MImageFile::GetInfo() const
{
    constexpr size_t kLongestOrientation = 4;
    // A field that is missing gives 0, an empty string or false, so the caller cannot tell it from
    // one stored with that value.
    return {
        .width = GetNumber(ImageField::XSize),
        .height = GetNumber(ImageField::YSize),
        .pixelSize = Field(ImageField::PixelSize).GetFloat().value_or(0),
        .orientation =
            Field(ImageField::PatientOrientation).GetString().value_or("").substr(0, kLongestOrientation),
        .patientName = Field(ImageField::PatientName).GetString().value_or(""),
        .gantryTilt = Field(ImageField::GantryTilt).GetFloat().value_or(0),
        .slicePosition = Field(ImageField::SlicePos).GetFloat().value_or(0),
        .tiltFromGeometry = GetNumber(ImageField::TiltFromGeometry) != 0,
    };
}

void MImageFile::SetValueRange(MGreyRange range)
{
    // The range 1 to 2 is stored as 2 * 65536 + 1 = 131073. Widening to 32 bits before the shift
    // keeps a large upper value out of the sign bit of an int.
    Field(ImageField::ValueRange).SetULong(uint32_t{range.high} << 16 | range.low);
}

MGreyRange MImageFile::GetValueRange() const
{
    const auto halves = Field(ImageField::ValueRange).GetULong();
    if (!halves)
        return {};
    // The first cast drops the upper 16 bits, so 131073 gives 1 and 2 again.
    return {static_cast<uint16_t>(*halves), static_cast<uint16_t>(*halves >> 16)};
}

bool MImageFile::HasPixelTypeOf(const MImageBuffer& image) const
{
    // Compares only the width: US, S and B12 all match a buffer of two-byte values. A missing or
    // unknown type counts as width 0.
    return PixelTypeSize(Field(ImageField::PixelType).GetString().value_or("")) == image.GetValueSize();
}

bool MImageFile::WriteImage(const MImageBuffer& image)
{
    // A body that its header does not describe could never be read again.
    const Compression compression = HasPixelTypeOf(image) ? CompressionOf(image) : Compression::Plain;
    // The seek comes last, so a header that does not match fails before the file position moves. A
    // packed image whose values need converting must have a header that says plain.
    if (GetNumber(ImageField::XSize) != image.GetColumns() || GetNumber(ImageField::YSize) != image.GetRows()
        || GetNumber(ImageField::CompressionType) != static_cast<int>(compression) || !Seek(GetHeaderSize()))
        return false;
    // With the width of the pixel type the buffer writes itself; otherwise each value is
    // converted. A failed flush counts as a failed write.
    const bool written = HasPixelTypeOf(image) ? image.Write(*this, compression) : WriteConverted(image);
    return written && Flush();
}

bool MImageFile::WriteConverted(const MImageBuffer& image)
{
    // Values that the pixel type cannot hold are held to its range; the body is always plain, since rows are
    // packed only in 16 bits.
    const std::string type = Field(ImageField::PixelType).GetString().value_or("");
    // BIT is stored like UB, one byte per pixel held to 0 to 255.
    if (type == "UB" || type == "BIT")
        return WriteArray(ConvertedValues<uint8_t>(image));
    if (type == "B")
        return WriteArray(ConvertedValues<int8_t>(image));
    if (type == "US" || type == "B12")
        return WriteArray(ConvertedValues<uint16_t>(image));
    if (type == "S")
        return WriteArray(ConvertedValues<int16_t>(image));
    if (type == "UL")
        return WriteArray(ConvertedValues<uint32_t>(image));
    if (type == "L")
        return WriteArray(ConvertedValues<int32_t>(image));
    if (type == "F")
        return WriteArray(ConvertedValues<float>(image));
    if (type == "D")
        return WriteArray(ConvertedValues<double>(image));
    // A complex value has no single grey value to take.
    return false;
}

bool MImageFile::ReadImage(MImageBuffer& image)
{
    // Nothing is converted on reading: the buffer's values must already have the width of the
    // stored type. The header must have been read, as it gives the body's place, size and
    // compression.
    return HasPixelTypeOf(image) && Seek(GetHeaderSize())
           && image.Read(*this, GetNumber(ImageField::XSize), GetNumber(ImageField::YSize),
                         static_cast<Compression>(GetNumber(ImageField::CompressionType)));
}

bool MImageFile::Save(const MPathName& path, const MCompressedImage& image)
{
    // These four replace whatever was set before; the other fields are written as they stand. They
    // must be set before WriteHeader, and WriteImage compares the image with them.
    Field(ImageField::PixelType).SetString("US");
    Field(ImageField::XSize).SetLong(image.GetColumns());
    Field(ImageField::YSize).SetLong(image.GetRows());
    Field(ImageField::CompressionType).SetUShort(static_cast<uint16_t>(CompressionOf(image)));
    // The steps stop at the first failure, which ends in Abandon instead of Close. A failing Close
    // makes the whole save fail too.
    if (OpenWrite(path) && WriteHeader() && WriteImage(image))
        return Close();
    Abandon();
    return false;
}

bool MImageFile::OpenAndReadHeader(const MPathName& path)
{
    // The file stays open so that ReadImage can follow; closing it is left to the caller.
    return OpenRead(path) && ReadHeader() != HeaderStatus::Invalid;
}

bool MImageFile::Load(const MPathName& path, MImageBuffer& image)
{
    const bool loaded = OpenAndReadHeader(path) && ReadImage(image);
    // Runs after a failed read as well, since OpenAndReadHeader does not close the file itself.
    Close();
    return loaded;
}
