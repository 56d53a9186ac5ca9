/*
 * Draws a cube as twelve triangles, two for each face, and three lines through its centre. The
 * eight corners are the only state: the constructor fills them, ApplyTransform() moves them and
 * Draw() derives the rest from them.
 */
#include "scene/objects/IVTest.h"

#include "scene/engine/IVEngine.h"

M_REGISTER_CLASS(IVTest, IVObject);

namespace {

constexpr Box3f kCube{{0, 0, 0}, {10, 10, 10}};
/// How far each line reaches from the centre, in edges.
constexpr float kLineReach = 0.75f;

struct Face {
    std::array<int, 4> corners;
    Vec3f normal;
};

// The corners of each face run counter-clockwise as seen from outside, in agreement with its
// normal.
constexpr Face kFaces[] = {
    {{0, 4, 6, 2}, {-1, 0, 0}}, {{0, 1, 5, 4}, {0, -1, 0}}, {{0, 2, 3, 1}, {0, 0, -1}},
    {{1, 3, 7, 5}, {1, 0, 0}},  {{2, 6, 7, 3}, {0, 1, 0}},  {{4, 5, 7, 6}, {0, 0, 1}},
};

} // namespace

IVTest::IVTest()
{
    SetKindMask(DrawPass::Raster);
    for (int i = 0; i < std::ssize(m_corners); ++i)
        m_corners[i] = kCube.GetCorner(i);
}

void IVTest::ApplyTransform(const MTransform& transform)
{
    for (Vec3f& corner : m_corners)
        corner = transform.Apply(corner);
}

bool IVTest::Draw(IVEngine& engine, IVPar* par)
{
    if (par)
        engine.SetParameter(*par);
    for (const auto& [at, normal] : kFaces) {
        engine.RasterTriangle(m_corners[at[0]], m_corners[at[1]], m_corners[at[2]], normal);
        engine.RasterTriangle(m_corners[at[0]], m_corners[at[2]], m_corners[at[3]], normal);
    }
    const Vec3f centre = (m_corners.front() + m_corners.back()) / 2;
    // These corners differ from corner 0 in one bit, so each gives an edge. Untransformed, a line
    // runs from 5 - 7.5 = -2.5 to 12.5.
    for (const int neighbour : {1, 2, 4}) {
        const Vec3f reach = (m_corners[neighbour] - m_corners.front()) * kLineReach;
        engine.RasterLine(centre - reach, centre + reach);
    }
    return true;
}
