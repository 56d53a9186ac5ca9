#pragma once

#include "scene/objects/meshes/IVSTLData.h"
#include "scene/objects/meshes/IVSection.h"

struct MLabelRecord;

/// What the user chooses about a label. Sizes are in millimetres.
struct MLabelValues {
    MText text;
    int maskIndex = 0;
    float height = 3;
    float depth = 3;
    /// The text runs along y instead of x.
    bool vertical = false;
    /// Otherwise it is mirrored, to be read from below.
    bool viewFromTop = true;
};

/// The modal dialog for those values. The shell offers it in an MServiceSlot.
class MLabelDialog {
public:
    virtual ~MLabelDialog() = default;
    virtual std::optional<MLabelValues> Edit(const MLabelValues& values) = 0;
};

/// The room that labels have, in millimetres.
struct MLabelVolume {
    Vec3f extent{1000, 1000, 1000};
    /// Degrees.
    float gantryTilt = 0;
    /// The extent in y of one tilted slice.
    float tiltedSpan = 0;
};

/// A solid text that lies flat in an axial plane, to be built into the model of a mask.
class IVLabel : public virtual IVObjectMouse {
    M_DECLARE_PERSISTENT(IVLabel)

    /// The axis along which a drag does not move the label. These are also its hit codes.
    enum class Constraint { KeepZ = 1, KeepY = 2, KeepX = 3 };

    IVLabel();
    ~IVLabel() override;

    /// For all labels.
    static void SetVolumeLimits(const MLabelVolume& volume);

    [[nodiscard]] MLabelValues GetValues() const;
    /// Keeps the centre as far as the volume allows.
    void SetValues(const MLabelValues& values);
    /// Builds the mesh and fits the box to the text; the height becomes whole millimetres. Call it after
    /// reading. False, changing nothing, when there is no font.
    bool UpdateLayout();

    [[nodiscard]] const MText& GetText() const { return m_text; }
    /// As stored: check it before using it as an index.
    [[nodiscard]] int GetMaskIndex() const { return m_maskIndex; }
    /// The start and the end of the base line, on the bottom face.
    [[nodiscard]] Vec3f GetAnchor() const { return m_anchor; }
    [[nodiscard]] Vec3f GetEndPoint() const { return m_end; }
    [[nodiscard]] Vec3f GetCentre() const { return (GetCorner() + m_end) / 2.0f; }
    [[nodiscard]] const MTriangleMesh& GetMesh() const { return m_mesh->GetMesh(); }

    /// Puts the centre at a point, within the volume, and shows the box as a rubber band in place of the
    /// last one. The engine must have the label placed. UpdateLayout() ends the move.
    void MoveTo(IVEngine& engine, Vec3f centre, Constraint constraint);
    void SetHeightAboveBase(float z);
    /// The pane has been drawn afresh, so there is no band to erase.
    void ForgetBand() { m_bandDrawn = false; }

    /// For the layer conversion, which counts in fractions of a voxel and does not know the tilt.
    void FillLabelRecord(MLabelRecord& record, float voxelSize, float zOffset, float tilt,
                         float volumeHeight) const;
    bool EditProperties(const IVEngine& engine);

    [[nodiscard]] Box3f GetBox3D() const override;
    /// Moves the mesh only; the next layout puts it back.
    void ApplyTransform(const MTransform& transform) override;
    [[nodiscard]] MRefHandle<IVPar> CreateDefaultPar() const override;
    bool Draw(IVEngine& engine, IVPar* par) override;
    bool Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass) override;

    bool AddPopupItems(IVPar* par, MPopupMenu& menu, int hitCode) override;
    [[nodiscard]] int HitTest(const MMouseEvent& event) override;
    [[nodiscard]] Cursor SetCursor(const MMouseEvent& event) override;
    bool OnLButtonDown(const MMouseEvent& event) override;
    void OnLButtonDrag(const MMouseEvent& event) override;
    void OnLButtonUp(const MMouseEvent& event) override;
    bool OnCommand(PopupCommand command, IVPar* par, IVEngine& engine) override;
    bool OnUpdateCommandUI(MPopupItem& item, IVPar* par, IVEngine& engine) override;

private:
    [[nodiscard]] bool IsVertical() const { return m_end.x == m_anchor.x; }
    [[nodiscard]] Vec3f GetReadingDirection() const;
    [[nodiscard]] Vec3f GetUpDirection() const;
    [[nodiscard]] Vec3f GetCorner() const { return m_anchor + GetUpDirection() * m_height; }
    [[nodiscard]] Box3f GetTextBox() const;

    bool BuildTextMesh();
    void ComputeTextSize();
    void PlaceMesh();
    void Relayout(bool vertical, Vec3f centre);
    void Shift(Vec3f offset);
    void ClampToVolume();
    void DrawOutline(IVEngine& engine) const;

    MRefHandle<IVSTLData> m_mesh = MakeRef<IVSTLData>();
    MRefHandle<IVSection> m_section = MakeRef<IVSection>();
    MText m_text;
    Vec3f m_anchor;
    Vec3f m_end{1, 0, 0};
    float m_height = 0;
    float m_length = 0;
    float m_depth = 0;
    /// The letters rise to the left of the reading direction.
    bool m_viewFromTop = true;
    int32_t m_maskIndex = 0;

    bool m_bandDrawn = false;
    /// From the pointer to the centre, during a drag.
    Vec3f m_grabOffset;
};
