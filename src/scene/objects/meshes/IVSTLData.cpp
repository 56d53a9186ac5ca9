/*
 * Draws, hit-tests, reads and writes a single triangle mesh. A write can be given a head start:
 * PrepareWrite() walks the topology on a thread of its own, and WriteData() uses the steps if they
 * still describe the mesh, or else encodes from scratch. Reading tells a flat chunk from one with
 * a data chunk inside by the version in the header, and both ways end in ReadMesh(), which builds
 * the topology again. Coordinates here are those of the mesh; the caller sets the engine's
 * transform to suit.
 */
#include "scene/objects/meshes/IVSTLData.h"

#include "core/io/MFileStream.h"
#include "meshes/files/MMeshCoder.h"
#include "meshes/queries/ClosestTriangle.h"
#include "render/context/MDeviceContext.h"
#include "scene/base/Drawing.h"
#include "scene/base/IVScene.h"
#include "scene/engine/IVEngine.h"

#include <future>
#include <thread>

M_REGISTER_PERSISTENT(IVParSTLData, "PSTL", 2, 0, IVParTriangle, IVParBaseLine, IVParClip);
M_REGISTER_PERSISTENT(IVSTLData, "IVSTL", 2, 0, IVDependency);

namespace {

/// How near a click must come, as a share of the diagonal of the mesh's box.
constexpr double kHitShare = 0.02;
constexpr int kBoxPenWidth = 2;

bool ShowsBorders(const IVParSTLData& look, BorderMode mode)
{
    // False for kBoxOnly alone and for no flags at all, so a look that shows just the box has no
    // borders.
    return look.borderMode == mode && (look.drawFlags & ~IVParSTLData::kBoxOnly) != 0;
}

IVColor GetFeatureEdgeColour(const IVParSTLData& look)
{
    // The whole value is compared, not single bits. Feature edges and shading together with any
    // further flag therefore take the line colour, not shadedEdgeColour.
    switch (look.drawFlags) {
    case IVParSTLData::kFeatureEdges:
        return look.edgeColour;
    case IVParSTLData::kFeatureEdges | IVParSTLData::kShaded:
        return look.shadedEdgeColour;
    default:
        return look.line.colour;
    }
}

template <class DrawEdge>
void ForEachEdge(const MTriangleMesh& mesh, const MEdgeGroupList& groups, DrawEdge drawEdge)
{
    for (const MEdgeGroup& group : groups) {
        // A group is a closed loop, so the last vertex is joined to the first: three vertices give
        // 0-1, 1-2 and 2-0. An empty group does not enter the loop, which keeps the modulo from
        // dividing by 0.
        for (size_t i = 0; i < group.size(); ++i) {
            drawEdge(mesh.GetPosition(group[i]).As<float>(),
                     mesh.GetPosition(group[(i + 1) % group.size()]).As<float>());
        }
    }
}

template <class DrawEdge>
void ForEachEdge(const Box3f& box, DrawEdge drawEdge)
{
    // Each bit of a corner's number picks the low or high side on one axis. An edge is drawn from
    // the end whose bit is clear, so each of the 12 comes once: corner 5 (binary 101) lacks the
    // bit 2 and gives just 5-7.
    for (int corner = 0; corner < 8; ++corner) {
        for (const int axisBit : {1, 2, 4}) {
            if ((corner & axisBit) == 0)
                drawEdge(box.GetCorner(corner), box.GetCorner(corner | axisBit));
        }
    }
}

} // namespace

IVParSTLData::IVParSTLData()
{
    faces.frontDark = IVColor::DarkGrey;
    faces.frontBright = IVColor::LightGrey;
    faces.backDark = IVColor::DarkRed;
    faces.backBright = IVColor::MidRed;
}

bool IVParSTLData::WriteData(MFileStream& stream) const
{
    return stream.WriteValues(drawFlags, borderMode, reserved, edgeColour, shadedEdgeColour, boxColour,
                              borderColour);
}

bool IVParSTLData::ReadData(MFileStream& stream, MChunkVersion)
{
    return stream.ReadValues(drawFlags, borderMode, reserved, edgeColour, shadedEdgeColour, boxColour,
                             borderColour);
}

/// Shared with the thread of the walk, so that an object which goes away meanwhile need not wait for it.
struct IVSTLData::PreparedWrite {
    explicit PreparedWrite(const MTriangleMesh& mesh)
        : topology(mesh)
    {
    }

    // The walk is handed this and not m_mesh; TakePreparedSteps() later uses it to tell whether
    // the mesh is still the one that was walked.
    const MMeshCodeTopology topology;
    std::promise<MMeshCodeSteps> walked;
    // Must be declared after `walked`: members are initialised in the order of declaration, and
    // the future comes from the promise.
    std::future<MMeshCodeSteps> steps = walked.get_future();
};

void IVSTLData::PrepareWrite()
{
    auto prepared = std::make_shared<PreparedWrite>(m_mesh);
    try {
        std::thread([prepared] {
            try {
                prepared->walked.set_value(WalkMeshCode(prepared->topology));
            } catch (const std::exception&) {
                // An exception that left the thread's function would end the program. Here it is
                // stored, and steps.get() throws it in the thread that writes.
                prepared->walked.set_exception(std::current_exception());
            }
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread the write simply encodes.
        return;
    }
    // Kept only once the thread runs. If it had failed to start, nobody would fulfil the promise,
    // and the write would wait in get() for ever.
    m_prepared = std::move(prepared);
}

bool IVSTLData::WriteData(MFileStream& stream) const
{
    if (std::optional<MMeshCodeSteps> steps = TakePreparedSteps())
        return WriteMeshCode(*steps, m_mesh, stream);
    return EncodeMesh(m_mesh, stream);
}

std::optional<MMeshCodeSteps> IVSTLData::TakePreparedSteps() const
{
    // Taken out whatever follows, as a future gives its value once; the next write needs a new
    // PrepareWrite() or encodes by itself. If the mesh has changed, the walk is dropped without
    // waiting for it.
    const std::shared_ptr<PreparedWrite> prepared = std::exchange(m_prepared, nullptr);
    if (!prepared || !prepared->topology.Describes(m_mesh))
        return std::nullopt;
    try {
        // Waits here if the walk is still under way.
        return prepared->steps.get();
    } catch (const std::exception&) {
        // A walk that ran out of memory is done again, once the memory of this one is free.
        return std::nullopt;
    }
}

bool IVSTLData::Read(MFileStream& stream)
{
    MChunkHeader header;
    if (!header.Read(stream))
        return false;
    // In a flat chunk the mesh follows the header directly. The seek to the end leaves the stream
    // behind the chunk even if the mesh did not fill it.
    if (header.GetVersion() <= kLastFlatVersion)
        return ReadMesh(stream, header.GetVersion()) && stream.Seek(header.GetEnd());
    // Back to the start, because the base class reads the header again itself.
    return stream.Seek(header.GetStart()) && IVDependency::Read(stream);
}

bool IVSTLData::ReadData(MFileStream& stream, MChunkVersion stored)
{
    // An empty body stands for an empty mesh, and only its header tells.
    MChunkHeader data;
    // The stream stands just behind the header of the data chunk, so stepping back by the header's
    // size reads it a second time.
    if (!stream.Seek(-MChunkHeader::kSize, SeekOrigin::Current) || !data.Read(stream))
        return false;
    m_mesh.Clear();
    return data.GetLength() == 0 || ReadMesh(stream, stored.version);
}

bool IVSTLData::ReadMesh(MFileStream& stream, uint8_t version)
{
    // Version 0 is refused, version 1 holds a compact block, and later ones hold the code that
    // EncodeMesh() or WriteMeshCode() writes.
    if (version == 0 || !(version == 1 ? m_mesh.ReadCompactBlock(stream) : DecodeMesh(m_mesh, stream)))
        return false;
    m_mesh.SetModified(true);
    m_mesh.BuildTopology(kFeatureAngle);
    return true;
}

void IVSTLData::CopyFrom(const MDynBase& source)
{
    IVDependency::CopyFrom(source);
    if (const auto* other = source.DynCast<IVSTLData>())
        m_mesh.SetName(other->m_mesh.GetName());
}

Box3f IVSTLData::GetBox3D() const
{
    if (m_mesh.IsEmpty())
        return {};
    return {m_mesh.GetBounds().min.As<float>(), m_mesh.GetBounds().max.As<float>()};
}

MRefHandle<IVPar> IVSTLData::CreateDefaultPar() const
{
    const auto par = MakeRef<IVParSTLData>();
    par->clip = {.normal = {}, .enabled = false};
    return par;
}

bool IVSTLData::Draw(IVEngine& engine, IVPar* par)
{
    const auto* look = dynamic_cast<const IVParSTLData*>(par);
    if (!look || !engine.SetParameter(*look))
        return true;
    if (look->drawFlags & IVParSTLData::kShaded)
        engine.RasterMesh(m_mesh);
    if (look->drawFlags & IVParSTLData::kFeatureEdges)
        RasterGroups(engine, m_mesh.GetFeatureGroups(), GetFeatureEdgeColour(*look));
    if (ShowsBorders(*look, BorderMode::In3D))
        RasterGroups(engine, m_mesh.GetBorderGroups(), look->borderColour);
    return true;
}

void IVSTLData::RasterGroups(IVEngine& engine, const MEdgeGroupList& groups, IVColor colour) const
{
    // Starts from the engine's current line parameter so that nothing but the colour changes. It
    // is not put back afterwards, so each call sets the colour it needs.
    IVParBaseLine working;
    engine.GetParameter(working);
    working.line.colour = colour;
    engine.SetParameter(working);
    ForEachEdge(m_mesh, groups, [&](Vec3f from, Vec3f to) { engine.RasterLine(from, to); });
}

bool IVSTLData::Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass)
{
    const auto* look = dynamic_cast<const IVParSTLData*>(par);
    if (!look || m_mesh.IsEmpty())
        return true;
    const auto drawEdge = [&](Vec3f from, Vec3f to) {
        constexpr MPoint kNextRow{0, 1};
        dc.DrawLine(ProjectToPixel(engine, from) + kNextRow, ProjectToPixel(engine, to) + kNextRow);
    };

    const MSavedDC saved(dc);
    if (ShowsBorders(*look, BorderMode::In2D)) {
        dc.SelectPen({PenStyle::Solid, 1, look->borderColour});
        ForEachEdge(m_mesh, m_mesh.GetBorderGroups(), drawEdge);
    }
    // Equality rather than a test of the bit: any further flag suppresses the box. ShowsBorders()
    // is false for this value, so box and borders are not drawn together.
    if (look->drawFlags == IVParSTLData::kBoxOnly) {
        dc.SelectPen({PenStyle::Solid, kBoxPenWidth, look->boxColour});
        ForEachEdge(GetBox3D(), drawEdge);
    }
    return true;
}

int IVSTLData::HitTest(const MMouseEvent& event)
{
    if (!event.HasDepth() || m_mesh.IsEmpty())
        return kMiss;
    const Vec3f inScene = event.engine.GetSceneToOutput().ApplyInverse(event.point);
    const double distance = GetDistanceTo(event.engine.GetObjectTransform().ApplyInverse(inScene));
    // With a diagonal of 5000 units the click must come nearer than 100. The negated comparison
    // also turns a distance that is not a number into a miss.
    if (!(distance < kHitShare * Length(GetBox3D().GetSize())))
        return kMiss;

    // A nearer mesh elsewhere in the scene takes the click from this one. At equal distances
    // neither gives way, and without a scene there is no rival.
    const auto isNearer = [&](const IVScene::Entry& entry) {
        auto* other = entry.object.As<IVSTLData>();
        return other && other != this && other->GetDistanceTo(entry.matrix.ApplyInverse(inScene)) < distance;
    };
    const IVScene* scene = event.engine.GetScene();
    return scene && std::ranges::any_of(scene->GetEntries(), isNearer) ? kMiss : kHit;
}

double IVSTLData::GetDistanceTo(Vec3f point)
{
    // Searching the triangles is the costly part, and HitTest() asks the other meshes too, so the
    // same point can come up again for one click. The last answer is reused while both the point
    // and the mesh's revision are unchanged.
    if (m_lastDistance.revision != m_mesh.GetRevision() || m_lastDistance.point != point)
        m_lastDistance = {m_mesh.GetRevision(), point,
                          FindClosestTriangle(m_mesh, point.As<double>()).distance};
    return m_lastDistance.distance;
}

Cursor IVSTLData::SetCursor(const MMouseEvent& event)
{
    return event.hitCode == kHit ? Cursor::Mesh : Cursor::Unchanged;
}
