#pragma once

#include "core/geometry/Vec.h"
#include "core/io/MFileStream.h"
#include "meshes/files/StlFormat.h"

#include <vector>

/// Writes a binary STL file facet by facet, so that a surface need not fit into memory; or appends the
/// facets, exactly as the file would hold them, to a list for a caller that wants the mesh at once.
/// The file appears at its path only when Close() succeeds. The first failed write is reported to the user;
/// the writer then drops the file and ignores further facets.
class MStlStreamWriter {
public:
    /// With `flip` every facet is turned over. Ask IsOpen() whether the file could be created.
    MStlStreamWriter(const MPathName& path, bool flip);
    /// Open until Close(); the list must outlive that.
    MStlStreamWriter(std::vector<MStlFacet>& facets, bool flip);
    ~MStlStreamWriter() { Close(); }

    /// Closes the present file and starts an empty one. The origin stays.
    [[nodiscard]] bool Open(const MPathName& path, bool flip);
    [[nodiscard]] bool Reopen(const MPathName& path, bool flip) { return Open(path, flip); }
    /// Completes the file. False when it could not be created or a write has failed.
    bool Close();
    /// Close(), and both counts start again.
    bool Reset();
    /// Closes and leaves whatever was at the path before.
    void Abandon();

    /// False too once a write has failed.
    [[nodiscard]] bool IsOpen() const { return m_facets != nullptr || m_stream.IsOpen(); }
    [[nodiscard]] uint32_t GetTriangleCount() const { return m_triangleCount; }
    /// The facets that were left out because they have no area.
    [[nodiscard]] uint32_t GetDegenerateCount() const { return m_degenerateCount; }

    /// Is added to every vertex.
    void SetOrigin(Vec3f origin) { m_origin = origin; }
    /// In millimetres, counter-clockwise seen from outside unless the writer flips.
    void WriteFacet(Vec3f first, Vec3f second, Vec3f third);

private:
    void Fail();

    MFileStream m_stream;
    std::vector<MStlFacet>* m_facets = nullptr;
    Vec3f m_origin;
    uint32_t m_triangleCount = 0;
    uint32_t m_degenerateCount = 0;
    bool m_flip = false;
    bool m_failed = false;
};
