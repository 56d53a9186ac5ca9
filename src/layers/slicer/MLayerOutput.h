#pragma once

#include "layers/formats/MHatchPattern.h"
#include "layers/formats/MLayerFile.h"
#include "layers/jobs/MBatchJob.h"

/// One file that the slicer writes: the part's, or that of its labels. Nothing appears at the path until
/// Close() has succeeded.
class MLayerOutput {
public:
    /// Null for a type that is no layer format. The pattern must outlive the output.
    [[nodiscard]] static std::unique_ptr<MLayerOutput> Create(JobType format, MHatchPattern& pattern);
    virtual ~MLayerOutput() = default;

    [[nodiscard]] bool Open(const MLayerFileParams& params);
    /// Takes closed contours in any order and direction. The file gets outer ones counter-clockwise and holes
    /// clockwise. The parameters may differ from those of Open() in their hatching.
    [[nodiscard]] bool WriteLayer(MSliceLayer layer, const MLayerFileParams& params);
    /// `top` is the height at which the next layer would have been.
    [[nodiscard]] bool Close(const MBuildSummary& build, int32_t top);

    [[nodiscard]] const MPathName& GetPath() const { return m_params.layerFileName; }

protected:
    [[nodiscard]] virtual bool Begin(MFileStream& /*file*/) { return true; }
    /// Removes the points and contours that the format is not to get.
    virtual void Clean(MContourSet& contours) const;
    [[nodiscard]] virtual bool ReversesOuterContours() const { return false; }
    [[nodiscard]] virtual bool Write(MFileStream& file, const MSliceLayer& layer,
                                     const MLayerFileParams& params) = 0;
    [[nodiscard]] virtual bool End(MFileStream& /*file*/, const MBuildSummary& /*build*/, int32_t /*top*/)
    {
        return true;
    }

    [[nodiscard]] const MLayerFileParams& GetParams() const { return m_params; }

private:
    MFileStream m_file;
    MLayerFileParams m_params;
};
