/*
 * Shows the polyline database's source set, target set, correlation and auto multi-select, and
 * writes the user's choices straight back to it. An opened project, or a change notice for this
 * very database, leads to Refill, which reads the database into the controls and then runs the
 * change handlers, so that both sides agree again. While no project is open the database handle is
 * empty and the handlers leave everything as it is.
 */
#include "shell/segmentation/CPolylineSelectorBar.h"

#include "cad/CCadDocument.h"
#include "controls/QtValues.h"
#include "core/feedback/Messages.h"

namespace {

/// In percent. What a correlation lacks of this is the root of the match threshold.
constexpr double kFullCorrelation = 100;
constexpr double kCorrelationStep = 0.1;

} // namespace

CPolylineSelectorBar::CPolylineSelectorBar()
    : MToolPropertyBar("Polyline Selector", "id_polylinegrowing.htm")
{
    m_correlation->setRange(0, kFullCorrelation);
    m_correlation->setDecimals(1);
    m_correlation->setSingleStep(kCorrelationStep);
    SetContent(Row({LabelFor("&Select from:", m_source), m_source, LabelFor("&To:", m_target), m_target,
                    LabelFor("C&orrelation (%):", m_correlation), m_correlation, m_autoMultiSelect, kStretch,
                    MakeCloseButton("&Close")}));

    // QComboBox::activated comes only from a choice by the user, so Refill can clear and rebuild
    // both lists without writing half-filled states to the database.
    connect(m_source, &QComboBox::activated, this, [this] { OnSourceChanged(); });
    connect(m_target, &QComboBox::activated, this, [this] { OnTargetChanged(); });
    // Unlike activated, valueChanged also fires when Refill sets the value from code.
    connect(m_correlation, &QDoubleSpinBox::valueChanged, this, [this] { OnCorrelationChanged(); });
    connect(m_autoMultiSelect, &QCheckBox::clicked, this, [this](bool on) {
        if (m_database)
            m_database->SetAutoMultiSelect(on);
    });
}

void CPolylineSelectorBar::OnInfoNotice(const MUpdateInfo& notice)
{
    if (const auto* index = notice.GetParamObject<CCadDocument>(0);
        index && notice.code == NoticeCode::ProjectOpened) {
        m_document = notice.GetTarget();
        m_database = index->GetPolylineDatabase();
        Refill();
    } else if (notice.code == NoticeCode::ProjectClosing) {
        m_document = nullptr;
        m_database = {};
    } else if (notice.code == NoticeCode::ObjectChanged
               && notice.GetParamObject<MLayerdBaseGlobal>(0) == m_database.Get()) {
        Refill();
    }
}

void CPolylineSelectorBar::Refill()
{
    if (!m_database)
        return;
    const int target = m_database->GetTargetSlot();
    const int source = m_database->GetSourceSlot();
    const QIcon picture = LoadIcon("polylines");
    m_source->clear();
    m_target->clear();
    for (int slot = 0; slot < m_database->GetSetCount(); ++slot) {
        if (!m_database->IsSetUsed(slot))
            continue;
        const QString name = ToQString(m_database->GetSetName(slot));
        const QColor colour = ToQColor(m_database->GetSetColor(slot));
        m_source->AddString(name, slot, colour, picture);
        // Slots below kFirstSelectionSlot can only be a source.
        if (slot >= MLayerdBaseGlobal::kFirstSelectionSlot)
            m_target->AddString(name, slot, colour, picture);
    }
    // Carries the set count, one past the last slot, so its value cannot coincide with that of a
    // listed set.
    m_target->AddString("New set", m_database->GetSetCount(), {}, picture);
    // findData gives -1 for a slot that is not in the list, such as one no longer used; the first
    // entry is then chosen instead.
    m_source->setCurrentIndex(std::max(0, m_source->findData(source)));
    m_target->setCurrentIndex(std::max(0, m_target->findData(target)));
    // The inverse of OnCorrelationChanged: a threshold of 25 has the root 5 and shows as 95 %.
    m_correlation->setValue(kFullCorrelation - std::sqrt(m_database->GetMatchThreshold()));
    m_autoMultiSelect->setChecked(m_database->IsAutoMultiSelect());

    // From here on the database works with what the bar shows.
    OnSourceChanged();
    OnTargetChanged();
    // setValue emits nothing when the shown value stays the same, so without this call a threshold
    // that was rounded to one decimal could differ from the display.
    OnCorrelationChanged();
}

void CPolylineSelectorBar::OnSourceChanged()
{
    const std::optional<int> slot = m_source->GetSelectedValue();
    // The database answers with the slot that it really took; another number than the one asked
    // for means that it refused.
    if (slot && m_database && m_database->SetSourceSlot(*slot) != *slot)
        Warnf("Impossible to select set");
}

void CPolylineSelectorBar::OnTargetChanged()
{
    if (const std::optional<int> slot = m_target->GetSelectedValue(); slot && m_database)
        m_database->SetTargetSlot(*slot);
}

void CPolylineSelectorBar::OnCorrelationChanged()
{
    // 95 % leaves a shortfall of 5 and a threshold of 25; 100 % gives 0.
    const double shortfall = kFullCorrelation - m_correlation->value();
    if (m_database)
        m_database->SetMatchThreshold(static_cast<float>(shortfall * shortfall));
}
