/*
 * Takes 3DD files from a folder tree with a file list and adds them to the conversion list that
 * MSelectionPage keeps. The tree drives the file list, and a change of folder also proposes that
 * folder for the output.
 */
#include "shell/layers/CPageLyfFileSelect.h"

#include "controls/MCtrlDirTree.h"
#include "core/feedback/Messages.h"

CPageLyfFileSelect::CPageLyfFileSelect(MLyfConversion& conversion)
    : MSelectionPage(
        {.caption = "LYF - File Selection",
         .helpPage = "page_lyf_files.htm",
         .listLabel = "Files to &Convert:",
         .sourceColumn = "Input Files",
         .nothingToRemove = "Please select a file from the conversion list to delete.",
         .nothingToConvert = "Please select a 3DD file first and add it to the conversion list."},
        conversion, conversion.selection.format)
    , m_folders(new MCtrlDirTree)
    , m_files(new MCtrlFileList)
{
    m_files->SetFilter(".3dd");
    m_folders->SetFileList(m_files);
    SetSources(Row({Group("3DD Files", Column({Row({m_folders, m_files}),
                                               Row({kStretch, MakeAddButton([this] { OnAddFiles(); })})}))}));
}

void CPageLyfFileSelect::OnInitDialog()
{
    m_folders->Fill();
    m_folders->SelectPath(GetOutputDirectory());
    // Connected only after the tree stands on the output directory, so that this first selection
    // proposes nothing.
    connect(m_folders, &MCtrlDirTree::PathChanged, this,
            [this] { ProposeOutputDirectory(m_folders->GetPath()); });
}

void CPageLyfFileSelect::OnAddFiles()
{
    if (m_files->selectedItems().isEmpty())
        Warnf("Please select a 3DD file first.");
    for (const MPathName& path : m_files->GetSelectedPaths())
        AddEntry(ToQString(path.GetFullPath()), {.input = path});
    // With the selection cleared, a second press warns instead of adding the same files again.
    m_files->clearSelection();
}
