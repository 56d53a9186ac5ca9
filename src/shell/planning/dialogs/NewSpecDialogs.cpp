/*
 * Builds the dialogs for new library entries from one base, which lays out the brand, the type and
 * any number of sizes in a grid. The derived classes only supply a title and their sizes, filled
 * in from a starting entry. The complaint of a size also decides its unit and whether OnOK checks
 * it.
 */
#include "shell/planning/dialogs/NewSpecDialogs.h"

namespace {

constexpr char kRequired[] = "(*)";
constexpr char kNoDiameter[] = "Please specify a diameter larger than 0.";
constexpr char kNoLength[] = "Please specify a length larger than 0.";

} // namespace

MNewSpecDlg::MNewSpecDlg(const QString& title, const CImplantSpec& start, const std::vector<Size>& sizes)
    : MDialog(title)
    , m_brand(new QLineEdit(ToQString(start.GetBrand())))
    , m_type(new QLineEdit(ToQString(start.GetType())))
{
    auto* grid = new QGridLayout;
    // The lambda keeps its own row counter and so has to be mutable: the brand gets row 0, the
    // type row 1 and the first size row 2.
    auto addRow = [grid, row = 0](const char* label, QWidget* field, const char* unit,
                                  bool required) mutable {
        grid->addWidget(LabelFor(label, field), row, 0);
        if (unit)
            grid->addLayout(WithUnit(field, unit), row, 1);
        else
            grid->addWidget(field, row, 1);
        grid->addWidget(new QLabel(required ? kRequired : ""), row++, 2);
    };
    addRow("Brand :", m_brand, nullptr, true);
    addRow("Type :", m_type, nullptr, false);
    for (const Size& size : sizes) {
        // Fields are stored in the order of the sizes, each with its complaint, so that OnOK can
        // check them from top to bottom.
        m_sizes.emplace_back(MakeDecimalField(size.value), size.complaint);
        // A size without a complaint is an angle, and is shown in degrees.
        addRow(size.label, m_sizes.back().first, size.complaint ? "mm" : "deg", true);
    }
    SetContent(Column({grid, "Note : All the fields marked with (*) are required fields."}));
}

bool MNewSpecDlg::OnOK()
{
    return Require(!GetBrand().empty(), m_brand, "Please specify the brand.")
           && std::ranges::all_of(m_sizes, [](const auto& size) {
                  // An angle passes with any value, 0 and negative ones included. The search ends
                  // at the first refusal, so only one message appears.
                  const auto& [field, complaint] = size;
                  return !complaint || Require(field->GetFloat() > 0, field, complaint);
              });
}

CNewFixtureDlg::CNewFixtureDlg(const CFixtureSpec& start)
    : MNewSpecDlg(
        "New Fixture", start,
        {{"Top Diameter :", start.GetTopDiameter(), "Please specify a top diameter larger than 0."},
         {"Bottom Diameter :", start.GetBottomDiameter(), "Please specify a bottom diameter larger than 0."},
         {"Length :", start.GetLength(), kNoLength}})
{
}

// The angulation has no complaint, which makes it the one size here that is in degrees and goes
// unchecked.
CNewAbutmentDlg::CNewAbutmentDlg(const CAbutmentSpec& start)
    : MNewSpecDlg("New Abutment", start,
                  {{"Diameter :", start.GetDiameter(), kNoDiameter},
                   {"Length :", start.GetLength(), kNoLength},
                   {"Angulation :", start.GetAngulation(), nullptr}})
{
}

// The second size has no field in the dialog, so it is kept from the starting entry.
CNewGoldCylinderDlg::CNewGoldCylinderDlg(const CGoldCylinderSpec& start)
    : MNewSpecDlg("New Gold Cylinder", start, {{"Diameter :", start.GetDiameter(), kNoDiameter}})
    , m_secondSize(start.GetSecondSize())
{
}
