/*
 * Moves and turns objects through a transform that Attach takes from the notice. A press notes the
 * scene transform, and each drag updates the manipulation and sends it with apply off. A release
 * after a change of the transform sends it once more with apply on.
 */
#include "views/tools/ObjectTools.h"

#include "scene/engine/IVEngine.h"

void MManipulationTool::Attach(const MUpdateObjectManipulateInit& notice)
{
    m_transform = notice.transform;
    m_basePoint = notice.basePoint;
}

void MManipulationTool::SendEnd(NoticeSender view, MNoticeTarget* document)
{
    MUpdateObjectManipulateEnd notice(view, document);
    notice.transform = m_transform;
    notice.basePoint = m_basePoint;
    notice.Send();
}

bool MManipulationTool::OnLButtonDown(const MMouseEvent& event)
{
    m_last = event.point.XY();
    m_moved = false;
    m_sceneTransform = event.engine.GetSceneTransform();
    // The drag handlers dereference both, so a press counts only once Attach has supplied them.
    return m_transform && m_basePoint;
}

MTransform MManipulationTool::TakeShift(const MMouseEvent& event)
{
    const Vec2f pixels = event.point.XY() - std::exchange(m_last, event.point.XY());
    // As a direction, so that no offset comes in: at 2 pixels to a unit, 10 pixels make 5 units.
    return MTransform::Translation(m_sceneTransform.ApplyInverseToDirection({pixels.x, pixels.y, 0}));
}

void MManipulationTool::SendManipulate(IVEngine& engine, bool apply)
{
    MUpdateObjectManipulate notice(engine.GetSender(), engine.GetTarget());
    notice.apply = apply;
    notice.transform = m_transform;
    notice.Send();
}

void IVObjectMoveTool::OnLButtonDrag(const MMouseEvent& event)
{
    const MTransform shift = TakeShift(event);
    m_transform->SetProduct(shift, *m_transform);
    // The base point goes along, so that a later turn is still about the same spot of the objects.
    m_basePoint->ApplyTransform(shift);
    m_moved = true;
    SendManipulate(event.engine, false);
}

void IVObjectMoveTool::OnLButtonUp(const MMouseEvent& event)
{
    if (std::exchange(m_moved, false))
        SendManipulate(event.engine, true);
}

bool IVObjectRotateTool::IsOnBasePoint(const MMouseEvent& event) const
{
    constexpr float kGrabPixels = 4;
    if (!m_basePoint)
        return false;
    // Takes the present transform, not the one of the press, since the cursor is chosen before a
    // press too. Depth is ignored, and 4 pixels off is already a miss.
    const Vec3f offset = event.engine.GetSceneTransform().Apply(m_basePoint->GetPosition()) - event.point;
    return std::abs(offset.x) < kGrabPixels && std::abs(offset.y) < kGrabPixels;
}

Cursor IVObjectRotateTool::SetCursor(const MMouseEvent& event)
{
    return IsOnBasePoint(event) ? Cursor::Crosshair : Trackball::GetCursor(event);
}

bool IVObjectRotateTool::OnLButtonDown(const MMouseEvent& event)
{
    m_draggingBasePoint = IsOnBasePoint(event);
    m_trackball.Press(event);
    return MManipulationTool::OnLButtonDown(event);
}

void IVObjectRotateTool::OnLButtonDrag(const MMouseEvent& event)
{
    if (m_draggingBasePoint) {
        // Leaves m_moved alone: the objects have not changed, so the release has nothing to apply.
        m_basePoint->ApplyTransform(TakeShift(event));
    } else {
        // Pixels count y downwards, which reverses the turns about x and z.
        const Vec3f angles = m_trackball.Drag(event);
        MTransform onScreen;
        onScreen.SetRotationAbout({-angles.x, angles.y, -angles.z});
        MTransform inDocument;
        // Carries the turn from the axes of the screen to those of the document; a turn needs only
        // their directions, so the scale is left out.
        inDocument.SetConjugate(onScreen, m_sceneTransform.CopyWithoutScale());
        m_transform->SetProduct(inDocument, *m_transform);
        // Must follow the product, which by itself would let the base point drift.
        m_transform->SetFixedPoint(m_basePoint->GetPosition());
        m_moved = true;
    }
    SendManipulate(event.engine, false);
}

void IVObjectRotateTool::OnLButtonUp(const MMouseEvent& event)
{
    if (std::exchange(m_moved, false))
        SendManipulate(event.engine, true);
}
