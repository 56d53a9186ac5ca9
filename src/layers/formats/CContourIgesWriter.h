#pragma once

#include "contours/model/MSliceLayer.h"
#include "core/io/MFileStream.h"

/// Writes contours as IGES polylines. The directory and the parameter lines grow side by side, so both wait
/// in scratch files until the last layer is in.
class CContourIgesWriter {
public:
    [[nodiscard]] bool Open();
    /// One entity for each outer contour, which is reversed, and for each hole.
    [[nodiscard]] bool WriteLayerContours(const MSliceLayer& layer);
    /// All five sections. The path goes into the global one.
    [[nodiscard]] bool WriteFile(MFileStream& file, const MPathName& path);

private:
    struct Section {
        MScratchFile scratch;
        MFileStream stream;
        int lineCount = 0;
    };

    [[nodiscard]] bool WriteEntity(std::string_view parameters, int colour);
    [[nodiscard]] bool WriteStartAndGlobal(MFileStream& file, const MPathName& path);
    [[nodiscard]] bool WriteTerminate(MFileStream& file) const;

    Section m_directory;
    Section m_parameters;
    int m_globalLineCount = 0;
};
