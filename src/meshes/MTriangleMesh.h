#pragma once

#include "meshes/files/StlFormat.h"
#include "meshes/kernel/MMeshTriangle.h"
#include "meshes/kernel/MVertexIndex.h"
#include "meshes/topology/MEdgeGroupList.h"

#include <memory>
#include <optional>
#include <string>

class MFileStream;
struct MStlFacet;
class MPathName;
class MTransform;
class MTriangleTree;

/// The angle in degrees beyond which a bend in a surface counts as an edge worth drawing.
inline constexpr double kFeatureAngle = 30;

/// A triangle mesh with integer coordinates in mesh units of 0.0001 mm. No two vertices share a position, and
/// each vertex knows its triangles, which is how neighbours are found.
///
/// Vertices and triangles stand in two plain arrays in the order in which they were added, and are named by
/// their place there. A vertex keeps its id until the mesh is emptied, a triangle until
/// DropRemovedTriangles(). Spans and references last until the next edit.
class MTriangleMesh {
public:
    /// What becomes of a removed triangle. The Keep modes copy it to GetRemovedTriangles(), with a visit mark
    /// of 0, of 1, or of 0 and 1 in turn.
    enum class Removal { KeepUnmarked, KeepMarked, KeepAlternating, Discard };

    // Reading the mesh

    [[nodiscard]] std::span<const CMeshVertex> GetVertices() const { return m_vertices; }
    [[nodiscard]] std::span<const MMeshTriangle> GetTriangles() const { return m_triangles; }
    [[nodiscard]] size_t GetVertexCount() const { return m_vertices.size(); }
    [[nodiscard]] size_t GetTriangleCount() const { return m_triangles.size() - m_removedCount; }
    [[nodiscard]] bool IsEmpty() const { return GetTriangleCount() == 0; }

    [[nodiscard]] const CMeshVertex& GetVertex(VertexId vertex) const { return m_vertices[vertex]; }
    [[nodiscard]] const MMeshTriangle& GetTriangle(TriangleId triangle) const
    {
        return m_triangles[triangle];
    }
    /// For the marks, which are no edit.
    [[nodiscard]] CMeshVertex& GetVertex(VertexId vertex) { return m_vertices[vertex]; }
    [[nodiscard]] MMeshTriangle& GetTriangle(TriangleId triangle) { return m_triangles[triangle]; }

    [[nodiscard]] Vec3i GetPosition(VertexId vertex) const { return m_vertices[vertex].m_position; }
    [[nodiscard]] std::array<Vec3i, 3> GetPositions(const MMeshTriangle& triangle) const
    {
        return {GetPosition(triangle[0]), GetPosition(triangle[1]), GetPosition(triangle[2])};
    }
    /// In the order in which they came to the vertex.
    [[nodiscard]] std::span<const TriangleId> GetTrianglesAt(VertexId vertex) const
    {
        const CMeshVertex& record = m_vertices[vertex];
        return {m_references.data() + record.m_firstReference, record.m_referenceCount};
    }
    /// The triangles at one end of an edge, among which are all that hold both ends. Searching these stays
    /// cheap when the other end is the hub of a huge fan.
    [[nodiscard]] std::span<const TriangleId> GetEdgeCandidates(VertexId a, VertexId b) const
    {
        constexpr uint32_t kLargeFan = 16;
        const uint32_t count = m_vertices[a].m_referenceCount;
        return GetTrianglesAt(count > kLargeFan && m_vertices[b].m_referenceCount < count ? b : a);
    }

    /// Changes with every edit of vertices, triangles or normals. Two meshes share a revision only when one
    /// is an unedited copy of the other, so it is all that a cache needs as its key. Never 0.
    [[nodiscard]] uint64_t GetRevision() const;
    /// Built at the first call after an edit.
    [[nodiscard]] const MTriangleTree& GetSearchTree() const;

    [[nodiscard]] const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    [[nodiscard]] bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // Emptying

    /// Gives up the vertices, the triangles and their topology. The name and the bounds stay.
    void FreeTriangles();
    /// The same, and forgets the removed triangles that were kept.
    void Clear();
    /// Replaces the target's content, but not its name, and leaves this mesh empty.
    void TransferTo(MTriangleMesh& target);
    /// Makes room for that many more triangles of a closed surface.
    void Reserve(size_t triangleCount);

    // Vertices

    VertexId FindOrAddVertex(int32_t x, int32_t y, int32_t z) { return FindOrAddVertexAt({x, y, z}); }
    VertexId FindOrAddVertexAt(Vec3i position);
    /// The vertex without triangles that is found or added by stepping away from the origin, 2 units at a
    /// time along x, y and z in turn. The turn is shared by all meshes.
    VertexId FindOrAddUnusedVertexNear(Vec3i origin);
    /// Leaves the normals, and may put two vertices on one spot: follow the moves with ResortVertices().
    void MoveVertex(VertexId vertex, Vec3i position);
    /// Moves each of these distinct vertices to the position at the same place, as MoveVertex() would one
    /// by one, and then separates them as SeparateVertices() does.
    void MoveVertices(std::span<const VertexId> vertices, std::span<const Vec3i> positions);
    /// Makes positions unique again by moving vertices aside in steps of 2 units; they never merge.
    void ResortVertices();
    /// The same, but when no vertices share a position, as after most moves, the index is left to be
    /// built when it is next needed.
    void SeparateVertices();
    /// Whether any two vertices are at one position; asked on all cores.
    [[nodiscard]] bool HasSharedPositions() const;

    // Triangles

    /// Computes the normal. kNoTriangle when two vertices are the same; duplicates are not looked for.
    TriangleId AddTriangle(VertexId a, VertexId b, VertexId c);
    /// Finds or adds the vertices first.
    TriangleId AddTriangleAt(Vec3i a, Vec3i b, Vec3i c);
    /// Adds those whose vertices no triangle has yet, in either orientation.
    void AddMissingTriangles(std::span<const VertexTriple> triples);
    /// Takes the triangle from its vertices. Its record stays in GetTriangles(), flagged IsRemoved(), so that
    /// ids hold during an edit: whoever removes triangles ends with DropRemovedTriangles(), and readers of a
    /// mesh never meet one. kNoTriangle is ignored.
    void RemoveTriangle(TriangleId triangle, Removal mode = Removal::Discard);
    /// RemoveTriangle() for each in turn, with one pass over the triangles of each of their vertices.
    void RemoveTriangles(std::span<const TriangleId> triangles, Removal mode = Removal::Discard);
    /// Closes the gaps, keeping the order.
    void DropRemovedTriangles();
    [[nodiscard]] std::span<const MMeshTriangle> GetRemovedTriangles() const { return m_keptTriangles; }
    /// False when `from` is no vertex of the triangle, or when `to` is one already, which removes the
    /// triangle.
    bool ReplaceVertex(TriangleId triangle, VertexId from, VertexId to);

    /// Gives each group of the vertex's triangles a vertex of its own, as ReplaceVertex() would triangle by
    /// triangle: the first is found as FindOrAddUnusedVertexNear() finds it from the vertex, each next one
    /// from the one before. Costs one pass over the vertex's triangles, however many groups there are.
    /// Returns the new vertices.
    std::vector<VertexId> SplitVertex(VertexId vertex, std::span<const std::span<const TriangleId>> groups);

    /// A triangle with this cyclic order of vertices other than `except`, or kNoTriangle.
    [[nodiscard]] TriangleId FindOrientedTriangle(const VertexTriple& vertices,
                                                  TriangleId except = kNoTriangle) const;
    /// A triangle of these vertices in either orientation, or kNoTriangle.
    [[nodiscard]] TriangleId FindTriangleByVertices(VertexId a, VertexId b, VertexId c) const;
    [[nodiscard]] TriangleId FindDuplicate(TriangleId triangle) const;
    /// The first other triangle at edge 0, 1 or 2, whichever way it runs; kNoTriangle at a border.
    [[nodiscard]] TriangleId FindAdjacent(TriangleId triangle, int edge) const;
    /// Two corners are at one position.
    [[nodiscard]] bool IsDegenerate(const MMeshTriangle& triangle) const;
    [[nodiscard]] bool IsZeroArea(TriangleId triangle) const;

    /// False for a triangle without area, whose normal becomes zero.
    bool ComputeNormal(TriangleId triangle);
    void ComputeNormals();
    /// Flips the edge on which the middle vertex of a flat triangle lies; false when that cannot be done.
    bool RepairZeroTriangle(TriangleId triangle);
    /// Repairs or removes every triangle without area, and renews the normals and the border loops.
    void RepairZeroTriangles();

    /// The marks and nesting counts of the vertices.
    void ClearVertexMarks();
    /// Those and the visit marks of the triangles; region marks stay.
    void ClearAllMarks();

    // Geometry

    /// Holds every vertex. Adding and moving vertices only widens it; ComputeBounds() makes it tight.
    [[nodiscard]] const Box3i& GetBounds() const { return m_bounds; }
    /// A mesh without vertices gets 0 to 1 mm.
    void ComputeBounds();
    /// Takes the corners and the centre from the bounds; from then on they move with the mesh.
    void UpdateCorners();
    [[nodiscard]] const std::array<Vec3i, 8>& GetCorners() const { return m_corners; }
    [[nodiscard]] Vec3i GetCentre() const { return m_centre; }

    /// False, and nothing changes, for a zero offset.
    bool Translate(Vec3i offset);
    /// The transform works in mesh units, and positions are truncated. One that mirrors also reverses the
    /// triangles, so that the outside stays outside.
    void Transform(const MTransform& transform);

    // Topology: it describes the mesh as it was when it was built.

    /// Gives each vertex a single fan, and builds the border loops and both lists of edge groups.
    void BuildTopology(double featureAngle = kFeatureAngle);
    void UpdateTopology(double featureAngle = kFeatureAngle) { BuildTopology(featureAngle); }
    /// Divides points first.
    void BuildBorderLoops(bool reclassify);
    /// Classifies the vertices whose fan class is unknown, or all. Where several fans meet, all but the first
    /// get a vertex of their own close by.
    void DividePoints(bool reclassify);
    [[nodiscard]] const std::vector<MEdgeGroup>& GetBorderLoops() const { return m_borderLoops; }
    [[nodiscard]] const MEdgeGroupList& GetFeatureGroups() const { return m_featureGroups; }
    [[nodiscard]] const MEdgeGroupList& GetBorderGroups() const { return m_borderGroups; }

    // Files; see docs/formats/stl.md and docs/formats/mesh-stream.md. The STL readers add to the mesh, drop
    // collapsed and repeated facets, and build no topology. They fail without changing the mesh for a text
    // file, one shorter than its header or a coordinate that is out of range; a header without facets is no
    // failure. A file that holds fewer facets than its header counts fails too, but leaves those facets in
    // the mesh.

    /// Also updates the corners.
    [[nodiscard]] MStlReading ReadBinarySTL(const MPathName& path, bool keepComputedNormals = false);
    [[nodiscard]] MStlReading ReadBinarySTLStream(MFileStream& stream, bool keepComputedNormals = false);
    /// One part of an archive of STL parts; false when there is none of that name, whatever its case.
    [[nodiscard]] bool ReadNamedPart(MFileStream& archive, std::string_view name);
    /// Writes at the stream's position and flushes. The number of facets, or nothing when a write failed.
    [[nodiscard]] std::optional<uint32_t> WriteBinarySTL(MFileStream& stream, bool withHeader = true) const;
    /// The same, as a progress pass.
    [[nodiscard]] std::optional<uint32_t> WriteBinarySTLProgress(MFileStream& stream,
                                                                 bool withHeader = true) const;
    /// A whole file, which replaces an older one only on success.
    [[nodiscard]] bool SaveBinarySTL(const MPathName& path) const;
    /// Replaces the content by the mesh block of an old project; damaged data leaves the mesh empty.
    [[nodiscard]] bool ReadCompactBlock(MFileStream& stream);
    /// Adds facets in millimetres as the STL readers do, with the same vertices and triangles in the same
    /// order, whatever the number of threads. Fails, changing nothing, when a coordinate is out of range.
    [[nodiscard]] bool AddFacets(std::span<const MStlFacet> facets, bool keepComputedNormals = false);

private:
    /// Fills an empty mesh with the vertices and triangles of facets, and links them.
    friend class MFacetImport;

    void Touch() { m_revision = 0; }
    VertexId InsertVertex(Vec3i position);
    void Attach(VertexId vertex, TriangleId triangle);
    void Detach(VertexId vertex, TriangleId triangle);
    [[nodiscard]] bool ReadFacets(MFileStream& stream, int64_t count, bool keepComputedNormals);
    /// Gives the vertices the references of all triangles, as adding them one by one does.
    void LinkTriangles();
    /// Those with the vertices of an earlier one in the same cyclic order.
    void DropRepeatedTriangles();
    /// What ComputeNormal() stores.
    [[nodiscard]] static Vec3f UnitNormal(const std::array<Vec3i, 3>& corners);

    std::vector<CMeshVertex> m_vertices;
    std::vector<MMeshTriangle> m_triangles;
    /// The triangles at each vertex. A vertex that outgrows its slice moves to a larger one at the end.
    std::vector<TriangleId> m_references;
    size_t m_removedCount = 0;
    std::vector<MMeshTriangle> m_keptTriangles;
    MVertexIndex m_index;
    /// Vertices have moved since the index was built.
    bool m_indexStale = false;

    Box3i m_bounds{{}, {}};
    std::array<Vec3i, 8> m_corners{};
    Vec3i m_centre;

    std::vector<MEdgeGroup> m_borderLoops;
    MEdgeGroupList m_featureGroups;
    MEdgeGroupList m_borderGroups;

    std::string m_name;
    bool m_modified = true;

    /// 0 after an edit, until somebody asks.
    mutable uint64_t m_revision = 0;
    mutable std::shared_ptr<const MTriangleTree> m_searchTree;
    mutable uint64_t m_searchTreeRevision = 0;
};

/// Each coordinate toward zero, saturating.
[[nodiscard]] inline Vec3i TruncatePoint(Vec3d point)
{
    return {TruncateTo(point.x), TruncateTo(point.y), TruncateTo(point.z)};
}
