#include "import/media/MDiskFile.h"

#include "core/feedback/Messages.h"
#include "core/io/MFileStream.h"

MDiskFile::MDiskFile(std::string sourcePath, std::unique_ptr<MImageReader> reader)
    : MMediumFile(std::move(reader))
{
    m_sourcePath = std::move(sourcePath);
}

bool MDiskFile::Convert(const MPathName& target, ConversionMode mode)
{
    if (!IsAnySelected())
        return false;
    const MPathName path = target.GetFolder().WithFileName(m_targetName);
    MFileStream source;
    // A source that has gone since it was added is reported like any other failure.
    const bool written = source.OpenRead(MPathName(m_sourcePath)) && WriteImageFile(source, path, mode);
    StatusPrintf("%s : Conversion of image file to \"%s\"%s", written ? "Success" : "Failed",
                 path.GetFullPath().c_str(), DescribeFailure(!written).c_str());
    return written;
}
