#include "import/media/MMediumFile.h"

#include "core/feedback/Messages.h"
#include "imaging/files/MImageFile.h"
#include "imaging/pixels/MCompressedImage.h"

MMediumFile::MMediumFile(std::unique_ptr<MImageReader> reader, uint16_t originalIndex)
    : MMediumEntry(Sprintf("%s (%+04.2f)", reader->GetModalityName(), reader->GetImageInfo().slicePosition))
    , m_reader(std::move(reader))
    , m_originalIndex(originalIndex)
{
}

bool MMediumFile::Convert(const MPathName& target, ConversionMode mode)
{
    const std::unique_ptr<MFileStream> source = OpenSource();
    m_reader->GetSettings().mode = mode;
    m_reader->AttachStream(source.get());
    const bool written = WriteImageFile(target);
    m_reader->AttachStream(nullptr);
    StatusPrintf("%s : Conversion of image file to \"%s\"", written ? "Success" : "Failed",
                 target.GetFullPath().c_str());
    return written;
}

bool MMediumFile::WriteImageFile(const MPathName& target)
{
    MCompressedImage image;
    MImageFile file;
    if (!m_reader->ConvertImage(image) || !file.OpenWrite(target))
        return false;
    file.DeferSync();
    file.Field(ImageField::OriginalIndex).SetUShort(m_originalIndex);
    file.Field(ImageField::ImageName).SetString(m_label);
    m_reader->FillImageFileHeader(file);
    return file.WriteHeader() && file.WriteImage(image) && file.Close();
}

std::unique_ptr<MFileStream> MDiskFile::OpenSource() const
{
    auto stream = std::make_unique<MFileStream>();
    return stream->OpenRead(m_source) ? std::move(stream) : nullptr;
}
