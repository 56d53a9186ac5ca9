#pragma once

#include "controls/Layouts.h"
#include "controls/MCtrlList.h"
#include "controls/MResizableDialog.h"
#include "framework/MCommandTarget.h"
#include "shell/frame/MNoticeReceiver.h"

#include <array>

/// The pictures of the browser's lists, as cell values and check images.
enum BrowserImage : int {
    kImageInactive = 0,
    kImageActive = 1,
    kImageHidden = 2,
    kImageVisible = 3,
    kImageMask = 4,
    /// The first of the four transparency levels, which follow from opaque to most transparent.
    kImageOpaque = 7,
    kImagePolylineSet = 11,
    kImageStl = 12,
    kImageModel = 14,
};

/// One page of the project browser: a list of what the project holds, with buttons under it. While the
/// browser is shown, the page's commands come before those of the view.
class CProjectTab : public MResizableDialog, public MNoticeReceiver, public MCommandTarget {
public:
    /// The custom colours of the colour dialog, black at first. Each page keeps its own.
    using CustomColours = std::array<QColor, 16>;
    /// The colour dialog, showing and keeping these custom colours. Nothing when the user cancels.
    [[nodiscard]] static std::optional<QColor> ChooseColor(const QColor& initial, CustomColours& custom);

protected:
    struct Button {
        QString text;
        std::function<void()> onClick;
    };

    CProjectTab(const QString& title, const char* helpPage);

    /// An empty list that has the browser's pictures.
    [[nodiscard]] static MCtrlList* MakeList();
    /// Call once: the content stretches, and the buttons stand below it in rows of three.
    void SetContent(const std::vector<MLayoutItem>& content, const std::vector<Button>& buttons);
    [[nodiscard]] QPushButton& GetButton(int index) const { return *m_buttons.at(index); }

    /// For a button that does what a menu item does.
    [[nodiscard]] static std::function<void()> CommandSender(Command command);

private:
    std::vector<QPushButton*> m_buttons;
};

/// A Yes/No question that Enter answers with No. True for Yes.
[[nodiscard]] bool ConfirmDeletion(const std::string& question);
