#pragma once

#include "scene/notices/ManipulationNotices.h"
#include "views/tools/Trackball.h"

/// Moves or turns objects. During a drag the views only show them through a shared transform; the release
/// applies it.
class MManipulationTool : public MMouseTool {
public:
    /// Takes the transform and the base point of a manipulation that is beginning.
    void Attach(const MUpdateObjectManipulateInit& notice);
    void SendEnd(NoticeSender view, MNoticeTarget* document);
    [[nodiscard]] IVBasePoint* GetBasePoint() const { return m_basePoint.Get(); }

    bool OnLButtonDown(const MMouseEvent& event) override;

protected:
    explicit MManipulationTool(MouseToolId id)
        : MMouseTool(id, Priority::Tool)
    {
    }

    /// How far the pointer has come since the last call, in document coordinates.
    [[nodiscard]] MTransform TakeShift(const MMouseEvent& event);
    void SendManipulate(IVEngine& engine, bool apply);

    MTransformRef m_transform;
    MRefHandle<IVBasePoint> m_basePoint;
    /// From the document to the pixels, as it was at the press.
    MTransform m_sceneTransform;
    bool m_moved = false;

private:
    Vec2f m_last;
};

class IVObjectMoveTool : public MManipulationTool {
public:
    IVObjectMoveTool()
        : MManipulationTool(MouseToolId::MoveObject)
    {
    }

    [[nodiscard]] Cursor SetCursor(const MMouseEvent&) override { return Cursor::SizeAll; }
    void OnLButtonDrag(const MMouseEvent& event) override;
    void OnLButtonUp(const MMouseEvent& event) override;
};

/// Turns the objects about the base point, which can itself be dragged.
class IVObjectRotateTool : public MManipulationTool {
public:
    IVObjectRotateTool()
        : MManipulationTool(MouseToolId::RotateObject)
    {
    }

    [[nodiscard]] Cursor SetCursor(const MMouseEvent& event) override;
    bool OnLButtonDown(const MMouseEvent& event) override;
    void OnLButtonDrag(const MMouseEvent& event) override;
    void OnLButtonUp(const MMouseEvent& event) override;

private:
    [[nodiscard]] bool IsOnBasePoint(const MMouseEvent& event) const;

    Trackball m_trackball;
    bool m_draggingBasePoint = false;
};
