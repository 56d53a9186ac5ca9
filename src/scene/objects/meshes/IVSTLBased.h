#pragma once

#include "scene/objects/meshes/IVSTLData.h"
#include "scene/objects/meshes/IVSection.h"

class MFilePlacer;

class IVParSTLBased : public IVParSTLData {
    M_DECLARE_PERSISTENT(IVParSTLBased)

    /// Shaded, without feature edges. The other bit has no effect on the drawing.
    static constexpr int32_t kSolidDrawFlags = kShaded | 4;

    IVParSTLBased() { drawFlags = kSolidDrawFlags; }
    /// Takes all but the other's draw flags.
    explicit IVParSTLBased(const IVParSTLData& other);

    /// In which a slice view draws the outline.
    DrawPass drawPass = DrawPass::Overlay;
};

/// What loading an STL file into an object came to.
struct MStlLoad {
    /// The object holds the file's triangles.
    bool loaded = false;
    /// Why it holds none, or only those of a cut file; empty for a whole model.
    std::string fault;

    [[nodiscard]] bool IsWhole() const { return loaded && fault.empty(); }
};

/// The base of everything that is shown as a triangle mesh: shaded in the 3D view, as an outline on slices.
///
/// A derived class either generates the mesh from its own fields in Rebuild(), or has it stored in its chunk.
/// A stored mesh may be left in its file while the object is hidden; the object then draws nothing and has no
/// box. Transforms since the last save are remembered, and are applied to a mesh that comes from the file.
class IVSTLBased : public IVDependency {
    M_DECLARE_PERSISTENT(IVSTLBased)

    /// The accuracy, in millimetres, with which solids are meshed for display.
    static constexpr float kDisplayAccuracy = 0.1f;

    IVSTLBased();
    ~IVSTLBased() override;

    /// Makes the mesh again from the object's fields. An override ends with SyncMemberAxes().
    virtual void Rebuild(float accuracy);
    /// Frees the triangles.
    virtual void MeshChanged();
    /// Gives the mesh and the section the object's orientation and origin, with mesh units as their scale.
    void SyncMemberAxes();

    /// In mesh units.
    [[nodiscard]] MTriangleMesh& GetMesh() { return m_mesh->GetMesh(); }
    [[nodiscard]] const MTriangleMesh& GetMesh() const { return m_mesh->GetMesh(); }
    [[nodiscard]] IVSTLData& GetMeshObject() const { return *m_mesh; }
    /// The cut with the slice that was drawn last.
    [[nodiscard]] IVSection& GetSection() const { return *m_section; }

    /// Of the front faces and the outline. It carries the transparency.
    [[nodiscard]] IVColor GetColour() const { return m_colour; }
    void SetColour(IVColor colour) { m_colour = colour; }
    /// Seen only with a two-sided parameter.
    [[nodiscard]] IVColor GetBackColour() const { return m_backColour; }
    void SetBackColour(IVColor colour) { m_backColour = colour; }
    /// Whether the 2D passes draw the object in the 3D view too.
    [[nodiscard]] bool IsDrawnIn2D() const { return m_drawIn2D; }
    void SetDrawnIn2D(bool drawn) { m_drawIn2D = drawn; }

    void SetMeshStored(bool stored) { m_meshStored = stored; }
    /// Without it, reading the object only notes where its mesh is.
    void SetLoadOnRead(bool load) { m_loadOnRead = load; }
    [[nodiscard]] bool IsMeshLoaded() const { return m_meshLoaded; }
    void SetMeshLoaded(bool loaded) { m_meshLoaded = loaded; }
    /// The object has been transformed since it was last written.
    [[nodiscard]] bool HasPendingTransform() const { return m_storedMesh.pending != MTransform{}; }

    /// `stream` is the file that the object was last read from or written to. A failure leaves it unloaded.
    [[nodiscard]] bool LoadStoredMesh(MFileStream& stream);
    /// The mesh stays in the file.
    void FreeMesh();
    /// Writes the object's own file, the one that LoadStoredMesh() reads. An unloaded mesh is fetched from
    /// the old file for the purpose; Write() refuses one. A failure changes neither file nor object. Through
    /// the placer where there is one (MFile::PlaceThrough).
    [[nodiscard]] bool SaveToFile(const MPathName& path, MFilePlacer* placer = nullptr);
    /// Writes the object as it is to another file, a copy of its own, and leaves it bound to `ownFile`, from
    /// which an unloaded mesh is fetched for the purpose.
    [[nodiscard]] bool SaveCopyToFile(const MPathName& ownFile, const MPathName& copy,
                                      MFilePlacer* placer = nullptr);

    /// Replaces the mesh by that of a binary STL file, or by the facets that a cut one holds, and says why
    /// it gives no whole model. A file without triangles changes nothing.
    [[nodiscard]] MStlLoad LoadSTL(const MPathName& path);
    /// The same for facets that are in memory, which give the mesh that LoadSTL() would read from their file.
    [[nodiscard]] bool LoadFacets(std::span<const MStlFacet> facets);
    /// False for an empty mesh.
    [[nodiscard]] bool SaveSTL(const MPathName& path, bool withHeader = true) const;
    void SmoothMesh(int passCount, float factor);

    /// Copies neither the triangles nor the section.
    void CopyFrom(const MDynBase& source) override;
    /// Rebuilds.
    void SetAxis(const IVAxis& axis) override;
    [[nodiscard]] Box3f GetBox3D() const override;
    /// A derived class transforms its own fields and then calls this.
    void ApplyTransform(const MTransform& transform) override;
    [[nodiscard]] MRefHandle<IVPar> CreateDefaultPar() const override { return MakeRef<IVParSTLBased>(); }
    bool Draw(IVEngine& engine, IVPar* par) override;
    bool Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass) override;

    /// The mesh in the object's file.
    struct StoredMesh {
        /// Of its chunk; 0 while there is none.
        int64_t offset = 0;
        /// What has happened to the object since.
        MTransform pending;
    };
    /// For a write of the object's file that takes effect only later, with a save of a whole, or not at all:
    /// the object stays bound to its file as it was until then.
    [[nodiscard]] StoredMesh GetStoredMesh() const { return m_storedMesh; }
    void PutBackStoredMesh(const StoredMesh& stored) noexcept { m_storedMesh = stored; }

protected:
    [[nodiscard]] bool WriteBehindData(MFileStream& stream, const MDynClassDesc& chunkClass) const override;
    [[nodiscard]] bool ReadBehindData(MFileStream& stream, const MDynClassDesc& chunkClass,
                                      const MChunkIndex& subChunks, const MChunkHeader* data) override;

private:
    [[nodiscard]] bool WriteMesh(MFileStream& stream) const;
    [[nodiscard]] bool ReadMesh(MFileStream& stream, const MChunkIndex& chunks);
    [[nodiscard]] bool ReadMeshChunk(MFileStream& stream);
    void TransformMesh(const MTransform& transform);
    [[nodiscard]] IVParSTLBased MakeWorkingPar(const IVParSTLData& look, IVColor edgeColour) const;

    // Counted rather than embedded: a line that was snapped onto one of them may outlive the object.
    MRefHandle<IVSTLData> m_mesh;
    MRefHandle<IVSection> m_section;

    IVColor m_colour{255, 255, 255, 16};
    IVColor m_backColour{255, 64, 64, 16};
    bool m_drawIn2D = false;
    bool m_meshStored = false;
    bool m_loadOnRead = true;
    bool m_meshLoaded = true;
    mutable StoredMesh m_storedMesh;
};

/// While it lives, the engine's object transform starts from mesh units instead of millimetres.
class MMeshUnitsScope {
public:
    explicit MMeshUnitsScope(IVEngine& engine);
    MMeshUnitsScope(const MMeshUnitsScope&) = delete;
    MMeshUnitsScope& operator=(const MMeshUnitsScope&) = delete;
    ~MMeshUnitsScope();

private:
    IVEngine& m_engine;
    MTransform m_previous;
};
