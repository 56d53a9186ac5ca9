/*
 * Builds a solid around a path of points, draws the part of the path that lies in the shown slice,
 * and lets the user edit it there. HitTest remembers in m_hitIndex what was hit, and the drag and
 * the popup commands work on that index afterwards. Whatever changes the path, the radius or the
 * caps has to end in BuildMesh, because the mesh is derived from them and does not follow by
 * itself.
 */
#include "dental/nerves/IVTube.h"

#include "core/geometry/Segments.h"
#include "core/io/MFileStream.h"
#include "core/object/NameCounters.h"
#include "dental/MPlanningDialogs.h"
#include "dental/PlanningDisplay.h"
#include "dental/nerves/IVNerve.h"
#include "meshes/solids/MSweepMesher.h"
#include "meshes/solids/MeshSolids.h"
#include "render/context/MDeviceContext.h"
#include "scene/base/Drawing.h"
#include "scene/engine/IVEngine.h"

M_REGISTER_CLASS(IVParTube, IVParSTLBased);
M_REGISTER_PERSISTENT(IVTube, "IVTUBE", 1, 0, IVSTLBased);

namespace {

// As parts of the radius.
constexpr float kBendRadius = 1.25f;
constexpr float kAccuracy = 0.01f;
/// Keeps a damaged file from asking for millions of triangles.
constexpr float kFinestAccuracy = 0.001f;

constexpr int kMarkerRadius = 3;

/// Whether a point, in device coordinates, lies within about a voxel of the shown slice.
bool IsNearSlice(const IVEngine& engine, Vec3f device)
{
    // Term by term, or the tolerance would vanish in a cross-section that runs diagonally.
    const Vec3f depthRow = engine.GetViewTransform().GetLinear()[2];
    // For a depth row of (0.7, -0.7, 0) this gives 1.4, where a plain sum would give 0. A row of
    // (0, 0, 1) gives 1.
    const float tolerance = std::abs(depthRow.x) + std::abs(depthRow.y) + std::abs(depthRow.z);
    const float depth = engine.GetDepthAtOutput({std::round(device.x), std::round(device.y)});
    // A pixel without a depth has no slice to be near to.
    return depth != kNoDepth && std::abs(device.z - depth) <= tolerance;
}

} // namespace

IVTube::IVTube()
{
    SetKindMask(DrawPass::Raster | DrawPass::Overlay);
    ProposeName({"Tube%lu", NameCounter::Tube});
}

void IVTube::SetPath(std::vector<Vec3f> path)
{
    m_path = std::move(path);
    BuildMesh();
}

// A radius of 2 gives an accuracy of 0.02.
void IVTube::SetRadius(float radius)
{
    m_radius = radius;
    m_accuracy = radius * kAccuracy;
    BuildMesh();
}

void IVTube::BuildMesh()
{
    SyncMemberAxes();
    MSweepMesher mesher;
    for (const Vec3f point : m_path)
        mesher.AddPathPoint(point.As<double>() * kUnitsPerMillimetre);

    // The lower bound matters for an accuracy that was read from a file: with a radius of 2 and a
    // stored accuracy of 0, the mesher gets 0.002.
    const int32_t tolerance = ToMeshUnits(std::max(m_accuracy, m_radius * kFinestAccuracy));
    if (m_caps)
        mesher.BuildTubeWithCaps(ToMeshUnits(m_radius), tolerance, ToMeshUnits(kBendRadius * m_radius),
                                 tolerance);
    else
        mesher.BuildTube(ToMeshUnits(m_radius), tolerance);
    // There is no mesh when the path gives no solid, and the previous one then stays.
    if (const auto mesh = mesher.TakeMesh())
        mesh->TransferTo(GetMesh());
}

bool IVTube::EditProperties()
{
    MPlanningDialogs* const dialogs = MServiceSlot<MPlanningDialogs>::Get();
    const auto values =
        dialogs ? dialogs->EditTube({IsKindOf<IVNerve>(), GetName(), m_radius, GetColour()}) : std::nullopt;
    // Without a dialog service, or without values from the dialog, the tube stays untouched.
    if (!values)
        return false;
    SetName(values->label);
    SetColour(values->colour);
    // Has to come before SetRadius, which rebuilds the mesh and reads this flag.
    m_caps = true;
    SetRadius(values->radius);
    return true;
}

void IVTube::ApplyTransform(const MTransform& transform)
{
    // Only the path is stored, so moving the mesh alone would not outlast the next save.
    for (Vec3f& point : m_path)
        point = transform.Apply(point);
    BuildMesh();
}

bool IVTube::Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass)
{
    if (!IsVisible())
        return true;
    m_drag.OnRedrawn(engine);
    IVSTLBased::Draw2D(engine, par, dc, pass);
    // The path comes after the solid, so that its markers lie on top.
    if (GetShownSlice(engine) && CutsShownSlice(*this, engine))
        DrawPathInSlice(engine, dc);
    return true;
}

// Joins two points only if they follow each other in the path and both lie near the slice. For
// near, near, far, near, it draws three markers and one line, between the first two.
void IVTube::DrawPathInSlice(const IVEngine& engine, MDeviceContext& dc) const
{
    const MSavedDC saved(dc);
    SelectMarkerStyle(dc, {GetColour(), PenStyle::Dot}, {.height = kSmallLabelHeight});
    bool named = false;
    bool previousIsNear = false;
    for (int i = 0; i < std::ssize(m_path); ++i) {
        const Vec3f point = m_path[i];
        const bool isNear = IsNearSlice(engine, engine.WorldToDevice(point));
        if (isNear) {
            const MPoint pixel = ProjectToPixel(engine, point);
            DrawMarker(dc, pixel, kMarkerRadius);
            // Where the pane shows more than this slice, its first point that the pane shows takes the name.
            if (!std::exchange(named, true))
                engine.WriteName(dc, {this, i}, pixel, GetName());
            if (previousIsNear)
                dc.LineTo(pixel);
            // Sets the start of a line to the next point, after the marker and the name have been
            // drawn.
            dc.MoveTo(pixel);
        }
        previousIsNear = isNear;
    }
}

// Walks along the path and stops at the first hit. Each point is tested before the segment that
// ends in it, and the start of that segment had its turn one step earlier, so a segment is hit
// only out of reach of both its ends.
int IVTube::HitTest(const MMouseEvent& event)
{
    // Cleared first, so that an early return leaves no index from an earlier hit.
    m_hitIndex = -1;
    if (!event.HasDepth() || !IsVisible() || !GetShownSlice(event.engine)
        || event.tool == MouseToolId::SelectImplant)
        return kMiss;

    std::optional<Vec3f> previous;
    for (int i = 0; i < std::ssize(m_path); ++i) {
        const Vec3f point = event.engine.WorldToDevice(m_path[i]);
        if (!IsNearSlice(event.engine, point)) {
            // Forgets the start, or a segment would be hit that DrawPathInSlice does not draw.
            previous.reset();
            continue;
        }
        const bool onPoint = GetScreenDistance(point, event.point) < kPointReach;
        if (onPoint
            || (previous && IsPointNearSegment2D(previous->XY(), point.XY(), event.point.XY(), kLineReach))) {
            // For a segment this is its end: a hit between points 2 and 3 stores 3.
            m_hitIndex = i;
            return onPoint ? kPoint : kSegment;
        }
        previous = point;
    }
    return kMiss;
}

Cursor IVTube::SetCursor(const MMouseEvent& event)
{
    if (event.hitCode == kPoint)
        return Cursor::DragPoint;
    return event.hitCode == kSegment ? Cursor::DragObject : Cursor::Unchanged;
}

bool IVTube::OnLButtonDown(const MMouseEvent& event)
{
    if (!event.HasDepth() || !HasHitPoint() || (event.hitCode != kPoint && event.hitCode != kSegment))
        return false;
    // Dragging a segment moves the whole path, dragging a point only that point.
    m_drag.Begin(event, m_path, event.hitCode == kPoint ? m_hitIndex : MRubberBand::kAllPoints);
    return true;
}

void IVTube::OnLButtonDrag(const MMouseEvent& event)
{
    if (m_drag.IsActive() && event.HasDepth())
        m_drag.Follow(event);
}

void IVTube::OnLButtonUp(const MMouseEvent& event)
{
    if (!m_drag.IsActive())
        return;
    // The path takes the new positions only here, and the mesh is rebuilt once, not at every mouse
    // move.
    m_drag.End(event, m_path);
    BuildMesh();
    SendChanged(event.engine);
}

bool IVTube::OnCommand(PopupCommand command, IVPar*, IVEngine& engine)
{
    // The index may be older than the path, which SetPath can replace at any time, so HasHitPoint
    // checks it against the present size.
    if (command == PopupCommand::AddPoint && HasHitPoint() && m_path.size() >= 2) {
        // After a hit on segment 2 to 3, the index is 3 and the midpoint becomes the new point 3.
        // Point 0 has no predecessor, so a hit on it splits the first segment.
        const int end = std::max(m_hitIndex, 1);
        m_path.insert(m_path.begin() + end, (m_path[end - 1] + m_path[end]) / 2);
    } else if (command == PopupCommand::DeletePoint && HasHitPoint() && CanDeletePoint()) {
        m_path.erase(m_path.begin() + m_hitIndex);
    } else {
        return false;
    }
    BuildMesh();
    SendChanged(engine);
    return true;
}

// ReadData expects the same order, with the number of points ahead of the points.
bool IVTube::WriteData(MFileStream& stream) const
{
    return stream.WriteValues(m_radius, m_accuracy, uint8_t{m_caps}, static_cast<uint32_t>(m_path.size()))
           && stream.WriteRecordArray(m_path);
}

bool IVTube::ReadData(MFileStream& stream, MChunkVersion)
{
    uint32_t count = 0;
    std::vector<Vec3f> path;
    if (!stream.ReadValues(m_radius, m_accuracy) || !stream.ReadFlag(m_caps) || !stream.ReadValues(count)
        || !stream.ReadRecordArray(path, count))
        return false;
    // Values that are not finite are refused before SetPath builds a mesh from them.
    if (!std::isfinite(m_radius) || !std::isfinite(m_accuracy) || !std::ranges::all_of(path, IsFinite<float>))
        return false;
    SetPath(std::move(path));
    return true;
}
