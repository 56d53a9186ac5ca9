/*
 * Fills the survey from the text an external Python script prints. A failed script leaves its
 * output as the complaint and no layers.
 */
#include "layers/support/LayerSurvey.h"

#include "support/Sandbox.h"

#include <sstream>

LayerSurvey::LayerSurvey(const MPathName& path)
{
    const ToolResult result = RunPython("tests/layers/read_layers.py", {path.GetFullPath()});
    if (result.status != 0) {
        complaint = result.output + "(failed)";
        return;
    }
    std::istringstream text(result.output);
    Layer layer;
    // The layer is stored after its contours are read, and one object serves each round.
    for (size_t count = 0; text >> layer.z >> layer.hatchLength >> count; layers.push_back(layer)) {
        layer.contours.resize(count);
        for (Contour& contour : layer.contours)
            text >> contour.area >> contour.centroid.x >> contour.centroid.y;
    }
}
