/*
 * Holds the output folder of a wizard together with the controls that show and change it. Propose
 * and Browse both end in Show, which keeps the stored folder and the displayed path in step.
 */
#pragma once

#include "controls/Layouts.h"
#include "controls/MCtrlBitmapButton.h"
#include "controls/MCtrlPathStatic.h"
#include "controls/dialogs/CBrowseDirDlg.h"
#include "core/system/Directories.h"

/// The field of a wizard that shows where its files go. It follows the input until the user chooses a folder.
class MOutputDirectory {
public:
    MOutputDirectory()
    {
        const MPathName working = GetWorkingDirectory();
        // Without a working directory the home folder is the first proposal.
        Propose(working.IsEmpty() ? MPathName::Directory(HomeFolder()) : working);
    }

    [[nodiscard]] QLayout* MakeLayout()
    {
        // The button keeps a pointer to this object, which must therefore stay in place as long as
        // the button can be clicked.
        return Row({m_text, new MCtrlBitmapButton("folder", "...", [this] { Browse(); })});
    }
    [[nodiscard]] const MPathName& Get() const { return m_directory; }

    void Propose(const MPathName& directory)
    {
        if (!m_chosen)
            Show(directory);
    }

private:
    void Show(const MPathName& directory)
    {
        m_directory = directory;
        m_text->SetPath(ToQString(directory.GetFullPath()));
    }

    void Browse()
    {
        if (CBrowseDirDlg dialog(m_directory); dialog.DoModal()) {
            // Never reset, so from here on Propose has no effect. A cancelled dialog leaves the
            // flag and the folder alone.
            m_chosen = true;
            Show(dialog.GetFolder());
        }
    }

    MCtrlPathStatic* m_text = new MCtrlPathStatic;
    MPathName m_directory;
    bool m_chosen = false;
};
