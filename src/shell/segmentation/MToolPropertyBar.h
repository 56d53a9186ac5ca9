#pragma once

#include "scene/notices/MUpdateMouse.h"
#include "shell/frame/MPropertyBar.h"

/// The bar of a mouse tool that the user ends with a button.
class MToolPropertyBar : public MPropertyBar {
protected:
    using MPropertyBar::MPropertyBar;

    [[nodiscard]] QPushButton* MakeCloseButton(const QString& text = "Close")
    {
        return MakeButton(text, [this] {
            if (m_document)
                MUpdateMouse(this, m_document, MouseToolId::Selection).Send();
        });
    }

    /// Null while no project is open.
    MNoticeTarget* m_document = nullptr;
};
