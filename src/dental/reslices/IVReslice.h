#pragma once

#include "core/notices/MUpdateBase.h"
#include "dental/MRubberBand.h"
#include "dental/curve/MCurvePosition.h"
#include "scene/base/IVDependency.h"

class IVParImageSeg3DReslice;
class IVResliceSet;

class IVParReslice : public IVPar {
    M_DECLARE_CLASS(IVParReslice)
};

/// The numbers are stored in files.
enum class ResliceKind : uint32_t {
    /// Drawn by hand.
    Free = 0,
    /// A cross-section of a reformat, or a strip of a panoramic image.
    Regular = 1,
    /// In a point of the curve, or at an implant.
    InPoint = 2,
    /// One of the neighbours of such a cross-section.
    Child = 3,
    /// Through an implant, at a given angle.
    Turned = 4,
};

enum class PrintMark { None = 0, InPrintout = 1, OnPage = 2 };

/// One straight cut through the volume: the plane through the line from p1 to p2 that contains the z axis. An
/// axial view draws the line; the picture shows p1 on its left.
///
/// Its supplier is its set, and its dependant the image parameter with which views show the picture.
class IVReslice : public IVDependency {
    M_DECLARE_PERSISTENT(IVReslice)

    /// The hit codes.
    enum Grip : int { kFirstPoint = 3, kSecondPoint = 4, kLine = 5 };

    IVReslice();

    [[nodiscard]] ResliceKind GetKind() const { return m_kind; }
    /// Also names the reslice, from a counter for each kind.
    void SetKind(ResliceKind kind);

    [[nodiscard]] Vec3f GetP1() const { return m_p1; }
    [[nodiscard]] Vec3f GetP2() const { return m_p2; }
    /// The picture follows.
    void SetPoints(Vec3f p1, Vec3f p2);
    /// A cut of 100 mm through the point, with p1 in the direction (sin angle, cos angle) from it.
    void SetTurned(Vec3f centre, float angle);
    /// In degrees: the line runs from p1 to p2 in the direction (sin angle, cos angle).
    [[nodiscard]] float GetTurnAngle() const;

    // Where it crossed the panoramic curve when it was placed.
    [[nodiscard]] Vec3f GetCentre() const { return m_centre; }
    [[nodiscard]] MCurvePosition GetPosition() const { return m_position; }
    void SetPlaceOnCurve(Vec3f centre, MCurvePosition position);

    /// The ends of an active reslice can be dragged.
    [[nodiscard]] bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }

    // These two are null when there is none.
    [[nodiscard]] IVResliceSet* GetSet() const;
    [[nodiscard]] IVParImageSeg3DReslice* GetImageParameter() const;
    void RefreshImageParameter();

    /// A slot of a view takes the reslice up, or lets go of it. Slots of a printout do not count.
    void CountView(bool add);
    [[nodiscard]] int GetViewCount() const { return m_viewCount; }
    /// OnPage is taken only during a printout.
    void SetPrintMark(PrintMark mark);
    [[nodiscard]] PrintMark GetPrintMark() const { return m_printMark; }

    /// Asks the views to show it: with PopupCommand::LookAtNx1, among the others of its reformat set.
    void LookAt(NoticeSender sender, MNoticeTarget* document, PopupCommand command);
    /// Asks for a text file. False for a reslice that is not active.
    bool ExportText() const;

    void ApplyTransform(const MTransform& transform) override;
    [[nodiscard]] MRefHandle<IVPar> CreateDefaultPar() const override { return MakeRef<IVParReslice>(); }
    bool Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass) override;

    bool AddPopupItems(IVPar* par, MPopupMenu& menu, int hitCode) override;
    [[nodiscard]] int HitTest(const MMouseEvent& event) override;
    [[nodiscard]] Cursor SetCursor(const MMouseEvent&) override { return Cursor::Crosshair; }
    bool OnLButtonDown(const MMouseEvent& event) override;
    void OnLButtonDrag(const MMouseEvent& event) override;
    void OnLButtonUp(const MMouseEvent& event) override;
    bool OnCommand(PopupCommand command, IVPar* par, IVEngine& engine) override;
    bool OnUpdateCommandUI(MPopupItem& item, IVPar* par, IVEngine& engine) override;

private:
    [[nodiscard]] bool HasPlaceOnCurve() const;
    /// It is one of several in a reformat set.
    [[nodiscard]] bool HasSiblings() const;
    bool DeleteWithSet(bool wholeSet, const IVEngine& engine);
    bool ShowWholeSet(bool visible, const IVEngine& engine);

    ResliceKind m_kind = ResliceKind::Free;
    Vec3f m_p1;
    Vec3f m_p2;
    Vec3f m_centre;
    MCurvePosition m_position;
    bool m_active = false;
    int m_viewCount = 0;
    PrintMark m_printMark = PrintMark::None;
    MRubberBand m_drag;
};
