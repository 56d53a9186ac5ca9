/*
 * Turns a finished series of clicks into a tube or a nerve, through one template that each Finish
 * calls with its own type.
 */
#pragma once

#include "dental/nerves/IVNerve.h"
#include "views/tools/planning/MPolylineCreateTool.h"

/// Makes a tube along the clicked points.
class IVTubeCreateTool : public MPolylineCreateTool {
protected:
    using MPolylineCreateTool::MPolylineCreateTool;

    // Tube needs SetAxis and SetPath, and must be an IVObject for Announce. The path has to be in
    // the coordinates of GetAxis(), as ToWorld() gives them.
    template <class Tube>
    void CreateAlongPath(const IVEngine& engine, std::vector<Vec3f> path) const
    {
        const auto tube = MakeRef<Tube>();
        tube->SetAxis(GetAxis());
        tube->SetPath(std::move(path));
        Announce(engine, *tube);
    }

private:
    void Finish(const IVEngine& engine, std::vector<Vec3f> points) override
    {
        CreateAlongPath<IVTube>(engine, std::move(points));
    }
};

class IVNerveCreateTool : public IVTubeCreateTool {
public:
    explicit IVNerveCreateTool(MMouseHost& pane)
        : IVTubeCreateTool(MouseToolId::DrawNerve, pane)
    {
    }

private:
    void Finish(const IVEngine& engine, std::vector<Vec3f> points) override
    {
        CreateAlongPath<IVNerve>(engine, std::move(points));
    }
};
