#pragma once

#include "scene/objects/meshes/IVSTLBased.h"

/// Follows the name of a model that holds only a part of its file.
inline constexpr char kIncompleteMark[] = " (incomplete)";

/// A mesh that was imported from an STL file. It is stored with the project and named after that file.
class IVSTLLink : public IVSTLBased {
    M_DECLARE_PERSISTENT(IVSTLLink)

    IVSTLLink();

    /// A failure changes nothing. The name of a model that a cut file gives says that it is incomplete.
    [[nodiscard]] MStlLoad LoadFile(const MPathName& path);
    /// Also takes a chunk that is stamped as flat but holds sub-chunks, as older files have them.
    [[nodiscard]] bool Read(MFileStream& stream) override;
};
