/*
 * Edits the margins and font of a printout on its own copies: the constructor takes the settings
 * in, and GetSettings() hands back what the fields and m_font hold. The font changes only through
 * SetFontRecord(), which keeps the description in step with it.
 */
#include "printing/dialogs/CPageSettingsDlg.h"

#include "core/text/Format.h"
#include "printing/dialogs/PrintFields.h"

#include <QFontDialog>

CPageSettingsDlg::CPageSettingsDlg(const MPrinterSettings& settings)
    : MDialog("Page Settings", kPrintHelpPage)
    , m_margins(new MMarginFields(settings.margins))
    , m_fontDescription(ValueLabel())
{
    SetFontRecord(settings.font);
    QPushButton* select = MakeButton("Select Font ...", [this] { OnSelectFont(); });
    SetContent(
        Row({m_margins, Group("Font", Column({"Current Font :", m_fontDescription, kStretch, select}))}));
}

MPrinterSettings CPageSettingsDlg::GetSettings() const
{
    return {m_margins->GetMargins(), m_font};
}

void CPageSettingsDlg::SetFontRecord(MLogFont font)
{
    m_font = std::move(font);
    // The height is stored negated, so -12 reads as "12 pt."
    m_fontDescription->setText(ToQString(Sprintf("%s : %d pt.", m_font.faceName.c_str(), -m_font.height)));
}

void CPageSettingsDlg::OnSelectFont()
{
    // Brings the record into the range that QFont accepts: a height of 0 becomes 1 point, and a
    // weight of 0 becomes QFont::Thin.
    QFont font(ToQString(m_font.faceName), std::max(std::abs(m_font.height), 1),
               std::clamp<int>(m_font.weight, QFont::Thin, QFont::Black), m_font.italic);
    font.setUnderline(m_font.underline);
    font.setStrikeOut(m_font.strikeOut);

    bool accepted = false;
    font = QFontDialog::getFont(&accepted, font, this);
    if (accepted) {
        // Negated again to match the record, so 12 points are stored as -12.
        SetFontRecord({.height = -font.pointSize(),
                       .weight = font.weight(),
                       .italic = font.italic(),
                       .underline = font.underline(),
                       .strikeOut = font.strikeOut(),
                       .faceName = font.family().toStdString()});
    }
}
