/*
 * Converts an image file either straight from the source to the target or in two steps.
 * PrepareConversion() converts into memory and holds back the reader's lines; Convert() then shows
 * them and writes the result. m_prepared links the two and serves once.
 */
#include "import/media/MDiskFile.h"

#include "core/feedback/Messages.h"
#include "core/io/MFileStream.h"
#include "imaging/pixels/MCompressedImage.h"
#include "import/readers/ReaderLines.h"

struct MDiskFile::Prepared {
    ConversionMode mode = ConversionMode::Plain;
    bool converted = false;
    MCompressedImage image;
    /// What the reader said while it converted, to be shown when the file is written.
    std::vector<std::string> lines;
};

MDiskFile::MDiskFile(std::string sourcePath, std::unique_ptr<MImageReader> reader)
    : MMediumFile(std::move(reader))
{
    m_sourcePath = std::move(sourcePath);
}

// Defined here, where Prepared is complete, because the unique_ptr in the class has to delete it.
MDiskFile::~MDiskFile() = default;

void MDiskFile::PrepareConversion(ConversionMode mode)
{
    // Dropped first, so that when the source cannot be opened, nothing old is left for Convert()
    // to write.
    m_prepared.reset();
    StartConversion();
    MFileStream source;
    if (!m_reader || !source.OpenRead(MPathName(m_sourcePath)))
        return;
    auto prepared = std::make_unique<Prepared>();
    prepared->mode = mode;
    MHeldReaderLines held;
    prepared->converted = ConvertImage(source, mode, prepared->image);
    prepared->lines = held.Take();
    m_prepared = std::move(prepared);
}

bool MDiskFile::Convert(const MPathName& target, ConversionMode mode, MFilePlacer* placer)
{
    if (!IsAnySelected())
        return false;
    const MPathName path = target.GetFolder().WithFileName(m_targetName);
    bool written = false;
    // Taken out of the member, so a result is used up even when its mode does not match and the
    // image is converted anew. One that failed is not tried again.
    if (const std::unique_ptr<Prepared> prepared = std::move(m_prepared);
        prepared && prepared->mode == mode) {
        for (const std::string& line : prepared->lines)
            StatusPrintf("%s", line.c_str());
        written = prepared->converted && WriteConvertedImage(prepared->image, path, placer);
    } else {
        StartConversion();
        MFileStream source;
        // A source that has gone since it was added is reported like any other failure.
        if (source.OpenRead(MPathName(m_sourcePath)))
            written = WriteImageFile(source, path, mode, placer);
        else
            NoteUnreadableSource(m_sourcePath, "The source file could not be read");
    }
    StatusPrintf("%s : Conversion of image file to \"%s\"%s", written ? "Success" : "Failed",
                 path.GetFullPath().c_str(), DescribeFailure(!written).c_str());
    return written;
}
