#include "layers/slicer/MLayerOutput.h"

#include "layers/formats/CContourIgesWriter.h"
#include "layers/formats/MCliLayerFile.h"
#include "layers/formats/MFsLayerFile.h"
#include "layers/formats/MSlcLayerFile.h"
#include "layers/formats/MSliLayerFile.h"
#include "layers/formats/MSslLayerFile.h"

namespace {

constexpr int kPointsOfPolygon = 3;
constexpr int kHalfTurn = 180;

class CliOutput : public MLayerOutput {
    bool Begin(MFileStream& file) override { return CliWriteHeader(file, GetParams(), {}); }
    [[nodiscard]] bool ReversesOuterContours() const override { return true; }
    bool Write(MFileStream& file, const MSliceLayer& layer, const MLayerFileParams& params) override
    {
        ++m_layerCount;
        return CliWriteLayer(file, layer, params);
    }
    bool End(MFileStream& file, const MBuildSummary& build, int32_t /*top*/) override
    {
        // A label file has the dimensions of its part, but fewer layers.
        MBuildSummary own = build;
        own.layerCount = m_layerCount;
        return file.Seek(0) && CliWriteHeader(file, GetParams(), own);
    }

    int m_layerCount = 0;
};

class SliOutput : public MLayerOutput {
public:
    explicit SliOutput(MHatchPattern& pattern)
        : m_pattern(pattern)
    {
    }

private:
    bool Begin(MFileStream& file) override { return SliWriteHeader(file, GetParams()); }
    void Clean(MContourSet& /*contours*/) const override {}
    bool Write(MFileStream& file, const MSliceLayer& layer, const MLayerFileParams& params) override
    {
        return m_writer.WriteLayer(file, layer, params)
               && m_writer.WriteHatchTables(m_pattern.HatchLayer(layer.contours, params), file, params);
    }

    MHatchPattern& m_pattern;
    MSliWriter m_writer;
};

class SlcOutput : public MLayerOutput {
    bool Begin(MFileStream& file) override { return WriteSlcHeader(file, {}, 0); }
    [[nodiscard]] bool ReversesOuterContours() const override { return true; }
    bool Write(MFileStream& file, const MSliceLayer& layer, const MLayerFileParams& /*params*/) override
    {
        return WriteSlcLayer(file, layer);
    }
    bool End(MFileStream& file, const MBuildSummary& build, int32_t top) override
    {
        return WriteSlcTerminator(file, top) && file.Seek(0)
               && WriteSlcHeader(file, build, GetParams().layerThickness);
    }
};

class SslOutput : public MLayerOutput {
    bool Begin(MFileStream& file) override { return WriteSslHeader(file, GetPath()); }
    bool Write(MFileStream& file, const MSliceLayer& layer, const MLayerFileParams& params) override
    {
        return WriteSslLayer(file, layer, params);
    }
    bool End(MFileStream& file, const MBuildSummary& /*build*/, int32_t /*top*/) override
    {
        return WriteSslEnd(file);
    }
};

class FsOutput : public MLayerOutput {
public:
    explicit FsOutput(MHatchPattern& pattern)
        : m_pattern(pattern)
    {
    }

private:
    bool Write(MFileStream& file, const MSliceLayer& layer, const MLayerFileParams& params) override
    {
        if (layer.contours.IsEmpty())
            return true;
        MLayerFileParams oneFamily = params;
        oneFamily.alternateHatching = oneFamily.singleHatchDirection = true;
        MFsCounts counts;
        return WriteFsLayer(counts, file, layer)
               && (params.hatchSpacing == Vec2i{}
                   || WriteFsHatches(counts, m_pattern.HatchLayer(layer.contours, oneFamily), file))
               && WriteFsEndOfFile(counts, file);
    }

    MHatchPattern& m_pattern;
};

class IgesOutput : public MLayerOutput {
    bool Begin(MFileStream& /*file*/) override { return m_writer.Open(); }
    void Clean(MContourSet& contours) const override
    {
        contours.RemoveCollinear(0, kHalfTurn);
        MLayerOutput::Clean(contours);
    }
    [[nodiscard]] bool ReversesOuterContours() const override { return true; }
    bool Write(MFileStream& /*file*/, const MSliceLayer& layer, const MLayerFileParams& /*params*/) override
    {
        return m_writer.WriteLayerContours(layer);
    }
    bool End(MFileStream& file, const MBuildSummary& /*build*/, int32_t /*top*/) override
    {
        return m_writer.WriteFile(file, GetPath());
    }

    CContourIgesWriter m_writer;
};

} // namespace

std::unique_ptr<MLayerOutput> MLayerOutput::Create(JobType format, MHatchPattern& pattern)
{
    switch (format) {
    case JobType::Cli:
        return std::make_unique<CliOutput>();
    case JobType::Sli:
        return std::make_unique<SliOutput>(pattern);
    case JobType::Slc:
        return std::make_unique<SlcOutput>();
    case JobType::Ssl:
        return std::make_unique<SslOutput>();
    case JobType::Fs:
        return std::make_unique<FsOutput>(pattern);
    case JobType::Iges:
        return std::make_unique<IgesOutput>();
    default:
        return nullptr;
    }
}

bool MLayerOutput::Open(const MLayerFileParams& params)
{
    m_params = params;
    return m_file.OpenWrite(GetPath()) && Begin(m_file);
}

void MLayerOutput::Clean(MContourSet& contours) const
{
    contours.RemoveDuplicates(kPointsOfPolygon);
}

bool MLayerOutput::WriteLayer(MSliceLayer layer, const MLayerFileParams& params)
{
    Clean(layer.contours);
    layer.contours.ClassifyContours();
    for (MContourLoop& loop : layer.contours.GetLoops()) {
        const bool clockwise = loop.kind == ContourKind::Hole || ReversesOuterContours();
        if (LoopIsClockwise(loop) != clockwise)
            std::reverse(loop.points.begin(), loop.points.end());
        loop.winding = clockwise ? Winding::Clockwise : Winding::CounterClockwise;
    }
    return Write(m_file, layer, params);
}

bool MLayerOutput::Close(const MBuildSummary& build, int32_t top)
{
    return End(m_file, build, top) && m_file.Close();
}
