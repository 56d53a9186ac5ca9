/*
 * Writes a mesh as one indexed face set: a list of points, then a list of faces that refer to
 * those points by number. WriteMeshVRML puts out fixed text around the two lists and stops at the
 * first write that fails. Points and faces are written separately, and they agree only because
 * both take their numbering from an MVertexOrder of the same mesh, which must not change in
 * between.
 */
#include "meshes/files/MeshVrml.h"

#include "core/io/MFileStream.h"
#include "meshes/MTriangleMesh.h"
#include "meshes/kernel/MVertexOrder.h"

namespace {

constexpr std::string_view kBeforePoints = "#VRML V2.0 utf8\n\n"
                                           "Transform {\n"
                                           "\tchildren [\n"
                                           "\t\tShape {\n"
                                           "\t\t\tappearance Appearance {\n"
                                           "\t\t\t\tmaterial Material {\n"
                                           "\t\t\t\t}\n"
                                           "\t\t\t}\n"
                                           "\t\t\tgeometry IndexedFaceSet {\n"
                                           "\t\t\t\tcoord Coordinate {\n"
                                           "\t\t\t\t\tpoint [\n";
constexpr std::string_view kBeforeFaces = "\t\t\t\t\t]\n"
                                          "\t\t\t\t}\n"
                                          "\t\t\t\tcoordIndex [\n";
// Closes the shape and the list of children but leaves the Transform open, because the scale
// written next is a field of it. The final "}" then closes it.
constexpr std::string_view kAfterFaces = "\t\t\t\t]\n"
                                         "\t\t\t}\n"
                                         "\t\t}\n"
                                         "\t]\n";

// A point's number is its place in this list, counted from 0, so the order here must be the one
// that WriteFaces looks up. With no vertices the result is true and the list stays empty.
bool WritePoints(const MTriangleMesh& mesh, MFileStream& stream)
{
    const std::vector<VertexId> order = MVertexOrder(mesh).GetAll();
    return std::all_of(order.begin(), order.end(), [&](VertexId vertex) {
        const Vec3<long> point = mesh.GetPosition(vertex).As<long>();
        return stream.Printf("%ld %ld %ld,\n", point.x, point.y, point.z);
    });
}

bool WriteFaces(const MTriangleMesh& mesh, MFileStream& stream)
{
    // Indexed by vertex, this gives the vertex's place among the written points. If the corners of
    // a triangle have places 5, 0 and 6, its line is "5 0 6 -1", where -1 ends the face.
    const std::vector<uint32_t> numbers = MVertexOrder(mesh).GetPlaces();
    const std::span<const MMeshTriangle> triangles = mesh.GetTriangles();
    return std::all_of(triangles.begin(), triangles.end(), [&](const MMeshTriangle& triangle) {
        const auto number = [&](int corner) -> unsigned long { return numbers[triangle[corner]]; };
        return stream.Printf("%lu %lu %lu -1\n", number(0), number(1), number(2));
    });
}

} // namespace

bool WriteMeshVRML(const MTriangleMesh& mesh, MFileStream& stream)
{
    constexpr double kScale = 1 / kUnitsPerMillimetre;
    return stream.IsOpen() && stream.WriteString(kBeforePoints) && WritePoints(mesh, stream)
           && stream.WriteString(kBeforeFaces) && WriteFaces(mesh, stream) && stream.WriteString(kAfterFaces)
           && stream.Printf("\tscale %f %f %f\n", kScale, kScale, kScale) && stream.WriteString("}")
           && stream.Flush();
}
