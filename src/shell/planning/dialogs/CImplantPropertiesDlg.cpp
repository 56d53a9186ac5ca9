/*
 * Lets three panels, for fixtures, abutments and gold cylinders, follow one list of brands. The
 * constructor makes the panels first, since the brands are gathered with the help of their current
 * entries, and then shows the chosen brand in all three. From then on each change of brand reaches
 * the panels through ShowBrand. OK checks the panels, takes their selections, makes these the
 * defaults and saves the library.
 */
#include "shell/planning/dialogs/CImplantPropertiesDlg.h"

#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "platform/FileFailures.h"

#include <QComboBox>

CImplantPropertiesDlg::CImplantPropertiesDlg(CImplantLibrary& library,
                                             const std::optional<MImplantSpecs>& current)
    : MDialog("Implant Properties", "dlg_implantproperties.htm")
    , m_library(library)
    , m_brands(new QComboBox)
{
    // The parts of an existing implant go into the library before their panel is made, so that the
    // panel can find and select them.
    const auto makePanel = [&]<class Spec>(const Spec& start) {
        if (current)
            library.GetList<Spec>().Add(start);
        return new MSpecPanel<Spec>(library.GetList<Spec>(), start);
    };
    const MImplantSpecs start = current.value_or(library.GetDefaults());
    m_fixtures = makePanel(start.fixture);
    m_abutments = makePanel(start.abutment);
    m_goldCylinders = makePanel(start.goldCylinder);

    m_brands->setObjectName("Brand");
    SetContent(Column({Group("&Brand", Column({m_brands})), m_fixtures, m_abutments, m_goldCylinders}));
    FillBrands();
    ShowBrand();
    // Connected last, so that filling the brand list does not refill the panels; the explicit
    // ShowBrand does that once.
    connect(m_brands, &QComboBox::currentIndexChanged, this, [this] { ShowBrand(); });
}

MImplantSpecs CImplantPropertiesDlg::GetValues() const
{
    return {m_fixtures->GetCurrent(), m_abutments->GetCurrent(), m_goldCylinders->GetCurrent()};
}

void CImplantPropertiesDlg::FillBrands()
{
    QStringList brands;
    std::optional<QString> chosen;
    const auto addBrands = [&]<class Spec>(const Spec& current) {
        for (const Spec& entry : m_library.GetList<Spec>().GetEntries()) {
            const QString brand = ToQString(entry.GetBrand());
            // Brands that differ only in case count as one, and the spelling found first is kept:
            // "Abc" followed by "ABC" gives just "Abc".
            if (brands.contains(brand, Qt::CaseInsensitive))
                continue;
            brands.append(brand);
            // Fixtures are searched first, so a match with the brand of the current fixture goes
            // before one with that of the abutment or gold cylinder.
            if (!chosen && entry.GetBrand() == current.GetBrand())
                chosen = brand;
        }
    };
    addBrands(m_fixtures->GetCurrent());
    addBrands(m_abutments->GetCurrent());
    addBrands(m_goldCylinders->GetCurrent());

    brands.sort(Qt::CaseInsensitive);
    m_brands->addItems(brands);
    if (chosen)
        m_brands->setCurrentText(*chosen);
}

void CImplantPropertiesDlg::ShowBrand()
{
    if (m_brands->count() == 0)
        return;
    const MText brand = m_brands->currentText().toStdString();
    m_fixtures->SetBrand(brand);
    m_abutments->SetBrand(brand);
    m_goldCylinders->SetBrand(brand);
}

bool CImplantPropertiesDlg::OnOK()
{
    // Every check comes before the first TakeSelection, which needs a selected row. A refusal
    // therefore leaves the current entries of all the panels as they were.
    if (!m_fixtures->CheckHasEntries() || !m_abutments->CheckHasEntries()
        || !m_goldCylinders->CheckHasEntries() || !m_fixtures->CheckOneIsSelected()
        || !m_abutments->CheckOneIsSelected() || !m_goldCylinders->CheckOneIsSelected())
        return false;
    m_fixtures->TakeSelection();
    m_abutments->TakeSelection();
    m_goldCylinders->TakeSelection();
    m_library.SetDefaults(GetValues());
    // Earlier failures are dropped before the save, so that the note below is about this save.
    FileFailures::Forget();
    if (m_library.SaveDefault())
        return true;
    // The new defaults stay set in memory even when the file could not be written.
    Errorf("Could not write the specifications to disk !%s", SaveFailureNote().c_str());
    return false;
}
