/*
 * Gives each kind of tab its data and then has SetPrinter build the options and the preview around
 * the printout. The cross-sections also get a slider that picks the sheet to preview.
 */
#include "printing/dialogs/PrintPageKinds.h"

#include "controls/QtValues.h"
#include "core/text/Format.h"
#include "printing/dialogs/MPagePreview.h"
#include "printing/dialogs/PrintFields.h"

#include <QComboBox>
#include <QSlider>

CPrintPageView::CPrintPageView(IVEngineLinkedArray& grid)
    : CPrintPage("Current View")
{
    m_page.SetViewEngines(&grid);
    SetPrinter(m_page);
}

CPrintPageView3D::CPrintPageView3D(IVEngine& engine)
    : CPrintPage("Current View")
{
    m_page.Set3DEngine(&engine);
    // These controls are made before SetPrinter has created the preview. Their functions run only
    // when the user acts, by which time it exists.
    SetPrinter(m_page, {MakeOption("White background", [this](bool on) { m_page.SetBlackAndWhite(on); }),
                        Form({{"Resolution :", MakeResolutionCombo([this] { RefreshPreview(); })}})});
}

CPrintPageImplantTable::CPrintPageImplantTable(std::vector<MImplantTableRow> rows)
    : CPrintPage("Implant Table")
{
    m_page.SetRows(std::move(rows));
    SetPrinter(m_page);
}

CPrintPagePanoramic::CPrintPagePanoramic(const IVScene& scene)
    : CPrintPage("Panoramic View")
{
    m_page.SetScene(scene);
    SetPrinter(m_page);
}

CPrintPageCrossSections::CPrintPageCrossSections(const IVScene& scene)
    : CPrintPage("Cross Sections")
    , m_position(new QLabel)
    , m_slider(new QSlider(Qt::Horizontal))
{
    m_page.SetScene(scene);
    m_position->setContentsMargins(0, fontMetrics().height(), 0, 0);
    // Without pages the range is 1 to 1, which keeps it valid; CanPrint decides whether the tab is
    // used at all.
    m_slider->setRange(1, std::max(m_page.GetPageCount(), 1));
    m_slider->setPageStep(1);
    m_slider->setTickPosition(QSlider::TicksBelow);
    SetPrinter(m_page, {m_position, m_slider});
    // Connected only now because setRange has already moved the value from 0 to 1, and
    // OnSliderMoved needs the preview that SetPrinter makes.
    connect(m_slider, &QSlider::valueChanged, this, [this] { OnSliderMoved(); });
    // Letting go need not change the value, so the release has to ask for the sheet itself.
    connect(m_slider, &QSlider::sliderReleased, this, [this] { OnSliderMoved(); });
    OnSliderMoved();
}

void CPrintPageCrossSections::OnSliderMoved()
{
    const int sheet = m_slider->value();
    m_position->setText(ToQString(Sprintf("Displaying page %d of %d", sheet, m_page.GetPageCount())));
    // During a drag only the text follows. Dragging from 1 to 5 draws sheet 5 alone, on release.
    if (!m_slider->isSliderDown())
        GetPreview().ShowSheet(sheet);
}
