/*
 * Declares the page whose folder tree feeds a file list, from which entries are added to the
 * conversion.
 */
#pragma once

#include "shell/layers/MSelectionPage.h"

class MCtrlDirTree;
class MCtrlFileList;

/// Chooses 3DD files.
class CPageLyfFileSelect : public MSelectionPage {
public:
    explicit CPageLyfFileSelect(MLyfConversion& conversion);

private:
    void OnInitDialog() override;
    void OnAddFiles();

    MCtrlDirTree* m_folders;
    MCtrlFileList* m_files;
};
