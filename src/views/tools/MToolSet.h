#pragma once

#include "views/mouse/MMouseTool.h"

#include <map>
#include <memory>

class MMouseController;
class MViewCanvas;

/// The mouse tools of one pane.
class MToolSet {
public:
    explicit MToolSet(MViewCanvas& pane);

    /// Null when there is none.
    template <class Tool = MMouseTool>
    [[nodiscard]] Tool* Find(MouseToolId id) const
    {
        const auto found = m_tools.find(id);
        return found == m_tools.end() ? nullptr : dynamic_cast<Tool*>(found->second.get());
    }

    /// Gives the controller the tools that work in that mode.
    void OfferTo(MMouseController& controller, bool mode3D) const;
    void AttachDocument(CPeloryNTDoc& document) const;

private:
    template <class Tool, class... Arguments>
    void Add(Arguments&&... arguments)
    {
        auto tool = std::make_unique<Tool>(std::forward<Arguments>(arguments)...);
        const MouseToolId id = tool->GetId();
        m_tools[id] = std::move(tool);
    }

    std::map<MouseToolId, std::unique_ptr<MMouseTool>> m_tools;
};
