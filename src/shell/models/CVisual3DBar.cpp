/*
 * Shows the display options of the 3D view and a pair of toggles for each of the first models of
 * the project. The bar keeps no display state of its own for models: every change goes to the
 * model or out as a notice, and RefreshModels then reads the slots anew from m_index. The options
 * travel both ways in DisplayOptions3D notices, which ShowOptions reads and SendOptions writes
 * with the same parameter numbers. Opening and closing a project set and clear m_document and
 * m_index together.
 */
#include "shell/models/CVisual3DBar.h"

#include "controls/MCtrlBitmapButton.h"
#include "controls/QtValues.h"
#include "controls/dialogs/MDesktopServices.h"
#include "shell/models/ModelNotices.h"
#include "shell/models/Transparency.h"
#include "views/CPelNTView.h"

#include <QGridLayout>

namespace {

/// In the order of NoticeCode::StandardView, which counts from 1. Opposite views share a column.
constexpr const char* kViewNames[] = {"Left", "Right", "Top", "Bottom", "Front", "Back"};

} // namespace

CVisual3DBar::CVisual3DBar()
    : MPropertyBar("3D Visualization Properties", "id_view3d.htm")
{
    SetContent(Row({CreateViewButtons(), Column({m_transparency, m_depthShading}),
                    MakeButton("&Background...", [this] { OnBackground(); }), CreateToggles(), kStretch}));
    for (QCheckBox* option : {m_transparency, m_depthShading}) {
        // Both options stay disabled until a DisplayOptions3D notice reports a 3D view.
        option->setEnabled(false);
        // Qt emits clicked for the user's clicks but not for setChecked, so ShowOptions can set
        // the boxes without a notice being sent in reply.
        connect(option, &QCheckBox::clicked, this, [this] {
            RefreshModels();
            SendOptions();
        });
    }
    // No project is known yet, so this hides the toggles of all slots.
    RefreshModels();
}

QLayout* CVisual3DBar::CreateViewButtons()
{
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    for (int view = 0; view < std::ssize(kViewNames); ++view) {
        const auto turn = [this, view] {
            if (m_document)
                MUpdateInfo(this, m_document, NoticeCode::StandardView).SetParamInt(0, view + 1).Send();
        };
        // Fills the grid column by column. Bottom has index 3, so it lands in row 1, column 1,
        // below Top, and sends 4 as its view number.
        grid->addWidget(MakeButton(kViewNames[view], turn), view % 2, view / 2);
    }
    return grid;
}

QLayout* CVisual3DBar::CreateToggles()
{
    auto* grid = new QGridLayout;
    grid->setSpacing(0);
    for (int index = 0; index < kSlotCount; ++index) {
        Slot& slot = m_slots[index];
        slot.visible = new MCtrlBitmapButton("visible-on", "V", [this, index] { OnVisibleToggle(index); });
        slot.transparency =
            new MCtrlBitmapButton("opacity-full", "T", [this, index] { OnTransparencyToggle(index); });
        grid->addWidget(slot.visible, 0, index);
        grid->addWidget(slot.transparency, 1, index);
    }
    return grid;
}

void CVisual3DBar::OnInfoNotice(const MUpdateInfo& notice)
{
    // Cases that break go on to RefreshModels; other notices return without touching the slots. On
    // closing, that refresh also empties the model handles, so the bar does not keep models of a
    // closed project alive.
    switch (notice.code) {
    case NoticeCode::ProjectOpened:
        m_document = notice.GetTarget();
        m_index = notice.GetParamObject<CCadDocument>(0);
        break;
    case NoticeCode::ProjectClosing:
        m_document = nullptr;
        m_index = {};
        break;
    case NoticeCode::DisplayOptions3D:
        ShowOptions(notice);
        break;
    case NoticeCode::ObjectAdded:
    case NoticeCode::ObjectDeleted:
        break;
    default:
        return;
    }
    RefreshModels();
}

void CVisual3DBar::OnOtherNotice(MUpdateBase& notice)
{
    if (notice.IsKindOf<MUpdateSTLBased>())
        RefreshModels();
}

void CVisual3DBar::ShowOptions(const MUpdateInfo& notice)
{
    const bool is3D = notice.GetParam(0) != 0;
    // Parameter 1 is transparency and 2 is depth shading. A parameter that is missing leaves its
    // box as it was, and so does a notice with 0 in parameter 0, which just disables both.
    for (const auto& [parameter, option] : {std::pair{1, m_transparency}, std::pair{2, m_depthShading}}) {
        option->setEnabled(is3D);
        if (is3D && notice.HasParam(parameter))
            option->setChecked(notice.GetParam(parameter) != 0);
    }
}

void CVisual3DBar::SendOptions(std::optional<IVColor> background)
{
    if (!m_document)
        return;
    MUpdateInfo notice(this, m_document, NoticeCode::DisplayOptions3D);
    notice.SetParamInt(0, 1)
        .SetParamInt(1, m_transparency->isChecked())
        .SetParamInt(2, m_depthShading->isChecked());
    // Sent only when the user has picked a colour, so a click on one of the boxes leaves parameter
    // 3 out.
    if (background)
        notice.SetParamData(3, *background);
    notice.Send();
}

void CVisual3DBar::OnBackground()
{
    if (const std::optional<QColor> chosen = ChooseColor(ToQColor(CPelNTView::GetBackground3D())))
        SendOptions(ToIVColor(*chosen));
}

void CVisual3DBar::OnVisibleToggle(int slot)
{
    // A copy of the handle, because RefreshModels assigns the slot's own handle anew. For a free
    // slot it is empty and nothing happens.
    if (const MRefHandle<IVSrf> model = m_slots[slot].model) {
        // Asks for the opposite of the present state. Loading may fail, so the button's image
        // comes from the refresh and not from the request.
        RequestModelShown(this, m_document, *model, !IsModelShown(*model));
        RefreshModels();
    }
}

void CVisual3DBar::OnTransparencyToggle(int slot)
{
    if (const MRefHandle<IVSrf> model = m_slots[slot].model) {
        StepTransparency(*model);
        AnnounceModelChange(this, m_document, *model);
        RefreshModels();
    }
}

void CVisual3DBar::RefreshModels()
{
    const int count = m_index ? m_index->GetModels().GetCount() : 0;
    for (int index = 0; index < kSlotCount; ++index) {
        // With 3 models, slots 3 to 15 are emptied; with 20, the last 4 get no slot. A model that
        // is not an IVSrf leaves its slot empty, and later models keep their positions.
        m_slots[index].model = index < count ? m_index->GetModels()[index].As<IVSrf>() : nullptr;
        RefreshModel(m_slots[index]);
    }
}

void CVisual3DBar::RefreshModel(const Slot& slot)
{
    const IVSrf* model = slot.model.Get();
    slot.visible->setVisible(model != nullptr);
    // Needs a model and the transparency option, which is why a click on that option refreshes the
    // slots as well.
    slot.transparency->setVisible(model && m_transparency->isChecked());
    if (!model)
        return;

    const QString name = ToQString(model->GetName()).toHtmlEscaped();
    const MTransparencyLevel& level = kTransparencyLevels[GetTransparencyLevel(*model)];
    slot.visible->SetSwatchColour(ToQColor(model->GetColour()));
    slot.visible->SetImages(IsModelShown(*model) ? "visible-on" : "visible-off");
    slot.visible->setToolTip("Show or hide " + name);
    slot.transparency->SetImages(level.icon);
    slot.transparency->setToolTip("Transparency of " + name + ": " + level.name);
}
