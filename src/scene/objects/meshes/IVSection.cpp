/*
 * Cuts a mesh with a plane and draws the outline, doing the work only when the contours are read.
 * Changing the plane switches the contours off until Update() switches them on again, while
 * earlier cuts stay in a list ordered by last use. Drawing and other callers get their contours
 * through that list.
 */
#include "scene/objects/meshes/IVSection.h"

#include "core/io/MFileStream.h"
#include "render/context/MDeviceContext.h"
#include "scene/base/Drawing.h"
#include "scene/objects/meshes/IVSTLData.h"

M_REGISTER_PERSISTENT(IVParSection, "PSEC", 2, 0, IVParBaseLine);
M_REGISTER_PERSISTENT(IVSection, "IVSEC", 1, 0, IVDependency);

namespace {

/// More than the slices and cross-sections that a window shows at once.
constexpr size_t kKeptCuts = 64;

} // namespace

bool IVParSection::WriteData(MFileStream&) const
{
    return true;
}

bool IVParSection::ReadData(MFileStream&, MChunkVersion)
{
    return true;
}

void IVSection::SetPlane(Vec3f point, Vec3f normal)
{
    m_point = point;
    m_normal = normal;
    m_hasContours = false;
}

const std::vector<MSectionContour>& IVSection::GetContours() const
{
    static const std::vector<MSectionContour> kNoContours;
    const auto* data = GetSupplier<IVSTLData>(0);
    if (!m_hasContours || !data || m_normal == Vec3f{})
        return kNoContours;

    // The planes are compared exactly, so the slightest difference in point or normal makes an
    // entry of its own. A found entry is relinked to the front, which keeps its finished cut.
    const auto kept = std::ranges::find_if(
        m_cuts, [&](const Cut& cut) { return cut.point == m_point && cut.normal == m_normal; });
    if (kept == m_cuts.end())
        m_cuts.push_front({m_point, m_normal});
    else
        m_cuts.splice(m_cuts.begin(), m_cuts, kept);
    // The entry in use is at the front, so the one dropped is that unused for longest: a 65th
    // plane pushes out the first if no other was asked for again.
    if (m_cuts.size() > kKeptCuts)
        m_cuts.pop_back();

    // For a kept plane this costs nothing unless the mesh has changed.
    MMeshSection& section = m_cuts.front().section;
    section.Cut(data->GetMesh(), m_normal, m_point);
    return section.GetContours();
}

void IVSection::FreeContours()
{
    m_cuts.clear();
    m_hasContours = false;
}

void IVSection::CopyFrom(const MDynBase& source)
{
    IVDependency::CopyFrom(source);
    // Goes through SetPlane(), so the copy shows no contours before its own Update().
    if (const auto* other = source.DynCast<IVSection>())
        SetPlane(other->m_point, other->m_normal);
}

Box3f IVSection::GetBox3D() const
{
    const auto* mesh = GetSupplier<IVObject>(0);
    return mesh ? mesh->GetBox3D() : Box3f{};
}

void IVSection::ApplyTransform(const MTransform& transform)
{
    // SetPlane() switches the contours off, hence the update after it.
    SetPlane(transform.Apply(m_point), transform.ApplyToDirection(m_normal));
    Update();
}

bool IVSection::Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass)
{
    const auto* look = dynamic_cast<const IVParSection*>(par);
    // Parameters of another type draw nothing, and that counts as success.
    if (!look)
        return true;
    const MSavedDC saved(dc);
    dc.SelectPen({look->line.penStyle, look->line.size, look->line.colour});
    for (const MSectionContour& contour : GetContours())
        DrawProjectedPolyline(engine, dc, contour.points, contour.closed);
    return true;
}

bool IVSection::WriteData(MFileStream& stream) const
{
    return stream.WriteValues(m_point, m_normal);
}

bool IVSection::ReadData(MFileStream& stream, MChunkVersion)
{
    m_hasContours = false;
    return stream.ReadValues(m_point, m_normal);
}
