/*
 * Manages named templates of raw layouts on a page of a larger dialog. The page holds no layout
 * itself: it fetches one through m_getLayout and hands a loaded one back through m_setLayout.
 * m_current names the template that loading and saving work on, so Use, New and SaveAs set it
 * first. The constructor leaves the list of names empty until a call such as ApplyCurrentTemplate
 * reaches Refresh.
 */
#include "shell/import/CTemplatesPage.h"

#include "controls/dialogs/MDialog.h"
#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "platform/FileFailures.h"

#include <QDialog>
#include <QLineEdit>

namespace {

// Asks for the name of a template. New refuses a name that exists, while SaveAs accepts it, and
// the layout is then saved under that name.
class CNewTemplateDlg : public MDialog {
public:
    enum class Mode { New, SaveAs };

    explicit CNewTemplateDlg(Mode mode)
        : MDialog(mode == Mode::New ? "New Template" : "Save Template As")
        , m_mode(mode)
    {
        int number = 1;
        // Finds the lowest free number: with Untitled1 and Untitled3 present, it offers Untitled2.
        while (RawTemplateExists(Sprintf("Untitled%d", number)))
            ++number;
        m_name->setText(ToQString(Sprintf("Untitled%d", number)));
        SetContent(Form({{"Template Name :", m_name}}));
    }

    [[nodiscard]] std::string GetName() const { return CleanTemplateName(m_name->text().toStdString()); }

private:
    bool OnOK() override
    {
        // The checks use the cleaned name, as that is the one the callers save under.
        if (Trimmed(GetName()).empty())
            Warnf("Please provide a name for the new template.");
        else if (m_mode == Mode::New && RawTemplateExists(GetName()))
            Warnf("The name you provided already exists, please provide another name.");
        else
            return true;
        return RefuseField(m_name);
    }

    Mode m_mode;
    QLineEdit* m_name = new QLineEdit;
};

} // namespace

CTemplatesPage::CTemplatesPage(GetLayout getLayout, SetLayout setLayout)
    : m_getLayout(std::move(getLayout))
    , m_setLayout(std::move(setLayout))
{
    QPushButton* use = MakeButton("&Use", [this] { Use(); });
    QPushButton* remove = MakeButton("&Delete", [this] { Delete(); });
    // The constructor's parameter setLayout hides the member function of that name, hence the
    // qualified call.
    QWidget::setLayout(
        Column({Form({{"Current Template :", m_currentText}}), LabelFor("Existing &Templates :", m_names),
                Row({m_names, Column({use, MakeButton("&New...", [this] { New(); }), remove,
                                      MakeButton("&Save As...", [this] { SaveAs(); }), kStretch})})}));
    // Captures the two pointers by value, since the connected copy outlives the constructor's
    // local variables.
    const auto enableButtons = [=](int row) {
        use->setEnabled(row >= 0);
        remove->setEnabled(row >= 0);
    };
    enableButtons(-1);
    connect(m_names, &QListWidget::currentRowChanged, this, enableButtons);
    connect(m_names, &QListWidget::itemDoubleClicked, this, [this] { UseAndAccept(); });
}

void CTemplatesPage::ApplyCurrentTemplate()
{
    m_setLayout(LoadRawTemplate(m_current));
    Refresh();
}

void CTemplatesPage::StoreCurrentTemplate(const std::optional<MRawReader>& layout) const
{
    FileFailures::Forget();
    // The name and the layout are saved apart: when the name fails, the user is warned and the
    // layout is still saved.
    if (!SetCurrentRawTemplate(m_current))
        Warnf("The name of the current template could not be saved.%s", SaveFailureNote().c_str());
    if (layout)
        Save(*layout);
}

void CTemplatesPage::Refresh()
{
    // Leaves no row current, which disables Use and Delete. They are enabled again when a row
    // becomes current, here the one whose name equals m_current.
    m_names->setCurrentRow(-1);
    m_names->clear();
    for (const std::string& name : ListRawTemplates()) {
        m_names->addItem(ToQString(name));
        if (name == m_current)
            m_names->setCurrentRow(m_names->count() - 1);
    }
    m_currentText->setText(ToQString(m_current));
}

void CTemplatesPage::Use()
{
    // The name is copied out first, because Refresh deletes the list items.
    m_current = m_names->currentItem()->text().toStdString();
    ApplyCurrentTemplate();
}

void CTemplatesPage::UseAndAccept()
{
    Use();
    // The dialog's OK checks the fields and stores the template, as a press of the button does.
    if (auto* dialog = qobject_cast<QDialog*>(window()))
        dialog->accept();
}

void CTemplatesPage::New()
{
    CNewTemplateDlg dialog(CNewTemplateDlg::Mode::New);
    if (!dialog.DoModal())
        return;
    m_current = dialog.GetName();
    // The default layout must be stored before ApplyCurrentTemplate, which loads the template by
    // its name and passes it to the dialog.
    Save(MRawReader());
    ApplyCurrentTemplate();
}

void CTemplatesPage::Delete()
{
    // The button is disabled without a selection; a shortcut may still get here.
    if (!m_names->currentItem()) {
        Warnf("Please select a template to delete.");
        return;
    }
    const std::string name = m_names->currentItem()->text().toStdString();
    if (MessageBoxf(kAskYesNo, "Are you sure you want to delete the \"%s\" template ?", name.c_str())
        != Answer::Yes)
        return;
    if (IsInstalledRawTemplate(name))
        Warnf("The \"%s\" template could not be deleted: it belongs to the installation, and only a template "
              "of your own can be deleted.",
              name.c_str());
    else if (!DeleteRawTemplate(name))
        Warnf("The \"%s\" template could not be deleted.", name.c_str());
    Refresh();
}

void CTemplatesPage::SaveAs()
{
    // Read before the name is asked for: when a field cannot be read, there is nothing to save and
    // no dialog opens.
    const std::optional<MRawReader> layout = m_getLayout();
    CNewTemplateDlg dialog(CNewTemplateDlg::Mode::SaveAs);
    if (!layout || !dialog.DoModal())
        return;
    m_current = dialog.GetName();
    Save(*layout);
    Refresh();
}

void CTemplatesPage::Save(const MRawReader& layout) const
{
    // Earlier failures are dropped so that the note in the warning is about this save.
    FileFailures::Forget();
    if (!SaveRawTemplate(m_current, layout))
        Warnf("The \"%s\" template could not be saved.%s", m_current.c_str(), SaveFailureNote().c_str());
}
