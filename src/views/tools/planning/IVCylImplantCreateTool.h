#pragma once

#include "dental/library/MImplantSpecs.h"
#include "views/tools/ToolsOfAllPanes.h"
#include "views/tools/planning/MTwoClickTool.h"

/// The shell offers it in an MServiceSlot.
class MNewImplantDialog {
public:
    virtual ~MNewImplantDialog() = default;
    /// Starts from the defaults of the library; nothing after Cancel.
    virtual std::optional<MImplantSpecs> ChooseImplantSpecs() = 0;
};

/// The first click is the top of the implant, and the second gives its direction.
class IVCylImplantCreateTool : public MTwoClickTool {
public:
    explicit IVCylImplantCreateTool(MMouseHost& pane)
        : MTwoClickTool(MouseToolId::DrawImplant, pane, ToolsOfAllPanes().firstImplantClick)
    {
    }

private:
    void Create(const IVEngine& engine, Vec3f first, Vec3f second) override;
};
