/*
 * Holds what the readers share: their settings, the stream they borrow, and the conversion of one
 * image into a packed or plain one. ConvertImage() has the derived reader fill the image's cache,
 * packs it by the conversion mode and notes the range of grey values. FillImageFileHeader() writes
 * that range, so it belongs after a conversion; before one it would write the full range.
 */
#include "import/readers/MImageReader.h"

#include "core/io/MFileStream.h"
#include "core/text/ProfileValues.h"
#include "imaging/files/MImageFile.h"
#include "imaging/pixels/MCompressedImage.h"

#include <algorithm>

bool AreSquarePixels(double along, double across)
{
    // The tolerance is relative to the larger spacing: 0.5 and 0.50004 agree, as they differ by
    // less than 0.00005, while 0.5 and 0.5001 do not.
    constexpr double kRounding = 1e-4;
    const auto [smaller, larger] = std::minmax(along, across);
    return larger - smaller <= kRounding * larger;
}

namespace {

/// In the order of PixelType.
constexpr const char* kPixelTypeNames[] = {"B", "UB", "S", "US", "L", "UL", "F"};
// PixelType starts at 1, so both tables are indexed with the type less one: UShort is 4, and index
// 3 gives "US" and 2 bytes.
constexpr int kPixelTypeBytes[] = {1, 1, 2, 2, 4, 4, 4};
/// In the order of ConversionMode.
constexpr int kLowestKeptValue[] = {200, 10, 0};

// Saving and loading both go through this list, so a key cannot differ between them. The settings
// are a deduced type because saving passes them const and loading needs to change them.
void ForEachNumber(auto& settings, auto visit)
{
    visit("HeaderSize", settings.headerSize);
    visit("InterHeaderSize", settings.interHeaderSize);
    visit("ImageWidth", settings.image.width);
    visit("ImageHeight", settings.image.height);
    visit("NumImages", settings.imageCount);
    visit("TablePosition", settings.image.slicePosition);
    visit("SliceDistance", settings.sliceDistance);
    visit("PixelSize", settings.image.pixelSize);
    visit("GantryTilt", settings.image.gantryTilt);
}

void ForEachText(auto& settings, auto visit)
{
    visit("Orientation", settings.image.orientation);
    visit("Patient", settings.image.patientName);
    visit("Institute", settings.institute);
}

/// What the rows give when they are read back, counted as a project counts them when it opens.
MGreyRange GetDecodedRange(MCompressedImage& image)
{
    MGreyRange range;
    for (int row = 0; row < image.GetRows(); ++row) {
        if (const std::optional<MRowSpan<uint16_t>> span = image.GetRow(row)) {
            for (const uint16_t value : span->values)
                range.Add(std::min<uint16_t>(value, kMaxGreyValue));
        }
    }
    return range;
}

} // namespace

void MImageReader::AttachStream(MFileStream* stream)
{
    m_stream = stream;
    // Without a byte order of its own, the reader leaves the stream's order as it finds it.
    if (m_stream && m_byteOrder)
        m_stream->SetFileByteOrder(*m_byteOrder);
}

void MImageReader::SetImagePosition(int64_t position, int64_t dataOffset)
{
    m_position = position;
    m_settings.dataOffset = dataOffset;
}

const char* MImageReader::GetModalityName() const
{
    constexpr const char* kNames[] = {"Unknown", "CT", "MR"};
    return kNames[static_cast<int>(m_settings.modality)];
}

int MImageReader::GetPixelBytes() const
{
    return kPixelTypeBytes[static_cast<int>(m_settings.pixelType) - 1];
}

void MImageReader::FillImageFileHeader(MImageFile& file) const
{
    const Compression compression =
        m_settings.mode == ConversionMode::Plain ? Compression::Plain : Compression::Packed;
    file.SetInfo(m_settings.image);
    file.Field(ImageField::Institute).SetString(m_settings.institute);
    // The pixel type in the settings describes the source file; what is written here is 16-bit
    // unsigned grey values whatever the source held.
    file.Field(ImageField::PixelType).SetString("US");
    file.Field(ImageField::CompressionType).SetUShort(static_cast<uint16_t>(compression));
    file.SetValueRange(m_valueRange);
}

void MImageReader::SaveSettings(MProfileFile& profile) const
{
    profile.SetInt(kSection, "Compression", static_cast<int>(m_settings.mode));
    ForEachNumber(m_settings,
                  [&](const char* key, auto value) { WriteProfileValue(profile, kSection, key, value); });
    profile.Set(kSection, "PixelType", kPixelTypeNames[static_cast<int>(m_settings.pixelType) - 1]);
    ForEachText(m_settings,
                [&](const char* key, const std::string& text) { profile.Set(kSection, key, text); });
}

void MImageReader::LoadSettings(const MProfileFile& profile)
{
    const int mode = profile.GetInt(kSection, "Compression", static_cast<int>(m_settings.mode));
    // A number outside the enumeration would later index past the tables, so -1 becomes Ct and 9
    // becomes Plain.
    m_settings.mode =
        static_cast<ConversionMode>(std::clamp(mode, 0, static_cast<int>(ConversionMode::Plain)));
    ForEachNumber(m_settings,
                  [&](const char* key, auto& value) { ReadProfileValue(profile, kSection, key, value); });
    ForEachText(m_settings,
                [&](const char* key, std::string& text) { text = profile.GetString(kSection, key, text); });
    // A missing or unknown name matches no entry and leaves the pixel type as it was.
    for (int index = 0; index < std::ssize(kPixelTypeNames); ++index) {
        if (EqualsIgnoringCase(profile.GetString(kSection, "PixelType"), kPixelTypeNames[index]))
            m_settings.pixelType = static_cast<PixelType>(index + 1);
    }
}

bool MImageReader::ConvertImage(MCompressedImage& image)
{
    const MImageInfo& info = m_settings.image;
    // The product is taken in 64 bits, since two large int sizes from a header could overflow
    // before the comparison.
    if (!m_stream || int64_t{info.width} * info.height > int64_t{MCompressedImage::kMaxPixels}
        || !image.CreateCache(info.height, info.width) || !ReadImage(image.GetCache()))
        return false;
    // The header's range is what the rows decode to: the kept values alone leave out the low values between
    // them, and a project that opens would count those and take itself for changed.
    if (m_settings.mode == ConversionMode::Plain) {
        m_valueRange = GetDecodedRange(image);
        return true;
    }
    // Plain has no entry in this table; it must have returned above.
    const int lowest = kLowestKeptValue[static_cast<int>(m_settings.mode)];
    const bool isPacked = image.CompressGreyValues(lowest).has_value();
    image.DropCache();
    m_valueRange = isPacked ? GetDecodedRange(image) : kFullGreyRange;
    return isPacked;
}
