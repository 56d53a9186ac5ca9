#include "imaging/files/MPeloryProjectInfo.h"

#include "imaging/files/MImageFile.h"
#include "imaging/pixels/MCompressedImage.h"

std::optional<float> MPeloryProjectInfo::LoadSliceImage(int slice, MImageBuffer16& image) const
{
    MImageFile file;
    MCompressedImage stored;
    if (slice < 0 || slice >= std::ssize(imageFiles) || !file.Load(imageFiles[slice], stored))
        return std::nullopt;

    // Packed rows are cheaper to turn over than unpacked ones.
    if (stored.IsCompressed()) {
        stored.FlipRows();
        if (!stored.Decompress())
            return std::nullopt;
    } else {
        stored.GetCache().Flip();
    }
    image.Attach(stored.Detach(), stored.GetRows(), stored.GetColumns());
    image.SetValueRange(MImageBuffer::kGreyImageRange);
    return file.GetInfo().slicePosition;
}
