#include "layers/slicer/MBuildFrame.h"

#include "layers/volume/M3ddFile.h"

std::optional<MBuildFrame> MBuildFrame::Create(JobType format, const MLyfLayerJobParams& params,
                                               M3ddFile& volume)
{
    MBuildFrame frame;
    const Box3i& box = volume.GetDataBox();
    frame.SetRange(params, box);
    const std::optional<float> first = volume.ReadSliceHeight(frame.GetSliceIndex(0));
    const std::optional<float> last =
        first ? volume.ReadSliceHeight(frame.GetSliceIndex(frame.m_sliceCount - 1)) : std::nullopt;
    if (!last)
        return std::nullopt;

    const M3ddHeader header = volume.GetHeader();
    const int factor = std::max<int>(params.downsampleFactor, 1);
    frame.m_firstPosition = *first;
    frame.m_lastPosition = *last;
    frame.m_pixelSize = static_cast<float>(header.pixelSize * (params.scale / kUnitsPerMillimetre) * factor);
    frame.m_unitsPerPosition = *last > *first ? params.scale : -static_cast<double>(params.scale);
    frame.m_tilt = -frame.m_sliceStep * (params.gantryTilt / kUnitsPerMillimetre) * kRadiansPerDegree;
    frame.m_startHeight = params.startHeight;
    frame.m_mirrored = (frame.m_sliceStep > 0) != header.rightHanded;

    const int rows = box.max.y / factor - box.min.y / factor;
    const double shear = (*last - *first) * frame.m_unitsPerPosition * std::tan(frame.m_tilt);
    frame.m_depth =
        rows * static_cast<double>(ToTenThousandths(frame.m_pixelSize)) + std::abs(std::trunc(shear));

    // IGES contours stay in the frame of the scan, where they meet the other objects of a plan.
    const bool staysInScan = format == JobType::Iges;
    frame.m_mirrorAxis = staysInScan
                             ? ToTenThousandths(static_cast<float>(header.size.y) * header.pixelSize / 2)
                             : params.centre.y;
    frame.m_offset = staysInScan ? Vec2i{} : params.offset;
    return frame;
}

void MBuildFrame::SetRange(const MLyfLayerJobParams& params, const Box3i& dataBox)
{
    m_firstSlice = params.firstSliceIndex;
    m_sliceStep = params.firstSliceIndex <= params.lastSliceIndex ? 1 : -1;
    const int last = m_sliceStep > 0 ? std::min<int>(params.lastSliceIndex, dataBox.max.z)
                                     : std::max<int>(params.lastSliceIndex, dataBox.min.z);
    // A range that starts beyond the data has no layers.
    m_sliceCount = std::max((last - m_firstSlice) * m_sliceStep, 0) + 1;
}

int32_t MBuildFrame::GetHeightAt(float slicePosition) const
{
    const double alongTable =
        std::trunc(m_startHeight + (double{slicePosition} - m_firstPosition) * m_unitsPerPosition);
    return TruncateTo((alongTable - m_startHeight) * std::cos(m_tilt) + m_startHeight);
}

float MBuildFrame::GetPositionAt(int32_t height) const
{
    return static_cast<float>((static_cast<double>(height) - m_startHeight)
                                  / (m_unitsPerPosition * std::cos(m_tilt))
                              + m_firstPosition);
}

void MBuildFrame::Place(MSliceLayer& layer) const
{
    if (m_mirrored)
        layer.MirrorY(m_mirrorAxis);
    const double shear = std::trunc(layer.z * std::tan(m_tilt));
    layer.Translate({m_offset.x, TruncateTo(m_offset.y + (m_mirrored ? -shear : shear))});
}
