#pragma once

#include "scene/image/drags/MSliceDrag.h"

/// A line that follows the pointer by inverting the pane, in whose pixels its ends are.
class MRubberLine {
public:
    explicit MRubberLine(MPoint start)
        : m_start(start)
        , m_end(start)
    {
    }

    void MoveEnd(const IVEngine& engine, MPoint end);
    /// Drawing it again erases it.
    void Invert(const IVEngine& engine) const;

    [[nodiscard]] MPoint GetStart() const { return m_start; }
    [[nodiscard]] MPoint GetEnd() const { return m_end; }

private:
    MPoint m_start;
    MPoint m_end;
};

/// Makes a new slice: the plane through the line that stands square on the slice that is shown.
class MCutLineDrag : public MSliceDrag {
public:
    MCutLineDrag(IVImageSeg3D& image, const MMouseEvent& event);

    void Move(const MMouseEvent& event, IVParImageSeg3D& parameter) override;
    void End(const MMouseEvent& event, IVParImageSeg3D& parameter) override;

private:
    MRubberLine m_line;
    // In voxels.
    Vec3f m_start;
    Vec3f m_end;
};

/// Makes an IVImageProfile along the line.
class MProfileLineDrag : public MSliceDrag {
public:
    MProfileLineDrag(IVImageSeg3D& image, const MMouseEvent& event);

    void Move(const MMouseEvent& event, IVParImageSeg3D& parameter) override;
    void End(const MMouseEvent& event, IVParImageSeg3D& parameter) override;

private:
    void CreateProfile(const IVEngine& engine, IVParImageSeg3D& parameter);

    MRubberLine m_line;
    // In pixels of the slice.
    Vec3f m_start;
    Vec3f m_end;
};
