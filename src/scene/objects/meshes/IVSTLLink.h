#pragma once

#include "scene/objects/meshes/IVSTLBased.h"

/// A mesh that was imported from an STL file. It is stored with the project and named after that file.
class IVSTLLink : public IVSTLBased {
    M_DECLARE_PERSISTENT(IVSTLLink)

    IVSTLLink();

    /// A failure changes nothing.
    [[nodiscard]] bool LoadFile(const MPathName& path);
    /// Also takes a chunk that is stamped as flat but holds sub-chunks, as older files have them.
    [[nodiscard]] bool Read(MFileStream& stream) override;
};
