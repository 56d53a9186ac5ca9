/*
 * Samples the grey function at each pixel's place in millimetres and writes the slices to a volume
 * file. Header, data box and labels are set before the file is created, and the first failed slice
 * ends the writing.
 */
#include "layers/support/TestVolume.h"

#include "contours/tracing/ImaDistances.h"
#include "contours/tracing/ImaImages.h"

MImageBuffer16 TestVolume::MakeImage(int slice) const
{
    MImageBuffer16 image(header.size.y, header.size.x);
    for (int y = 0; y < header.size.y; ++y) {
        for (int x = 0; x < header.size.x; ++x) {
            const Vec3f point = Vec3i{x, y, slice}.As<float>();
            image.At(x, y) = RoundTo<uint16_t>(grey({point.x * header.pixelSize, point.y * header.pixelSize,
                                                     firstPosition + point.z * sliceDistance}));
        }
    }
    // A zero rim lies below kLevel, so a shape that reaches the edge is still closed there.
    ImaSetBorder(image, 0);
    return image;
}

bool TestVolume::Write(const MPathName& path) const
{
    M3ddFile file;
    file.SetHeader(header);
    // The box leaves out that rim: 64 by 48 pixels give 1 to 62 and 1 to 46.
    file.SetDataBox({{1, 1, 0}, header.size - Vec3i{2, 2, 1}});
    for (int slot = 0; slot < std::ssize(labels); ++slot)
        static_cast<MLabelRecord&>(file.GetLabels().UseSlot(slot)) = labels[slot];
    bool written = file.Create(path);
    for (int slice = 0; written && slice < header.size.z; ++slice) {
        const float position = firstPosition + static_cast<float>(slice) * sliceDistance;
        written = file.WriteSlice(MakeImage(slice), kLevel, kOpenBand, position);
    }
    return written && file.Close();
}
