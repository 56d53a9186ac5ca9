/*
 * Gets the grey values of an image along two paths, through the one reader that detection finds
 * for a raw scanner file and through the loader for converted files.
 */
#include "import/support/ImagePixels.h"

#include "imaging/files/MImageFile.h"
#include "imaging/pixels/MCompressedImage.h"
#include "import/readers/ReaderTable.h"

std::vector<uint16_t> FolderPixels(const std::string& path)
{
    const auto readers = DetectImageFileType(path);
    MFileStream stream;
    // Several candidate readers count as a failure just like none, and the size test must come
    // first because front() needs a non-empty list.
    if (readers.size() != 1 || readers.front() == nullptr || !stream.OpenRead(path))
        return {};
    MImageReader& reader = *readers.front();
    MImageBuffer16 image(reader.GetImageInfo().height, reader.GetImageInfo().width);
    reader.AttachStream(&stream);
    return reader.ReadImage(image) ? image.Detach() : std::vector<uint16_t>();
}

std::vector<uint16_t> ConvertedPixels(const MPathName& path)
{
    MImageFile file;
    MCompressedImage image;
    // Packed rows are read as they are stored; plain ones straight into the cache.
    if (!file.Load(path, image) || (image.IsCompressed() && !image.Decompress()))
        return {};
    return image.Detach();
}
