#pragma once

#include <string>
#include <vector>

/// The commands of the objects' popup menus. A view's own items may carry any other command id.
enum class PopupCommand : int {
    Separator = 0,

    LookAt1x1 = 16384,
    Delete = 16385,
    Properties = 16386,
    ToggleShading = 16387,
    ExportPoints = 16388,
    Reformat = 16389,
    AddPoint = 16390,
    Active = 16391,
    Visible = 16392,
    Activate = 16393,
    LookAtNx1 = 16395,
    DeleteSet = 16396,
    MirrorAroundAP = 16399,
    Placement = 16400,
    /// Names the object and does nothing.
    Title = 16401,
    ShowAllCrossSections = 16402,
    HideAllCrossSections = 16403,
    DeletePoint = 16404,

    OrientLeft = 32846,
    OrientRight = 32847,
    OrientAnterior = 32848,
    OrientPosterior = 32849,
    OrientTop = 32850,
    OrientBottom = 32851,
};

/// A view hands the commands of this range to its mouse controller.
inline constexpr int kFirstPopupCommand = 16384;
inline constexpr int kLastPopupCommand = 20479;

struct MPopupItem {
    PopupCommand command = PopupCommand::Separator;
    /// "&" marks the shortcut letter, and "&&" is an ampersand.
    std::string text;
    /// Shown in bold.
    bool isDefault = false;
    bool enabled = true;
    bool checked = false;
};

/// A popup menu as a plain list, which objects and tools fill and the view shows.
class MPopupMenu {
public:
    void Add(PopupCommand command, std::string text);
    /// The default item, which names the object. The text is shown literally.
    void AddTitle(std::string_view title);
    void AddSeparator() { m_items.emplace_back(); }

    [[nodiscard]] std::vector<MPopupItem>& GetItems() { return m_items; }
    [[nodiscard]] const std::vector<MPopupItem>& GetItems() const { return m_items; }

private:
    std::vector<MPopupItem> m_items;
};
