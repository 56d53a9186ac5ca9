#pragma once

#include "views/tools/ToolsOfAllPanes.h"
#include "views/tools/shapes/MPointSequenceTool.h"

class IVPointCreateTool : public MPointSequenceTool {
public:
    IVPointCreateTool()
        : MPointSequenceTool(MouseToolId::DrawPoint, 1, Release::Held)
    {
    }

private:
    MRefHandle<IVObject> Build(std::span<const Vec3f> points) const override;
};

class IVLineCreateTool : public MPointSequenceTool {
public:
    IVLineCreateTool()
        : MPointSequenceTool(MouseToolId::DrawLine, 2)
    {
    }

private:
    MRefHandle<IVObject> Build(std::span<const Vec3f> points) const override;
};

/// Through its three points.
class IVCircleCreateTool : public MPointSequenceTool {
public:
    IVCircleCreateTool()
        : MPointSequenceTool(MouseToolId::DrawCircle, 3)
    {
    }

private:
    MRefHandle<IVObject> Build(std::span<const Vec3f> points) const override;
};

class IVPlaneCreateTool : public MPointSequenceTool {
public:
    IVPlaneCreateTool()
        : MPointSequenceTool(MouseToolId::DrawPlane, 3)
    {
    }

private:
    MRefHandle<IVObject> Build(std::span<const Vec3f> points) const override;
};

/// Through its four points.
class IVSphereCreateTool : public MPointSequenceTool {
public:
    IVSphereCreateTool()
        : MPointSequenceTool(MouseToolId::DrawSphere, 4)
    {
    }

private:
    MRefHandle<IVObject> Build(std::span<const Vec3f> points) const override;
};

/// The two ends of the axis, then a point on the surface.
class IVCylinderCreateTool : public MPointSequenceTool {
public:
    IVCylinderCreateTool()
        : MPointSequenceTool(MouseToolId::DrawCylinder, 3)
    {
    }

private:
    MRefHandle<IVObject> Build(std::span<const Vec3f> points) const override;
};

/// The two ends of the axis, then a point for the radius at each.
class IVConeCreateTool : public MPointSequenceTool {
public:
    IVConeCreateTool()
        : MPointSequenceTool(MouseToolId::DrawCone, 4, Release::HeldOverSurface, Cursor::Pencil)
    {
    }

private:
    MRefHandle<IVObject> Build(std::span<const Vec3f> points) const override;
};

class IVNurbsCurveCreateTool : public MPointSequenceTool {
public:
    IVNurbsCurveCreateTool()
        : MPointSequenceTool(MouseToolId::DrawFreeformCurve, kUntilDoubleClick, Release::HeldOverSurface)
    {
    }

private:
    MRefHandle<IVObject> Build(std::span<const Vec3f> points) const override;
};

/// Marks one point of a fixture, and then returns to the selection tool.
class MFixtureMarkTool : public MPointSequenceTool {
public:
    MFixtureMarkTool()
        : MPointSequenceTool(MouseToolId::DrawFixtureMark, 1, Release::Held)
    {
    }

    // For the next mark in any pane.
    static void SetFixturePointKind(int kind) { ToolsOfAllPanes().fixtureMarkKind = kind; }
    static void SetFixtureNumber(int number) { ToolsOfAllPanes().fixtureMarkNumber = number; }

private:
    MRefHandle<IVObject> Build(std::span<const Vec3f> points) const override;
    void Deliver(IVEngine& engine, IVObject& object) const override;
};

/// Fits a plane, cylinder or sphere to the surface around a click in 3D.
class MSurfaceFitTool : public MCreateTool {
public:
    MSurfaceFitTool()
        : MCreateTool(MouseToolId::FitOnSurface)
    {
    }

    /// For all panes.
    static void SetClass(const MDynClassDesc& record) { ToolsOfAllPanes().surfaceFitClass = &record; }
    [[nodiscard]] static bool Fits(const MDynClassDesc& record)
    {
        return ToolsOfAllPanes().surfaceFitClass == &record;
    }

    void AttachDocument(CPeloryNTDoc& document) override;
    [[nodiscard]] Cursor SetCursor(const MMouseEvent&) override { return Cursor::Crosshair; }
    bool OnLButtonDown(const MMouseEvent& event) override
    {
        return ToolsOfAllPanes().surfaceFitClass && event.HasDepth();
    }
    void OnLButtonUp(const MMouseEvent& event) override;

private:
    CPeloryNTDoc* m_document = nullptr;
};
