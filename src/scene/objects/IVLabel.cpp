/*
 * Keeps a text label as an anchor, a far end and its sizes in millimetres, and as a triangle mesh
 * with kUnits to the millimetre. New values rebuild the mesh from the text, fit the size, lay the
 * label out inside the volume and then map the mesh onto it. Draw() shows the mesh while the
 * engine has no active object, and Draw2D() adds the outline of its section while there is one.
 * The volume limits are shared by all labels.
 */
#include "scene/objects/IVLabel.h"

#include "core/io/MFileStream.h"
#include "layers/labels/MLabelEntry.h"
#include "scene/base/Drawing.h"
#include "scene/base/IVAxisOrient.h"
#include "scene/engine/IVEngine.h"
#include "scene/objects/meshes/IVSTLBased.h"

M_REGISTER_PERSISTENT(IVLabel, "ILABEL", 1, 0, IVObjectMouse);

namespace {

constexpr auto kUnits = static_cast<float>(kUnitsPerMillimetre);
/// How far a label keeps from the sides of the volume, and of a tilted one.
constexpr float kMargin = 3;
constexpr float kTiltedMargin = 4;

// Setting new limits moves no label; they count the next time a label is sized or clamped.
MLabelVolume g_volume;

/// The y that a label may take between two heights.
std::pair<float, float> AllowedY(float bottom, float top)
{
    const auto slope = static_cast<float>(std::sin(g_volume.gantryTilt * kRadiansPerDegree));
    if (slope == 0)
        return {kMargin, g_volume.extent.y - kMargin};
    // With a tilt of 30 degrees the slope is 0.5. In a volume 100 high, the lowest y is 4 + 50 =
    // 54 at z 0 and 49 at z 10. A label between these heights has to keep to 54, the stricter one,
    // and its upper limit comes from the 49.
    const auto lowestAt = [&](float z) {
        return kTiltedMargin + slope * (slope < 0 ? -z : g_volume.extent.z - z);
    };
    return {std::max(lowestAt(bottom), lowestAt(top)),
            std::min(lowestAt(bottom), lowestAt(top)) + g_volume.tiltedSpan - 2 * kTiltedMargin};
}

/// What brings a range within its limits; when it is too long, the upper limit wins.
float ShiftInto(float from, float to, float lowest, float highest)
{
    // For limits 3 to 10, a range of 1 to 5 moves by 2, one of 4 to 6 stays, and one of 1 to 12
    // moves by -2 and sticks out below.
    return std::min(std::max(lowest - from, 0.0f), highest - to);
}

} // namespace

IVLabel::IVLabel()
{
    SetKindMask(DrawPass::Raster | DrawPass::Overlay);
    m_section->AddSupplier(m_mesh);
}

IVLabel::~IVLabel()
{
    m_section->RemoveFromSuppliers();
}

void IVLabel::SetVolumeLimits(const MLabelVolume& volume)
{
    g_volume = volume;
}

MLabelValues IVLabel::GetValues() const
{
    return {m_text, m_maskIndex, m_height, m_depth, IsVertical(), m_viewFromTop};
}

void IVLabel::SetValues(const MLabelValues& values)
{
    // Taken before the sizes change, so that the label is laid out again about its old centre.
    const Vec3f centre = GetCentre();
    m_text = values.text;
    m_maskIndex = values.maskIndex;
    m_height = values.height;
    m_depth = values.depth;
    m_viewFromTop = values.viewFromTop;

    const bool built = BuildTextMesh();
    if (built)
        ComputeTextSize();
    // The layout needs the new length, and PlaceMesh() needs the final anchor and direction, so it
    // stands between the two.
    Relayout(values.vertical, centre);
    if (built)
        PlaceMesh();
}

Vec3f IVLabel::GetReadingDirection() const
{
    // A label whose ends coincide reads along x, since a zero vector has no direction to
    // normalise.
    return m_end == m_anchor ? Vec3f{1, 0, 0} : Normalized(m_end - m_anchor);
}

Vec3f IVLabel::GetUpDirection() const
{
    const Vec3f reading = GetReadingDirection();
    // The reading direction turned by 90 degrees: for text along x, up is +y seen from the top and
    // -y seen from below.
    return Vec3f{-reading.y, reading.x, 0} * (m_viewFromTop ? 1.0f : -1.0f);
}

Box3f IVLabel::GetTextBox() const
{
    Box3f box;
    for (const Vec3f point : {m_anchor + Vec3f{0, 0, m_depth}, m_end, GetCorner()})
        box.Add(point);
    return box;
}

bool IVLabel::UpdateLayout()
{
    m_bandDrawn = false;
    if (!BuildTextMesh())
        return false;
    ComputeTextSize();
    PlaceMesh();
    return true;
}

bool IVLabel::BuildTextMesh()
{
    MLabelEntry entry;
    MTriangleMesh text;
    // A failure leaves before m_mesh is touched, so the label keeps its previous mesh.
    if (!entry.BuildTextMesh(m_text) || !text.ReadBinarySTL(entry.GetTextMeshPath()))
        return false;
    text.ComputeBounds();
    text.TransferTo(m_mesh->GetMesh());
    // The contours were cut from the mesh that has just been replaced.
    m_section->FreeContours();
    return true;
}

void IVLabel::ComputeTextSize()
{
    const Vec3f size = GetMesh().GetBounds().GetSize().As<float>();
    const float aspect = (size.x + 1) / (size.y + 1);
    const float longest = std::min(g_volume.extent.x, g_volume.extent.y) - 2 * kMargin;
    // With an aspect of 4 and at most 194 mm of length, a height of 60 becomes 48.5, then 48, and
    // the length 192. The 0.1 keeps a whole height from dropping by one through rounding. The
    // height never falls below 1, even if the text is then longer than the limit.
    m_height = std::max(std::trunc(std::min(aspect * m_height, longest) / aspect + 0.1f), 1.0f);
    m_length = aspect * m_height;
}

// Expects a mesh fresh from BuildTextMesh(), with the text running along x and its height along y.
void IVLabel::PlaceMesh()
{
    IVAxisOrient axis;
    if (const IVAxisOrient* own = GetAxisOrient())
        axis.Copy(*own);
    // Brings the mesh units back to millimetres, for the mesh and its section alike.
    axis.SetScale(Vec3f{1, 1, 1} / kUnits);
    m_mesh->SetAxis(axis);
    m_section->SetAxis(axis);

    const Vec3f reading = GetReadingDirection();
    // The direction is kept and only the length is renewed, which is why the direction is read
    // first.
    m_end = m_anchor + reading * m_length;

    const Box3i bounds = GetMesh().GetBounds();
    // A text 50 mesh units high and a label height of 10 mm give a factor of kUnits / 5. The 1
    // guards the division when the text is flat.
    const float scale = kUnits * m_height / static_cast<float>(std::max(bounds.GetSize().y, 1));
    const float depthScale = kUnits * m_depth / static_cast<float>(std::max(bounds.GetSize().z, 1));
    // The rows are the images of the mesh's x, y and z axes; transposing makes them the columns
    // that the transform needs.
    MTransform placement(Mat3f{{reading * scale, GetUpDirection() * scale, {0, 0, depthScale}}}.Transposed());
    placement.SetPointMapping(bounds.min.As<float>(), m_anchor * kUnits);
    m_mesh->ApplyTransform(placement);
}

void IVLabel::Relayout(bool vertical, Vec3f centre)
{
    // Never of no length, which would lose the direction.
    m_end = m_anchor + (vertical ? Vec3f{0, 1, 0} : Vec3f{1, 0, 0}) * std::max(m_length, 0.01f);
    // The centre depends on the new far end, so it is compared only now. Clamping may then move
    // the label off that centre.
    Shift(centre - GetCentre());
    ClampToVolume();
}

void IVLabel::Shift(Vec3f offset)
{
    m_anchor += offset;
    m_end += offset;
}

void IVLabel::SetHeightAboveBase(float z)
{
    m_anchor.z = m_end.z = z;
}

void IVLabel::ClampToVolume()
{
    Box3f box = GetTextBox();
    // x and z are settled first, because in a tilted volume the allowed y depends on the height.
    Shift({ShiftInto(box.min.x, box.max.x, kMargin, g_volume.extent.x - kMargin), 0,
           ShiftInto(box.min.z, box.max.z, 0, g_volume.extent.z)});
    box = GetTextBox();
    const auto [lowest, highest] = AllowedY(box.min.z, box.max.z);
    Shift({0, ShiftInto(box.min.y, box.max.y, lowest, highest), 0});
}

void IVLabel::FillLabelRecord(MLabelRecord& record, float voxelSize, float zOffset, float tilt,
                              float volumeHeight) const
{
    const double radians = tilt * kRadiansPerDegree;
    // Takes the tilt out of y. At 30 degrees, a volume height of 100 and an anchor at z 20 give
    // 0.5 * 80 = 40; at -30 degrees the same anchor gives 10.
    const double shear = std::sin(radians) * (tilt >= 0 ? volumeHeight - m_anchor.z : -m_anchor.z);
    const double unitsPerMillimetre = kLabelUnitsPerVoxel / double{voxelSize};

    record.voxelTerm = static_cast<float>(voxelSize / unitsPerMillimetre);
    record.start = {TruncateTo(m_anchor.x * unitsPerMillimetre),
                    TruncateTo((m_anchor.y - shear) * unitsPerMillimetre)};
    record.lowestZ = static_cast<float>(m_anchor.z / std::cos(radians) + zOffset);
    record.highestZ = static_cast<float>((m_anchor.z + m_depth) / std::cos(radians) + zOffset);

    const int axis = IsVertical() ? 1 : 0;
    const bool forwards = m_end[axis] > m_anchor[axis];
    // 0 and 180 stand for text along +x and -x, 90 and 270 for +y and -y.
    record.angle = 90 * axis + (forwards ? 0 : 180);
    // Copied first, so that start and end agree exactly in the other coordinate.
    record.end = record.start;
    record.end[axis] =
        TruncateTo(record.start[axis] + std::trunc((forwards ? m_length : -m_length) * unitsPerMillimetre));

    record.text = m_text;
    record.maskNumber = TruncateTo(m_maskIndex + 1.0);
    record.mirrored = !m_viewFromTop;
}

Box3f IVLabel::GetBox3D() const
{
    const Box3f box = m_mesh->GetBox3D();
    return box.IsEmpty() ? box : Box3f{box.min / kUnits, box.max / kUnits};
}

void IVLabel::ApplyTransform(const MTransform& transform)
{
    MTransform inUnits = transform;
    // Only the translation is a length; the linear part is the same in both units.
    inUnits.SetTranslation(transform.GetTranslation() * kUnits);
    m_mesh->ApplyTransform(inUnits);
}

MRefHandle<IVPar> IVLabel::CreateDefaultPar() const
{
    const auto par = MakeRef<IVParSTLData>();
    par->drawFlags = IVParSTLData::kShaded;
    par->faces.frontDark = IVColor::Black;
    // The shaded faces take the line colour, which Draw2D() also uses for the outline.
    par->faces.frontBright = par->line.colour;
    return par;
}

bool IVLabel::Draw(IVEngine& engine, IVPar* par)
{
    if (!par || engine.GetActiveObject())
        return true;
    const MMeshUnitsScope meshUnits(engine);
    m_mesh->Draw(engine, par);
    return true;
}

bool IVLabel::Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass)
{
    const auto* look = dynamic_cast<const IVParSTLData*>(par);
    if (!look || !engine.GetActiveObject())
        return true;

    // Slightly above the slice, so that the slice on which the label was placed cuts it.
    constexpr Vec3f kLift{0, 0, 0.1f * kUnits};
    const MMeshUnitsScope meshUnits(engine);
    const MClipPlane slice = GetSlicePlane(engine);
    // Plane and lift are both in mesh units here; the lift is a tenth of a millimetre.
    m_section->SetPlane(slice.point + kLift, slice.normal);
    m_section->Update();

    IVParSection outline;
    outline.line.colour = look->line.colour;
    m_mesh->Draw2D(engine, par, dc, pass);
    m_section->Draw2D(engine, &outline, dc, pass);
    return true;
}

bool IVLabel::WriteData(MFileStream& stream) const
{
    // The mesh is not stored; UpdateLayout() builds it again from the text.
    return stream.WriteValues(m_anchor, m_end, m_height, m_length, m_depth, m_maskIndex,
                              uint8_t{m_viewFromTop}, m_text);
}

bool IVLabel::ReadData(MFileStream& stream, MChunkVersion)
{
    // Damaged numbers fail the read: an infinite or NaN coordinate in either end makes the
    // difference non-finite, so one test covers both points.
    return stream.ReadValues(m_anchor, m_end, m_height, m_length, m_depth, m_maskIndex)
           && stream.ReadFlag(m_viewFromTop) && stream.ReadValues(m_text) && IsFinite(m_end - m_anchor)
           && IsFinite(Vec3f{m_height, m_length, m_depth});
}
