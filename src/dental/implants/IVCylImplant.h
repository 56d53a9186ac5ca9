#pragma once

#include "core/notices/MUpdateBase.h"
#include "dental/MRubberBand.h"
#include "dental/implants/MAbutment.h"
#include "dental/implants/MRestorativeSpace.h"
#include "dental/library/MImplantSpecs.h"

#include <optional>

class IVParCylImplant : public MParImplantPart {
    M_DECLARE_CLASS(IVParCylImplant)
};

/// A planned implant: a fixture, with an abutment and a restorative space on top of it.
///
/// The fixture starts at p1, its top, and runs towards p2 for its own length; how far away p2 lies does not
/// matter. Every operation of the implant keeps the mesh and the two attachments in step. After changing an
/// attachment directly, call UpdateAttachments().
class IVCylImplant : public IVSTLBased {
    M_DECLARE_PERSISTENT(IVCylImplant)

    enum class SortKey { TopPointX = 0, ArchPosition = 1 };
    /// The hit codes.
    enum Grip : int { kBody = 2, kFirstPoint = 3, kSecondPoint = 4 };

    IVCylImplant();

    // Placement.

    [[nodiscard]] Vec3f GetP1() const { return m_p1; }
    [[nodiscard]] Vec3f GetP2() const { return m_p2; }
    void SetPoints(Vec3f p1, Vec3f p2);
    /// Keeps the direction.
    void MoveTo(Vec3f p1);
    /// From p1 to p2, of unit length; nothing when they coincide.
    [[nodiscard]] std::optional<Vec3f> GetAxisDirection() const;
    /// The apex of the fixture.
    [[nodiscard]] Vec3f GetEndPoint() const;
    /// +1 when p2 has the larger z, and otherwise -1.
    [[nodiscard]] float GetDirectionSign() const { return m_p2.z > m_p1.z ? 1 : -1; }

    /// That of the cross-section in which the implant stands, in degrees; nothing when it has none.
    [[nodiscard]] std::optional<float> GetTurnAngle() const { return m_turnAngle; }
    [[nodiscard]] bool IsMadeInCrossSection() const { return m_turnAngle.has_value(); }
    /// Gives the implant a cross-section. Its axis stays, so its tilt angles change.
    void SetTurnAngle(float turnAngle);
    /// Both within +-90 degrees. Nothing without a cross-section, or for a fixture without length.
    [[nodiscard]] std::optional<MTiltAngles> ComputeAngles() const;
    /// Turns the implant about p1 until it leans so in that cross-section, on the side of its direction sign.
    void SetOrientation(float turnAngle, MTiltAngles tilt);

    // What it is made of.

    [[nodiscard]] const CFixtureSpec& GetFixture() const { return m_fixture; }
    void SetFixture(const CFixtureSpec& fixture);
    [[nodiscard]] MImplantSpecs GetSpecs() const;
    void SetSpecs(const MImplantSpecs& specs);
    [[nodiscard]] MAbutment& GetAbutment() { return m_abutment; }
    [[nodiscard]] const MAbutment& GetAbutment() const { return m_abutment; }
    [[nodiscard]] MRestorativeSpace& GetRestorativeSpace() { return m_restorativeSpace; }
    [[nodiscard]] const MRestorativeSpace& GetRestorativeSpace() const { return m_restorativeSpace; }

    /// Active, visible, and with default attachments. The fixture and the placement stay.
    void ResetDefaults();
    void ResetAbutment();
    void ResetRestorativeSpace();
    void UpdateAttachments();
    /// The same, after giving them the implant's axis.
    void Reattach();
    void BuildMesh();

    /// Everything but placement, name, tooth position and gold cylinder.
    void CopySpecFrom(const IVCylImplant& other);
    void CopyPlacementFrom(const IVCylImplant& other);
    /// Becomes the other's mirror image in the plane at that x, with the same specification.
    void MirrorFrom(const IVCylImplant& other, float x);

    // In the list of implants.

    /// The two digits of ISO 3950, or 0.
    [[nodiscard]] int GetToothPosition() const { return m_toothPosition; }
    void SetToothPosition(int position) { m_toothPosition = position; }
    /// The arch position runs from 1 at the patient's right to 14, and is 0 without a tooth position.
    [[nodiscard]] float GetSortKey(SortKey key) const;
    /// An inactive implant cannot be dragged, deleted or hidden with the mouse.
    [[nodiscard]] bool IsActive() const { return m_active; }
    // These two include the attachments, and tell the active document.
    void SetActive(bool active);
    void SetVisible(bool visible);

    // The dialogs; true after OK. Only the placement sends notices, since it shows previews.
    bool EditProperties() override;
    bool EditPlacement(NoticeSender sender, MNoticeTarget* document);
    bool EditRestorativeSpace();

    // The list that Export Implants writes; see ImplantLists.h for reading.
    [[nodiscard]] static bool WriteFfpisaHeader(MFileStream& stream);
    [[nodiscard]] bool WriteFfpisaLine(MFileStream& stream) const;

    [[nodiscard]] bool Read(MFileStream& stream) override;
    /// The tolerance of the mesh follows from the diameter alone.
    void Rebuild(float accuracy) override;
    [[nodiscard]] Box3f GetBox3D() const override;
    /// The cross-section and the attachments go along.
    void ApplyTransform(const MTransform& transform) override;
    [[nodiscard]] MRefHandle<IVPar> CreateDefaultPar() const override { return MakeRef<IVParCylImplant>(); }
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

protected:
    [[nodiscard]] bool WriteExtraChunks(MFileStream& stream) const override;
    [[nodiscard]] bool ReadExtraChunks(MFileStream& stream, const MChunkIndex& subChunks) override;

private:
    static constexpr float kDefaultStoredValue = 200;

    void ApplyActive(bool active);
    void ApplyVisible(bool visible);
    [[nodiscard]] bool ReadCrossSection(MFileStream& stream);
    [[nodiscard]] bool ReadOldData(MFileStream& stream, uint8_t subversion);
    void DrawMarkers(const IVEngine& engine, MDeviceContext& dc, bool withAxis) const;
    bool AddMirrorImage(const IVEngine& engine) const;

    Vec3f m_p1;
    Vec3f m_p2;
    std::optional<float> m_turnAngle;
    CFixtureSpec m_fixture;
    MAbutment m_abutment;
    MRestorativeSpace m_restorativeSpace;
    int32_t m_toothPosition = 0;
    bool m_active = true;
    /// Files hold it; nothing uses it.
    float m_storedValue = kDefaultStoredValue;
    MRubberBand m_drag;
};
