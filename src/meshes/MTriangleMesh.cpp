/*
 * Keeps a triangle mesh in which triangles name their corners by vertex id and each vertex lists
 * its triangles in a block of one shared array. An index by position makes triangles that are
 * added by coordinates share their vertices. Moving vertices makes that index stale, and
 * ResortVertices() rebuilds it and nudges apart vertices that ended up at one place. Removing a
 * triangle takes it out of the vertex lists but only flags its record, so ids hold until
 * DropRemovedTriangles() closes the gaps. The revision number tells whether the cached search tree
 * still fits the mesh.
 */
#include "meshes/MTriangleMesh.h"

#include "core/system/MemoryOnAllCores.h"
#include "core/system/ParallelParts.h"
#include "meshes/files/MFacetImport.h"
#include "meshes/kernel/FirstOccurrences.h"
#include "meshes/kernel/MVertexOrder.h"
#include "meshes/queries/MTriangleTree.h"

#include <bit>
#include <cassert>
#include <numeric>
#include <utility>

namespace {

/// Nearly all vertices of a real surface have no more triangles than this.
constexpr uint32_t kFirstReferenceCapacity = 8;
// In the integer units of the vertex coordinates.
constexpr int32_t kNudge = 2;

/// What all the meshes of the program share. Both count on for as long as the program runs and are never
/// reset, so a value depends on everything that came before it in the process; that is why they are taken
/// on the program's thread only, never in a body on the pool, where it would depend on the scheduling too.
struct MeshesOfTheProgram {
    /// The axis along which the next nudge of any mesh goes: x, y and z in turn.
    int nudgeAxis = 0;
    /// The last revision given to a state of a mesh, so that no two states of any meshes share one.
    uint64_t revision = 0;
};

MeshesOfTheProgram& Shared()
{
    assert(!ParallelParts::IsRunningBody());
    static MeshesOfTheProgram shared;
    return shared;
}

/// One step of the way from `origin` to a free position.
Vec3i Nudge(Vec3i position, Vec3i origin)
{
    // A reference, so the step also advances the axis for other meshes. Starting with x, three
    // nudges from (0, 0, 0) lead to (2, 0, 0), (2, 2, 0) and (2, 2, 2).
    int& nextAxis = Shared().nudgeAxis;
    const int axis = nextAxis;
    nextAxis = (nextAxis + 1) % 3;
    // Far out, the steps lead inward so that they cannot overflow.
    position[axis] += origin[axis] > INT32_MAX / 2 ? -kNudge : kNudge;
    return position;
}

/// Below this many vertices, rebuilding the index after a move costs less than looking for shared positions.
constexpr size_t kFewVertices = 4096;

/// Whether two vertices are at one position.
bool AnyPositionShared(std::span<const CMeshVertex> vertices)
{
    MScratchArray<uint32_t> firsts(vertices.size());
    FirstOccurrences::Find(
        vertices.size(), [&](size_t vertex) { return vertices[vertex].GetPosition(); }, firsts);
    // The first vertex at a position is listed with its own number, so any other number means a
    // shared place.
    for (size_t vertex = 0; vertex < vertices.size(); ++vertex) {
        if (firsts[vertex] != vertex)
            return true;
    }
    return false;
}

// Makes room for `count` items beyond those present. With 1000 items in a full array, a request
// for 10 more reserves 2000.
template <class T>
void ReserveMore(std::vector<T>& items, size_t count)
{
    // Doubling keeps many small additions linear.
    if (items.size() + count > items.capacity())
        items.reserve(items.size() + std::max(count, items.size()));
}

} // namespace

uint64_t MTriangleMesh::GetRevision() const
{
    // 0 means that this state has no number yet. It gets one when first asked for, so a row of
    // changes that nobody looks at uses up no numbers.
    if (m_revision == 0)
        m_revision = ++Shared().revision;
    return m_revision;
}

const MTriangleTree& MTriangleMesh::GetSearchTree() const
{
    // The tree is built on demand and kept while the revision stays the same. A returned reference
    // must not be used after the mesh has changed, since the next call replaces the tree.
    if (!m_searchTree || m_searchTreeRevision != GetRevision()) {
        m_searchTree = std::make_shared<const MTriangleTree>(*this);
        m_searchTreeRevision = GetRevision();
    }
    return *m_searchTree;
}

void MTriangleMesh::FreeTriangles()
{
    // Moving a fresh mesh in resets whatever is not carried over here. A new member that should
    // survive has to be added to this list.
    MTriangleMesh emptied;
    emptied.m_keptTriangles = std::move(m_keptTriangles);
    emptied.m_bounds = m_bounds;
    emptied.m_corners = m_corners;
    emptied.m_centre = m_centre;
    emptied.m_name = std::move(m_name);
    emptied.m_modified = m_modified;
    *this = std::move(emptied);
}

void MTriangleMesh::Clear()
{
    // The bounds, corners, centre, name and modified flag outlive this call, as FreeTriangles()
    // carries them over.
    FreeTriangles();
    m_keptTriangles.clear();
}

void MTriangleMesh::TransferTo(MTriangleMesh& target)
{
    // Without this, a transfer to itself would end in clearing the mesh.
    if (&target == this)
        return;
    std::swap(*this, target);
    // The second swap gives both meshes their own names back. What the target held before is now
    // here and is cleared next.
    std::swap(m_name, target.m_name);
    Clear();
}

void MTriangleMesh::Reserve(size_t triangleCount)
{
    // A closed surface has half as many vertices as triangles; the rest allows for holes and large fans.
    const size_t vertexCount = triangleCount / 2 + triangleCount / 16;
    // The counts come on top of what is there: 1600 more triangles make room for 900 vertices and
    // 8100 references.
    ReserveMore(m_triangles, triangleCount);
    ReserveMore(m_vertices, vertexCount);
    ReserveMore(m_references, vertexCount * (kFirstReferenceCapacity + 1));
    // Resetting empties the index, so its size can be set only while no vertex is in it.
    if (m_vertices.empty())
        m_index.Reset(triangleCount / 2);
}

VertexId MTriangleMesh::InsertVertex(Vec3i position)
{
    // The index finds vertices by position, so it must be rebuilt after moves before it can be
    // asked.
    if (m_indexStale)
        ResortVertices();
    const auto unused = static_cast<VertexId>(m_vertices.size());
    // Gives the vertex already at this position, or takes in the proposed id. The record must then
    // be appended at once, so that the id in the index matches its place in the array.
    const VertexId vertex = m_index.Insert(unused, position, m_vertices);
    if (vertex == unused) {
        m_vertices.emplace_back(position);
        m_bounds.Add(position);
        Touch();
    }
    return vertex;
}

VertexId MTriangleMesh::FindOrAddVertexAt(Vec3i position)
{
    const VertexId vertex = InsertVertex(position);
    // An existing vertex loses its fan class too, as it is about to get another triangle.
    m_vertices[vertex].fanClass = FanClass::Unknown;
    return vertex;
}

VertexId MTriangleMesh::FindOrAddUnusedVertexNear(Vec3i origin)
{
    // Takes at least one step, so the result does not lie at the origin. Occupied places are
    // passed over. A vertex without triangles is accepted, whether it was just added or was
    // already there.
    for (Vec3i position = origin;;) {
        position = Nudge(position, origin);
        const VertexId vertex = InsertVertex(position);
        if (m_vertices[vertex].m_referenceCount == 0)
            return vertex;
    }
}

void MTriangleMesh::MoveVertex(VertexId vertex, Vec3i position)
{
    m_vertices[vertex].m_position = position;
    // The bounds only grow here: the place that the vertex left stays inside them.
    m_bounds.Add(position);
    m_indexStale = true;
    Touch();
}

void MTriangleMesh::MoveVertices(std::span<const VertexId> vertices, std::span<const Vec3i> positions)
{
    // The parts write at the same time, so no vertex may be listed twice. Each part collects its
    // own bounds, and these are merged afterwards on the calling thread.
    const Box3i moved = ParallelParts::ReduceParts(
        vertices.size(), ParallelParts::Grain::kMeshItems, Box3i{},
        [&](const ParallelParts::Part& part) {
            Box3i bounds;
            for (size_t i = part.first; i < part.last; ++i) {
                m_vertices[vertices[i]].m_position = positions[i];
                bounds.Add(positions[i]);
            }
            return bounds;
        },
        [](Box3i all, const Box3i& part) {
            all.Add(part);
            return all;
        });
    m_bounds.Add(moved);
    Touch();
    SeparateVertices();
}

bool MTriangleMesh::AddFacets(std::span<const MStlFacet> facets, bool keepComputedNormals)
{
    return MFacetImport(*this, keepComputedNormals).Add(facets);
}

void MTriangleMesh::SeparateVertices()
{
    // A small mesh gets its index rebuilt at once. A large one is searched for shared positions
    // first, and if there are none, the rebuild waits until a vertex is next inserted.
    if (m_vertices.size() < kFewVertices || HasSharedPositions())
        ResortVertices();
    else
        m_indexStale = true;
}

bool MTriangleMesh::HasSharedPositions() const
{
    return AnyPositionShared(m_vertices);
}

void MTriangleMesh::ResortVertices()
{
    // The slots lie all over a table larger than the caches; they are fetched well before they are needed.
    constexpr VertexId kLookAhead = 16;
    // Vertices go in by ascending id, so the lowest id at a position stays put and the later ones
    // are displaced.
    m_index.Reset(m_vertices.size());
    std::vector<VertexId> displaced;
    for (VertexId vertex = 0; vertex < m_vertices.size(); ++vertex) {
        if (vertex + kLookAhead < m_vertices.size())
            m_index.Prefetch(GetPosition(vertex + kLookAhead));
        if (m_index.Insert(vertex, GetPosition(vertex), m_vertices) != vertex)
            displaced.push_back(vertex);
    }

    // Vertices from one spot go on where the last of them stopped, or a collapsed mesh would take forever.
    MVertexOrder(*this).Sort(displaced);
    std::optional<Vec3i> origin;
    Vec3i position;
    for (const VertexId vertex : displaced) {
        // The sorting has put vertices from one place next to each other. A new place restarts the
        // walk, while an equal one continues it: of three vertices at one point the first stays,
        // the second steps away, and the third sets out from where the second stopped.
        if (origin != GetPosition(vertex))
            origin = position = GetPosition(vertex);
        do {
            position = Nudge(position, *origin);
            // Moved before the insertion, so that the record already agrees with the place under
            // which the index takes it in.
            MoveVertex(vertex, position);
        } while (m_index.Insert(vertex, position, m_vertices) != vertex);
    }
    // Has to come last, because each MoveVertex() above marks the index as stale again.
    m_indexStale = false;
}

void MTriangleMesh::Attach(VertexId vertex, TriangleId triangle)
{
    CMeshVertex& record = m_vertices[vertex];
    // A full block moves to the end of the shared array with twice the room, 8 at first, then 16.
    // Its old place stays unused.
    if (record.m_referenceCount == record.m_referenceCapacity) {
        const size_t first = m_references.size();
        record.m_referenceCapacity = std::max(2 * record.m_referenceCapacity, kFirstReferenceCapacity);
        // Growing the array can move it, so the addresses for the copy are taken afterwards.
        m_references.resize(first + record.m_referenceCapacity);
        std::copy_n(&m_references[record.m_firstReference], record.m_referenceCount, &m_references[first]);
        record.m_firstReference = static_cast<uint32_t>(first);
    }
    m_references[record.m_firstReference + record.m_referenceCount++] = triangle;
    record.fanClass = FanClass::Unknown;
}

void MTriangleMesh::Detach(VertexId vertex, TriangleId triangle)
{
    CMeshVertex& record = m_vertices[vertex];
    const auto first = m_references.begin() + record.m_firstReference;
    // The remaining triangles keep their order, and the block keeps its capacity for later
    // additions.
    const auto end = std::remove(first, first + record.m_referenceCount, triangle);
    record.m_referenceCount = static_cast<uint32_t>(end - first);
    record.fanClass = FanClass::Unknown;
}

TriangleId MTriangleMesh::AddTriangle(VertexId a, VertexId b, VertexId c)
{
    // Compares ids, not positions. Nothing here looks for an equal triangle that already exists;
    // AddMissingTriangles() does that.
    if (a == b || b == c || c == a)
        return kNoTriangle;
    const auto triangle = static_cast<TriangleId>(m_triangles.size());
    m_triangles.emplace_back(VertexTriple{a, b, c});
    for (const VertexId vertex : {a, b, c})
        Attach(vertex, triangle);
    ComputeNormal(triangle);
    return triangle;
}

TriangleId MTriangleMesh::AddTriangleAt(Vec3i a, Vec3i b, Vec3i c)
{
    // A braced list is evaluated from left to right, so new vertices get their ids in the order a,
    // b, c. As arguments of one call their order would be open.
    const VertexTriple vertices{FindOrAddVertexAt(a), FindOrAddVertexAt(b), FindOrAddVertexAt(c)};
    return AddTriangle(vertices[0], vertices[1], vertices[2]);
}

void MTriangleMesh::AddMissingTriangles(std::span<const VertexTriple> triples)
{
    // Triangles added here count for the later triples, so one that is listed twice is added once.
    // Either direction of the corners counts as present.
    for (const auto& [a, b, c] : triples) {
        if (FindTriangleByVertices(a, b, c) == kNoTriangle)
            AddTriangle(a, b, c);
    }
}

void MTriangleMesh::RemoveTriangle(TriangleId triangle, Removal mode)
{
    // A second removal does nothing, which keeps the removed count right. The missing id is tested
    // first, as it is no valid index.
    if (triangle == kNoTriangle || m_triangles[triangle].m_removed)
        return;
    MMeshTriangle& record = m_triangles[triangle];
    for (const VertexId vertex : record.m_vertices)
        Detach(vertex, triangle);
    record.m_removed = true;
    ++m_removedCount;
    Touch();

    if (mode == Removal::Discard)
        return;
    // Alternating marks continue from the last kept triangle: an empty list starts with 0, then
    // come 1, 0, 1 and so on.
    const bool lastIsUnmarked = !m_keptTriangles.empty() && m_keptTriangles.back().visitMark == 0;
    record.visitMark = mode == Removal::KeepAlternating ? lastIsUnmarked : mode == Removal::KeepMarked;
    m_keptTriangles.push_back(record);
}

void MTriangleMesh::RemoveTriangles(std::span<const TriangleId> triangles, Removal mode)
{
    // Instead of searching the vertex lists for one triangle after another, this flags all of them
    // first and then cleans the list of each corner once.
    std::vector<VertexId> corners;
    for (const TriangleId triangle : triangles) {
        if (triangle == kNoTriangle || m_triangles[triangle].m_removed)
            continue;
        MMeshTriangle& record = m_triangles[triangle];
        corners.insert(corners.end(), record.m_vertices.begin(), record.m_vertices.end());
        // Set at once, so an id that appears again in the list is skipped.
        record.m_removed = true;
        ++m_removedCount;
        if (mode != Removal::Discard) {
            const bool lastIsUnmarked = !m_keptTriangles.empty() && m_keptTriangles.back().visitMark == 0;
            record.visitMark =
                mode == Removal::KeepAlternating ? lastIsUnmarked : mode == Removal::KeepMarked;
            m_keptTriangles.push_back(record);
        }
    }
    // Neighbouring triangles share corners; sorting lets duplicates be dropped, so no list is
    // cleaned twice.
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    // The triangles that stay keep their order.
    for (const VertexId vertex : corners) {
        CMeshVertex& record = m_vertices[vertex];
        const auto first = m_references.begin() + record.m_firstReference;
        // Goes by the flags, so it may run only after the first loop has set them all.
        const auto end = std::remove_if(first, first + record.m_referenceCount,
                                        [&](TriangleId triangle) { return m_triangles[triangle].m_removed; });
        record.m_referenceCount = static_cast<uint32_t>(end - first);
        record.fanClass = FanClass::Unknown;
    }
    Touch();
}

void MTriangleMesh::DropRemovedTriangles()
{
    if (m_removedCount == 0)
        return;
    // A new id is the number of triangles before it that stay. With 1 and 3 of five removed, the
    // table is 0, 1, 1, 2, 2. Ids that callers still hold are invalid afterwards.
    std::vector<TriangleId> newIds(m_triangles.size());
    TriangleId next = 0;
    for (size_t old = 0; old < m_triangles.size(); ++old) {
        newIds[old] = next;
        next += !m_triangles[old].m_removed;
    }
    std::erase_if(m_triangles, [](const MMeshTriangle& triangle) { return triangle.m_removed; });
    // The lists hold no removed triangles, as removal detached them, so each id found here has a
    // valid successor. The unused rest of a block is left alone.
    for (const CMeshVertex& vertex : m_vertices) {
        for (TriangleId& id :
             std::span(m_references).subspan(vertex.m_firstReference, vertex.m_referenceCount))
            id = newIds[id];
    }
    m_removedCount = 0;
    Touch();
}

bool MTriangleMesh::ReplaceVertex(TriangleId triangle, VertexId from, VertexId to)
{
    MMeshTriangle& record = m_triangles[triangle];
    const int corner = record.FindVertexIndex(from);
    if (corner == MMeshTriangle::kNoCorner)
        return false;
    // The triangle would have the same corner twice, so it goes away altogether. False thus means
    // either that `from` was no corner or that the triangle collapsed.
    if (record.Contains(to)) {
        RemoveTriangle(triangle);
        return false;
    }
    record.m_vertices[corner] = to;
    Detach(from, triangle);
    Attach(to, triangle);
    Touch();
    return true;
}

std::vector<VertexId> MTriangleMesh::SplitVertex(VertexId vertex,
                                                 std::span<const std::span<const TriangleId>> groups)
{
    // One entry per group, in the same order; an empty group gets a vertex too. Triangles that are
    // in no group stay with the old vertex.
    std::vector<VertexId> owners;
    owners.reserve(groups.size());
    Vec3i position = GetPosition(vertex);
    for (const std::span<const TriangleId> group : groups) {
        // None of the group holds an unused vertex, so each triangle simply changes its corner.
        const VertexId own = FindOrAddUnusedVertexNear(position);
        // The next search starts at this vertex, so the new ones form a chain away from the old
        // position.
        position = GetPosition(own);
        for (const TriangleId triangle : group) {
            MMeshTriangle& record = m_triangles[triangle];
            // A triangle listed in two groups stays with the first, since it no longer has the old
            // vertex by the second.
            const int corner = record.FindVertexIndex(vertex);
            if (corner == MMeshTriangle::kNoCorner)
                continue;
            // The old vertex still lists this triangle. Its list is cleaned once for all groups
            // after the loop.
            record.m_vertices[corner] = own;
            Attach(own, triangle);
        }
        owners.push_back(own);
    }
    // The triangles that stay keep their order.
    CMeshVertex& record = m_vertices[vertex];
    // Taken only after the loop, which can enlarge the vertex and reference arrays and so
    // invalidate anything pointing into them.
    const auto first = m_references.begin() + record.m_firstReference;
    const auto end = std::remove_if(first, first + record.m_referenceCount, [&](TriangleId triangle) {
        return !m_triangles[triangle].Contains(vertex);
    });
    record.m_referenceCount = static_cast<uint32_t>(end - first);
    record.fanClass = FanClass::Unknown;
    Touch();
    return owners;
}

TriangleId MTriangleMesh::FindOrientedTriangle(const VertexTriple& vertices, TriangleId except) const
{
    const auto [a, b, c] = vertices;
    // The third corner is tested against the edge from a to b, so the triangle may start at any
    // corner. `except` keeps a triangle from being found as its own duplicate.
    for (const TriangleId candidate : GetEdgeCandidates(a, b)) {
        const MMeshTriangle& triangle = m_triangles[candidate];
        if (candidate != except && triangle.HasEdge(a, b) && triangle.GetThirdVertex(a, b) == c)
            return candidate;
    }
    return kNoTriangle;
}

TriangleId MTriangleMesh::FindTriangleByVertices(VertexId a, VertexId b, VertexId c) const
{
    // Tries both directions. The minimum picks the hit when only one is found, which relies on
    // kNoTriangle being greater than any real id.
    return std::min(FindOrientedTriangle({a, b, c}), FindOrientedTriangle({a, c, b}));
}

TriangleId MTriangleMesh::FindDuplicate(TriangleId triangle) const
{
    return FindOrientedTriangle(m_triangles[triangle].m_vertices, triangle);
}

TriangleId MTriangleMesh::FindAdjacent(TriangleId triangle, int edge) const
{
    // The edge runs from corner `edge` to the next one, so edge 2 joins the last corner to the
    // first.
    const VertexId a = m_triangles[triangle][edge];
    const VertexId b = m_triangles[triangle][NextCorner(edge)];
    for (const TriangleId candidate : GetEdgeCandidates(a, b)) {
        // The neighbour's direction along the edge does not matter. Where more than two triangles
        // meet, the first candidate is returned.
        if (candidate != triangle && m_triangles[candidate].Contains(a) && m_triangles[candidate].Contains(b))
            return candidate;
    }
    return kNoTriangle;
}

bool MTriangleMesh::IsDegenerate(const MMeshTriangle& triangle) const
{
    // Compares positions, because two different vertices can lie at one place after a move until
    // they are separated.
    const auto [a, b, c] = GetPositions(triangle);
    return a == b || b == c || c == a;
}

void MTriangleMesh::ClearVertexMarks()
{
    for (CMeshVertex& vertex : m_vertices) {
        vertex.mark = 0;
        vertex.nesting = 0;
    }
}

void MTriangleMesh::ClearAllMarks()
{
    // The marks of the kept triangles stay, since alternating removal reads the last of them.
    for (MMeshTriangle& triangle : m_triangles)
        triangle.visitMark = 0;
    ClearVertexMarks();
}
