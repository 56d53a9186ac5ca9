/*
 * Keeps an object's triangles and their cut with a slice in two linked members, and moves the mesh
 * between memory and the object's file. While a stored mesh is known by its offset alone, drawing
 * and the box skip it, and the save methods fetch it first and free it again afterwards.
 * Transforms gather in m_storedMesh until the object is written, and LoadStoredMesh() applies them
 * to what it reads. The members work in mesh units and the object in millimetres, so boxes,
 * translations and the engine's transform are converted on the way.
 */
#include "scene/objects/meshes/IVSTLBased.h"

#include "core/io/MChunkIndex.h"
#include "core/io/MFileStream.h"
#include "meshes/editing/MMeshSmoother.h"
#include "scene/base/Drawing.h"
#include "scene/base/IVAxisOrient.h"
#include "scene/engine/IVEngine.h"

M_REGISTER_PERSISTENT(IVParSTLBased, "PSTLB", 2, 0, IVParSTLData);
M_REGISTER_PERSISTENT(IVSTLBased, "IVSTLB", 1, 1, IVDependency);

namespace {

constexpr auto kMillimetresPerUnit = static_cast<float>(1 / kUnitsPerMillimetre);
constexpr Vec3f kMeshScale{kMillimetresPerUnit, kMillimetresPerUnit, kMillimetresPerUnit};

/// Holds the mesh chunk in files whose fields have subversion 0.
constexpr MChunkTag kGroupTag = "GROUP";

/// The link between mesh and section is no part of the file, so it is undone while the mesh is read or
/// written.
template <class Transfer>
bool WithSectionDetached(IVSection& section, const MDynHandle& mesh, Transfer transfer)
{
    section.RemoveFromSuppliers();
    // Held until the link is restored, so that a transfer that returns false leaves the section
    // attached as well.
    const bool done = transfer();
    section.AddSupplier(mesh);
    return done;
}

} // namespace

IVParSTLBased::IVParSTLBased(const IVParSTLData& other)
    : IVPar(other)
    , IVParSTLData(other)
{
    drawFlags = kSolidDrawFlags;
}

bool IVParSTLBased::WriteData(MFileStream& stream) const
{
    return stream.WriteValues(drawPass);
}

bool IVParSTLBased::ReadData(MFileStream& stream, MChunkVersion)
{
    return stream.ReadValues(drawPass);
}

MMeshUnitsScope::MMeshUnitsScope(IVEngine& engine)
    : m_engine(engine)
    , m_previous(engine.GetObjectTransform())
{
    MTransform toMillimetres;
    toMillimetres.SetScaleAbout(kMeshScale);
    m_engine.SetObjectTransform(MTransform::Compose(m_previous, toMillimetres));
}

MMeshUnitsScope::~MMeshUnitsScope()
{
    m_engine.SetObjectTransform(m_previous);
}

IVSTLBased::IVSTLBased()
    : m_mesh(MakeRef<IVSTLData>())
    , m_section(MakeRef<IVSection>())
{
    SetKindMask(DrawPass::Raster | DrawPass::Buffer2D | DrawPass::Overlay);
    m_section->AddSupplier(m_mesh);
    SyncMemberAxes();
}

IVSTLBased::~IVSTLBased()
{
    // Other holders of a reference may keep both members alive, so they are unlinked and emptied
    // here instead of being left to their own destructors.
    m_section->RemoveFromSuppliers();
    m_section->FreeContours();
    GetMesh().Clear();
}

void IVSTLBased::Rebuild(float)
{
    SyncMemberAxes();
}

void IVSTLBased::MeshChanged()
{
    GetMesh().FreeTriangles();
}

void IVSTLBased::SyncMemberAxes()
{
    IVAxisOrient axis;
    if (const IVAxisOrient* own = GetAxisOrient())
        axis.Copy(*own);
    // Set after the copy, so that the members have the scale of mesh units whatever the object's
    // own orientation carries.
    axis.SetScale(kMeshScale);
    m_mesh->SetAxis(axis);
    m_section->SetAxis(axis);
}

bool IVSTLBased::LoadStoredMesh(MFileStream& stream)
{
    if (m_meshLoaded)
        return true;
    if (!ReadMeshChunk(stream))
        return false;
    Rebuild(kDisplayAccuracy);
    // The object's own fields have been transformed already.
    if (HasPendingTransform())
        TransformMesh(m_storedMesh.pending);
    // The pending transform is not reset: the file still holds the mesh as it was written, so a
    // load after FreeMesh() has to apply it again.
    m_meshLoaded = true;
    return true;
}

void IVSTLBased::FreeMesh()
{
    GetMesh().Clear();
    m_section->FreeContours();
    m_meshLoaded = false;
}

bool IVSTLBased::SaveToFile(const MPathName& path, MFilePlacer* placer)
{
    // Not loaded but with an offset: the triangles are in the old file alone and must be read
    // before it is replaced. With an offset of 0 there is nothing to fetch.
    const bool isOnlyInFile = !m_meshLoaded && m_storedMesh.offset != 0;
    if (isOnlyInFile) {
        MFileStream file;
        if (!file.OpenRead(path) || !LoadStoredMesh(file))
            return false;
    }
    // WriteBehindData() replaces m_storedMesh during the save by the new offset with nothing
    // pending. After a failed save the old offset and transform are the ones that fit the file.
    const StoredMesh inOldFile = m_storedMesh;
    const bool saved = SavePersistentObject(*this, path, placer);
    if (!saved)
        m_storedMesh = inOldFile;
    if (isOnlyInFile)
        FreeMesh();
    return saved;
}

bool IVSTLBased::SaveCopyToFile(const MPathName& ownFile, const MPathName& copy, MFilePlacer* placer)
{
    const bool isOnlyInFile = !m_meshLoaded && m_storedMesh.offset != 0;
    if (isOnlyInFile) {
        MFileStream file;
        if (!file.OpenRead(ownFile) || !LoadStoredMesh(file))
            return false;
    }
    // Writing moves the object to the file written; it stays with its own, and what is pending for it.
    const StoredMesh inOwnFile = m_storedMesh;
    const bool saved = SavePersistentObject(*this, copy, placer);
    // Put back after a successful save too, unlike in SaveToFile(), because an offset in the copy
    // says nothing about the object's own file.
    m_storedMesh = inOwnFile;
    if (isOnlyInFile)
        FreeMesh();
    return saved;
}

MStlLoad IVSTLBased::LoadSTL(const MPathName& path)
{
    MTriangleMesh loaded;
    const MStlReading reading = loaded.ReadBinarySTL(path);
    // A cut file will do if it gave at least one triangle; the result then has both `loaded` and a
    // fault, so IsWhole() is false.
    const bool isUsable = (reading || reading.IsCut()) && !loaded.IsEmpty();
    MStlLoad result{isUsable, DescribeStlFault(reading, !loaded.IsEmpty(), path.GetFullPath())};
    if (isUsable) {
        loaded.TransferTo(GetMesh());
        // The object may have been unloaded before. Without this the new triangles would not be
        // drawn, and WriteMesh() would refuse them while an old offset is set.
        m_meshLoaded = true;
    }
    return result;
}

bool IVSTLBased::LoadFacets(std::span<const MStlFacet> facets)
{
    MTriangleMesh loaded;
    if (!loaded.AddFacets(facets) || loaded.IsEmpty())
        return false;
    loaded.UpdateCorners();
    loaded.TransferTo(GetMesh());
    m_meshLoaded = true;
    return true;
}

bool IVSTLBased::SaveSTL(const MPathName& path, bool withHeader) const
{
    MFileStream file;
    // A failed write gives no value and counts as 0, like an empty mesh. Close() is part of the
    // result because buffered data may fail to reach the file as late as that.
    return file.OpenWrite(path) && GetMesh().WriteBinarySTLProgress(file, withHeader).value_or(0) > 0
           && file.Close();
}

void IVSTLBased::SmoothMesh(int passCount, float factor)
{
    MMeshSmoother().Run(&GetMesh(), passCount, factor);
    GetMesh().ComputeNormals();
}

void IVSTLBased::CopyFrom(const MDynBase& source)
{
    IVDependency::CopyFrom(source);
    SyncMemberAxes();
    const auto* other = source.DynCast<IVSTLBased>();
    if (!other)
        return;
    m_colour = other->m_colour;
    m_backColour = other->m_backColour;
    m_drawIn2D = other->m_drawIn2D;
    m_meshStored = other->m_meshStored;
    m_loadOnRead = other->m_loadOnRead;
    m_meshLoaded = other->m_meshLoaded;
    m_storedMesh = other->m_storedMesh;
}

void IVSTLBased::SetAxis(const IVAxis& axis)
{
    IVObject::SetAxis(axis);
    SyncMemberAxes();
    Rebuild(kDisplayAccuracy);
}

Box3f IVSTLBased::GetBox3D() const
{
    const Box3f box = m_meshLoaded ? m_mesh->GetBox3D() : Box3f{};
    return box.IsEmpty() ? box : Box3f{box.min * kMillimetresPerUnit, box.max * kMillimetresPerUnit};
}

void IVSTLBased::ApplyTransform(const MTransform& transform)
{
    // Recorded for a loaded mesh too, because the file does not change with it. The newer
    // transform goes outside the older ones: a shift by 5 mm and then one by 3 mm along the same
    // axis leave 8 mm pending.
    m_storedMesh.pending = MTransform::Compose(transform, m_storedMesh.pending);
    if (m_meshLoaded)
        TransformMesh(transform);
}

void IVSTLBased::TransformMesh(const MTransform& transform)
{
    MTransform inUnits = transform;
    // Rotation and scale are the same in both units; the translation is a length and has to be
    // converted.
    inUnits.SetTranslation(transform.GetTranslation() * static_cast<float>(kUnitsPerMillimetre));
    m_mesh->ApplyTransform(inUnits);
    m_section->ApplyTransform(inUnits);
}

IVParSTLBased IVSTLBased::MakeWorkingPar(const IVParSTLData& look, IVColor edgeColour) const
{
    const IVColor dark{0, 0, 0, m_colour.kind};
    // This constructor drops the look's draw flags, so the object is shaded whatever they ask for.
    // Working on a copy also leaves the caller's parameter as it was.
    IVParSTLBased working(look);
    working.faces = {edgeColour, dark, m_colour, dark, m_backColour, look.faces.flags};
    working.line.colour = m_colour;
    return working;
}

bool IVSTLBased::Draw(IVEngine& engine, IVPar* par)
{
    const auto* look = dynamic_cast<const IVParSTLBased*>(par);
    // Having nothing to draw counts as success. While the engine has an active object this pass
    // stays out, and Draw2D() shows the outline instead.
    if (!look || !IsVisible() || !m_meshLoaded || engine.GetActiveObject())
        return true;
    IVParSTLBased working = MakeWorkingPar(*look, IVColor::Black);
    const MMeshUnitsScope meshUnits(engine);
    return m_mesh->Draw(engine, &working);
}

bool IVSTLBased::Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass)
{
    const auto* look = dynamic_cast<const IVParSTLBased*>(par);
    if (!look || pass != look->drawPass || !IsVisible() || !m_meshLoaded
        || !(m_drawIn2D || engine.GetActiveObject()))
        return true;

    const MMeshUnitsScope meshUnits(engine);
    const MClipPlane slice = GetSlicePlane(engine);
    m_section->SetPlane(slice.point, slice.normal);
    m_section->Update();

    IVParSTLBased working = MakeWorkingPar(*look, m_colour);
    IVParSection outline;
    outline.line.colour = m_colour;
    const bool drewMesh = m_mesh->Draw2D(engine, &working, dc, pass);
    // The section stands on the left so that it is drawn whatever the mesh returned; with the
    // operands swapped, a mesh that drew would suppress the outline.
    return m_section->Draw2D(engine, &outline, dc, pass) || drewMesh;
}

bool IVSTLBased::WriteData(MFileStream& stream) const
{
    return stream.WriteValues(m_colour, m_backColour, uint8_t{m_drawIn2D});
}

bool IVSTLBased::ReadData(MFileStream& stream, MChunkVersion)
{
    return stream.ReadValues(m_colour, m_backColour) && stream.ReadFlag(m_drawIn2D);
}

bool IVSTLBased::WriteBehindData(MFileStream& stream, const MDynClassDesc& chunkClass) const
{
    if (&chunkClass == &IVSTLBased::Class()) {
        const int64_t offset = m_meshStored ? stream.Tell() : 0;
        if (m_meshStored && !WriteMesh(stream))
            return false;
        // Set once the mesh is written, as the file then holds the object in its present place and
        // nothing is pending. Callers that stay with another file put the old value back.
        m_storedMesh = {offset, {}};
    }
    return IVDependency::WriteBehindData(stream, chunkClass);
}

bool IVSTLBased::WriteMesh(MFileStream& stream) const
{
    // Writing the empty stand-in would lose a mesh that is only in the old file.
    if (!m_meshLoaded && m_storedMesh.offset != 0)
        return false;
    m_mesh->RegisterWithId(GetId());
    return WithSectionDetached(*m_section, m_mesh, [&] { return m_mesh->Write(stream); });
}

bool IVSTLBased::ReadBehindData(MFileStream& stream, const MDynClassDesc& chunkClass,
                                const MChunkIndex& subChunks, const MChunkHeader* data)
{
    if (&chunkClass == &IVSTLBased::Class() && data) {
        MChunkIndex group;
        const bool isGrouped = data->GetSubversion() == 0;
        const MChunkHeader* groupChunk = subChunks.Find(kGroupTag);
        // A file of subversion 0 must have the group chunk, even if the object stores no mesh. In
        // later ones the mesh chunk lies directly among the subchunks.
        if (isGrouped && !(groupChunk && group.IndexBody(stream, *groupChunk)))
            return false;
        if (m_meshStored && !ReadMesh(stream, isGrouped ? group : subChunks))
            return false;
    }
    return IVDependency::ReadBehindData(stream, chunkClass, subChunks, data);
}

bool IVSTLBased::ReadMesh(MFileStream& stream, const MChunkIndex& chunks)
{
    const MChunkHeader* chunk = chunks.Find(IVSTLData::Class().GetTag());
    if (!chunk)
        return false;
    // Noted before the triangles are read, since ReadMeshChunk() seeks to this offset. The fields
    // come from the same file as the mesh, so no transform is pending.
    m_storedMesh = {chunk->GetStart(), {}};
    if (!m_loadOnRead)
        return true;
    if (!ReadMeshChunk(stream))
        return false;
    m_meshLoaded = true;
    return true;
}

bool IVSTLBased::ReadMeshChunk(MFileStream& stream)
{
    return stream.Seek(m_storedMesh.offset)
           && WithSectionDetached(*m_section, m_mesh, [&] { return m_mesh->ReadIfOwnChunk(stream); });
}
