#include "import/media/MMediumFile.h"

#include "core/text/Format.h"
#include "imaging/files/MImageFile.h"
#include "imaging/pixels/MCompressedImage.h"

MMediumFile::MMediumFile(std::unique_ptr<MImageReader> reader, std::string label)
    : MMediumItem(std::move(label), MediumFlag::kFile)
    , m_reader(std::move(reader))
{
    SetExpandable(false);
}

bool MMediumFile::ReadPixels(uint16_t* /*buffer*/, size_t /*capacity*/)
{
    return false;
}

void MMediumFile::UpdateLabel()
{
    if (m_reader)
        m_label =
            Sprintf("%s (%+04.2f)", m_reader->GetModalityName(), m_reader->GetImageInfo().slicePosition);
}

uint16_t MMediumFile::GetStoredOriginalIndex() const
{
    return static_cast<uint16_t>(m_originalIndex);
}

std::string MMediumFile::DescribeFailure(bool failed) const
{
    const std::string reason = failed && m_reader ? m_reader->GetRefusal() : std::string();
    return reason.empty() ? reason : ": " + reason + ".";
}

bool MMediumFile::WriteImageFile(MFileStream& source, const MPathName& path, ConversionMode mode)
{
    MCompressedImage image;
    return ConvertImage(source, mode, image) && WriteConvertedImage(image, path);
}

bool MMediumFile::ConvertImage(MFileStream& source, ConversionMode mode, MCompressedImage& image)
{
    if (!m_reader)
        return false;
    m_reader->GetSettings().mode = mode;
    m_reader->AttachStream(&source);
    const bool converted = m_reader->ConvertImage(image);
    m_reader->AttachStream(nullptr);
    return converted;
}

bool MMediumFile::WriteConvertedImage(const MCompressedImage& image, const MPathName& path)
{
    MImageFile file;
    if (!m_reader || !file.OpenWrite(path))
        return false;
    file.DeferSync();
    file.Field(ImageField::OriginalIndex).SetUShort(GetStoredOriginalIndex());
    file.Field(ImageField::ImageName).SetString(m_label);
    m_reader->FillImageFileHeader(file);
    if (m_sliceDistance > 0)
        file.Field(ImageField::SliceDistance).SetFloat(m_sliceDistance);
    return file.WriteHeader() && file.WriteImage(image) && file.Close();
}
