#pragma once

#include "cad/CCadDocument.h"
#include "scene/objects/meshes/IVSrf.h"
#include "shell/frame/MPropertyBar.h"

#include <QCheckBox>

class MCtrlBitmapButton;

/// Steers the active 3D view: its direction, its shading, and how the first models of the project show.
class CVisual3DBar : public MPropertyBar {
public:
    CVisual3DBar();

private:
    static constexpr int kSlotCount = 16;

    struct Slot {
        /// Empty while the slot is free; its toggles are hidden then.
        MRefHandle<IVSrf> model;
        MCtrlBitmapButton* visible = nullptr;
        MCtrlBitmapButton* transparency = nullptr;
    };

    [[nodiscard]] QLayout* CreateViewButtons();
    [[nodiscard]] QLayout* CreateToggles();
    void OnInfoNotice(const MUpdateInfo& notice) override;
    void OnOtherNotice(MUpdateBase& notice) override;
    void ShowOptions(const MUpdateInfo& notice);
    void SendOptions(std::optional<IVColor> background = {});
    void OnBackground();
    void OnVisibleToggle(int slot);
    void OnTransparencyToggle(int slot);
    void RefreshModels();
    void RefreshModel(const Slot& slot);

    MNoticeTarget* m_document = nullptr;
    MRefHandle<CCadDocument> m_index;
    std::array<Slot, kSlotCount> m_slots;
    QCheckBox* m_transparency = new QCheckBox("Enable &Transparency");
    QCheckBox* m_depthShading = new QCheckBox("&Depth Shading");
};
