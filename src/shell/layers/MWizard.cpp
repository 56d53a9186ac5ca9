/*
 * Leads the user through a stack of pages and keeps the way taken in m_trail, whose last element
 * is the current page. Next checks and commits the page, then asks the derived class where to go;
 * Back shortens the trail without committing. Both end in ShowPage, which adds its page to the
 * trail. A derived wizard adds its pages first and then shows the first one.
 */
#include "shell/layers/MWizard.h"

#include "controls/Icons.h"
#include "controls/MCtrlNumEdit.h"
#include "core/system/Help.h"

#include <QKeyEvent>
#include <QStackedWidget>

QPushButton* MakeAddButton(std::function<void()> onClick)
{
    QPushButton* button = MakeButton("&Add", std::move(onClick));
    button->setIcon(LoadIcon("add"));
    return button;
}

MWizard::MWizard(const QString& title)
    : MDialog(title, {}, QDialogButtonBox::Cancel | QDialogButtonBox::Help)
    , m_pages(new QStackedWidget)
    , m_back(AddButton("< &Back", [this] { OnBack(); }))
    , m_next(AddButton("&Next >", [this] { OnNext(); }))
    , m_finish(AddButton("Finish", [this] { accept(); }))
{
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    // Drops the connections already made for Help, so that the button opens the help of the
    // current page alone.
    GetButtons().disconnect(SIGNAL(helpRequested()));
    connect(&GetButtons(), &QDialogButtonBox::helpRequested, this,
            [this] { ShowHelpPage(GetPage().GetHelpPage()); });
    SetContent(Column({m_caption, m_pages}));
}

void MWizard::AddPage(MWizardPage* page)
{
    page->layout()->setContentsMargins({});
    // Only the page in front is enabled, so that its fields alone are checked.
    page->setEnabled(false);
    m_pages->addWidget(page);
}

void MWizard::ShowPage(MWizardPage& page)
{
    // Must be read before the old page is disabled, because disabling a widget takes the focus
    // away from it.
    const bool focusWasOnPage = m_pages->isAncestorOf(focusWidget());
    // Comes before the new page is enabled, since at the first call both can be the same widget.
    // The stack must not be empty here.
    m_pages->currentWidget()->setEnabled(false);
    m_trail.push_back(&page);
    page.setEnabled(true);
    page.OnSetActive();
    m_pages->setCurrentWidget(&page);
    m_caption->setText(page.GetCaption());

    const bool isLast = page.GetButtons() != MWizardPage::Buttons::Next;
    m_back->setEnabled(page.GetButtons() == MWizardPage::Buttons::BackAndFinish);
    m_next->setVisible(!isLast);
    m_finish->setVisible(isLast);
    QPushButton* goOn = isLast ? m_finish : m_next;
    goOn->setDefault(true);
    SetTabOrderFromLayout(*this);
    // Otherwise the focus passes from the page that went to Cancel, and Enter would end the wizard.
    if (focusWasOnPage)
        goOn->setFocus();
}

void MWizard::OnNext()
{
    // The numeric fields are checked first, so Commit can rely on their contents.
    if (!CheckNumericFields(GetPage()) || !GetPage().Commit())
        return;
    if (MWizardPage* next = GetNextPage(GetPage()))
        ShowPage(*next);
}

void MWizard::OnBack()
{
    // Needs two pages in the trail, so a page with BackAndFinish cannot be the first. ShowPage
    // adds its page again, which is why two elements go: from A, B, C the trail shrinks to A and
    // then becomes A, B.
    MWizardPage& previous = *m_trail[m_trail.size() - 2];
    m_trail.resize(m_trail.size() - 2);
    ShowPage(previous);
}

void MWizard::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1)
        ShowHelpPage(GetPage().GetHelpPage());
    else
        MDialog::keyPressEvent(event);
}
