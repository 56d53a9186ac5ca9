/*
 * Keeps a triangulation in which vertices and triangles point at each other, and refines it by
 * splitting edges. A vertex lists the triangles around it and a triangle holds its corners, so an
 * edit has to change both sides together. A split finds or makes the vertex on the edge, then goes
 * through the triangles listed at one end, cuts those that have the edge, and interpolates their
 * corner records.
 */
#include "meshes/parametric/MParamMesh.h"

#include "core/geometry/Vec.h"

namespace {

bool HasSmallerSum(const MCornerRecord& a, const MCornerRecord& b)
{
    // Summed in 64 bits, since three 32-bit values can overflow 32.
    const auto sum = [](const MCornerRecord& record) {
        return int64_t{record.values[0]} + record.values[1] + record.values[2];
    };
    return sum(a) < sum(b);
}

} // namespace

int MParamTriangle::VertexSlot(const MRationalPoint* vertex) const
{
    const auto found = std::find(vertices.begin(), vertices.end(), vertex);
    return found == vertices.end() ? -1 : static_cast<int>(found - vertices.begin());
}

void MParamMesh::Clear()
{
    m_triangles.clear();
    m_index.clear();
    m_vertices.clear();
}

MRationalPoint* MParamMesh::InsertVertexSorted(const MRationalPoint& point)
{
    if (const auto found = m_index.find(&point); found != m_index.end())
        return *found;
    MRationalPoint* vertex = &m_vertices.emplace_back(point);
    // The copy brings along the triangle list of the point it was made from, but no triangle has
    // the new vertex as a corner yet.
    vertex->m_triangles.clear();
    m_index.insert(vertex);
    return vertex;
}

MParamTriangle* MParamMesh::AddTriangle(MRationalPoint* a, MRationalPoint* b, MRationalPoint* c, bool check)
{
    if (a == b || b == c || c == a)
        return nullptr;
    if (check) {
        for (MParamTriangle* triangle : a->m_triangles) {
            // Comparing from the slot of a finds the triangle whichever corner it starts with; the
            // opposite winding (a, c, b) counts as another triangle.
            const int slot = triangle->VertexSlot(a);
            if (triangle->vertices[NextCorner(slot)] == b && triangle->vertices[PreviousCorner(slot)] == c)
                return triangle;
        }
    }
    MParamTriangle* triangle = &m_triangles.emplace_back(MParamTriangle{{a, b, c}});
    for (MRationalPoint* vertex : triangle->vertices)
        vertex->m_triangles.push_back(triangle);
    return triangle;
}

MRationalPoint* MParamMesh::SplitEdgeAt(MRationalPoint* a, MRationalPoint* b, double t)
{
    const MRationalPoint point((1 - t) * a->GetX() + t * b->GetX(), (1 - t) * a->GetY() + t * b->GetY());
    for (MRationalPoint* end : {a, b}) {
        if (end->GetX() == point.GetX() && end->GetY() == point.GetY())
            return end;
    }
    MRationalPoint* middle = InsertVertexSorted(point);
    middle->m_split = true;
    SplitTrianglesAtEdge(a, b, t, middle);
    return middle;
}

void MParamMesh::SplitTrianglesAtEdge(MRationalPoint* a, MRationalPoint* b, double t, MRationalPoint* middle)
{
    // Each triangle keeps the half at a, so the list of a stays as it is.
    for (MParamTriangle* kept : a->m_triangles) {
        const int slotA = kept->VertexSlot(a);
        const int slotB = kept->VertexSlot(b);
        if (slotB < 0 || kept->VertexSlot(middle) >= 0)
            continue;
        // The three slots add up to 3. The new triangle keeps the winding of the old one: with a,
        // b, c in slots 0, 1, 2 it is (middle, b, c); with b in slot 2 and c in slot 1 it is
        // (middle, c, b).
        const int slotC = 3 - slotA - slotB;
        const int second = slotB == NextCorner(slotA) ? slotB : slotC;
        const int third = slotB + slotC - second;
        // Must come before the kept triangle gives up b, which is read from its slot here.
        MParamTriangle* added = AddTriangle(middle, kept->vertices[second], kept->vertices[third], true);

        std::erase(b->m_triangles, kept);
        kept->vertices[slotB] = middle;
        middle->m_triangles.push_back(kept);

        for (MCornerRecord& record : kept->records) {
            const int32_t value = TruncateTo((1 - t) * record.values[slotA] + t * record.values[slotB]);
            // Copied while the record still has its value at b. With t = 0.25, 100 at a and 200 at
            // b, both halves get 125 at the new vertex.
            MCornerRecord half = record;
            // A triangle that was there already may start at another corner, so the slot is looked
            // up.
            const int slotMiddle = added->VertexSlot(middle);
            half.values[slotMiddle] = value;
            half.values[NextCorner(slotMiddle)] = record.values[second];
            half.values[PreviousCorner(slotMiddle)] = record.values[third];
            InsertCornerRecord(*added, half);
            record.values[slotB] = value;
        }
        // The new values change the sums, and the binary search in InsertCornerRecord() needs
        // sorted records.
        SortCornerRecords(*kept);
    }
}

void MParamMesh::InsertCornerRecord(MParamTriangle& triangle, const MCornerRecord& record)
{
    std::vector<MCornerRecord>& records = triangle.records;
    records.insert(std::upper_bound(records.begin(), records.end(), record, HasSmallerSum), record);
}

void MParamMesh::SortCornerRecords(MParamTriangle& triangle)
{
    std::stable_sort(triangle.records.begin(), triangle.records.end(), HasSmallerSum);
}

std::vector<VertexTriple> MParamMesh::GetMeshTriples() const
{
    std::vector<VertexTriple> triples;
    for (const MParamTriangle& triangle : m_triangles) {
        const auto [a, b, c] = triangle.vertices;
        const VertexTriple triple{a->meshVertex, b->meshVertex, c->meshVertex};
        if (std::find(triple.begin(), triple.end(), kNoVertex) == triple.end())
            triples.push_back(triple);
    }
    return triples;
}

std::array<MRationalPoint*, 2> TriangleEdgeNeighbours(const MRationalPoint* a, const MRationalPoint* b)
{
    std::array<MRationalPoint*, 2> opposite{};
    size_t count = 0;
    for (const MParamTriangle* triangle : a->GetTriangles()) {
        const int slotB = triangle->VertexSlot(b);
        // With a equal to b the slots would not add up to a third corner.
        if (a != b && slotB >= 0 && count < opposite.size())
            opposite[count++] = triangle->vertices[3 - triangle->VertexSlot(a) - slotB];
    }
    return opposite;
}
