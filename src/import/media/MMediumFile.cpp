/*
 * Carries one image from its reader into an image file and keeps the reason when that fails.
 * WriteImageFile() runs ConvertImage() and then WriteConvertedImage(); a derived class may also
 * call the two apart, with the packed image in between. Both leave a reason in m_failure, which
 * DescribeFailure() turns into the end of a status line.
 */
#include "import/media/MMediumFile.h"

#include "core/text/Format.h"
#include "imaging/files/MImageFile.h"
#include "imaging/pixels/MCompressedImage.h"
#include "platform/FileFailures.h"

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
    // An unknown index of -1 wraps to 0xFFFF, which is kNoOriginalIndex.
    return static_cast<uint16_t>(m_originalIndex);
}

std::string MMediumFile::DescribeFailure(bool failed) const
{
    return failed && !m_failure.empty() ? ": " + m_failure + "." : std::string();
}

void MMediumFile::NoteUnreadableSource(const std::string& path, const std::string& reason)
{
    // The last failed open may belong to another file, so its reason counts only when the path
    // matches.
    const MFileFailure failure = FileFailures::LastOpen();
    m_failure = failure.HasFailed() && failure.path == path ? failure.DescribeReason() : reason;
}

bool MMediumFile::WriteImageFile(MFileStream& source, const MPathName& path, ConversionMode mode,
                                 MFilePlacer* placer)
{
    MCompressedImage image;
    return ConvertImage(source, mode, image) && WriteConvertedImage(image, path, placer);
}

bool MMediumFile::ConvertImage(MFileStream& source, ConversionMode mode, MCompressedImage& image)
{
    if (!m_reader)
        return false;
    m_reader->GetSettings().mode = mode;
    m_reader->AttachStream(&source);
    const bool converted = m_reader->ConvertImage(image);
    // Detached whether or not the conversion succeeded, because the source belongs to the caller
    // and may be gone afterwards.
    m_reader->AttachStream(nullptr);
    if (!converted)
        m_failure = m_reader->GetRefusal();
    return converted;
}

bool MMediumFile::WriteConvertedImage(const MCompressedImage& image, const MPathName& path,
                                      MFilePlacer* placer)
{
    if (!m_reader)
        return false;
    // Clears earlier failures, so that LastSave() below can only report this write.
    FileFailures::Forget();
    MImageFile file;
    bool written = file.OpenWrite(path, placer);
    if (written) {
        file.DeferSync();
        file.Field(ImageField::OriginalIndex).SetUShort(GetStoredOriginalIndex());
        file.Field(ImageField::ImageName).SetString(m_label);
        m_reader->FillImageFileHeader(file);
        // Set after the reader has filled the header, so that a known distance of the set has the
        // last word.
        if (m_sliceDistance > 0)
            file.Field(ImageField::SliceDistance).SetFloat(m_sliceDistance);
        written = file.WriteHeader() && file.WriteImage(image) && file.Close();
    }
    if (const MFileFailure failure = FileFailures::LastSave(); !written && failure.HasFailed())
        m_failure = failure.DescribeReason();
    else if (!written)
        m_failure = "The file could not be written";
    return written;
}
