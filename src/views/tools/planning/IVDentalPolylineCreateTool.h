/*
 * Fixes the tool id and replaces the last step of the polyline tool.
 */
#pragma once

#include "views/tools/planning/MPolylineCreateTool.h"

/// Makes the panoramic curve and its images.
class IVDentalPolylineCreateTool : public MPolylineCreateTool {
public:
    explicit IVDentalPolylineCreateTool(MMouseHost& pane)
        : MPolylineCreateTool(MouseToolId::DrawPanoramicCurve, pane)
    {
    }

private:
    void Finish(const IVEngine& engine, std::vector<Vec3f> points) override;
};
