/*
 * Shows the default working directory and the 3D unloading choice, and writes both to the
 * configuration on OK. The constructor fills the fields from the configured directory and the
 * caller's flag, Browse replaces the directory text, and OnOK saves what the fields hold. The flag
 * takes no effect here: the caller reads it with GetUnload2D once the dialog has been confirmed.
 */
#include "shell/project/CPreferencesDlg.h"

#include "controls/MCtrlBitmapButton.h"
#include "controls/dialogs/CBrowseDirDlg.h"
#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "core/system/Directories.h"
#include "platform/FileFailures.h"

namespace {

constexpr int kPathCharacters = 45;

}

CPreferencesDlg::CPreferencesDlg(bool unload2D)
    : MDialog("Preferences", "dlg_preferences.htm")
    , m_unload(new QCheckBox("Unload image data when switching to 3D view."))
{
    m_directory->setText(ToQString(GetConfiguredWorkingDirectory().GetFullPath()));
    m_directory->setMinimumWidth(kPathCharacters * fontMetrics().averageCharWidth());
    m_unload->setChecked(unload2D);
    auto* browse = new MCtrlBitmapButton("folder", "...", [this] { Browse(); });
    SetContent(Column({Group("3D View", Column({m_unload})),
                       Group("General", Column({LabelFor("Default Working Directory :", m_directory),
                                                Row({m_directory, browse})}))}));
}

void CPreferencesDlg::Browse()
{
    CBrowseDirDlg dialog(MPathName::Directory(m_directory->text().toStdString()));
    if (dialog.DoModal())
        m_directory->setText(ToQString(dialog.GetFolder().GetFullPath()));
}

bool CPreferencesDlg::OnOK()
{
    // Earlier failures are dropped before the save, so that the note in the warning speaks of this
    // one.
    FileFailures::Forget();
    MProfileFile configuration = OpenConfiguration();
    configuration.Set("Pelory", "WorkingDirectory", m_directory->text().toStdString());
    configuration.Set("Pelory", "Unload2D", GetUnload2D() ? "Yes" : "No");
    if (!configuration.Save())
        Warnf("The preferences could not be written to %s.\nThey hold until the program ends.%s",
              kConfigurationFileName, SaveFailureNote().c_str());
    // A failed write still confirms the dialog, so the caller can use the choice for this run.
    return true;
}
