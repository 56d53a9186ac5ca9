#pragma once

#include "project/MProject.h"
#include "scene/objects/meshes/IVSTLBased.h"

/// While it lives, the mesh of a hidden model is in memory too.
class MMeshLoan {
public:
    MMeshLoan(MProject& project, IVSTLBased& model)
        : m_project(project)
        , m_model(model)
        , m_borrowed(!model.IsMeshLoaded() && project.LoadObjectMesh(model.MakeHandle()))
    {
    }
    MMeshLoan(const MMeshLoan&) = delete;
    MMeshLoan& operator=(const MMeshLoan&) = delete;
    ~MMeshLoan()
    {
        if (m_borrowed)
            m_project.UnloadObjectMesh(m_model.MakeHandle());
    }

    /// False when the model's file could not be read; the user has been told.
    [[nodiscard]] bool HasMesh() const { return m_model.IsMeshLoaded(); }

private:
    MProject& m_project;
    IVSTLBased& m_model;
    bool m_borrowed;
};
