#pragma once

#include "contours/model/MSliceLayer.h"
#include "layers/supports/MTarnPartSet.h"

#include <map>

/// A part with layers of 0.25 mm: a square stem from 45 to 55 mm between the heights 10 and 20 mm, which
/// from `capHeight` on is a cap from 31 to 69 mm.
[[nodiscard]] inline bool WriteMushroom(const MPathName& path, int32_t capHeight = INT32_MAX,
                                        LayerFormat format = LayerFormat::Cli)
{
    const std::unique_ptr<MLayerFile> file = CreateLayerFile(format);
    bool written = file->OpenWrite(path);
    for (int32_t z = 100000; z <= 200000; z += 2500) {
        const int32_t low = z < capHeight ? 450000 : 310000;
        const int32_t high = 1000000 - low;
        MSliceLayer layer{.z = z};
        layer.contours.Append({{{low, low}, {high, low}, {high, high}, {low, high}, {low, low}},
                               Closure::Closed,
                               ContourKind::Outer,
                               Winding::CounterClockwise});
        written = written && file->WriteLayer(layer);
    }
    return written && file->Close();
}

/// By height, the segments of the layers that have any: two points for each.
[[nodiscard]] inline std::map<int32_t, std::vector<Vec2i>> ReadSupports(const MPathName& path,
                                                                        LayerFormat format)
{
    std::map<int32_t, std::vector<Vec2i>> segments;
    MTarnPartSet parts;
    if (!parts.LoadPart(path, format))
        return {};
    for (const MTarnLayerEntry& entry : parts.GetLayers()) {
        MSliceLayer layer;
        if (!entry.parts.at(0).extents.IsEmpty() && !parts.ReadPartLayer(entry, 0, layer, true))
            return {};
        for (const MHatchRecord& record : layer.hatches.GetRecords())
            std::ranges::copy(record.points, std::back_inserter(segments[entry.height]));
        for (const MContourLoop& loop : layer.contours.GetLoops()) {
            for (size_t i = 1; i < loop.points.size(); ++i)
                segments[entry.height].insert(segments[entry.height].end(),
                                              {loop.points[i - 1], loop.points[i]});
        }
    }
    return segments;
}
