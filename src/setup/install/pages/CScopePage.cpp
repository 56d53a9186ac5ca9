/*
 * Lets the user choose between the common and the private menu. The choice lives in the context's
 * commonScope: the constructor reads it to preselect a button, and Validate() writes it back.
 */
#include "setup/install/pages/CScopePage.h"

#include "platform/TextEncoding.h"

#include <QStyle>

CScopePage::CScopePage(MInstallContext& context)
    : CInstallPage(context)
{
    // A missing value leaves commonScope as the context had it; any value other than "Common"
    // selects the private menu.
    if (const std::string scope = context.profile.GetString("Folder", "Scope"); !scope.empty())
        context.commonScope = EqualsIgnoringCase(scope, "Common");

    auto* privateMenu = new QRadioButton("Install in Private Menu");
    QLabel* note = Paragraph("( This requires administrator privileges ! )");
    note->setIndent(style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth)
                    + style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing));
    SetContent("setup/menu",
               "The installation program can install the application in the common menu or in the private "
               "menu of the current user.\n"
               "Please choose the type of installation.",
               Column({m_common, note, privateMenu, kStretch}));
    (context.commonScope ? m_common : privateMenu)->setChecked(true);
}

bool CScopePage::Validate()
{
    m_context.commonScope = m_common->isChecked();
    // The private menu needs no administrator rights, so that choice passes without the test.
    return !m_context.commonScope || TestAdministratorRights(m_context.productName);
}
