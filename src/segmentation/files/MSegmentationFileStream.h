#pragma once

#include "core/geometry/Vec.h"
#include "core/io/MTypedHeaderFile.h"

/// The ".seg" file of an old project; it is only ever read.
class MSegmentationFileStream : public MTypedHeaderFile {
public:
    struct Header {
        Vec3i extent;
        Vec3i origin;
        bool recalculated = false;
    };

    MSegmentationFileStream();

    /// Leaves the stream at the rows, in their byte order. Nothing for another kind of file, for one without
    /// its sizes, and for the versions before 2.1, whose rows were laid out differently.
    [[nodiscard]] std::optional<Header> OpenAndReadHeader(const MPathName& path);
};
