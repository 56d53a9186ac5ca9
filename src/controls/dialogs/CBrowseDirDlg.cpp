/*
 * Lets the user pick a folder in a tree and, if allowed, create one below it. The tree's selection
 * drives everything: TakeSelection() copies it to m_folder, which the caller reads, and to the
 * label.
 */
#include "controls/dialogs/CBrowseDirDlg.h"

#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "core/text/MText.h"
#include "platform/FileFailures.h"

CNameDlg::CNameDlg(const QString& caption, const std::string& name)
    : MDialog(caption)
    , m_name(new QLineEdit(ToQString(name)))
{
    m_name->setMinimumWidth(300);
    m_name->selectAll();
    SetContent(Column({m_name}));
}

CBrowseDirDlg::CBrowseDirDlg(const MPathName& initial, bool offerCreate)
    : MDialog("Browse")
    , m_folder(initial)
{
    if (offerCreate)
        AddButton("Create Dir", [this] { CreateFolder(); });
    SetContent(Column({Row({"Directory:", m_folderText, kStretch}), m_tree}));
    resize(460, 420);
    // Connected before the first SelectPath(), so a change that this call reports already reaches
    // the label.
    connect(m_tree, &MCtrlDirTree::PathChanged, this, &CBrowseDirDlg::TakeSelection);
    m_tree->SelectPath(initial);
}

void CBrowseDirDlg::TakeSelection()
{
    constexpr size_t kLongestShownPath = 45;
    m_folder = m_tree->GetPath();
    MText shown;
    // Only the label gets the shortened path; m_folder keeps the full one.
    shown.SetAbbreviatedPath(m_folder.GetFullPath(), kLongestShownPath, true);
    m_folderText->setText(ToQString(shown));
}

void CBrowseDirDlg::CreateFolder()
{
    CNameDlg dialog("Create New Directory");
    if (!dialog.DoModal())
        return;
    const MPathName folder = MPathName::Directory(m_folder.GetDirectory() + dialog.GetName());
    FileFailures::Forget();
    if (!folder.CreateDirectories())
        Warnf("Cannot create the directory '%s'.%s", folder.GetFullPath().c_str(),
              SaveFailureNote(folder).c_str());
    // The tree is filled again before the selection, so that it can contain the new folder. This
    // also runs after a failed creation.
    m_tree->Fill();
    m_tree->SelectPath(folder);
}
