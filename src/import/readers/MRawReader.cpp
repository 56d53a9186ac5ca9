/*
 * Converts samples of a chosen numeric type into grey values. ReadImage picks the type,
 * ReadSamples reads as many samples as the given image holds, in the mapping's byte order, and
 * MapSample converts each one. SetRange and LoadSettings fill the mapping, while ForImage aims a
 * copy at one image of the file.
 */
#include "import/readers/MRawReader.h"

#include "core/geometry/Vec.h"
#include "core/io/MFileStream.h"
#include "core/text/ProfileValues.h"
#include "imaging/pixels/MImageBuffer.h"

namespace {

template <class Sample>
uint16_t MapSample(Sample sample, const MRawMapping& mapping)
{
    const auto toGrey = [&](double value) {
        return ToGreyValue(TruncateTo<int32_t>((mapping.add + value) * mapping.scale));
    };
    if (!mapping.invert)
        return toGrey(sample);
    // Bytes are mirrored before the mapping, so 10 becomes 245. Signed integers become 1 - p, in
    // double so that the smallest 32-bit value cannot overflow. The other types are mapped first
    // and then mirrored within the grey range.
    if constexpr (std::is_same_v<Sample, uint8_t>)
        return toGrey(UINT8_MAX - sample);
    else if constexpr (std::is_integral_v<Sample> && std::is_signed_v<Sample>)
        return toGrey(1.0 - sample);
    else
        return static_cast<uint16_t>(kMaxGreyValue - toGrey(sample));
}

} // namespace

void MRawMapping::SetRange(double first, double second)
{
    minimum = std::min(first, second);
    maximum = std::max(first, second);
    const double span = maximum - minimum;
    // The added ones count values, not distances: with a largest grey value of 4095, samples 0 to
    // 65535 get 4096 / 65536 = 1/16. A range that already fits is shifted but not stretched.
    scale = span > kMaxGreyValue ? (kMaxGreyValue + 1) / (span + 1) : 1;
    add = std::trunc(0 - minimum);
}

template <class Sample>
bool MRawReader::ReadSamples(MImageBuffer16& image)
{
    if (!m_stream->Seek(m_settings.dataOffset)
        || !m_stream->HasRoomFor(std::ssize(image.GetData()), sizeof(Sample)))
        return false;
    std::vector<Sample> samples(image.GetCount());
    m_stream->SetFileByteOrder(m_mapping.swapType);
    if (!m_stream->ReadArray(samples))
        return false;
    std::transform(samples.begin(), samples.end(), image.GetData().begin(),
                   [this](Sample sample) { return MapSample(sample, m_mapping); });
    return true;
}

bool MRawReader::ReadImage(MImageBuffer16& image)
{
    switch (m_settings.pixelType) {
    case PixelType::Byte:
        return ReadSamples<int8_t>(image);
    case PixelType::UByte:
        return ReadSamples<uint8_t>(image);
    case PixelType::Short:
        return ReadSamples<int16_t>(image);
    case PixelType::UShort:
        return ReadSamples<uint16_t>(image);
    case PixelType::Long:
        return ReadSamples<int32_t>(image);
    case PixelType::ULong:
        return ReadSamples<uint32_t>(image);
    case PixelType::Float:
        return ReadSamples<float>(image);
    }
    return false;
}

int64_t MRawReader::GetDataOffset(int index) const
{
    // Computed in double, since the product could overflow an int. With a 100-byte header, 512 x
    // 512 two-byte pixels and gaps of 16, index 2 gives 100 + 2 x 524304 = 1048708.
    const double imageSize = 1.0 * GetPixelBytes() * m_settings.image.width * m_settings.image.height;
    return TruncateTo<int64_t>(m_settings.headerSize + index * (imageSize + m_settings.interHeaderSize));
}

float MRawReader::GetTablePosition(int index) const
{
    return m_settings.image.slicePosition + static_cast<float>(index) * m_settings.sliceDistance;
}

// Call this on the reader of the whole file: the copy's slicePosition has already moved, so a
// further call on it would add the table distance twice.
MRawReader MRawReader::ForImage(int index) const
{
    MRawReader reader = *this;
    reader.m_settings.dataOffset = GetDataOffset(index);
    reader.m_settings.image.slicePosition = GetTablePosition(index);
    return reader;
}

void MRawReader::SaveSettings(MProfileFile& profile) const
{
    MImageReader::SaveSettings(profile);
    WriteProfileValue(profile, kSection, "SwapType", m_mapping.swapType);
    profile.Set(kSection, "AddValue", Sprintf("%.0f", m_mapping.add));
    WriteProfileValue(profile, kSection, "ScaleValue", m_mapping.scale);
    profile.Set(kSection, "InvertValue", m_mapping.invert ? "Yes" : "No");
    WriteProfileValue(profile, kSection, "MinValue", m_mapping.minimum);
    WriteProfileValue(profile, kSection, "MaxValue", m_mapping.maximum);
}

void MRawReader::LoadSettings(const MProfileFile& profile)
{
    MImageReader::LoadSettings(profile);
    ReadProfileValue(profile, kSection, "SwapType", m_mapping.swapType);
    ReadProfileValue(profile, kSection, "AddValue", m_mapping.add);
    m_mapping.add = std::trunc(m_mapping.add);
    ReadProfileValue(profile, kSection, "ScaleValue", m_mapping.scale);
    if (const std::string invert = profile.GetString(kSection, "InvertValue"); !invert.empty())
        m_mapping.invert = invert == "Yes";

    const bool isByte = GetPixelBytes() == 1;
    const double add = m_mapping.add;
    const double scale = m_mapping.scale != 0 ? m_mapping.scale : 1;
    // These defaults undo the mapping, so `add` and `scale` must be loaded first. With add 1000,
    // scale 1 and a largest grey value of 4095, two-byte samples get -1000 to 3095. The substitute
    // for a zero scale serves only these divisions.
    m_mapping.minimum = isByte ? 0 - add : (0 - add) / scale;
    ReadProfileValue(profile, kSection, "MinValue", m_mapping.minimum);
    m_mapping.maximum = isByte ? UINT8_MAX - add : (kMaxGreyValue + 1) / scale + m_mapping.minimum - 1;
    ReadProfileValue(profile, kSection, "MaxValue", m_mapping.maximum);
}
